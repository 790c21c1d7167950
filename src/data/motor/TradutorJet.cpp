// Tradução do SQL do Jet para o SQL do SQLite: a forma (chave do cache), a tabela de funções e a entrada.
#include "data/motor/TradutorJet.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>

#include "comum/Data.h"
#include "comum/Erro.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/TradutorJetInterno.h"

namespace tavix {

namespace {

const std::vector<InfoFuncaoJet>& fTabelaFuncoes() {
    static const std::vector<InfoFuncaoJet> t = {
        {"CDBL", "CDBL", 1, 1, 'n', false},
        {"CLNG", "CLNG", 1, 1, 'n', false},
        {"CINT", "CINT", 1, 1, 'n', false},
        {"CCUR", "CCUR", 1, 1, 'n', false},
        {"CSNG", "CSNG", 1, 1, 'n', false},
        {"CSTR", "CSTR", 1, 1, 't', false},
        {"CBOOL", "CBOOL", 1, 1, 'n', false},
        {"CBYTE", "CBYTE", 1, 1, 'n', false},
        {"CVDATE", "CVDATE", 1, 1, 'n', false},
        {"CDATE", "CDATE", 1, 1, 'n', false},
        {"NOW", "NOW", 0, 0, 'n', false},
        {"DATE", "DATE", 0, 0, 'n', false},
        {"TIME", "TIME", 0, 0, 'n', false},
        {"UCASE", "UCASE", 1, 1, 't', false},
        {"LCASE", "LCASE", 1, 1, 't', false},
        {"MID", "MID", 2, 3, 't', false},
        {"LEFT", "JETLEFT", 2, 2, 't', false},
        {"RIGHT", "JETRIGHT", 2, 2, 't', false},
        {"LEN", "LEN", 1, 1, 'n', false},
        {"TRIM", "TRIM", 1, 1, 't', false},
        {"LTRIM", "LTRIM", 1, 1, 't', false},
        {"RTRIM", "RTRIM", 1, 1, 't', false},
        {"SPACE", "SPACE", 1, 1, 't', false},
        {"INSTR", "INSTR", 2, 4, 'n', false},
        {"FORMAT", "FORMAT", 1, 2, 't', false},
        {"STR", "STR", 1, 1, 't', false},
        {"VAL", "VAL", 1, 1, 'n', false},
        {"INT", "INT", 1, 1, 'n', false},
        {"FIX", "FIX", 1, 1, 'n', false},
        {"ROUND", "ROUND", 1, 2, 'n', false},
        {"SGN", "SGN", 1, 1, 'n', false},
        {"ASC", "ASC", 1, 1, 'n', false},
        {"CHR", "CHR", 1, 1, 't', false},
        {"DATEVALUE", "DATEVALUE", 1, 1, 'n', false},
        {"TIMEVALUE", "TIMEVALUE", 1, 1, 'n', false},
        {"DATESERIAL", "DATESERIAL", 3, 3, 'n', false},
        {"DATEADD", "DATEADD", 3, 3, 'n', false},
        {"DATEDIFF", "DATEDIFF", 3, 4, 'n', false},
        {"DATEPART", "DATEPART", 2, 2, 'n', false},
        {"YEAR", "YEAR", 1, 1, 'n', false},
        {"MONTH", "MONTH", 1, 1, 'n', false},
        {"DAY", "DAY", 1, 1, 'n', false},
        {"HOUR", "HOUR", 1, 1, 'n', false},
        {"MINUTE", "MINUTE", 1, 1, 'n', false},
        {"SECOND", "SECOND", 1, 1, 'n', false},
        {"WEEKDAY", "WEEKDAY", 1, 2, 'n', false},
        {"ISDATE", "ISDATE", 1, 1, 'n', false},
        {"ISNUMERIC", "ISNUMERIC", 1, 1, 'n', false},
        {"CHOOSE", "CHOOSE", 2, -1, '?', false},
        {"ABS", "ABS", 1, 1, 'n', false},
        {"SUM", "SUM", 1, 1, 'n', true},
        {"COUNT", "COUNT", 1, 1, 'n', true},
        {"AVG", "AVG", 1, 1, 'n', true},
        {"MAX", "MAX", 1, 1, '?', true},
        {"MIN", "MIN", 1, 1, '?', true},
        {"FIRST", "JETFIRST", 1, 1, '?', true},
        {"LAST", "JETLAST", 1, 1, '?', true},
    };
    return t;
}

bool fSeguroSemAspas(const std::string& s) {
    if (s.empty()) return false;
    unsigned char c0 = static_cast<unsigned char>(s[0]);
    if (!(std::isalpha(c0) || c0 == '_' || c0 >= 0x80)) return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c >= 0x80)) return false;
    return sqlite3_keyword_check(s.c_str(), static_cast<int>(s.size())) == 0;
}

// Número do texto de origem como valor (inteiro quando cabe, senão double; sempre com ponto).
Valor fValorNumero(const std::string& vTexto) {
    if (vTexto.find_first_not_of("0123456789") == std::string::npos) {
        long long v = 0;
        auto r = std::from_chars(vTexto.data(), vTexto.data() + vTexto.size(), v);
        if (r.ec == std::errc() && r.ptr == vTexto.data() + vTexto.size()) return Valor(v);
    }
    std::string t = vTexto;
    if (!t.empty() && t[0] == '.') t = "0" + t;
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return Valor(d);
}

bool fEhDDL(const std::vector<TokenJet>& t) {
    return t[0].fPalavra("CREATE") || t[0].fPalavra("ALTER") || t[0].fPalavra("DROP");
}

}  // namespace

const InfoFuncaoJet* fInfoFuncaoJet(const std::string& vNome) {
    for (const auto& f : fTabelaFuncoes())
        if (vNome == f.NomeJet) return &f;
    return nullptr;
}

std::string fParteSQLite(const std::string& vParte) {
    if (fSeguroSemAspas(vParte)) return vParte;
    return "[" + vParte + "]";
}

std::string fNomeSQLite(const std::vector<ParteNomeJet>& vPartes) {
    std::string r;
    for (size_t k = 0; k < vPartes.size(); ++k) {
        if (k) r += '.';
        r += vPartes[k].Estrela ? std::string("*") : fParteSQLite(vPartes[k].Texto);
    }
    return r;
}

std::string fCadeiaSQLite(const std::string& vTexto) {
    std::string r = "'";
    for (char c : vTexto) {
        r += c;
        if (c == '\'') r += '\'';
    }
    return r + "'";
}

const std::vector<FuncaoJetSQLite>& fFuncoesJetSQLite() {
    static const std::vector<FuncaoJetSQLite> lista = [] {
        std::vector<FuncaoJetSQLite> r;
        for (const auto& f : fTabelaFuncoes()) {
            std::string n = f.NomeSQLite;
            if (n == "SUM" || n == "COUNT" || n == "AVG" || n == "MAX" || n == "MIN" || n == "ABS") continue;
            r.push_back({f.NomeSQLite, f.Minimo, f.Maximo, f.Agregada});
        }
        for (const char* op : {"JETMAIS", "JETCONCAT", "JETDIV", "JETDIVINT", "JETMOD", "JETPOT", "JETLIKE"})
            r.push_back({op, 2, 2, false});
        r.push_back({"JETSOMA", 2, -1, false});
        r.push_back({"JETVEZES", 2, -1, false});
        r.push_back({"JETNUM", 1, 1, false});
        r.push_back({"JETUMREGISTRO", 1, 1, false});
        return r;
    }();
    return lista;
}

std::string fDeclaracaoSQLite(const std::string& vTipoJet) {
    if (vTipoJet == "COUNTER") return "INTEGER PRIMARY KEY AUTOINCREMENT";
    if (vTipoJet.rfind("TEXT", 0) == 0 || vTipoJet == "LONGTEXT") return vTipoJet + " COLLATE " + ColacaoJet;
    return vTipoJet;
}

FormaJet fFormaJet(std::string_view vJet) {
    std::vector<TokenJet> tk = fTokenizarJet(vJet, false);
    FormaJet f;
    const bool ddl = fEhDDL(tk);
    struct Quadro {
        std::string Funcao;
        int Argumento = 0;
    };
    std::vector<Quadro> pilha;
    int profundidadeOrdem = -1;  // nível de parênteses do ORDER BY aberto
    auto pAdicionar = [&](const std::string& s) {
        if (!f.Chave.empty()) f.Chave += ' ';
        f.Chave += s;
    };
    for (size_t i = 0; i < tk.size() && tk[i].Tipo != TipoTokenJet::Fim; ++i) {
        const TokenJet& t = tk[i];
        const TokenJet* ant = i ? &tk[i - 1] : nullptr;
        const TokenJet& prox = tk[i + 1];
        if (t.Tipo == TipoTokenJet::Operador) {
            if (t.Texto == "(") {
                Quadro q;
                if (ant && ant->fNomeSimples()) q.Funcao = fMaiusculasAscii(ant->Partes[0].Texto);
                pilha.push_back(q);
            } else if (t.Texto == ")") {
                if (!pilha.empty()) pilha.pop_back();
                if (static_cast<int>(pilha.size()) < profundidadeOrdem) profundidadeOrdem = -1;
            } else if (t.Texto == "," && !pilha.empty()) {
                ++pilha.back().Argumento;
            }
            pAdicionar(t.Texto);
            continue;
        }
        if (t.Tipo == TipoTokenJet::Nome) {
            if (t.fPalavra("BY") && ant && ant->fPalavra("ORDER")) profundidadeOrdem = static_cast<int>(pilha.size());
            if (!ddl && t.fPalavra("CDBL") && i + 6 < tk.size() && tk[i + 1].fOperador("(") &&
                tk[i + 2].fPalavra("CVDATE") && tk[i + 3].fOperador("(") && tk[i + 4].Tipo == TipoTokenJet::Texto &&
                tk[i + 5].fOperador(")") && tk[i + 6].fOperador(")")) {
                // A data vira o número de dia: DIA <= ? usa o índice.
                if (auto d = fLerDataHora(tk[i + 4].Texto)) {
                    pAdicionar("?n");
                    f.Literais.push_back(Valor(*d));
                    i += 6;
                    continue;
                }
            }
            if (!ddl && t.fPalavra("CVDATE") && i + 3 < tk.size() && tk[i + 1].fOperador("(") &&
                tk[i + 2].Tipo == TipoTokenJet::Texto && tk[i + 3].fOperador(")")) {
                if (auto d = fLerDataHora(tk[i + 2].Texto)) {
                    pAdicionar("?d");
                    f.Literais.push_back(Valor::fData(*d));
                    i += 3;
                    continue;
                }
            }
            pAdicionar(t.fTextoChave());
            continue;
        }
        // Literais: ficam na chave os que mudam o sentido do comando.
        bool manter = ddl;
        if (!manter && t.Tipo == TipoTokenJet::Numero) {
            if (ant && ant->fPalavra("TOP"))
                manter = true;
            else if (profundidadeOrdem >= 0 && static_cast<int>(pilha.size()) == profundidadeOrdem && ant &&
                     (ant->fPalavra("BY") || ant->fOperador(",")) &&
                     (prox.Tipo == TipoTokenJet::Fim || prox.fOperador(",") || prox.fOperador(")") ||
                      prox.fOperador(";") || prox.fPalavra("ASC") || prox.fPalavra("DESC")))
                manter = true;  // posição de coluna no ORDER BY
        }
        if (!manter && t.Tipo == TipoTokenJet::Texto && !pilha.empty()) {
            const Quadro& q = pilha.back();
            bool sozinho =
                ant && (ant->fOperador("(") || ant->fOperador(",")) && (prox.fOperador(",") || prox.fOperador(")"));
            if (sozinho && q.Argumento == 0 &&
                (q.Funcao == "DATEADD" || q.Funcao == "DATEDIFF" || q.Funcao == "DATEPART"))
                manter = true;
            if (sozinho && q.Argumento == 1 && q.Funcao == "FORMAT") manter = true;
        }
        if (manter) {
            pAdicionar(t.fTextoChave());
            continue;
        }
        switch (t.Tipo) {
        case TipoTokenJet::Texto:
            pAdicionar("?t");
            f.Literais.push_back(Valor(t.Texto));
            break;
        case TipoTokenJet::Numero:
            pAdicionar("?n");
            f.Literais.push_back(fValorNumero(t.Texto));
            break;
        case TipoTokenJet::Data:
            pAdicionar("?d");
            f.Literais.push_back(Valor::fData(*fLerDataLiteralJet(t.Texto)));
            break;
        default:
            pAdicionar(t.fTextoChave());
        }
    }
    return f;
}

SqlTraduzido fTraduzirForma(const std::string& vChave, const ColunaSemEmpates& vSemEmpates) {
    // Comprido demais (sem contar os literais, que não pesam na tradução): complexo demais, como no Jet.
    // O número exato do Jet para um comando longo demais não é certo; 3360 é o da consulta complexa.
    if (vChave.size() > LimiteTextoJet) throw ErroTavix(3360, "A consulta é muito complexa.", "DAO.Database");
    std::vector<TokenJet> tk = fTokenizarJet(vChave, true);
    if (fEhDDL(tk)) return fTraduzirDDL(tk, vChave);
    return fTraduzirDML(tk, vChave, vSemEmpates);
}

SqlTraduzido fTraduzirJet(std::string_view vJet, std::vector<Valor>* vParametros) {
    FormaJet f = fFormaJet(vJet);
    SqlTraduzido t = fTraduzirForma(f.Chave);
    if (vParametros) *vParametros = std::move(f.Literais);
    return t;
}

}  // namespace tavix
