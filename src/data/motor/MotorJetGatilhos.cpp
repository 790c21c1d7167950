// Gatilhos temporários que fazem os comandos gravarem só valores do tipo de cada coluna, como o Jet.
#include "data/motor/MotorJetGatilhos.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "comum/Data.h"
#include "comum/Texto.h"
#include "comum/Valor.h"
#include "data/motor/ErrosJet.h"
#include "data/motor/MotorJetCatalogo.h"
#include "data/motor/MotorJetComando.h"
#include "data/motor/MotorJetTipos.h"

namespace tavix {

namespace {

// Objetos internos do motor levam o prefixo das tabelas de metadados (MSysTavix*), como os MSys do Jet.
constexpr const char* Prefixo = "MSysTavixGatilho_";
// Argumentos por chamada de JETFORA (o SQLite aceita até 127 por função).
constexpr size_t ColunasPorChamada = 60;

// Decoded form of one column code made by fCodigoColuna. Tipo is the type letter. Tamanho is the
// text length, or 0 when the code has no digits. Chave is set when a 'p' appears, marking a
// primary-key column.
struct Coluna {
    char Tipo = 0;
    long Tamanho = 0;
    bool Chave = false;
};

// Reads the type letter and then the digits with strtol, then scans to the next ';' or the end,
// setting Chave on any 'p'. vFim receives the position of that ';' so pFora can go on to the next
// code. For example, "T50p;L" gives Tipo 'T', Tamanho 50, Chave true and *vFim at ";L". An empty
// string gives Tipo 0, which fConverter never checks.
Coluna fLerCodigo(const char* p, const char** vFim = nullptr) {
    Coluna c;
    c.Tipo = *p ? *p++ : 0;
    c.Tamanho = std::strtol(p, const_cast<char**>(&p), 10);
    while (*p && *p != ';') {
        if (*p == 'p') c.Chave = true;
        ++p;
    }
    if (vFim) *vFim = p;
    return c;
}

// Uses the byte count rather than the terminator, so text holding NUL bytes keeps its full length.
// A null pointer becomes an empty string.
std::string fTextoValor(sqlite3_value* v) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(v)));
}

// Número escrito num texto, pelas regras de conversão do runtime (o Jet recusa o que não é número).
double fNumeroDeTexto(const std::string& s) {
    // Conversion follows the runtime's Valor rules; any ErroTavix from it becomes Jet error 3464.
    try {
        return Valor(s).fDouble();
    } catch (const ErroTavix&) {
        ErrosJet::pLancar(3464);
    }
}

// Faixa de cada tipo inteiro do Jet.
void pFaixaInteira(char vTipo, double d) {
    // The ranges are B 0..255, S -32768..32767 and L the signed 32-bit range. NaN and infinities
    // fail the isfinite test before the comparisons.
    double min = vTipo == 'B' ? 0 : vTipo == 'S' ? -32768.0 : -2147483648.0;
    double max = vTipo == 'B' ? 255 : vTipo == 'S' ? 32767.0 : 2147483647.0;
    if (!std::isfinite(d) || d < min || d > max) ErrosJet::pLancar(3349);
}

constexpr double LimiteMoeda = 922337203685477.5807;

// true = o valor precisa ser regravado como vNovo; erro do Jet quando não cabe na coluna.
bool fConverter(const Coluna& c, sqlite3_value* v, Valor& vNovo) {
    // Returns false and leaves vNovo untouched when the stored value is already in the column's
    // form. Null is refused only for key columns, and blobs pass unchecked whatever the column
    // type.
    const int classe = sqlite3_value_type(v);
    if (classe == SQLITE_NULL) {
        if (c.Chave) ErrosJet::pLancar(3058);
        return false;
    }
    if (classe == SQLITE_BLOB) return false;
    const bool texto = classe == SQLITE_TEXT;
    switch (c.Tipo) {
    case 'T':
        // Len counts the way the runtime does. A size of 0 means no length limit, and a text that
        // is too long is refused rather than cut.
        if (c.Tamanho > 0 && Len(fTextoValor(v)) > c.Tamanho) ErrosJet::pLancar(3163);
        return false;
    case 'B':
    case 'S':
    case 'L': {
        // An integer is only range-checked and is never rewritten.
        if (classe == SQLITE_INTEGER) {
            pFaixaInteira(c.Tipo, static_cast<double>(sqlite3_value_int64(v)));
            return false;
        }
        // Rounding happens before the range check. In a Byte column 255.4 becomes 255 and is
        // stored, while 255.6 becomes 256 and fails. Likewise 2.5 is stored as 2 and 3.5 as 4.
        double d = texto ? fNumeroDeTexto(fTextoValor(v)) : sqlite3_value_double(v);
        // Fração numa coluna inteira: arredonda metade para o par (o modo padrão do nearbyint).
        double r = std::isfinite(d) ? std::nearbyint(d) : d;
        pFaixaInteira(c.Tipo, r);
        vNovo = Valor(static_cast<long long>(r));
        return true;
    }
    case 'F':
    case 'D':
        // Numbers are kept exactly as stored; only text is turned into a double.
        if (!texto) return false;
        vNovo = Valor(fNumeroDeTexto(fTextoValor(v)));
        return true;
    case 'Y': {
        if (classe == SQLITE_INTEGER) {
            long long n = sqlite3_value_int64(v);
            // A whole number is kept as it is when it lies within the integer part of the currency
            // bound.
            if (n > 922337203685477LL || n < -922337203685477LL) ErrosJet::pLancar(3349);
            return false;
        }
        double d = texto ? fNumeroDeTexto(fTextoValor(v)) : sqlite3_value_double(v);
        if (!std::isfinite(d) || std::fabs(d) > LimiteMoeda) ErrosJet::pLancar(3349);
        // The value is rounded to four decimals through Moeda. A float that already has four or
        // fewer decimals is left alone, but text is always rewritten as a number.
        double quatroCasas = Moeda::fDeDouble(d).fParaDouble();
        if (!texto && quatroCasas == d) return false;
        vNovo = Valor(quatroCasas);
        return true;
    }
    case 'A': {
        // Only text is parsed as a date; numbers are kept as date serials. Text that fLerData
        // cannot read fails with 3464.
        if (!texto) return false;
        auto d = fLerData(fTextoValor(v));
        if (!d) ErrosJet::pLancar(3464);
        vNovo = Valor(*d);
        return true;
    }
    case 'N': {
        // Integers 0 and -1 are kept. Any other integer, such as 1 or 5, is rewritten as -1.
        if (classe == SQLITE_INTEGER) {
            long long n = sqlite3_value_int64(v);
            if (n == 0 || n == -1) return false;
            vNovo = Valor(-1LL);
            return true;
        }
        bool verdadeiro = false;
        if (texto) {
            try {
                verdadeiro = Valor(fTextoValor(v)).fBooleano();
            } catch (const ErroTavix&) {
                ErrosJet::pLancar(3464);
            }
        } else {
            verdadeiro = sqlite3_value_double(v) != 0;
        }
        vNovo = Valor(verdadeiro ? -1LL : 0LL);
        return true;
    }
    default:
        return false;
    }
}

// Compares storage classes first, so integer 1 and float 1.0 count as different. Text and blobs
// are compared byte by byte. The n == 0 test skips memcmp when the pointers may be null.
bool fIguais(sqlite3_value* a, sqlite3_value* b) {
    int ta = sqlite3_value_type(a);
    if (ta != sqlite3_value_type(b)) return false;
    switch (ta) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        int n = sqlite3_value_bytes(a);
        if (n != sqlite3_value_bytes(b)) return false;
        const void* pa = sqlite3_value_blob(a);
        const void* pb = sqlite3_value_blob(b);
        return n == 0 || std::memcmp(pa, pb, static_cast<size_t>(n)) == 0;
    }
    }
}

// Turns an ErroTavix into an SQLite function error with the message built by ErrosJet. This fails
// the trigger and so the statement that fired it.
void pErroFuncao(sqlite3_context* ctx, const ErroTavix& e) {
    std::string m = ErrosJet::fMensagemFuncao(e.Numero(), e.Descricao());
    sqlite3_result_error(ctx, m.c_str(), static_cast<int>(m.size()));
}

// JETFORA('I;T50;L', NEW.a, NEW.b) ou JETFORA('U;T50;L', NEW.a, OLD.a, NEW.b, OLD.b): 1 quando alguma
// coluna precisa ser regravada; erro do Jet quando um valor não cabe.
void pFora(sqlite3_context* ctx, int n, sqlite3_value** argv) {
    // The first argument is "I" or "U" followed by one ";code" per column. After it come one value
    // per column for insert, or NEW/OLD pairs for update. The loop stops when the codes or the
    // arguments run out. It checks every remaining column even after one needs rewriting, so any
    // value that does not fit raises an error.
    try {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        // Any other first letter, or a null code, raises error 3000.
        if (!p || (*p != 'I' && *p != 'U')) throw ErroTavix(3000, "JETFORA", "Jet");
        const bool alteracao = *p == 'U';
        ++p;
        int precisa = 0;
        int i = 1;
        while (*p == ';' && i < n) {
            ++p;
            Coluna c = fLerCodigo(p, &p);
            sqlite3_value* novo = argv[i];
            // In an update, a column is checked only when NEW differs from OLD. The i + 1 < n
            // guard treats a missing OLD argument as unchanged.
            bool mudou = !alteracao || (i + 1 < n && !fIguais(novo, argv[i + 1]));
            i += alteracao ? 2 : 1;
            if (!mudou) continue;
            // The converted value is discarded here; only whether a rewrite is needed matters.
            Valor lixo;
            if (fConverter(c, novo, lixo)) precisa = 1;
        }
        sqlite3_result_int(ctx, precisa);
    } catch (const ErroTavix& e) {
        pErroFuncao(ctx, e);
    }
}

// JETCAMPO('L', valor): o valor na forma do tipo da coluna.
void pCampo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A null code becomes an empty one (Tipo 0). fConverter then reports no change, and the value
    // is returned as it is.
    try {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        Coluna c = fLerCodigo(p ? p : "");
        Valor novo;
        if (!fConverter(c, argv[1], novo)) {
            sqlite3_result_value(ctx, argv[1]);
            return;
        }
        // Integer results (whole types and yes/no) are returned as int64. Every other converted
        // value (double, currency, date) is returned as its fDouble form.
        if (novo.fTipo() == Valor::Tipo::Inteiro)
            sqlite3_result_int64(ctx, std::get<std::int64_t>(novo.fBruto()));
        else
            sqlite3_result_double(ctx, novo.fDouble());
    } catch (const ErroTavix& e) {
        pErroFuncao(ctx, e);
    }
}

}  // namespace

// Passing -1 makes JETFORA take any number of arguments, while JETCAMPO takes exactly two. The
// result codes of the registration calls are not checked.
void MotorJetGatilhos::pRegistrarFuncoes(sqlite3* vBanco) {
    sqlite3_create_function_v2(vBanco, "JETFORA", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, pFora, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(vBanco, "JETCAMPO", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, pCampo, nullptr,
                               nullptr, nullptr);
}

// Auto-increment columns get no code and are never checked. Text becomes T plus its size, for
// example 50 gives "T50". Single, Double and Decimal all share "D".
std::string MotorJetGatilhos::fCodigoColuna(const CampoDef& vCampo, bool vChavePrimaria) {
    using namespace dao;
    if (vCampo.AutoIncremento) return {};
    std::string r;
    switch (vCampo.Tipo) {
    case dbText:
        r = "T" + std::to_string(vCampo.Tamanho);
        break;
    case dbMemo:
        r = "M";
        break;
    case dbByte:
        r = "B";
        break;
    case dbInteger:
        r = "S";
        break;
    case dbLong:
        r = "L";
        break;
    case dbSingle:
    case dbDouble:
    case dbDecimal:
        r = "D";
        break;
    case dbCurrency:
        r = "Y";
        break;
    case dbDate:
        r = "A";
        break;
    case dbBoolean:
        r = "N";
        break;
    default:
        r = "X";
        break;
    }
    // A key column keeps even "M" or "X" as "Mp" or "Xp", so Null is still refused there. Outside
    // the key those two types get no checks at all.
    if (vChavePrimaria)
        r += "p";
    else if (r == "M" || r == "X")
        return {};
    return r;
}

// Drops the insert and update triggers of every remembered table and ignores sqlite3_exec
// failures. The state is reset even when vBanco is null. Setting versaoEsquema_ to -1 means the
// next pGarantir finds the version changed.
void MotorJetGatilhos::pDescartar(sqlite3* vBanco) {
    if (vBanco) {
        for (const auto& t : tabelas_) {
            for (const char* sufixo : {"i_", "u_"}) {
                std::string sql = "DROP TRIGGER IF EXISTS temp." + MotorJetComando::fNome(Prefixo + (sufixo + t));
                sqlite3_exec(vBanco, sql.c_str(), nullptr, nullptr, nullptr);
            }
        }
    }
    tabelas_.clear();
    versaoEsquema_ = -1;
}

// Reads the schema version on every call so that changes made elsewhere are noticed.
void MotorJetGatilhos::pGarantir(sqlite3* vBanco, const std::string& vTabela) {
    long long versao = 0;
    {
        MotorJetComando c(vBanco, "PRAGMA main.schema_version");
        if (c.fLinha()) versao = c.fInteiro(0);
    }
    // Esquema mudado (aqui ou por outro programa): os gatilhos podem citar colunas que não existem mais.
    if (versao != versaoEsquema_) {
        // Dropping comes before the version is stored, because pDescartar resets versaoEsquema_ to
        // -1.
        pDescartar(vBanco);
        versaoEsquema_ = versao;
    }
    MotorJetCatalogo cat(vBanco);
    // An empty result means there is no local table by that name. Nothing is created and nothing
    // is remembered, so later calls look again.
    std::string tabela = cat.fTabelaLocal(vTabela);
    if (tabela.empty()) return;
    // The upper-case key lets "Clientes" and "CLIENTES" share one pair of triggers.
    std::string chave = fMaiusculasAscii(tabela);
    if (tabelas_.count(chave)) return;

    std::set<std::string> primarias;
    for (const auto& ind : cat.fIndices(tabela))
        if (ind.Primario)
            for (const auto& campo : ind.Campos) primarias.insert(fMaiusculasAscii(campo));
    std::vector<std::pair<std::string, std::string>> colunas;  // (nome entre aspas, código)
    for (const auto& campo : cat.fCampos(tabela)) {
        std::string codigo = fCodigoColuna(campo, primarias.count(fMaiusculasAscii(campo.Nome)) > 0);
        if (!codigo.empty()) colunas.emplace_back(MotorJetComando::fNome(campo.Nome), codigo);
    }
    // A table with no checked columns gets no triggers, but it is still remembered so the catalog
    // is not read again.
    if (!colunas.empty()) {
        const std::string alvo = MotorJetComando::fNome(tabela);
        // Splits the columns into JETFORA calls of at most 60 and joins them with OR. An update
        // call then takes 1 + 60*2 = 121 arguments. For example, 130 columns give calls of 60, 60
        // and 10.
        auto fCondicao = [&](bool vAlteracao) {
            std::string r;
            for (size_t ini = 0; ini < colunas.size(); ini += ColunasPorChamada) {
                std::string codigos = vAlteracao ? "U" : "I", args;
                for (size_t k = ini; k < colunas.size() && k < ini + ColunasPorChamada; ++k) {
                    codigos += ";" + colunas[k].second;
                    args += ", NEW." + colunas[k].first;
                    if (vAlteracao) args += ", OLD." + colunas[k].first;
                }
                r += (r.empty() ? "" : " OR ") + std::string("JETFORA(") + MotorJetComando::fLiteral(codigos) + args +
                     ")";
            }
            return r;
        };
        // In an update, CASE with IS (which treats two Nulls as equal) keeps unchanged columns as
        // stored. This matches pFora's skipping of unchanged columns.
        auto fAtribuicoes = [&](bool vAlteracao) {
            std::string r;
            for (const auto& [nome, codigo] : colunas) {
                std::string novo = "JETCAMPO(" + MotorJetComando::fLiteral(codigo) + ", NEW." + nome + ")";
                if (vAlteracao)
                    novo = "CASE WHEN NEW." + nome + " IS OLD." + nome + " THEN " + nome + " ELSE " + novo + " END";
                r += (r.empty() ? "" : ", ") + nome + " = " + novo;
            }
            return r;
        };
        std::string sql;
        // Both CREATE statements go into one text for the multi-statement pExecutar. The inner
        // UPDATE touches only the row just written, found by _rowid_.
        for (bool alteracao : {false, true}) {
            sql += "CREATE TEMP TRIGGER IF NOT EXISTS " +
                   MotorJetComando::fNome(std::string(Prefixo) + (alteracao ? "u_" : "i_") + chave) + " AFTER " +
                   (alteracao ? "UPDATE" : "INSERT") + " ON " + alvo + " WHEN " + fCondicao(alteracao) +
                   " BEGIN UPDATE " + alvo + " SET " + fAtribuicoes(alteracao) + " WHERE _rowid_ = NEW._rowid_; END;";
        }
        MotorJetComando::pExecutar(vBanco, sql);
    }
    // The table is remembered only after the triggers are created. If pExecutar throws, the next
    // call tries again.
    tabelas_.insert(chave);
}

}  // namespace tavix
