// Tradução dos comandos DML do Jet (árvore do analisador) para o texto do SQLite.
#include <algorithm>
#include <optional>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "data/motor/TradutorJetInterno.h"

namespace tavix {

namespace {

constexpr const char* OrigemJet = "DAO.Database";
using T = ExprJet::Classe;

PExprJet fNovo(T vTipo) {
    auto e = std::make_unique<ExprJet>();
    e->Tipo = vTipo;
    return e;
}

PExprJet fBin(std::string vOp, PExprJet a, PExprJet b) {
    auto e = fNovo(T::Binario);
    e->Texto = std::move(vOp);
    e->Filhos.push_back(std::move(a));
    e->Filhos.push_back(std::move(b));
    return e;
}

PExprJet fFuncao(std::string vNome, std::vector<PExprJet> vArgs) {
    auto e = fNovo(T::Funcao);
    e->Texto = std::move(vNome);
    e->Filhos = std::move(vArgs);
    return e;
}

PExprJet fEmParenteses(PExprJet a) {
    auto e = fNovo(T::Parenteses);
    e->Filhos.push_back(std::move(a));
    return e;
}

bool fEhColuna(const ExprJet& e) {
    if (e.Tipo == T::Coluna) return true;
    return e.Tipo == T::Parenteses && fEhColuna(*e.Filhos[0]);
}

bool fEhNumerica(const ExprJet& e);
bool fEhTexto(const ExprJet& e);

// Tipo do resultado de uma função já traduzida (pelo nome no SQLite).
char fResultadoFuncao(const std::string& vNomeSQLite) {
    static const char* numericas[] = {"JETDIV",  "JETDIVINT", "JETMOD",  "JETPOT",
                                      "JETLIKE", "JETNUM",    "JETSOMA", "JETVEZES"};
    for (auto* n : numericas)
        if (vNomeSQLite == n) return 'n';
    if (vNomeSQLite == "JETCONCAT") return 't';
    if (vNomeSQLite == "JETLEFT" || vNomeSQLite == "JETRIGHT") return 't';
    if (const InfoFuncaoJet* f = fInfoFuncaoJet(vNomeSQLite)) return f->Resultado;
    return '?';
}

bool fEhNumerica(const ExprJet& e) {
    switch (e.Tipo) {
    case T::Numero:
    case T::EhNulo:
    case T::Em:
    case T::Entre:
    case T::Existe:
        return true;
    case T::Marcador:
        return e.Texto == "n" || e.Texto == "d";
    case T::Unario:
        return true;
    case T::Binario:
        return e.Texto != "||";
    case T::Funcao:
        return fResultadoFuncao(e.Texto) == 'n';
    case T::Parenteses:
        return fEhNumerica(*e.Filhos[0]);
    case T::Caso: {
        for (size_t k = 1; k < e.Filhos.size(); k += 2)
            if (!fEhNumerica(*e.Filhos[k])) return false;
        if (e.Senao && !fEhNumerica(*e.Filhos.back())) return false;
        return true;
    }
    default:
        return false;
    }
}

bool fEhTexto(const ExprJet& e) {
    switch (e.Tipo) {
    case T::Cadeia:
        return true;
    case T::Marcador:
        return e.Texto == "t";
    case T::Binario:
        return e.Texto == "||";
    case T::Funcao:
        return fResultadoFuncao(e.Texto) == 't';
    case T::Parenteses:
        return fEhTexto(*e.Filhos[0]);
    default:
        return false;
    }
}

// Texto comparado fora de coluna precisa da colação do Jet.
PExprJet fComColacao(PExprJet e) {
    auto c = fNovo(T::Colacao);
    c->Filhos.push_back(std::move(e));
    return c;
}

bool fPrecisaColacao(const ExprJet& e) { return !fEhColuna(e) && !fEhNumerica(e); }

class Tradutor {
public:
    Tradutor(const std::string& vChave, const ColunaSemEmpates& vSemEmpates)
        : chave_(vChave), semEmpates_(vSemEmpates) {}

    // ---- conversão da árvore do Jet para a do SQLite ----
    PExprJet fConverter(PExprJet e) {
        switch (e->Tipo) {
        case T::Booleano: {
            auto n = fNovo(T::Numero);
            n->Texto = e->Numero ? "-1" : "0";
            return n;
        }
        case T::Binario:
            return fConverterBinario(std::move(e));
        case T::Unario:
        case T::Parenteses:
            e->Filhos[0] = fConverter(std::move(e->Filhos[0]));
            return e;
        case T::EhNulo:
            e->Filhos[0] = fConverter(std::move(e->Filhos[0]));
            return e;
        case T::Em:
        case T::Entre: {
            for (auto& f : e->Filhos) f = fConverter(std::move(f));
            if (e->Sub) pConverterSelect(*e->Sub);
            for (size_t k = 1; k < e->Filhos.size(); ++k) pAnotarComparacao(*e->Filhos[0], *e->Filhos[k]);
            if (fPrecisaColacao(*e->Filhos[0])) {
                bool algumTexto = e->Sub != nullptr;
                for (size_t k = 1; k < e->Filhos.size(); ++k)
                    if (!fEhNumerica(*e->Filhos[k]) && !fEhColuna(*e->Filhos[k])) algumTexto = true;
                if (algumTexto) e->Filhos[0] = fComColacao(std::move(e->Filhos[0]));
            }
            return e;
        }
        case T::Como: {
            std::vector<PExprJet> args;
            args.push_back(fConverter(std::move(e->Filhos[0])));
            args.push_back(fConverter(std::move(e->Filhos[1])));
            auto f = fFuncao("JETLIKE", std::move(args));
            if (!e->Nao) return f;
            auto n = fNovo(T::Unario);
            n->Texto = "NOT";
            n->Filhos.push_back(std::move(f));
            return n;
        }
        case T::Existe:
        case T::SubConsulta:
            pConverterSelect(*e->Sub);
            return e;
        case T::Funcao:
            return fConverterFuncao(std::move(e));
        default:
            return e;
        }
    }

    void pConverterSelect(SelectJet& s) {
        for (auto& it : s.Itens)
            if (it.Expr->Tipo != T::Estrela) it.Expr = fValor(fConverter(std::move(it.Expr)));
        for (auto& f : s.De) pConverterFonte(*f);
        if (s.Onde) s.Onde = fCondicao(fConverter(std::move(s.Onde)));
        for (auto& g : s.Agrupar) {
            g = fValor(fConverter(std::move(g)));
            if (fPrecisaColacao(*g)) g = fComColacao(std::move(g));
        }
        if (s.Tendo) s.Tendo = fCondicao(fConverter(std::move(s.Tendo)));
        for (auto& o : s.Ordem) {
            o.Expr = fValor(fConverter(std::move(o.Expr)));
            if (fPrecisaColacao(*o.Expr)) o.Expr = fComColacao(std::move(o.Expr));
        }
        if (s.Uniao) pConverterSelect(*s.Uniao);
        // UNION (sem ALL) descarta repetidas comparando textos sem caixa, como o Jet: as colunas de tabela já
        // têm a colação do Jet; as expressões de texto a recebem aqui.
        bool distinta = false;
        for (const SelectJet* m = &s; m->Uniao; m = m->Uniao.get()) distinta = distinta || !m->UniaoTodos;
        if (distinta)
            for (SelectJet* m = &s; m; m = m->Uniao.get())
                for (auto& it : m->Itens)
                    if (it.Expr->Tipo != T::Estrela && it.Expr->Tipo != T::Colacao && fPrecisaColacao(*it.Expr))
                        it.Expr = fComColacao(std::move(it.Expr));
    }

    // Coluna comparada com número: o motor confere se é de texto.
    void pAnotarComparacao(const ExprJet& a, const ExprJet& b) {
        for (const auto& [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            const ExprJet* c = x;
            while (c->Tipo == T::Parenteses) c = c->Filhos[0].get();
            if (c->Tipo == T::Coluna && y->Tipo == T::Marcador && y->Texto == "t")
                ColunasComTexto.emplace_back(fNomeColuna(*c), static_cast<int>(y->Numero));
        }
        const ExprJet* col = fEhColuna(a) && !fEhColuna(b) && fEhNumerica(b)   ? &a
                             : fEhColuna(b) && !fEhColuna(a) && fEhNumerica(a) ? &b
                                                                               : nullptr;
        while (col && col->Tipo == T::Parenteses) col = col->Filhos[0].get();
        if (!col) return;
        ColunasComNumero.push_back(fNomeColuna(*col));
    }
    static std::string fNomeColuna(const ExprJet& c) {
        const auto& p = c.Partes;
        std::string nome = p.back().Texto;
        if (p.size() >= 2) nome = p[p.size() - 2].Texto + "." + nome;
        return nome;
    }
    std::vector<std::pair<std::string, int>> ColunasComTexto;
    void pAnotarFonte(const FonteJet& f) {
        if (f.Tipo == FonteJet::Classe::Tabela && f.Nome.size() == 1) Fontes.emplace_back(f.Apelido, f.Nome[0].Texto);
    }
    std::vector<std::string> ColunasComNumero;
    std::vector<std::pair<std::string, std::string>> Fontes;

    void pConverterFonte(FonteJet& f) {
        pAnotarFonte(f);
        if (f.Sub) pConverterSelect(*f.Sub);
        if (f.Esquerda) pConverterFonte(*f.Esquerda);
        if (f.Direita) pConverterFonte(*f.Direita);
        if (f.Condicao) f.Condicao = fCondicao(fConverter(std::move(f.Condicao)));
    }

    // ---- verdadeiro do Jet (-1) ----
    static bool fComparacao(const std::string& op) {
        return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
    }

    static PExprJet fMenos(PExprJet e) {
        auto n = fNovo(T::Unario);
        n->Texto = "-";
        n->Filhos.push_back(fEmParenteses(std::move(e)));
        return n;
    }

    // Expressão usada como condição (WHERE, HAVING, ON, WHEN): fica como está para o SQLite, mas os
    // operandos das comparações são valores (SITUACAO = (A > B) compara com -1).
    PExprJet fCondicao(PExprJet e) {
        switch (e->Tipo) {
        case T::Binario:
            if (e->Texto == "AND" || e->Texto == "OR") {
                for (auto& f : e->Filhos) f = fCondicao(std::move(f));
                return e;
            }
            if (fComparacao(e->Texto)) {
                for (auto& f : e->Filhos) f = fValor(std::move(f));
                return e;
            }
            return fValor(std::move(e));
        case T::Unario:
            if (e->Texto != "NOT") return fValor(std::move(e));
            e->Filhos[0] = fCondicao(std::move(e->Filhos[0]));
            return e;
        case T::Parenteses:
            e->Filhos[0] = fCondicao(std::move(e->Filhos[0]));
            return e;
        case T::EhNulo:
        case T::Em:
        case T::Entre:
            for (auto& f : e->Filhos) f = fValor(std::move(f));
            return e;
        case T::Existe:
            return e;
        default:
            return fValor(std::move(e));
        }
    }

    // Expressão usada como valor: uma condição vale -1/0 e AND/OR/NOT são bit a bit, como no Jet.
    // Null com AND/OR segue o SQLite (Null & 0 dá Null; no Jet, Null AND False dá False): caso raro, mantido.
    PExprJet fValor(PExprJet e) {
        switch (e->Tipo) {
        case T::Binario:
            if (e->Texto == "AND" || e->Texto == "OR") {
                e->Texto = e->Texto == "AND" ? "&" : "|";
                for (auto& f : e->Filhos) f = fValor(std::move(f));
                return e;
            }
            if (fComparacao(e->Texto)) return fMenos(fCondicao(std::move(e)));
            for (auto& f : e->Filhos) f = fValor(std::move(f));
            return e;
        case T::Unario:
            if (e->Texto == "NOT") e->Texto = "~";
            e->Filhos[0] = fValor(std::move(e->Filhos[0]));
            return e;
        case T::Parenteses:
        case T::Colacao:
            e->Filhos[0] = fValor(std::move(e->Filhos[0]));
            return e;
        case T::EhNulo:
        case T::Em:
        case T::Entre:
        case T::Existe:
            return fMenos(fCondicao(std::move(e)));
        case T::Caso: {
            size_t n = e->Filhos.size() - (e->Senao ? 1 : 0);
            for (size_t k = 0; k < e->Filhos.size(); ++k) {
                bool condicao = k < n && k % 2 == 0;
                e->Filhos[k] = condicao ? fCondicao(std::move(e->Filhos[k])) : fValor(std::move(e->Filhos[k]));
            }
            return e;
        }
        case T::Funcao:
            for (auto& f : e->Filhos)
                if (f->Tipo != T::Estrela) f = fValor(std::move(f));
            return e;
        default:
            return e;
        }
    }

    // ---- escrita ----
    static int fNivel(const ExprJet& e) {
        switch (e.Tipo) {
        case T::Unario:
            return e.Texto == "NOT" ? 2 : 9;
        case T::Binario: {
            const std::string& o = e.Texto;
            if (o == "OR") return 0;
            if (o == "AND") return 1;
            if (o == "=" || o == "<>") return 3;
            if (o == "<" || o == ">" || o == "<=" || o == ">=") return 4;
            if (o == "&" || o == "|") return 5;
            if (o == "+" || o == "-") return 6;
            if (o == "*") return 7;
            if (o == "||") return 8;
            return 0;
        }
        case T::EhNulo:
        case T::Em:
        case T::Entre:
            return 3;
        default:
            return 10;
        }
    }

    void pFilho(const ExprJet& vFilho, bool vParenteses, std::string& out) {
        if (vParenteses) out += '(';
        pEscrever(vFilho, out);
        if (vParenteses) out += ')';
    }

    void pEscrever(const ExprJet& e, std::string& out) {
        switch (e.Tipo) {
        case T::Marcador:
            out += '?' + std::to_string(e.Numero);
            break;
        case T::Numero:
            out += e.Texto;
            break;
        case T::Cadeia:
            out += fCadeiaSQLite(e.Texto);
            break;
        case T::Nulo:
            out += "NULL";
            break;
        case T::Booleano:
            out += e.Numero ? "1" : "0";
            break;
        case T::Coluna:
            out += fNomeSQLite(e.Partes);
            break;
        case T::Estrela:
            out += e.Partes.empty() ? std::string("*") : fNomeSQLite(e.Partes) + ".*";
            break;
        case T::Bruto:
            out += e.Texto;
            break;
        case T::Funcao: {
            out += e.Texto + "(";
            for (size_t k = 0; k < e.Filhos.size(); ++k) {
                if (k) out += ", ";
                pEscrever(*e.Filhos[k], out);
            }
            out += ')';
            break;
        }
        case T::Unario: {
            const ExprJet& f = *e.Filhos[0];
            if (e.Texto == "NOT") {
                out += "NOT ";
                pFilho(f, fNivel(f) < 2, out);
            } else {
                out += e.Texto;
                // "- -x" não pode virar "--x" (comentário no SQLite).
                bool par = fNivel(f) < 9 || (f.Tipo == T::Unario && f.Texto != "NOT") ||
                           (f.Tipo == T::Numero && !f.Texto.empty() && f.Texto[0] == '-');
                pFilho(f, par, out);
            }
            break;
        }
        case T::Binario: {
            int n = fNivel(e);
            const ExprJet& a = *e.Filhos[0];
            const ExprJet& b = *e.Filhos[1];
            bool associativo = e.Texto == "AND" || e.Texto == "OR" || e.Texto == "||";
            pFilho(a, fNivel(a) < n, out);
            out += ' ' + e.Texto + ' ';
            pFilho(b, fNivel(b) < n || (fNivel(b) == n && !associativo), out);
            break;
        }
        case T::EhNulo:
            pFilho(*e.Filhos[0], fNivel(*e.Filhos[0]) < 3, out);
            out += e.Nao ? " IS NOT NULL" : " IS NULL";
            break;
        case T::Em: {
            pFilho(*e.Filhos[0], fNivel(*e.Filhos[0]) < 3, out);
            out += e.Nao ? " NOT IN (" : " IN (";
            if (e.Sub) {
                out += fSelect(*e.Sub);
            } else {
                for (size_t k = 1; k < e.Filhos.size(); ++k) {
                    if (k > 1) out += ", ";
                    pEscrever(*e.Filhos[k], out);
                }
            }
            out += ')';
            break;
        }
        case T::Entre:
            pFilho(*e.Filhos[0], fNivel(*e.Filhos[0]) < 3, out);
            out += e.Nao ? " NOT BETWEEN " : " BETWEEN ";
            pFilho(*e.Filhos[1], fNivel(*e.Filhos[1]) <= 3, out);
            out += " AND ";
            pFilho(*e.Filhos[2], fNivel(*e.Filhos[2]) <= 3, out);
            break;
        case T::Existe:
            out += "EXISTS (" + fSelect(*e.Sub) + ")";
            break;
        case T::SubConsulta:
            out += "(" + fSubconsultaValor(*e.Sub) + ")";
            break;
        case T::Parenteses:
            out += '(';
            pEscrever(*e.Filhos[0], out);
            out += ')';
            break;
        case T::Caso: {
            out += "CASE";
            size_t n = e.Filhos.size() - (e.Senao ? 1 : 0);
            for (size_t k = 0; k + 1 < n; k += 2) {
                out += " WHEN ";
                pEscrever(*e.Filhos[k], out);
                out += " THEN ";
                pEscrever(*e.Filhos[k + 1], out);
            }
            if (e.Senao) {
                out += " ELSE ";
                pEscrever(*e.Filhos.back(), out);
            }
            out += " END";
            break;
        }
        case T::Colacao: {
            const ExprJet& f = *e.Filhos[0];
            pFilho(f, fNivel(f) < 10 || f.Tipo == T::Caso, out);
            out += " COLLATE JET";
            break;
        }
        case T::Como:
            break;  // já convertido em JETLIKE
        }
    }

    std::string fExpr(const ExprJet& e) {
        std::string s;
        pEscrever(e, s);
        return s;
    }

    // Prefixo "[MS ACCESS;DATABASE=...]" de tabela de outra base.
    void pRegistrarExterna(const std::vector<ParteNomeJet>& vNome) {
        if (vNome.size() < 2 || fMaiusculasAscii(vNome[0].Texto).rfind("MS ACCESS;", 0) != 0) return;
        for (const auto& e : Externas)
            if (e == vNome[0].Texto) return;
        Externas.push_back(vNome[0].Texto);
    }

    std::vector<std::string> Externas;

    std::string fFonte(const FonteJet& f) {
        switch (f.Tipo) {
        case FonteJet::Classe::Tabela: {
            pRegistrarExterna(f.Nome);
            std::string r = fNomeSQLite(f.Nome);
            if (!f.Apelido.empty()) r += " AS " + fParteSQLite(f.Apelido);
            return r;
        }
        case FonteJet::Classe::SubConsulta: {
            std::string r = "(" + fSelect(*f.Sub) + ")";
            if (!f.Apelido.empty()) r += " AS " + fParteSQLite(f.Apelido);
            return r;
        }
        case FonteJet::Classe::Parenteses:
            return "(" + fFonte(*f.Esquerda) + ")";
        case FonteJet::Classe::Juncao:
            return fFonte(*f.Esquerda) + " " + f.TipoJuncao + " JOIN " + fFonte(*f.Direita) + " ON " +
                   fExpr(*f.Condicao);
        }
        return {};
    }

    // Como escrever o núcleo de um SELECT: com ORDER BY e LIMIT próprios ou não, com os nomes das colunas
    // trocados (as formas de TOP e de subconsulta usadas como valor leem as colunas por nomes fixos), com
    // colunas a mais no fim e uma cláusula WINDOW.
    struct OpcoesNucleo {
        bool Ordem = true;
        std::optional<long long> Limite;
        const std::vector<std::string>* Nomes = nullptr;
        std::string Extras;      // ", expr AS nome, ..." depois dos itens
        std::string Janela;      // " WINDOW ..."
        std::string OrdemTexto;  // ORDER BY no lugar do escrito (já com " ORDER BY ")
        bool Onde = true;        // com o WHERE do comando; sem ele, Filtro no lugar
        std::string Filtro;
        const std::vector<std::string>* Itens = nullptr;  // itens já escritos
    };

    std::string fNucleo(const SelectJet& s, bool vComOrdem, bool vComLimite) {
        OpcoesNucleo o;
        o.Ordem = vComOrdem;
        if (vComLimite) o.Limite = s.Topo;
        return fNucleo(s, o);
    }

    std::string fNucleo(const SelectJet& s, const OpcoesNucleo& vOp) {
        std::string r = "SELECT ";
        if (s.Distinto) r += "DISTINCT ";
        int semNome = 0;
        for (size_t k = 0; k < s.Itens.size(); ++k) {
            if (k) r += ", ";
            const ExprJet& e = *s.Itens[k].Expr;
            r += vOp.Itens ? (*vOp.Itens)[k] : fExpr(e);
            if (vOp.Nomes)
                r += " AS " + (*vOp.Nomes)[k];
            else if (!s.Itens[k].Apelido.empty())
                r += " AS " + fParteSQLite(s.Itens[k].Apelido);
            // Expressão sem nome: Expr1000, Expr1001, ... na ordem, como o Jet a chama.
            else if (e.Tipo != T::Estrela && !fEhColuna(e))
                r += " AS Expr" + std::to_string(1000 + semNome++);
        }
        r += vOp.Extras;
        if (!s.De.empty()) {
            r += " FROM ";
            for (size_t k = 0; k < s.De.size(); ++k) {
                if (k) r += ", ";
                r += fFonte(*s.De[k]);
            }
        }
        if (s.Onde && vOp.Onde)
            r += " WHERE " + fExpr(*s.Onde);
        else if (!vOp.Filtro.empty())
            r += " WHERE " + vOp.Filtro;
        if (!s.Agrupar.empty()) {
            r += " GROUP BY ";
            for (size_t k = 0; k < s.Agrupar.size(); ++k) r += (k ? ", " : "") + fExpr(*s.Agrupar[k]);
        }
        if (s.Tendo) r += " HAVING " + fExpr(*s.Tendo);
        r += vOp.Janela;
        if (!vOp.OrdemTexto.empty())
            r += vOp.OrdemTexto;
        else if (vOp.Ordem && !s.Ordem.empty())
            r += fOrdem(s);
        if (vOp.Limite) r += " LIMIT " + std::to_string(*vOp.Limite);
        return r;
    }

    std::string fOrdem(const SelectJet& s) {
        std::string r = " ORDER BY ";
        for (size_t k = 0; k < s.Ordem.size(); ++k) {
            if (k) r += ", ";
            r += fExpr(*s.Ordem[k].Expr);
            if (s.Ordem[k].Desc) r += " DESC";
        }
        return r;
    }

    std::string fSelect(const SelectJet& s) {
        if (!s.Uniao) return s.Topo && !s.Ordem.empty() ? fTopoComEmpates(s) : fNucleo(s, true, true);
        std::vector<const SelectJet*> membros;
        for (const SelectJet* m = &s; m; m = m->Uniao.get()) membros.push_back(m);
        std::string r;
        for (size_t k = 0; k < membros.size(); ++k) {
            const SelectJet& m = *membros[k];
            bool ultimo = k + 1 == membros.size();
            if (k) r += membros[k - 1]->UniaoTodos ? " UNION ALL " : " UNION ";
            if (m.Topo) {
                // TOP de um membro vale só para ele. O ORDER BY do último é o da união toda: o TOP do último
                // fica um LIMIT sem ordem, sem empates (como antes; o que o Jet faz aí não se sabe ao certo).
                r += "SELECT * FROM (" + fNucleo(m, !ultimo, true) + ")";
            } else {
                r += fNucleo(m, false, false);
            }
        }
        if (!membros.back()->Ordem.empty()) r += fOrdem(*membros.back());
        return r;
    }

    // Agregada fora de subconsulta: o SELECT sem GROUP BY dá uma linha só.
    static bool fTemAgregada(const ExprJet& e) {
        if (e.Tipo == T::Funcao && e.Filhos.size() == 1) {
            static const char* agregadas[] = {"SUM", "COUNT", "AVG", "MAX", "MIN", "JETFIRST", "JETLAST"};
            for (const char* a : agregadas)
                if (e.Texto == a) return true;
        }
        for (const auto& f : e.Filhos)
            if (fTemAgregada(*f)) return true;
        return false;
    }

    static bool fTemSubconsulta(const ExprJet& e) {
        if (e.Sub) return true;
        for (const auto& f : e.Filhos)
            if (fTemSubconsulta(*f)) return true;
        return false;
    }

    // ---- TOP n com ORDER BY: o Jet devolve também as linhas empatadas com a n-ésima no ORDER BY ----
    // Cada parte do comando é escrita uma vez só (itens e chaves em texto, reaproveitados): uma subconsulta
    // dentro de outra não dobra o texto a cada nível.

    // Uma chave do ORDER BY: o item a que ela se refere (posição, apelido ou, quando pedido, o mesmo texto de
    // um item) ou o texto dela.
    struct ChaveJet {
        int Item = -1;
        std::string Texto;
        bool Desc = false;
    };

    // Nada quando a posição não é de item algum (fica a forma de antes, com o erro dela).
    std::optional<std::vector<ChaveJet>> fChaves(const SelectJet& s, const std::vector<std::string>& vItens,
                                                 bool vPorTexto) {
        std::vector<ChaveJet> r;
        for (const auto& o : s.Ordem) {
            const ExprJet& e = *o.Expr;
            ChaveJet c;
            c.Desc = o.Desc;
            if (e.Tipo == T::Numero && !e.Texto.empty() &&
                e.Texto.find_first_not_of("0123456789") == std::string::npos) {
                size_t n = e.Texto.size() > 9 ? 0 : static_cast<size_t>(std::stoul(e.Texto));
                if (n < 1 || n > s.Itens.size() || s.Itens[n - 1].Expr->Tipo == T::Estrela) return std::nullopt;
                c.Item = static_cast<int>(n - 1);
            } else if (e.Tipo == T::Coluna && e.Partes.size() == 1) {
                for (size_t k = 0; k < s.Itens.size() && c.Item < 0; ++k)
                    if (!s.Itens[k].Apelido.empty() &&
                        fMaiusculasAscii(s.Itens[k].Apelido) == fMaiusculasAscii(e.Partes[0].Texto))
                        c.Item = static_cast<int>(k);
            }
            if (c.Item < 0) c.Texto = fExpr(e);
            if (c.Item < 0 && vPorTexto)
                for (size_t k = 0; k < vItens.size() && c.Item < 0; ++k)
                    if (vItens[k] == c.Texto) c.Item = static_cast<int>(k);
            r.push_back(std::move(c));
        }
        return r;
    }

    // Itens já escritos (nada de * aqui).
    std::vector<std::string> fItensEscritos(const SelectJet& s) {
        std::vector<std::string> r;
        for (const auto& it : s.Itens) r.push_back(fExpr(*it.Expr));
        return r;
    }

    // Nomes das colunas do resultado como fNucleo os dá: o apelido, o nome da coluna ou Expr1000, ...
    static std::vector<std::string> fNomesResultado(const SelectJet& s) {
        std::vector<std::string> r;
        int semNome = 0;
        for (const auto& it : s.Itens) {
            const ExprJet* e = it.Expr.get();
            if (!it.Apelido.empty())
                r.push_back(it.Apelido);
            else if (fEhColuna(*e)) {
                while (e->Tipo == T::Parenteses) e = e->Filhos[0].get();
                r.push_back(e->Partes.back().Texto);
            } else
                r.push_back("Expr" + std::to_string(1000 + semNome++));
        }
        return r;
    }

    static bool fTemEstrela(const SelectJet& s) {
        for (const auto& it : s.Itens)
            if (it.Expr->Tipo == T::Estrela) return true;
        return false;
    }

    // Chaves como colunas: a do item (JetC1, ...) ou uma coluna a mais (JetO1, ...) acrescentada a vExtras.
    static std::string fChavesComoColunas(const std::vector<ChaveJet>& vChaves, std::string& vExtras) {
        std::string r;
        for (size_t k = 0; k < vChaves.size(); ++k) {
            const ChaveJet& c = vChaves[k];
            std::string ref = "JetC" + std::to_string(c.Item + 1);
            if (c.Item < 0) {
                ref = "JetO" + std::to_string(k + 1);
                vExtras += ", " + c.Texto + " AS " + ref;
            }
            r += (k ? ", " : "") + ref + (c.Desc ? " DESC" : "");
        }
        return r;
    }

    // A ordem não tem empates quando a última chave é uma coluna sem repetição nem Null da única tabela do
    // FROM (sem junção, agrupamento, DISTINCT ou UNION), escrita só com o nome ou com o da tabela/apelido.
    bool fOrdemSemEmpates(const SelectJet& s) const {
        if (!semEmpates_ || s.Uniao || s.Distinto || !s.Agrupar.empty() || s.Ordem.empty() || s.De.size() != 1)
            return false;
        const FonteJet& f = *s.De[0];
        if (f.Tipo != FonteJet::Classe::Tabela || f.Nome.size() != 1) return false;
        const ExprJet& e = *s.Ordem.back().Expr;
        if (e.Tipo != T::Coluna || e.Partes.empty() || e.Partes.size() > 2) return false;
        if (e.Partes.size() == 2) {
            const std::string dono = fMaiusculasAscii(e.Partes[0].Texto);
            if (dono != fMaiusculasAscii(f.Apelido.empty() ? f.Nome[0].Texto : f.Apelido)) return false;
        }
        return semEmpates_(f.Nome[0].Texto, e.Partes.back().Texto);
    }

    // Subconsulta usada como valor (comparação, lista do SELECT, argumento): no Jet ela dá no máximo uma
    // linha — nenhuma vale Null, mais de uma é o erro 3354. Basta ler até a segunda linha: JETUMREGISTRO
    // recebe quantas vieram. A coluna passa pelos SELECTs de fora com o mesmo tipo e colação.
    std::string fSubconsultaValor(const SelectJet& s) {
        // UNION e * (o SQLite recusa mais de uma coluna) ficam como estavam; agregada sem GROUP BY dá uma linha.
        if (s.Uniao || s.Itens.size() != 1 || fTemEstrela(s)) return fSelect(s);
        if (s.Agrupar.empty() && fTemAgregada(*s.Itens[0].Expr)) return fSelect(s);
        const std::vector<std::string> um{"JetC1"};
        const std::vector<std::string> itens = fItensEscritos(s);
        OpcoesNucleo op;
        op.Ordem = false;
        op.Nomes = &um;
        op.Itens = &itens;
        std::string linhas;
        if (s.Topo && !s.Ordem.empty()) {
            auto chaves = fChaves(s, itens, true);
            if (!chaves) return fSelect(s);
            // TOP n com empates: as n+1 primeiras na ordem bastam para saber se sobra mais de uma linha
            // (com n = 1, se a segunda empata com a primeira). O ORDER BY de dentro usa os nomes das colunas:
            // a mesma expressão, a busca continua a do índice.
            const std::string refs = fChavesComoColunas(*chaves, op.Extras);
            op.OrdemTexto = " ORDER BY " + refs;
            if (*s.Topo == 1 && fOrdemSemEmpates(s)) {
                // A última chave nunca repete: a primeira linha na ordem é a única de TOP 1.
                op.Limite = 1;
                return "SELECT JetC1 FROM (" + fNucleo(s, op) + ")";
            }
            op.Limite = *s.Topo + 1;
            if (*s.Topo == 1) {
                // TOP 1 (o caso comum): a primeira linha na ordem e, entre as duas primeiras, quantas empatam com
                // ela em todas as chaves (IS: Null empata com Null, o texto pela colação da coluna). As duas
                // leituras descem pelo mesmo índice, sobre páginas já lidas; uma janela montaria uma tabela
                // temporária a cada linha de fora. O núcleo aparece uma vez no texto, que cresce linearmente.
                std::string empate;
                for (size_t k = 0; k < chaves->size(); ++k) {
                    const ChaveJet& c = (*chaves)[k];
                    const std::string nome =
                        c.Item < 0 ? "JetO" + std::to_string(k + 1) : "JetC" + std::to_string(c.Item + 1);
                    empate += (k ? " AND " : "") + std::string("JetSegunda.") + nome + " IS JetPrimeira." + nome;
                }
                return "WITH JetTopo AS NOT MATERIALIZED (" + fNucleo(s, op) +
                       ") SELECT JetPrimeira.JetC1 FROM (SELECT * FROM JetTopo ORDER BY " + refs +
                       " LIMIT 1) AS JetPrimeira WHERE JETUMREGISTRO((SELECT COUNT(*) FROM JetTopo AS JetSegunda "
                       "WHERE " +
                       empate + "))";
            }
            linhas = "SELECT JetC1 FROM (SELECT JetC1, RANK() OVER (ORDER BY " + refs + ") AS JetPosicao FROM (" +
                     fNucleo(s, op) + ")) WHERE JetPosicao <= " + std::to_string(*s.Topo);
        } else {
            op.Limite = s.Topo ? std::min<long long>(*s.Topo, 2) : 2;
            linhas = fNucleo(s, op);
        }
        return "SELECT JetC1 FROM (SELECT JetC1, COUNT(*) OVER () AS JetQuantos FROM (" + linhas +
               ")) WHERE JETUMREGISTRO(JetQuantos)";
    }

    // TOP n com ORDER BY em qualquer lugar onde o resultado vale inteiro (consulta, FROM, IN, EXISTS):
    // RANK() sobre as chaves, as linhas até a posição n, na ordem das chaves.
    std::string fTopoComEmpates(const SelectJet& s) {
        const std::string n = std::to_string(*s.Topo);
        if (fTemEstrela(s)) {
            // Com *, as colunas não têm nome aqui: de uma tabela só, as linhas são escolhidas pelo rowid e a
            // consulta continua a mesma (editável como antes). Noutros casos (junções, agrupamentos, DISTINCT,
            // chave que é item ou que tem subconsulta) fica o LIMIT, sem os empates.
            if (s.Distinto || !s.Agrupar.empty() || s.Tendo || s.De.size() != 1 ||
                s.De[0]->Tipo != FonteJet::Classe::Tabela)
                return fNucleo(s, true, true);
            for (const auto& o : s.Ordem)
                if (fTemSubconsulta(*o.Expr)) return fNucleo(s, true, true);
            auto chaves = fChaves(s, {}, false);
            if (!chaves) return fNucleo(s, true, true);
            std::string janela;
            for (size_t k = 0; k < chaves->size(); ++k) {
                const ChaveJet& c = (*chaves)[k];
                if (c.Item >= 0) return fNucleo(s, true, true);
                janela += (k ? ", " : "") + c.Texto + (c.Desc ? " DESC" : "");
            }
            const FonteJet& f = *s.De[0];
            std::string ref = f.Apelido.empty() ? fNomeSQLite(f.Nome) : fParteSQLite(f.Apelido);
            std::string dentro = "SELECT " + ref + "._rowid_ AS JetId, RANK() OVER (ORDER BY " + janela +
                                 ") AS JetPosicao FROM " + fFonte(f);
            if (s.Onde) dentro += " WHERE " + fExpr(*s.Onde);
            // Fora, a mesma consulta sem o WHERE (as linhas escolhidas já o cumprem), na ordem das chaves.
            OpcoesNucleo op;
            op.Onde = false;
            op.Filtro = ref + "._rowid_ IN (SELECT JetId FROM (" + dentro + ") WHERE JetPosicao <= " + n + ")";
            op.OrdemTexto = " ORDER BY " + janela;
            return fNucleo(s, op);
        }
        const std::vector<std::string> itens = fItensEscritos(s);
        auto chaves = fChaves(s, itens, s.Distinto);
        if (!chaves) return fNucleo(s, true, true);
        const std::vector<std::string> nomes = fNomesResultado(s);
        std::vector<std::string> fixos;
        for (size_t k = 0; k < s.Itens.size(); ++k) fixos.push_back("JetC" + std::to_string(k + 1));
        std::string fora = "SELECT ";
        for (size_t k = 0; k < nomes.size(); ++k) fora += (k ? ", " : "") + fixos[k] + " AS " + fParteSQLite(nomes[k]);
        OpcoesNucleo op;
        op.Ordem = false;
        op.Nomes = &fixos;
        op.Itens = &itens;
        bool algumItem = false;
        for (const auto& c : *chaves) algumItem = algumItem || c.Item >= 0;
        if (!s.Distinto && !algumItem) {
            // A janela no mesmo SELECT: o índice que dá a ordem do ORDER BY serve também a ela.
            std::string janela;
            for (size_t k = 0; k < chaves->size(); ++k)
                janela += (k ? ", " : "") + (*chaves)[k].Texto + ((*chaves)[k].Desc ? " DESC" : "");
            op.Extras = ", RANK() OVER JetOrdem AS JetPosicao, ROW_NUMBER() OVER JetOrdem AS JetLinha";
            op.Janela = " WINDOW JetOrdem AS (ORDER BY " + janela + ")";
            return fora + " FROM (" + fNucleo(s, op) + ") WHERE JetPosicao <= " + n + " ORDER BY JetLinha";
        }
        // Chave que é item (posição, apelido) ou DISTINCT, que vem antes do TOP: as linhas primeiro, a janela
        // sobre as colunas delas. Com DISTINCT, chave que não é item entra como coluna a mais (o Jet recusa
        // ORDER BY fora da lista com DISTINCT; aqui ela conta no DISTINCT).
        const std::string refs = fChavesComoColunas(*chaves, op.Extras);
        return fora +
               " FROM (SELECT *, RANK() OVER JetOrdem AS JetPosicao, ROW_NUMBER() OVER JetOrdem AS JetLinha FROM (" +
               fNucleo(s, op) + ") WINDOW JetOrdem AS (ORDER BY " + refs + ")) WHERE JetPosicao <= " + n +
               " ORDER BY JetLinha";
    }

private:
    const std::string& chave_;
    const ColunaSemEmpates& semEmpates_;

    [[noreturn]] void pErroArgumentos(const std::string& vNome) const {
        throw ErroTavix(3075,
                        "Número incorreto de argumentos usado com a função na expressão de consulta '" + vNome + "'.",
                        OrigemJet);
    }

    PExprJet fConverterBinario(PExprJet e) {
        PExprJet a = fConverter(std::move(e->Filhos[0]));
        PExprJet b = fConverter(std::move(e->Filhos[1]));
        const std::string op = e->Texto;
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
            // Texto comparado com número: o Jet compara como números (e recusa o texto que não é número).
            if (fEhTexto(*a) && fEhNumerica(*b))
                a = fParaNumero(std::move(a));
            else if (fEhTexto(*b) && fEhNumerica(*a))
                b = fParaNumero(std::move(b));
            pAnotarComparacao(*a, *b);
            if (fPrecisaColacao(*a) && fPrecisaColacao(*b)) a = fComColacao(std::move(a));
            return fBin(op, std::move(a), std::move(b));
        }
        if (op == "AND" || op == "OR") return fBin(op, std::move(a), std::move(b));
        if (op == "-" || op == "*") return fConta(op, std::move(a), std::move(b));
        if (op == "+") {
            // Texto somado a número: soma se o texto é número, senão 3464 (o Jet não concatena aí).
            if (fEhTexto(*a) && fEhNumerica(*b))
                a = fParaNumero(std::move(a));
            else if (fEhTexto(*b) && fEhNumerica(*a))
                b = fParaNumero(std::move(b));
            if (fEhNumerica(*a) || fEhNumerica(*b)) return fConta("+", std::move(a), std::move(b));
            if (fEhTexto(*a) && fEhTexto(*b)) return fBin("||", std::move(a), std::move(b));
            std::vector<PExprJet> args;
            args.push_back(std::move(a));
            args.push_back(std::move(b));
            return fFuncao("JETMAIS", std::move(args));
        }
        if (op == "XOR" || op == "EQV") {
            // Sobre verdadeiro/falso: diferente (XOR) ou igual (EQV).
            auto x = fEmParenteses(fBin("<>", std::move(a), fNumero("0")));
            auto y = fEmParenteses(fBin("<>", std::move(b), fNumero("0")));
            return fEmParenteses(fBin(op == "XOR" ? "<>" : "=", std::move(x), std::move(y)));
        }
        if (op == "IMP") {
            auto n = fNovo(T::Unario);
            n->Texto = "NOT";
            n->Filhos.push_back(std::move(a));
            return fEmParenteses(fBin("OR", std::move(n), std::move(b)));
        }
        static const std::pair<const char*, const char*> funcoes[] = {
            {"&", "JETCONCAT"}, {"/", "JETDIV"}, {"\\", "JETDIVINT"}, {"MOD", "JETMOD"}, {"^", "JETPOT"}};
        for (const auto& [o, f] : funcoes) {
            if (op == o) {
                std::vector<PExprJet> args;
                args.push_back(std::move(a));
                args.push_back(std::move(b));
                return fFuncao(f, std::move(args));
            }
        }
        throw ErroTavix(3075, "Operador '" + op + "' não suportado na expressão de consulta.", OrigemJet);
    }

    // "+" entre números, "-" e "*": JETSOMA e JETVEZES, exatas com a moeda. Uma sequência (a + b - c) vira uma
    // chamada só com os operandos em ordem, o "-" como soma do oposto (o mesmo resultado, também no binário):
    // chamadas aninhadas estourariam a pilha do analisador do SQLite numa soma longa.
    static PExprJet fConta(const std::string& vOp, PExprJet a, PExprJet b) {
        const char* nome = vOp == "*" ? "JETVEZES" : "JETSOMA";
        if (vOp == "-") b = fMenos(std::move(b));
        if (a->Tipo == T::Funcao && a->Texto == nome) {
            a->Filhos.push_back(std::move(b));
            return a;
        }
        std::vector<PExprJet> args;
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        return fFuncao(nome, std::move(args));
    }

    static PExprJet fParaNumero(PExprJet a) {
        std::vector<PExprJet> args;
        args.push_back(std::move(a));
        return fFuncao("JETNUM", std::move(args));
    }

    static PExprJet fNumero(const char* v) {
        auto n = fNovo(T::Numero);
        n->Texto = v;
        return n;
    }

    PExprJet fConverterFuncao(PExprJet e) {
        const std::string nome = e->Texto;
        const size_t n = e->Filhos.size();
        for (auto& f : e->Filhos)
            if (f->Tipo != T::Estrela) f = fConverter(std::move(f));
        if (nome == "ISNULL") {
            if (n != 1) pErroArgumentos(nome);
            auto x = fNovo(T::EhNulo);
            x->Filhos.push_back(std::move(e->Filhos[0]));
            return fEmParenteses(std::move(x));
        }
        if (nome == "IIF" || nome == "SWITCH") {
            if (nome == "IIF" ? n != 3 : (n < 2 || n % 2 != 0)) pErroArgumentos(nome);
            auto c = fNovo(T::Caso);
            c->Senao = nome == "IIF";
            c->Filhos = std::move(e->Filhos);
            return c;
        }
        if (nome == "NZ") {
            if (n < 1 || n > 2) pErroArgumentos(nome);
            if (n == 1) {
                auto vazio = fNovo(T::Cadeia);
                e->Filhos.push_back(std::move(vazio));
            }
            e->Texto = "COALESCE";
            return e;
        }
        const InfoFuncaoJet* info = fInfoFuncaoJet(nome);
        if (!info) throw ErroTavix(3085, "Função '" + nome + "' não definida na expressão.", OrigemJet);
        if (static_cast<int>(n) < info->Minimo || (info->Maximo >= 0 && static_cast<int>(n) > info->Maximo))
            pErroArgumentos(nome);
        for (auto& f : e->Filhos)
            if (f->Tipo == T::Estrela && nome != "COUNT") pErroArgumentos(nome);
        if ((nome == "MAX" || nome == "MIN") && fPrecisaColacao(*e->Filhos[0]))
            e->Filhos[0] = fComColacao(std::move(e->Filhos[0]));
        e->Texto = info->NomeSQLite;
        return e;
    }
};

// Expressão cujo valor é uma data (o resultado sai tipado como data).
bool fEhData(const ExprJet& e) {
    switch (e.Tipo) {
    case T::Marcador:
        return e.Texto == "d";
    case T::Parenteses:
        return fEhData(*e.Filhos[0]);
    case T::Funcao: {
        static const char* datas[] = {"CVDATE",     "CDATE", "DATEADD", "DATEVALUE", "TIMEVALUE",
                                      "DATESERIAL", "NOW",   "DATE",    "TIME"};
        for (const char* d : datas)
            if (e.Texto == d) return true;
        bool agregada = e.Texto == "MAX" || e.Texto == "MIN" || e.Texto == "JETFIRST" || e.Texto == "JETLAST";
        return agregada && e.Filhos.size() == 1 && fEhData(*e.Filhos[0]);
    }
    default:
        return false;
    }
}

// Coluna agregada por MAX/MIN/FIRST/LAST ("T.COL" ou "COL"), ou vazio.
std::string fColunaAgregada(const ExprJet& e) {
    if (e.Tipo == T::Parenteses) return fColunaAgregada(*e.Filhos[0]);
    if (e.Tipo != T::Funcao || e.Filhos.size() != 1) return {};
    if (e.Texto != "MAX" && e.Texto != "MIN" && e.Texto != "JETFIRST" && e.Texto != "JETLAST") return {};
    const ExprJet* c = e.Filhos[0].get();
    while (c->Tipo == T::Parenteses || c->Tipo == T::Colacao) c = c->Filhos[0].get();
    if (c->Tipo != T::Coluna) return {};
    std::string nome = c->Partes.back().Texto;
    if (c->Partes.size() >= 2) nome = c->Partes[c->Partes.size() - 2].Texto + "." + nome;
    return nome;
}

std::string fNomeSimplesTabela(const std::vector<ParteNomeJet>& vPartes) { return vPartes.back().Texto; }

bool fIguaisSemCaixa(const std::string& a, const std::string& b) { return fMaiusculasAscii(a) == fMaiusculasAscii(b); }

// Tabelas e condições de uma árvore de junções internas (UPDATE/DELETE com junção).
void pAchatar(FonteJet& f, std::vector<FonteJet*>& vTabelas, std::vector<PExprJet>& vCondicoes, long vErro,
              const std::string& vDescricao) {
    switch (f.Tipo) {
    case FonteJet::Classe::Tabela:
        vTabelas.push_back(&f);
        break;
    case FonteJet::Classe::Parenteses:
        pAchatar(*f.Esquerda, vTabelas, vCondicoes, vErro, vDescricao);
        break;
    case FonteJet::Classe::Juncao:
        if (f.TipoJuncao != "INNER")
            throw ErroTavix(vErro, vDescricao + " (só INNER JOIN é suportado aqui.)", OrigemJet);
        pAchatar(*f.Esquerda, vTabelas, vCondicoes, vErro, vDescricao);
        pAchatar(*f.Direita, vTabelas, vCondicoes, vErro, vDescricao);
        vCondicoes.push_back(std::move(f.Condicao));
        break;
    case FonteJet::Classe::SubConsulta:
        throw ErroTavix(vErro, vDescricao, OrigemJet);
    }
}

std::string fTabelaComApelido(const FonteJet& f) {
    std::string r = fNomeSQLite(f.Nome);
    if (!f.Apelido.empty()) r += " AS " + fParteSQLite(f.Apelido);
    return r;
}

bool fNomeia(const FonteJet& f, const std::string& vNome) {
    if (!f.Apelido.empty()) return fIguaisSemCaixa(f.Apelido, vNome);
    return fIguaisSemCaixa(fNomeSimplesTabela(f.Nome), vNome);
}

// Junta condições com AND (as já convertidas).
PExprJet fJuntarE(std::vector<PExprJet> v) {
    PExprJet r;
    for (auto& c : v) {
        if (!c) continue;
        r = r ? fBin("AND", std::move(r), std::move(c)) : std::move(c);
    }
    return r;
}

}  // namespace

SqlTraduzido fTraduzirDML(const std::vector<TokenJet>& vTokens, const std::string& vChave,
                          const ColunaSemEmpates& vSemEmpates) {
    ComandoJet c = fAnalisarComandoJet(vTokens, vChave);
    Tradutor tr(vChave, vSemEmpates);
    SqlTraduzido r;
    switch (c.Tipo) {
    case ComandoJet::Classe::SoTabela:
        r.Tipo = SqlTraduzido::Natureza::Consulta;
        r.Texto = "SELECT * FROM " + fNomeSQLite(c.Tabela);
        r.Tabela = fNomeSimplesTabela(c.Tabela);
        r.SoNomeTabela = true;
        break;
    case ComandoJet::Classe::Select: {
        r.Tipo = SqlTraduzido::Natureza::Consulta;
        tr.pConverterSelect(*c.Consulta);
        r.Texto = tr.fSelect(*c.Consulta);
        const SelectJet& s = *c.Consulta;
        if (!s.Uniao && s.De.size() == 1 && s.De[0]->Tipo == FonteJet::Classe::Tabela)
            r.Tabela = fNomeSimplesTabela(s.De[0]->Nome);
        // Nomes das colunas de expressão como fNucleo os escreve.
        int semNome = 0;
        for (const auto& it : s.Itens) {
            const ExprJet& e = *it.Expr;
            if (e.Tipo == T::Estrela || (fEhColuna(e) && it.Apelido.empty())) continue;
            std::string nome = it.Apelido.empty() ? "Expr" + std::to_string(1000 + semNome++) : it.Apelido;
            if (fEhData(e))
                r.ColunasData.emplace_back(nome, "");
            else if (auto col = fColunaAgregada(e); !col.empty())
                r.ColunasData.emplace_back(nome, col);
        }
        break;
    }
    case ComandoJet::Classe::Insert: {
        r.Tipo = SqlTraduzido::Natureza::Comando;
        r.Tabela = fNomeSimplesTabela(c.Tabela);
        tr.pRegistrarExterna(c.Tabela);
        std::string t = "INSERT INTO " + fNomeSQLite(c.Tabela);
        if (!c.Colunas.empty()) {
            t += " (";
            for (size_t k = 0; k < c.Colunas.size(); ++k)
                t += (k ? ", " : "") + fParteSQLite(c.Colunas[k].back().Texto);
            t += ")";
        }
        if (c.Consulta) {
            tr.pConverterSelect(*c.Consulta);
            t += " " + tr.fSelect(*c.Consulta);
        } else {
            t += " VALUES (";
            for (size_t k = 0; k < c.Valores.size(); ++k) {
                auto v = tr.fValor(tr.fConverter(std::move(c.Valores[k])));
                t += (k ? ", " : "") + tr.fExpr(*v);
            }
            t += ")";
        }
        r.Texto = std::move(t);
        break;
    }
    case ComandoJet::Classe::Update: {
        r.Tipo = SqlTraduzido::Natureza::Comando;
        const std::string erro = "Erro de sintaxe na instrução UPDATE.";
        std::vector<FonteJet*> tabelas;
        std::vector<PExprJet> condicoes;
        pAchatar(*c.Alvo, tabelas, condicoes, 3144, erro);
        FonteJet& alvo = *tabelas[0];
        r.Tabela = fNomeSimplesTabela(alvo.Nome);
        for (FonteJet* f : tabelas) {
            tr.pRegistrarExterna(f->Nome);
            tr.pAnotarFonte(*f);
        }
        std::string t = "UPDATE " + fTabelaComApelido(alvo) + " SET ";
        for (size_t k = 0; k < c.Atribuicoes.size(); ++k) {
            auto& at = c.Atribuicoes[k];
            if (at.Coluna.size() > 2) throw ErroTavix(3144, erro, OrigemJet);
            if (at.Coluna.size() == 2 && !fNomeia(alvo, at.Coluna[0].Texto)) {
                bool outra = false;
                for (size_t j = 1; j < tabelas.size(); ++j)
                    if (fNomeia(*tabelas[j], at.Coluna[0].Texto)) outra = true;
                throw ErroTavix(3144, outra ? erro + " (só a primeira tabela da junção pode ser alterada.)" : erro,
                                OrigemJet);
            }
            auto v = tr.fValor(tr.fConverter(std::move(at.Valor)));
            t += (k ? ", " : "") + fParteSQLite(at.Coluna.back().Texto) + " = " + tr.fExpr(*v);
        }
        if (tabelas.size() > 1) {
            t += " FROM ";
            for (size_t j = 1; j < tabelas.size(); ++j) t += (j > 1 ? ", " : "") + fTabelaComApelido(*tabelas[j]);
        }
        for (auto& cond : condicoes) cond = tr.fCondicao(tr.fConverter(std::move(cond)));
        if (c.Onde) condicoes.push_back(tr.fCondicao(tr.fConverter(std::move(c.Onde))));
        if (auto w = fJuntarE(std::move(condicoes))) t += " WHERE " + tr.fExpr(*w);
        r.Texto = std::move(t);
        break;
    }
    case ComandoJet::Classe::Delete: {
        r.Tipo = SqlTraduzido::Natureza::Comando;
        if (c.Alvo->Tipo == FonteJet::Classe::Tabela) tr.pAnotarFonte(*c.Alvo);
        PExprJet onde = c.Onde ? tr.fCondicao(tr.fConverter(std::move(c.Onde))) : nullptr;
        if (c.Alvo->Tipo == FonteJet::Classe::Tabela) {
            if (!c.TabelaExcluir.empty() && !fNomeia(*c.Alvo, c.TabelaExcluir.back().Texto))
                throw ErroTavix(3128, "Especifique a tabela que contém os registros que você deseja excluir.",
                                OrigemJet);
            r.Tabela = fNomeSimplesTabela(c.Alvo->Nome);
            tr.pRegistrarExterna(c.Alvo->Nome);
            r.Texto = "DELETE FROM " + fTabelaComApelido(*c.Alvo);
            if (onde) r.Texto += " WHERE " + tr.fExpr(*onde);
            break;
        }
        // Com junção: apaga da tabela indicada as linhas que a junção encontra.
        std::vector<FonteJet*> tabelas;
        std::vector<PExprJet> condicoes;
        pAchatar(*c.Alvo, tabelas, condicoes, 3129,
                 "Instrução SQL inválida; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' ou 'UPDATE' esperado.");
        FonteJet* alvo = nullptr;
        for (FonteJet* f : tabelas)
            if (!c.TabelaExcluir.empty() && fNomeia(*f, c.TabelaExcluir.back().Texto)) alvo = f;
        if (!alvo)
            throw ErroTavix(3128, "Especifique a tabela que contém os registros que você deseja excluir.", OrigemJet);
        for (auto& cond : condicoes) cond = tr.fCondicao(tr.fConverter(std::move(cond)));
        std::string ref = alvo->Apelido.empty() ? fNomeSQLite(alvo->Nome) : fParteSQLite(alvo->Apelido);
        r.Tabela = fNomeSimplesTabela(alvo->Nome);
        for (FonteJet* f : tabelas) {
            tr.pRegistrarExterna(f->Nome);
            tr.pAnotarFonte(*f);
        }
        std::string de;
        for (size_t j = 0; j < tabelas.size(); ++j) de += (j ? ", " : "") + fTabelaComApelido(*tabelas[j]);
        if (onde) condicoes.push_back(std::move(onde));
        r.Texto = "DELETE FROM " + fNomeSQLite(alvo->Nome) + " WHERE rowid IN (SELECT " + ref + ".rowid FROM " + de;
        if (auto w = fJuntarE(std::move(condicoes))) r.Texto += " WHERE " + tr.fExpr(*w);
        r.Texto += ")";
        break;
    }
    }
    r.BasesExternas = std::move(tr.Externas);
    r.ColunasComNumero = std::move(tr.ColunasComNumero);
    r.Fontes = std::move(tr.Fontes);
    r.ColunasComTexto = std::move(tr.ColunasComTexto);
    return r;
}

}  // namespace tavix
