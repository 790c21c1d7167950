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
        {"CDBL", "JET_CDBL", 1, 1, 'n', false},        {"CLNG", "JET_CLNG", 1, 1, 'n', false},
        {"CINT", "JET_CINT", 1, 1, 'n', false},        {"CCUR", "JET_CCUR", 1, 1, 'n', false},
        {"CSNG", "JET_CSNG", 1, 1, 'n', false},        {"CSTR", "JET_CSTR", 1, 1, 't', false},
        {"CBOOL", "JET_CBOOL", 1, 1, 'n', false},      {"CVDATE", "JET_CVDATE", 1, 1, 'n', false},
        {"CDATE", "JET_CDATE", 1, 1, 'n', false},      {"NOW", "JET_NOW", 0, 0, 'n', false},
        {"DATE", "JET_DATE", 0, 0, 'n', false},        {"TIME", "JET_TIME", 0, 0, 'n', false},
        {"UCASE", "JET_UCASE", 1, 1, 't', false},      {"LCASE", "JET_LCASE", 1, 1, 't', false},
        {"MID", "JET_MID", 2, 3, 't', false},          {"LEFT", "JET_LEFT", 2, 2, 't', false},
        {"RIGHT", "JET_RIGHT", 2, 2, 't', false},      {"LEN", "JET_LEN", 1, 1, 'n', false},
        {"TRIM", "JET_TRIM", 1, 1, 't', false},        {"LTRIM", "JET_LTRIM", 1, 1, 't', false},
        {"RTRIM", "JET_RTRIM", 1, 1, 't', false},      {"SPACE", "JET_SPACE", 1, 1, 't', false},
        {"STRING", "JET_STRING", 2, 2, 't', false},    {"REPLACE", "JET_REPLACE", 3, 3, 't', false},
        {"INSTR", "JET_INSTR", 2, 4, 'n', false},      {"FORMAT", "JET_FORMAT", 1, 2, 't', false},
        {"STR", "JET_STR", 1, 1, 't', false},          {"VAL", "JET_VAL", 1, 1, 'n', false},
        {"INT", "JET_INT", 1, 1, 'n', false},          {"FIX", "JET_FIX", 1, 1, 'n', false},
        {"ROUND", "JET_ROUND", 1, 2, 'n', false},      {"SGN", "JET_SGN", 1, 1, 'n', false},
        {"ASC", "JET_ASC", 1, 1, 'n', false},          {"CHR", "JET_CHR", 1, 1, 't', false},
        {"DATEVALUE", "JET_DATEVALUE", 1, 1, 'n', false}, {"TIMEVALUE", "JET_TIMEVALUE", 1, 1, 'n', false},
        {"DATESERIAL", "JET_DATESERIAL", 3, 3, 'n', false}, {"DATEADD", "JET_DATEADD", 3, 3, 'n', false},
        {"DATEDIFF", "JET_DATEDIFF", 3, 5, 'n', false}, {"DATEPART", "JET_DATEPART", 2, 4, 'n', false},
        {"YEAR", "JET_YEAR", 1, 1, 'n', false},        {"MONTH", "JET_MONTH", 1, 1, 'n', false},
        {"DAY", "JET_DAY", 1, 1, 'n', false},          {"HOUR", "JET_HOUR", 1, 1, 'n', false},
        {"MINUTE", "JET_MINUTE", 1, 1, 'n', false},    {"SECOND", "JET_SECOND", 1, 1, 'n', false},
        {"WEEKDAY", "JET_WEEKDAY", 1, 2, 'n', false},  {"ISDATE", "JET_ISDATE", 1, 1, 'n', false},
        {"ISNUMERIC", "JET_ISNUMERIC", 1, 1, 'n', false}, {"CHOOSE", "JET_CHOOSE", 2, -1, '?', false},
        {"ABS", "ABS", 1, 1, 'n', false},
        {"SUM", "SUM", 1, 1, 'n', true},               {"COUNT", "COUNT", 1, 1, 'n', true},
        {"AVG", "AVG", 1, 1, 'n', true},               {"MAX", "MAX", 1, 1, '?', true},
        {"MIN", "MIN", 1, 1, '?', true},               {"FIRST", "JET_FIRST", 1, 1, '?', true},
        {"LAST", "JET_LAST", 1, 1, '?', true},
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

} // namespace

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
            if (n.rfind("JET_", 0) != 0) continue;  // embutidas do SQLite
            r.push_back({f.NomeSQLite, f.Minimo, f.Maximo, f.Agregada});
        }
        for (const char* op : {"JET_MAIS", "JET_CONCAT", "JET_DIVIDIR", "JET_DIVINT", "JET_MOD", "JET_POT", "JET_LIKE"})
            r.push_back({op, 2, 2, false});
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
            if (ant && ant->fPalavra("TOP")) manter = true;
            else if (profundidadeOrdem >= 0 && static_cast<int>(pilha.size()) == profundidadeOrdem && ant &&
                     (ant->fPalavra("BY") || ant->fOperador(",")) &&
                     (prox.Tipo == TipoTokenJet::Fim || prox.fOperador(",") || prox.fOperador(")") ||
                      prox.fOperador(";") || prox.fPalavra("ASC") || prox.fPalavra("DESC")))
                manter = true;  // posição de coluna no ORDER BY
        }
        if (!manter && t.Tipo == TipoTokenJet::Texto && !pilha.empty()) {
            const Quadro& q = pilha.back();
            bool sozinho = ant && (ant->fOperador("(") || ant->fOperador(",")) &&
                           (prox.fOperador(",") || prox.fOperador(")"));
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
        default: pAdicionar(t.fTextoChave());
        }
    }
    return f;
}

SqlTraduzido fTraduzirForma(const std::string& vChave) {
    std::vector<TokenJet> tk = fTokenizarJet(vChave, true);
    if (fEhDDL(tk)) return fTraduzirDDL(tk, vChave);
    return fTraduzirDML(tk, vChave);
}

SqlTraduzido fTraduzirJet(std::string_view vJet, std::vector<Valor>* vParametros) {
    FormaJet f = fFormaJet(vJet);
    SqlTraduzido t = fTraduzirForma(f.Chave);
    if (vParametros) *vParametros = std::move(f.Literais);
    return t;
}

} // namespace tavix
