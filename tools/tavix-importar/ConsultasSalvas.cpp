// Texto SQL de uma consulta salva a partir de MSysQueries: cada atributo guarda uma parte da consulta.
#include "ConsultasSalvas.h"

#include <algorithm>
#include <cctype>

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

std::string fColchetes(const std::string& vNome) { return "[" + vNome + "]"; }

// Tipo do parâmetro (número do tipo no DAO) como o Jet escreve em PARAMETERS.
std::string fTipoParametro(long long vTipo) {
    switch (vTipo) {
    case 1:
        return "Bit";
    case 2:
        return "Byte";
    case 3:
        return "Short";
    case 4:
        return "Long";
    case 5:
        return "Currency";
    case 6:
        return "IEEESingle";
    case 7:
        return "IEEEDouble";
    case 8:
        return "DateTime";
    case 9:
        return "Binary";
    case 11:
        return "LongBinary";
    case 12:
        return "Memo";
    case 15:
        return "Guid";
    default:
        return "Text ( 255 )";
    }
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

}  // namespace

ConsultaReconstruida fReconstruirConsulta(const ConsultaAccess& c) {
    ConsultaReconstruida r;
    if ((c.Flags & 0xF0) != 0) {
        r.Motivo = "consulta de " + fTipoConsulta(c.Flags) + ": o SQL dela não é reconstruído";
        return r;
    }
    long long opcoes = 0;
    std::string top;
    std::vector<std::string> parametros, colunas, ondes, agrupar, having, ordem;
    std::vector<ItemDe> de;
    std::vector<const LinhaConsulta*> juncoes;
    for (const auto& l : c.Linhas) {
        switch (l.Atributo) {
        case AtrOpcoes:
            opcoes = l.Flag;
            top = l.Nome1;
            break;
        case AtrParametro:
            parametros.push_back(fColchetes(l.Nome1) + " " + fTipoParametro(l.Flag));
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
            colunas.push_back(l.Nome1.empty() ? l.Expressao : l.Expressao + " AS " + fColchetes(l.Nome1));
            break;
        case AtrJuncao:
            juncoes.push_back(&l);
            break;
        case AtrOnde:
            ondes.push_back(l.Expressao);
            break;
        case AtrAgrupar:
            agrupar.push_back(l.Expressao);
            break;
        case AtrHaving:
            having.push_back(l.Expressao);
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
        novo.Texto = de[a].fOperando() + " " + tipo + " " + de[b].fOperando() + " ON " + j->Expressao;
        novo.Nomes = de[a].Nomes;
        novo.Nomes.insert(novo.Nomes.end(), de[b].Nomes.begin(), de[b].Nomes.end());
        de[std::min(a, b)] = std::move(novo);
        de.erase(de.begin() + std::max(a, b));
    }
    std::string sql;
    if (!parametros.empty()) {
        sql = "PARAMETERS ";
        for (size_t k = 0; k < parametros.size(); ++k) sql += (k ? ", " : "") + parametros[k];
        sql += ";\r\n";
    }
    sql += "SELECT ";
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

}  // namespace tavix::importar
