// Tabela de erros do Jet/DAO e tradução das falhas do SQLite.
#include "data/motor/ErrosJet.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <regex>

namespace tavix {

namespace {

// Textos do Jet 4 em inglês; "|" marca onde entra cada argumento.
const std::map<long, const char*>& fModelos() {
    static const std::map<long, const char*> m = {
        {3000, "Reserved error (|); there is no message for this error."},
        {3001, "Invalid argument."},
        {3003, "Could not start transaction; too many transactions already nested."},
        {3010, "Table '|' already exists."},
        {3011,
         "The Microsoft Jet database engine could not find the object '|'. Make sure the object exists and "
         "that you spell its name and the path name correctly."},
        {3012, "Object '|' already exists."},
        {3019, "Operation invalid without a current index."},
        {3020, "Update or CancelUpdate without AddNew or Edit."},
        {3021, "No current record."},
        {3022,
         "The changes you requested to the table were not successful because they would create duplicate "
         "values in the index, primary key, or relationship. Change the data in the field or fields that "
         "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
         "try again."},
        {3024, "Could not find file '|'."},
        {3026, "Not enough space on disk."},
        {3027, "Cannot update. Database or object is read-only."},
        {3031, "Not a valid password."},
        {3034, "You tried to commit or rollback a transaction without first beginning a transaction."},
        {3035, "System resource exceeded."},
        {3043, "Disk or network error."},
        {3044,
         "'|' is not a valid path. Make sure that the path name is spelled correctly and that you are "
         "connected to the server on which the file resides."},
        {3045, "Could not use '|'; file already in use."},
        {3049,
         "Cannot open database '|'. It may not be a database that your application recognizes, or the file "
         "may be corrupt."},
        {3051,
         "The Microsoft Jet database engine cannot open the file '|'. It is already opened exclusively by "
         "another user, or you need permission to view its data."},
        {3058, "Index or primary key cannot contain a Null value."},
        {3059, "Operation canceled by user."},
        {3061, "Too few parameters. Expected |."},
        {3075, "Syntax error (missing operator) in query expression '|'."},
        {3078,
         "The Microsoft Jet database engine cannot find the input table or query '|'. Make sure it exists "
         "and that its name is spelled correctly."},
        {3079,
         "The specified field '|' could refer to more than one table listed in the FROM clause of your SQL "
         "statement."},
        {3085, "Undefined function '|' in expression."},
        {3102, "Circular reference caused by '|'."},
        {3127,
         "The INSERT INTO statement contains the following unknown field name: '|'. Make sure you have "
         "typed the name correctly, and try the operation again."},
        {3142, "Characters found after end of SQL statement."},
        {3146, "ODBC--call failed."},
        {3151, "ODBC--connection to '|' failed."},
        {3155, "ODBC--insert on a linked table '|' failed."},
        {3156, "ODBC--delete on a linked table '|' failed."},
        {3157, "ODBC--update on a linked table '|' failed."},
        {3164, "Field cannot be updated."},
        {3065, "Cannot execute a select query."},
        {3167, "Record is deleted."},
        {3163,
         "The field is too small to accept the amount of data you attempted to add. Try inserting or "
         "pasting less data."},
        {3191, "Cannot define field more than once."},
        {3201, "You cannot add or change a record because a related record is required in table '|'."},
        {3218, "Could not update; currently locked."},
        {3219, "Invalid operation."},
        {3251, "Operation is not supported for this type of object."},
        {3260, "Could not update; currently locked by user '|' on machine '|'."},
        {3261, "Table '|' is exclusively locked by user '|' on machine '|'."},
        {3262, "Could not lock table '|'; currently in use by user '|' on machine '|'."},
        {3265, "Item not found in this collection."},
        {3280, "Cannot delete a field that is part of an index or is needed by the system."},
        {3283, "Primary key already exists."},
        {3284, "Index already exists."},
        {3292, "Syntax error in field definition."},
        {3314,
         "The field '|' cannot contain a Null value because the Required property for this field is set "
         "to True. Enter a value in this field."},
        {3317,
         "One or more values are prohibited by the validation rule '|' set for '|'. Enter a value that the "
         "expression for this field can accept."},
        {3343, "Unrecognized database format '|'."},
        {3349, "Numeric field overflow."},
        {3356,
         "You attempted to open a database that is already opened exclusively by user '|' on machine '|'. "
         "Try again when the database is available."},
        {3354, "At most one record can be returned by this subquery."},
        {3360, "Query is too complex."},
        {3371, "Cannot find table or constraint."},
        {3372, "No such index '|' on table '|'."},
        {3375, "Table '|' already has an index named '|'."},
        {3376, "Table '|' does not exist."},
        {3380, "Field '|' already exists in table '|'."},
        {3381, "There is no field named '|' in table '|'."},
        {3420, "Object invalid or no longer set."},
        {3421, "Data type conversion error."},
        {3464, "Data type mismatch in criteria expression."},
        {3621, "Cannot change password on a shared open database."},
        {3800, "'|' is not an index in this table."},
    };
    return m;
}

const char* UsuarioJet = "Admin";

std::string fDepois(const std::string& s, const std::string& prefixo) { return s.substr(prefixo.size()); }

bool fComeca(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// "main.TABELA" ou "\"TABELA\"" → TABELA.
std::string fNomeLimpo(std::string n) {
    while (!n.empty() && (n.back() == ' ' || n.back() == '"' || n.back() == '\'')) n.pop_back();
    while (!n.empty() && (n.front() == '"' || n.front() == '\'')) n.erase(0, 1);
    if (fComeca(n, "main.")) n = n.substr(5);
    return n;
}

}  // namespace

std::string ErrosJet::fMaquina() {
    char nome[256] = {0};
    if (gethostname(nome, sizeof nome - 1) != 0 || !nome[0]) return "localhost";
    return nome;
}

std::string ErrosJet::fDescricao(long vNumero, const std::string& vArg1, const std::string& vArg2,
                                 const std::string& vArg3) {
    auto it = fModelos().find(vNumero);
    if (it == fModelos().end()) {
        if (vNumero < 3000) return fDescricaoErroRunTime(vNumero);
        return fDescricao(3000, std::to_string(vNumero));
    }
    const std::string* args[] = {&vArg1, &vArg2, &vArg3};
    std::string r;
    int k = 0;
    for (const char* p = it->second; *p; ++p) {
        if (*p == '|' && k < 3)
            r += *args[k++];
        else
            r += *p;
    }
    return r;
}

ErroTavix ErrosJet::fErro(long vNumero, const std::string& vArg1, const std::string& vArg2,
                          const std::string& vOrigem) {
    // Mensagens de bloqueio citam usuário e máquina.
    if (vNumero == 3356 || vNumero == 3260)
        return ErroTavix(vNumero, fDescricao(vNumero, UsuarioJet, fMaquina()), vOrigem);
    if (vNumero == 3261 || vNumero == 3262)
        return ErroTavix(vNumero, fDescricao(vNumero, vArg1, UsuarioJet, fMaquina()), vOrigem);
    return ErroTavix(vNumero, fDescricao(vNumero, vArg1, vArg2), vOrigem);
}

void ErrosJet::pLancar(long vNumero, const std::string& vArg1, const std::string& vArg2, const std::string& vOrigem) {
    throw fErro(vNumero, vArg1, vArg2, vOrigem);
}

std::string ErrosJet::fMensagemFuncao(long vNumero, const std::string& vDescricao) {
    return "JET#" + std::to_string(vNumero) + "#" + vDescricao;
}

bool ErrosJet::fOcupado(long vNumero) {
    static const long lista[] = {3008, 3046, 3072, 3158, 3186, 3187, 3188, 3189, 3197, 3218, 3260, 3261, 3263};
    return std::find(std::begin(lista), std::end(lista), vNumero) != std::end(lista);
}

ErroTavix ErrosJet::fDoSqlite(int vCodigo, const std::string& vMensagem, const std::string& vOrigem) {
    const std::string& msg = vMensagem;
    // Erro levantado por uma função do Jet: "JET#numero#texto".
    if (fComeca(msg, "JET#")) {
        size_t p = msg.find('#', 4);
        if (p != std::string::npos) {
            long n = std::strtol(msg.c_str() + 4, nullptr, 10);
            return ErroTavix(n, msg.substr(p + 1), vOrigem);
        }
    }
    switch (vCodigo) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return fErro(3022, {}, {}, vOrigem);
    case SQLITE_CONSTRAINT_NOTNULL: {
        std::string campo = msg;
        size_t p = campo.rfind('.');
        if (p != std::string::npos) campo = campo.substr(p + 1);
        return fErro(3314, campo, {}, vOrigem);
    }
    case SQLITE_CONSTRAINT_CHECK:
        return fErro(3317, msg, {}, vOrigem);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return fErro(3201, {}, {}, vOrigem);
    default:
        break;
    }
    switch (vCodigo & 0xFF) {
    case SQLITE_CONSTRAINT:
        return fErro(3022, {}, {}, vOrigem);
    case SQLITE_BUSY:
        return fErro(3260, {}, {}, vOrigem);
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return fErro(3218, {}, {}, vOrigem);
    case SQLITE_READONLY:
        return fErro(3027, {}, {}, vOrigem);
    case SQLITE_NOTADB:
        return fErro(3343, {}, {}, vOrigem);
    case SQLITE_CORRUPT:
        return fErro(3049, {}, {}, vOrigem);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return fErro(3043, {}, {}, vOrigem);
    case SQLITE_FULL:
        return fErro(3026, {}, {}, vOrigem);
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
        return fErro(3035, {}, {}, vOrigem);
    case SQLITE_MISMATCH:
        return fErro(3464, {}, {}, vOrigem);
    case SQLITE_RANGE:
        return fErro(3061, "1", {}, vOrigem);
    case SQLITE_INTERRUPT:
        return fErro(3059, {}, {}, vOrigem);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return fErro(3051, {}, {}, vOrigem);
    case SQLITE_ERROR:
        break;
    default:
        return ErroTavix(3000, fDescricao(3000, std::to_string(vCodigo)) + " (" + msg + ")", vOrigem);
    }
    // SQLITE_ERROR: o texto do motor diz o que houve.
    if (fComeca(msg, "no such table: ")) return fErro(3078, fNomeLimpo(fDepois(msg, "no such table: ")), {}, vOrigem);
    if (fComeca(msg, "no such column: ")) return fErro(3061, "1", {}, vOrigem);
    if (fComeca(msg, "no such function: "))
        return fErro(3085, fNomeLimpo(fDepois(msg, "no such function: ")), {}, vOrigem);
    if (fComeca(msg, "ambiguous column name: "))
        return fErro(3079, fNomeLimpo(fDepois(msg, "ambiguous column name: ")), {}, vOrigem);
    static const std::regex semColuna(R"(^table (\S+) has no column named (\S+))");
    static const std::regex jaExiste(R"(^table (\S+) already exists)");
    static const std::regex indiceExiste(R"(^index (\S+) already exists)");
    std::smatch m;
    if (std::regex_search(msg, m, semColuna)) return fErro(3127, fNomeLimpo(m[2]), {}, vOrigem);
    if (std::regex_search(msg, m, jaExiste)) return fErro(3010, fNomeLimpo(m[1]), {}, vOrigem);
    if (std::regex_search(msg, m, indiceExiste)) return fErro(3375, {}, fNomeLimpo(m[1]), vOrigem);
    if (fComeca(msg, "no such index: ")) return fErro(3265, {}, {}, vOrigem);
    if (fComeca(msg, "datatype mismatch")) return fErro(3464, {}, {}, vOrigem);
    // Limites do SQLite (profundidade de expressão, membros de UNION, pilha do analisador): complexa demais.
    if (fComeca(msg, "Expression tree is too large") || fComeca(msg, "too many terms in compound SELECT") ||
        fComeca(msg, "parser stack overflow") || fComeca(msg, "too many arguments on function"))
        return fErro(3360, {}, {}, vOrigem);
    // Sintaxe e o resto: o texto do motor fica na descrição.
    return ErroTavix(3075, fDescricao(3075, msg), vOrigem);
}

ErroTavix ErrosJet::fDoSqlite(sqlite3* vBanco, int vCodigo, const std::string& vOrigem) {
    std::string msg = vBanco ? sqlite3_errmsg(vBanco) : sqlite3_errstr(vCodigo);
    int estendido = vBanco ? sqlite3_extended_errcode(vBanco) : vCodigo;
    if ((estendido & 0xFF) != (vCodigo & 0xFF)) estendido = vCodigo;
    ErroTavix e = fDoSqlite(estendido, msg, vOrigem);
    // Erros que citam o arquivo.
    if (vBanco && (e.Numero() == 3343 || e.Numero() == 3049 || e.Numero() == 3051)) {
        const char* arq = sqlite3_db_filename(vBanco, "main");
        return fErro(e.Numero(), arq ? arq : "", {}, vOrigem);
    }
    return e;
}

}  // namespace tavix
