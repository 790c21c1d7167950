// Tipos declarados do arquivo ↔ tipos do DAO, e conversão de valores entre Valor e o SQLite.
#include "data/motor/MotorJetTipos.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "comum/Data.h"
#include "comum/Texto.h"
#include "data/motor/ErrosJet.h"

namespace tavix {

namespace {

// "TEXT(50)" → ("TEXT", 50); sem parênteses → tamanho -1.
std::pair<std::string, long> fNomeETamanho(const std::string& vTipo) {
    // Trims and upper-cases before splitting, so "text (50)" gives ("TEXT", 50) and
    // "DECIMAL(10,2)" gives ("DECIMAL", 10). Digits that strtol cannot read give 0.
    std::string t = fMaiusculasAscii(fAparado(vTipo));
    size_t p = t.find('(');
    if (p == std::string::npos) return {t, -1};
    std::string nome = fAparado(t.substr(0, p));
    long n = std::strtol(t.c_str() + p + 1, nullptr, 10);
    return {nome, n};
}

// Exact, case-sensitive match; callers pass upper-cased names.
bool fEm(const std::string& s, std::initializer_list<const char*> lista) {
    for (const char* x : lista)
        if (s == x) return true;
    return false;
}

}  // namespace

// An empty declared name gives the default Tipo. A text size that is missing or not positive
// becomes 255. Known names are tried first. After them come substring rules in the order INT,
// CHAR/CLOB/TEXT, BLOB, with anything else read as Double. For example, "BIGINT" gives Long and
// "VARCHAR2(30)" gives Text 30.
MotorJetTipos::Tipo MotorJetTipos::fDoDeclarado(const std::string& vDeclarado) {
    auto [nome, n] = fNomeETamanho(vDeclarado);
    using namespace dao;
    if (nome.empty()) return {};
    if (fEm(nome, {"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "CHARACTER", "STRING", "ALPHANUMERIC"}))
        return {dbText, n > 0 ? n : 255};
    if (fEm(nome, {"LONGTEXT", "MEMO", "NOTE", "LONGCHAR", "NTEXT"})) return {dbMemo, 0};
    if (fEm(nome, {"BYTE", "TINYINT", "INTEGER1"})) return {dbByte, 1};
    if (fEm(nome, {"SHORT", "SMALLINT", "INTEGER2"})) return {dbInteger, 2};
    if (fEm(nome, {"LONG", "INT", "INTEGER4"})) return {dbLong, 4};
    // INTEGER só aparece como chave de auto-incremento (COUNTER) no arquivo.
    if (nome == "INTEGER") return {dbLong, 4, false};
    if (fEm(nome, {"COUNTER", "AUTOINCREMENT", "IDENTITY"})) return {dbLong, 4, true};
    if (fEm(nome, {"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) return {dbSingle, 4};
    if (fEm(nome, {"DOUBLE", "FLOAT", "FLOAT8", "NUMBER", "NUMERIC", "IEEEDOUBLE"})) return {dbDouble, 8};
    if (fEm(nome, {"DECIMAL", "DEC"})) return {dbDecimal, 16};
    if (fEm(nome, {"CURRENCY", "MONEY"})) return {dbCurrency, 8};
    if (fEm(nome, {"DATETIME", "DATE", "TIME", "TIMESTAMP"})) return {dbDate, 8};
    if (fEm(nome, {"YESNO", "BIT", "BOOLEAN", "LOGICAL", "LOGICAL1"})) return {dbBoolean, 1};
    if (fEm(nome, {"LONGBINARY", "OLEOBJECT", "IMAGE", "GENERAL", "BLOB", "BINARY", "VARBINARY"}))
        return {dbLongBinary, 0};
    if (fEm(nome, {"GUID", "UNIQUEIDENTIFIER"})) return {dbGUID, 16};
    // Tipos de fora (tabelas criadas por outras ferramentas): afinidade do SQLite.
    if (nome.find("INT") != std::string::npos) return {dbLong, 4};
    if (nome.find("CHAR") != std::string::npos || nome.find("CLOB") != std::string::npos ||
        nome.find("TEXT") != std::string::npos)
        return {dbText, n > 0 ? n : 255};
    if (nome.find("BLOB") != std::string::npos) return {dbLongBinary, 0};
    return {dbDouble, 8};
}

// Maps a Jet type name to the form written into the file. Text of size 0 or above 255 raises 3292,
// and a text with no size becomes "TEXT(255)". INTEGER maps to LONG here. BLOB and unknown names
// raise 3292.
std::string MotorJetTipos::fDeclaradoDoJet(const std::string& vTipoJet) {
    auto [nome, n] = fNomeETamanho(vTipoJet);
    if (fEm(nome, {"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "CHARACTER", "STRING", "ALPHANUMERIC"})) {
        if (n == 0 || n > 255) ErrosJet::pLancar(3292);
        return "TEXT(" + std::to_string(n > 0 ? n : 255) + ")";
    }
    if (fEm(nome, {"LONGTEXT", "MEMO", "NOTE", "LONGCHAR", "NTEXT"})) return "LONGTEXT";
    if (fEm(nome, {"BYTE", "TINYINT", "INTEGER1"})) return "BYTE";
    if (fEm(nome, {"SHORT", "SMALLINT", "INTEGER2"})) return "SHORT";
    if (fEm(nome, {"LONG", "INT", "INTEGER", "INTEGER4"})) return "LONG";
    if (fEm(nome, {"COUNTER", "AUTOINCREMENT", "IDENTITY"})) return "COUNTER";
    if (fEm(nome, {"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) return "SINGLE";
    if (fEm(nome, {"DOUBLE", "FLOAT", "FLOAT8", "NUMBER", "NUMERIC", "IEEEDOUBLE"})) return "DOUBLE";
    if (fEm(nome, {"DECIMAL", "DEC"})) {
        // DECIMAL(precisão, escala) guarda as duas no tipo declarado.
        size_t a = vTipoJet.find('(');
        if (a == std::string::npos) return "DECIMAL";
        long escala = 0;
        size_t v = vTipoJet.find(',', a);
        if (v != std::string::npos) escala = std::strtol(vTipoJet.c_str() + v + 1, nullptr, 10);
        if (n < 1 || n > 28 || escala < 0 || escala > n) ErrosJet::pLancar(3292);
        return "DECIMAL(" + std::to_string(n) + "," + std::to_string(escala) + ")";
    }
    if (fEm(nome, {"CURRENCY", "MONEY"})) return "CURRENCY";
    if (fEm(nome, {"DATETIME", "DATE", "TIME", "TIMESTAMP"})) return "DATETIME";
    if (fEm(nome, {"YESNO", "BIT", "BOOLEAN", "LOGICAL", "LOGICAL1"})) return "YESNO";
    if (fEm(nome, {"LONGBINARY", "OLEOBJECT", "IMAGE", "GENERAL", "BINARY", "VARBINARY"})) return "LONGBINARY";
    if (fEm(nome, {"GUID", "UNIQUEIDENTIFIER"})) return "GUID";
    ErrosJet::pLancar(3292);
}

// Column type inferred from a value's kind. Text and every kind not listed map to Text 255.
MotorJetTipos::Tipo MotorJetTipos::fDoValor(const Valor& v) {
    using namespace dao;
    switch (v.fTipo()) {
    case Valor::Tipo::Booleano:
        return {dbBoolean, 1};
    case Valor::Tipo::Inteiro:
        return {dbLong, 4};
    case Valor::Tipo::Double:
        return {dbDouble, 8};
    case Valor::Tipo::Moeda:
        return {dbCurrency, 8};
    case Valor::Tipo::Data:
        return {dbDate, 8};
    default:
        return {dbText, 255};
    }
}

// Follows the storage class alone. Blobs are read as text bytes, keeping their length.
Valor MotorJetTipos::fValorSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Valor(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return Valor(sqlite3_value_double(v));
    case SQLITE_NULL:
        return Valor::fNull();
    default: {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Valor(std::string(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    }
}

Valor MotorJetTipos::fValorColuna(sqlite3_stmt* vSt, int i, int vDao) {
    int classe = sqlite3_column_type(vSt, i);
    if (classe == SQLITE_NULL) return Valor::fNull();
    auto texto = [&] {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(vSt, i));
        return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(vSt, i)));
    };
    bool numero = classe == SQLITE_INTEGER || classe == SQLITE_FLOAT;
    using namespace dao;
    switch (vDao) {
    case dbCurrency:
        // Numbers become Moeda through fDeDouble. Currency stored as text falls through to the
        // class-based reading.
        if (numero) return Valor(Moeda::fDeDouble(sqlite3_column_double(vSt, i)));
        break;
    case dbDate:
        // Numbers are date serials and text is parsed by fLerData. Text it cannot read is returned
        // as plain text.
        if (numero) return Valor::fData(sqlite3_column_double(vSt, i));
        if (auto d = fLerData(texto())) return Valor::fData(*d);
        break;
    case dbBoolean:
        if (numero) return Valor(sqlite3_column_double(vSt, i) != 0);
        break;
    case dbByte:
    case dbInteger:
    case dbLong:
        // A whole float below 9.2e18 in magnitude becomes an integer, so 3.0 gives 3 while 3.5
        // stays a double.
        if (classe == SQLITE_INTEGER) return Valor(static_cast<long long>(sqlite3_column_int64(vSt, i)));
        if (classe == SQLITE_FLOAT) {
            double d = sqlite3_column_double(vSt, i);
            if (d == std::floor(d) && std::fabs(d) < 9.2e18) return Valor(static_cast<long long>(d));
            return Valor(d);
        }
        break;
    case dbSingle:
    case dbDouble:
    case dbDecimal:
        if (numero) return Valor(sqlite3_column_double(vSt, i));
        break;
    // Text-like types are always read as text, even when a number is stored in them.
    case dbText:
    case dbMemo:
    case dbLongBinary:
    case dbGUID:
        return Valor(texto());
    default:
        break;
    }
    // Coluna de expressão, ou conteúdo fora do tipo declarado: pela classe do valor.
    switch (classe) {
    case SQLITE_INTEGER:
        return Valor(static_cast<long long>(sqlite3_column_int64(vSt, i)));
    case SQLITE_FLOAT:
        return Valor(sqlite3_column_double(vSt, i));
    default:
        return Valor(texto());
    }
}

// Empty and Null both bind NULL. Booleans bind as -1/0, the same form the triggers write for
// yes/no. Currency and dates bind as doubles. SQLITE_TRANSIENT makes SQLite copy the text, so the
// Valor need not outlive the statement.
void MotorJetTipos::pLigar(sqlite3_stmt* vSt, int k, const Valor& v) {
    const auto& b = v.fBruto();
    switch (v.fTipo()) {
    case Valor::Tipo::Empty:
    case Valor::Tipo::Null:
        sqlite3_bind_null(vSt, k);
        break;
    case Valor::Tipo::Booleano:
        sqlite3_bind_int(vSt, k, std::get<bool>(b) ? -1 : 0);
        break;
    case Valor::Tipo::Inteiro:
        sqlite3_bind_int64(vSt, k, std::get<std::int64_t>(b));
        break;
    case Valor::Tipo::Double:
        sqlite3_bind_double(vSt, k, std::get<double>(b));
        break;
    case Valor::Tipo::Moeda:
        sqlite3_bind_double(vSt, k, std::get<Moeda>(b).fParaDouble());
        break;
    case Valor::Tipo::Data:
        sqlite3_bind_double(vSt, k, std::get<DataHora>(b).Serial);
        break;
    case Valor::Tipo::Texto: {
        const auto& s = std::get<std::string>(b);
        sqlite3_bind_text(vSt, k, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Null and Empty give Null. Whole types check the nearbyint-rounded double against the range
// before fLong is called. Single goes through float, so 0.1 comes back slightly changed.
// Type-mismatch and overflow errors become 3421 and 3349 with origin DAO.Field, and any other
// error is rethrown unchanged.
Valor MotorJetTipos::fParaCampo(const Valor& v, const CampoDef& vCampo) {
    if (v.IsNull() || v.IsEmpty()) return Valor::fNull();
    using namespace dao;
    try {
        switch (vCampo.Tipo) {
        case dbText:
        case dbMemo: {
            std::string s = v.fTexto();
            if (vCampo.Tipo == dbText && vCampo.Tamanho > 0 && Len(s) > vCampo.Tamanho) ErrosJet::pLancar(3163);
            return Valor(std::move(s));
        }
        case dbBoolean:
            return Valor(v.fBooleano());
        case dbByte:
        case dbInteger:
        case dbLong: {
            double d = v.fDouble();
            double lim = vCampo.Tipo == dbByte ? 255 : vCampo.Tipo == dbInteger ? 32767 : 2147483647.0;
            double min = vCampo.Tipo == dbByte ? 0 : vCampo.Tipo == dbInteger ? -32768 : -2147483648.0;
            if (std::isnan(d) || std::nearbyint(d) > lim || std::nearbyint(d) < min) ErrosJet::pLancar(3349);
            return Valor(static_cast<long long>(v.fLong()));
        }
        case dbSingle:
            return Valor(static_cast<double>(static_cast<float>(v.fDouble())));
        case dbDouble:
        case dbDecimal:
            return Valor(v.fDouble());
        case dbCurrency:
            return Valor(v.fMoeda());
        case dbDate:
            return Valor::fData(v.fDataSerial());
        default:
            return v;
        }
    } catch (const ErroTavix& e) {
        if (e.Numero() == erros::TipoIncompativel) ErrosJet::pLancar(3421, {}, {}, "DAO.Field");
        if (e.Numero() == erros::Estouro) ErrosJet::pLancar(3349, {}, {}, "DAO.Field");
        throw;
    }
}

}  // namespace tavix
