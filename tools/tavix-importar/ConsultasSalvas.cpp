// Texto SQL de uma consulta salva a partir de MSysQueries: cada atributo guarda uma parte da consulta.
#include "ConsultasSalvas.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace tavix::importar {

namespace {

// Atributos das linhas de MSysQueries.
enum Atributo {
    AtrTipo = 0,
    AtrParametro = 2,
    AtrOpcoes = 3,
    AtrEntrada = 5,
    AtrColuna = 6,
    AtrJuncao = 7,
    AtrOnde = 8,
    AtrAgrupar = 9,
    AtrHaving = 10,
    AtrOrdem = 11,
};

// Bits de opções (atributo 3).
constexpr long long OpTodos = 1, OpDistinct = 2, OpDistinctRow = 8, OpTop = 16, OpPercent = 32;

// Nome entre colchetes; o que já vem com eles (parâmetro como "[Data inicial:]") não ganha outros: "[[...]]" o
// motor recusa (3126).
std::string fColchetes(const std::string& vNome) {
    if (vNome.size() >= 2 && vNome.front() == '[' && vNome.back() == ']' && vNome.find(']') == vNome.size() - 1)
        return vNome;
    return "[" + vNome + "]";
}

std::string fTipoConsulta(long long vFlags) {
    switch (vFlags & 0xF0) {
    case 0x10:
        return "referência cruzada (TRANSFORM)";
    case 0x20:
        return "exclusão";
    case 0x30:
        return "atualização";
    case 0x40:
        return "acréscimo";
    case 0x50:
        return "criação de tabela";
    case 0x60:
        return "definição de dados";
    case 0x70:
        return "direta (pass-through)";
    case 0x80:
        return "união";
    default:
        return "desconhecido";
    }
}

// Um item do FROM: texto e nomes (tabela ou apelido) que ele cobre.
struct ItemDe {
    std::string Texto;
    std::vector<std::string> Nomes;
    bool Juncao = false;
    std::string fOperando() const { return Juncao ? "(" + Texto + ")" : Texto; }
};

bool fIguaisSemCaixa(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Yes/No do Access como True/False (o motor não conhece os dois), fora de textos e de nomes em colchetes.
std::string fSimNao(const std::string& e) {
    std::string r;
    for (size_t i = 0; i < e.size();) {
        char c = e[i];
        if (c == '\'' || c == '"' || c == '[' || c == '#') {
            char fim = c == '[' ? ']' : c;
            size_t j = e.find(fim, i + 1);
            j = j == std::string::npos ? e.size() : j + 1;
            r.append(e, i, j - i);
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < e.size() && (std::isalnum(static_cast<unsigned char>(e[j])) || e[j] == '_')) ++j;
            std::string p = e.substr(i, j - i);
            bool membro = i > 0 && (e[i - 1] == '.' || e[i - 1] == '!');
            if (!membro && fIguaisSemCaixa(p, "Yes"))
                r += "True";
            else if (!membro && fIguaisSemCaixa(p, "No"))
                r += "False";
            else
                r += p;
            i = j;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

}  // namespace

ConsultaReconstruida fReconstruirConsulta(const ConsultaAccess& c) {
    ConsultaReconstruida r;
    if ((c.Flags & 0xF0) != 0) {
        r.Motivo = "consulta de " + fTipoConsulta(c.Flags) + ": o SQL dela não é reconstruído";
        return r;
    }
    long long opcoes = 0;
    std::string top;
    std::vector<std::string> colunas, ondes, agrupar, having, ordem;
    std::vector<ItemDe> de;
    std::vector<const LinhaConsulta*> juncoes;
    for (const auto& l : c.Linhas) {
        switch (l.Atributo) {
        case AtrOpcoes:
            opcoes = l.Flag;
            top = l.Nome1;
            break;
        case AtrParametro:
            break;
        case AtrEntrada: {
            ItemDe i;
            // Subconsulta no FROM vem em Expression; tabela ou consulta em Name1.
            std::string base = l.Nome1.empty() ? "(" + l.Expressao + ")" : fColchetes(l.Nome1);
            i.Texto = l.Nome2.empty() ? base : base + " AS " + fColchetes(l.Nome2);
            i.Nomes.push_back(l.Nome2.empty() ? l.Nome1 : l.Nome2);
            de.push_back(std::move(i));
            break;
        }
        case AtrColuna:
            colunas.push_back(l.Nome1.empty() ? fSimNao(l.Expressao)
                                              : fSimNao(l.Expressao) + " AS " + fColchetes(l.Nome1));
            break;
        case AtrJuncao:
            juncoes.push_back(&l);
            break;
        case AtrOnde:
            ondes.push_back(fSimNao(l.Expressao));
            break;
        case AtrAgrupar:
            agrupar.push_back(l.Expressao);
            break;
        case AtrHaving:
            having.push_back(fSimNao(l.Expressao));
            break;
        case AtrOrdem: {
            bool desc = fIguaisSemCaixa(l.Nome1, "D");
            ordem.push_back(l.Expressao + (desc ? " DESC" : ""));
            break;
        }
        default:
            break;
        }
    }
    if (de.empty()) {
        r.Motivo = "consulta sem tabela de entrada";
        return r;
    }
    for (const LinhaConsulta* j : juncoes) {
        auto fAchar = [&](const std::string& n) {
            for (size_t k = 0; k < de.size(); ++k)
                for (const auto& x : de[k].Nomes)
                    if (fIguaisSemCaixa(x, n)) return static_cast<long>(k);
            return -1L;
        };
        long a = fAchar(j->Nome1), b = fAchar(j->Nome2);
        if (a < 0 || b < 0 || a == b) {
            r.Motivo = "junção entre " + j->Nome1 + " e " + j->Nome2 + " não reconstruída";
            return r;
        }
        std::string tipo = j->Flag == 2 ? "LEFT JOIN" : j->Flag == 3 ? "RIGHT JOIN" : "INNER JOIN";
        ItemDe novo;
        novo.Juncao = true;
        novo.Texto = de[a].fOperando() + " " + tipo + " " + de[b].fOperando() + " ON " + fSimNao(j->Expressao);
        novo.Nomes = de[a].Nomes;
        novo.Nomes.insert(novo.Nomes.end(), de[b].Nomes.begin(), de[b].Nomes.end());
        de[std::min(a, b)] = std::move(novo);
        de.erase(de.begin() + std::max(a, b));
    }
    // Sem a cláusula PARAMETERS, que o motor recusa: como no Jet, o nome que não é coluna é pedido como
    // parâmetro (3061 enquanto não vier).
    std::string sql = "SELECT ";
    if (opcoes & OpDistinct)
        sql += "DISTINCT ";
    else if (opcoes & OpDistinctRow)
        sql += "DISTINCTROW ";
    if ((opcoes & OpTop) && !top.empty()) sql += "TOP " + top + ((opcoes & OpPercent) ? " PERCENT " : " ");
    auto fLista = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t k = 0; k < v.size(); ++k) s += (k ? ", " : "") + v[k];
        return s;
    };
    if (colunas.empty() || (opcoes & OpTodos))
        sql += colunas.empty() ? "*" : "*, " + fLista(colunas);
    else
        sql += fLista(colunas);
    std::vector<std::string> textosDe;
    for (const auto& i : de) textosDe.push_back(i.Texto);
    sql += " FROM " + fLista(textosDe);
    auto fJuntar = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t k = 0; k < v.size(); ++k) s += (k ? " AND " : "") + (v.size() > 1 ? "(" + v[k] + ")" : v[k]);
        return s;
    };
    if (!ondes.empty()) sql += " WHERE " + fJuntar(ondes);
    if (!agrupar.empty()) sql += " GROUP BY " + fLista(agrupar);
    if (!having.empty()) sql += " HAVING " + fJuntar(having);
    if (!ordem.empty()) sql += " ORDER BY " + fLista(ordem);
    r.Ok = true;
    r.SQL = sql;
    return r;
}

std::string fChaveNome(const std::string& s) {
    std::string r = s;
    for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

std::vector<std::string> fNomesCitados(const ConsultaAccess& c) {
    std::vector<std::string> r;
    for (const auto& l : c.Linhas)
        if (l.Atributo == AtrEntrada && !l.Nome1.empty() && std::none_of(r.begin(), r.end(), [&](const std::string& n) {
                return fChaveNome(n) == fChaveNome(l.Nome1);
            }))
            r.push_back(l.Nome1);
    return r;
}

OrdemConsultas fOrdenarConsultas(const std::vector<ConsultaLida>& vLidas, const std::set<std::string>& vDisponiveis,
                                 const std::set<std::string>& vTabelasDoArquivo,
                                 const std::set<std::string>& vConsultasDoArquivo) {
    OrdemConsultas r;
    std::map<std::string, size_t> indice;
    for (size_t k = 0; k < vLidas.size(); ++k) indice.emplace(fChaveNome(vLidas[k].Nome), k);
    enum class Estado { Nova, Visitando, Feita, Fora };
    std::vector<Estado> estado(vLidas.size(), Estado::Nova);
    std::vector<std::string> motivo(vLidas.size());
    std::vector<size_t> pilha;
    std::function<bool(size_t)> fVisitar = [&](size_t k) -> bool {
        if (estado[k] == Estado::Feita) return true;
        if (estado[k] == Estado::Fora) return false;
        if (estado[k] == Estado::Visitando) {
            // Ciclo: da primeira vez que k aparece na pilha até o topo, e de volta a k.
            auto ini = std::find(pilha.begin(), pilha.end(), k);
            std::string caminho;
            for (auto it = ini; it != pilha.end(); ++it) caminho += vLidas[*it].Nome + " → ";
            caminho += vLidas[k].Nome;
            for (auto it = ini; it != pilha.end(); ++it)
                if (motivo[*it].empty()) motivo[*it] = "referência circular entre consultas (" + caminho + ")";
            return false;
        }
        estado[k] = Estado::Visitando;
        pilha.push_back(k);
        bool ok = true;
        for (const auto& citado : vLidas[k].Citados) {
            const std::string chave = fChaveNome(citado);
            if (vDisponiveis.count(chave)) continue;
            auto it = indice.find(chave);
            if (it == indice.end()) {
                if (vConsultasDoArquivo.count(chave))
                    motivo[k] = "cita a consulta " + citado + ", que ficou de fora";
                else if (vTabelasDoArquivo.count(chave))
                    motivo[k] = "cita a tabela " + citado + ", que ficou de fora";
                else
                    motivo[k] = "cita " + citado + ", que não existe no arquivo (nem tabela nem consulta)";
                ok = false;
                break;
            }
            if (!fVisitar(it->second)) {
                if (motivo[k].empty()) motivo[k] = "cita a consulta " + vLidas[it->second].Nome + ", que ficou de fora";
                ok = false;
                break;
            }
        }
        pilha.pop_back();
        estado[k] = ok ? Estado::Feita : Estado::Fora;
        if (ok) r.Ordem.push_back(k);
        return ok;
    };
    for (size_t k = 0; k < vLidas.size(); ++k) fVisitar(k);
    for (size_t k = 0; k < vLidas.size(); ++k)
        if (estado[k] == Estado::Fora) r.Fora.push_back("consulta " + vLidas[k].Nome + ": " + motivo[k]);
    return r;
}

}  // namespace tavix::importar
