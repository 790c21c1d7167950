// Driver ODBC de teste "SQLite3 T-SQL": repassa tudo ao driver do SQLite (libsqlite3odbc) e reescreve o T-SQL
// dos lotes e comandos para o SQLite (LoteTSQL). É o servidor de teste que fala T-SQL: o programa manda o
// mesmo texto que mandaria ao SQL Server, sem saber que do outro lado há um SQLite.
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LoteTSQL.h"

namespace {

void* fDriverReal() {
    static void* h = [] {
        std::vector<std::string> caminhos;
        if (const char* e = std::getenv("TAVIX_TESTE_DRIVER_SQLITE")) caminhos.emplace_back(e);
        for (const char* c :
             {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
              "/usr/lib/odbc/libsqlite3odbc.so", "/usr/lib64/libsqlite3odbc.so"})
            caminhos.emplace_back(c);
        for (const auto& c : caminhos)
            if (void* x = dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL)) return x;
        return static_cast<void*>(nullptr);
    }();
    return h;
}

void* fReal(const char* vNome) {
    void* h = fDriverReal();
    return h ? dlsym(h, vNome) : nullptr;
}

// Conexões com a extensão da colação JET carregada (LoadExt= no texto de conexão) e a conexão de cada comando.
// Nunca destruídos: o gerenciador ainda libera conexões e comandos depois dos destrutores do processo.
struct Conexoes {
    std::mutex Trava;
    std::map<SQLHANDLE, bool> ColacaoDaConexao;
    std::map<SQLHANDLE, SQLHANDLE> ConexaoDoComando;
};
Conexoes& gConexoes = *new Conexoes;

bool fColacaoJet(SQLHSTMT vComando) {
    std::lock_guard<std::mutex> trava(gConexoes.Trava);
    auto c = gConexoes.ConexaoDoComando.find(vComando);
    if (c == gConexoes.ConexaoDoComando.end()) return false;
    auto j = gConexoes.ColacaoDaConexao.find(c->second);
    return j != gConexoes.ColacaoDaConexao.end() && j->second;
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength) {
    static const auto f = reinterpret_cast<decltype(&SQLExecDirect)>(fReal("SQLExecDirect"));
    static const auto fechar = reinterpret_cast<decltype(&SQLFreeStmt)>(fReal("SQLFreeStmt"));
    if (!f || !fechar) return SQL_ERROR;
    const char* t = reinterpret_cast<const char*>(StatementText);
    const std::string lote = TextLength == SQL_NTS ? std::string(t) : std::string(t, static_cast<size_t>(TextLength));
    std::vector<std::string> partes = tavix::teste::fLoteParaSQLite(lote, fColacaoJet(StatementHandle));
    // Um lote só de ajustes da conexão: nada a fazer no SQLite (um PRAGMA desconhecido não faz nada).
    if (partes.empty()) partes.emplace_back("PRAGMA tavix_nada");
    // Os comandos do lote vão um a um, na mesma conexão; só o resultado do último fica no comando.
    for (size_t i = 0; i < partes.size(); ++i) {
        SQLRETURN rc =
            f(StatementHandle, reinterpret_cast<SQLCHAR*>(partes[i].data()), static_cast<SQLINTEGER>(partes[i].size()));
        if (i + 1 == partes.size()) return rc;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) return rc;
        fechar(StatementHandle, SQL_CLOSE);
    }
    return SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLPrepare(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength) {
    static const auto f = reinterpret_cast<decltype(&SQLPrepare)>(fReal("SQLPrepare"));
    if (!f) return SQL_ERROR;
    const char* t = reinterpret_cast<const char*>(StatementText);
    const std::string texto = TextLength == SQL_NTS ? std::string(t) : std::string(t, static_cast<size_t>(TextLength));
    std::vector<std::string> partes = tavix::teste::fLoteParaSQLite(texto, fColacaoJet(StatementHandle));
    std::string s = partes.empty() ? std::string("PRAGMA tavix_nada") : partes.back();
    return f(StatementHandle, reinterpret_cast<SQLCHAR*>(s.data()), static_cast<SQLINTEGER>(s.size()));
}

// Demais funções: repassadas como estão.

// O gerenciador procura a função de erros do ODBC 2 para decidir se o driver informa erros.
extern "C" SQLRETURN SQL_API SQLError(SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle, SQLHSTMT StatementHandle,
                                      SQLCHAR* Sqlstate, SQLINTEGER* NativeError, SQLCHAR* MessageText,
                                      SQLSMALLINT BufferLength, SQLSMALLINT* TextLength) {
    static const auto f = reinterpret_cast<decltype(&SQLError)>(fReal("SQLError"));
    return f ? f(EnvironmentHandle, ConnectionHandle, StatementHandle, Sqlstate, NativeError, MessageText, BufferLength,
                 TextLength)
             : SQL_ERROR;
}
extern "C" SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle) {
    static const auto f = reinterpret_cast<decltype(&SQLAllocHandle)>(fReal("SQLAllocHandle"));
    const SQLRETURN rc = f ? f(HandleType, InputHandle, OutputHandle) : SQL_ERROR;
    if (HandleType == SQL_HANDLE_STMT && (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && OutputHandle) {
        std::lock_guard<std::mutex> trava(gConexoes.Trava);
        gConexoes.ConexaoDoComando[*OutputHandle] = InputHandle;
    }
    return rc;
}

extern "C" SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle) {
    static const auto f = reinterpret_cast<decltype(&SQLFreeHandle)>(fReal("SQLFreeHandle"));
    {
        std::lock_guard<std::mutex> trava(gConexoes.Trava);
        gConexoes.ConexaoDoComando.erase(Handle);
        gConexoes.ColacaoDaConexao.erase(Handle);
    }
    return f ? f(HandleType, Handle) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                           SQLINTEGER StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLSetEnvAttr)>(fReal("SQLSetEnvAttr"));
    return f ? f(EnvironmentHandle, Attribute, Value, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                           SQLINTEGER BufferLength, SQLINTEGER* StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLGetEnvAttr)>(fReal("SQLGetEnvAttr"));
    return f ? f(EnvironmentHandle, Attribute, Value, BufferLength, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                               SQLINTEGER StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLSetConnectAttr)>(fReal("SQLSetConnectAttr"));
    return f ? f(ConnectionHandle, Attribute, Value, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                               SQLINTEGER BufferLength, SQLINTEGER* StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLGetConnectAttr)>(fReal("SQLGetConnectAttr"));
    return f ? f(ConnectionHandle, Attribute, Value, BufferLength, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* szConnStrIn, SQLSMALLINT cbConnStrIn,
                                              SQLCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax,
                                              SQLSMALLINT* pcbConnStrOut, SQLUSMALLINT fDriverCompletion) {
    static const auto f = reinterpret_cast<decltype(&SQLDriverConnect)>(fReal("SQLDriverConnect"));
    if (szConnStrIn) {
        const char* t = reinterpret_cast<const char*>(szConnStrIn);
        const std::string conexao =
            cbConnStrIn == SQL_NTS ? std::string(t) : std::string(t, static_cast<size_t>(cbConnStrIn));
        std::lock_guard<std::mutex> trava(gConexoes.Trava);
        gConexoes.ColacaoDaConexao[hdbc] = conexao.find("LoadExt=") != std::string::npos;
    }
    return f ? f(hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax, pcbConnStrOut, fDriverCompletion)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLConnect(SQLHDBC ConnectionHandle, SQLCHAR* ServerName, SQLSMALLINT NameLength1,
                                        SQLCHAR* UserName, SQLSMALLINT NameLength2, SQLCHAR* Authentication,
                                        SQLSMALLINT NameLength3) {
    static const auto f = reinterpret_cast<decltype(&SQLConnect)>(fReal("SQLConnect"));
    return f ? f(ConnectionHandle, ServerName, NameLength1, UserName, NameLength2, Authentication, NameLength3)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle) {
    static const auto f = reinterpret_cast<decltype(&SQLDisconnect)>(fReal("SQLDisconnect"));
    return f ? f(ConnectionHandle) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetInfo(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue,
                                        SQLSMALLINT BufferLength, SQLSMALLINT* StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLGetInfo)>(fReal("SQLGetInfo"));
    return f ? f(ConnectionHandle, InfoType, InfoValue, BufferLength, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId,
                                             SQLUSMALLINT* Supported) {
    static const auto f = reinterpret_cast<decltype(&SQLGetFunctions)>(fReal("SQLGetFunctions"));
    return f ? f(ConnectionHandle, FunctionId, Supported) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                            SQLINTEGER StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLSetStmtAttr)>(fReal("SQLSetStmtAttr"));
    return f ? f(StatementHandle, Attribute, Value, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                            SQLINTEGER BufferLength, SQLINTEGER* StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLGetStmtAttr)>(fReal("SQLGetStmtAttr"));
    return f ? f(StatementHandle, Attribute, Value, BufferLength, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle) {
    static const auto f = reinterpret_cast<decltype(&SQLExecute)>(fReal("SQLExecute"));
    return f ? f(StatementHandle) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType,
                                              SQLSMALLINT fCType, SQLSMALLINT fSqlType, SQLULEN cbColDef,
                                              SQLSMALLINT ibScale, SQLPOINTER rgbValue, SQLLEN cbValueMax,
                                              SQLLEN* pcbValue) {
    static const auto f = reinterpret_cast<decltype(&SQLBindParameter)>(fReal("SQLBindParameter"));
    return f ? f(hstmt, ipar, fParamType, fCType, fSqlType, cbColDef, ibScale, rgbValue, cbValueMax, pcbValue)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLNumParams(SQLHSTMT hstmt, SQLSMALLINT* pcpar) {
    static const auto f = reinterpret_cast<decltype(&SQLNumParams)>(fReal("SQLNumParams"));
    return f ? f(hstmt, pcpar) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT* pfSqlType,
                                              SQLULEN* pcbParamDef, SQLSMALLINT* pibScale, SQLSMALLINT* pfNullable) {
    static const auto f = reinterpret_cast<decltype(&SQLDescribeParam)>(fReal("SQLDescribeParam"));
    return f ? f(hstmt, ipar, pfSqlType, pcbParamDef, pibScale, pfNullable) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCount) {
    static const auto f = reinterpret_cast<decltype(&SQLNumResultCols)>(fReal("SQLNumResultCols"));
    return f ? f(StatementHandle, ColumnCount) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLCHAR* ColumnName,
                                            SQLSMALLINT BufferLength, SQLSMALLINT* NameLength, SQLSMALLINT* DataType,
                                            SQLULEN* ColumnSize, SQLSMALLINT* DecimalDigits, SQLSMALLINT* Nullable) {
    static const auto f = reinterpret_cast<decltype(&SQLDescribeCol)>(fReal("SQLDescribeCol"));
    return f ? f(StatementHandle, ColumnNumber, ColumnName, BufferLength, NameLength, DataType, ColumnSize,
                 DecimalDigits, Nullable)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLColAttribute(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                             SQLUSMALLINT FieldIdentifier, SQLPOINTER CharacterAttribute,
                                             SQLSMALLINT BufferLength, SQLSMALLINT* StringLength,
                                             SQLLEN* NumericAttribute) {
    static const auto f = reinterpret_cast<decltype(&SQLColAttribute)>(fReal("SQLColAttribute"));
    return f ? f(StatementHandle, ColumnNumber, FieldIdentifier, CharacterAttribute, BufferLength, StringLength,
                 NumericAttribute)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle) {
    static const auto f = reinterpret_cast<decltype(&SQLFetch)>(fReal("SQLFetch"));
    return f ? f(StatementHandle) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation,
                                            SQLLEN FetchOffset) {
    static const auto f = reinterpret_cast<decltype(&SQLFetchScroll)>(fReal("SQLFetchScroll"));
    return f ? f(StatementHandle, FetchOrientation, FetchOffset) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                                        SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind) {
    static const auto f = reinterpret_cast<decltype(&SQLGetData)>(fReal("SQLGetData"));
    return f ? f(StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                                        SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind) {
    static const auto f = reinterpret_cast<decltype(&SQLBindCol)>(fReal("SQLBindCol"));
    return f ? f(StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLMoreResults(SQLHSTMT hstmt) {
    static const auto f = reinterpret_cast<decltype(&SQLMoreResults)>(fReal("SQLMoreResults"));
    return f ? f(hstmt) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN* RowCount) {
    static const auto f = reinterpret_cast<decltype(&SQLRowCount)>(fReal("SQLRowCount"));
    return f ? f(StatementHandle, RowCount) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                           SQLCHAR* Sqlstate, SQLINTEGER* NativeError, SQLCHAR* MessageText,
                                           SQLSMALLINT BufferLength, SQLSMALLINT* TextLength) {
    static const auto f = reinterpret_cast<decltype(&SQLGetDiagRec)>(fReal("SQLGetDiagRec"));
    return f ? f(HandleType, Handle, RecNumber, Sqlstate, NativeError, MessageText, BufferLength, TextLength)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                             SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfo, SQLSMALLINT BufferLength,
                                             SQLSMALLINT* StringLength) {
    static const auto f = reinterpret_cast<decltype(&SQLGetDiagField)>(fReal("SQLGetDiagField"));
    return f ? f(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfo, BufferLength, StringLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option) {
    static const auto f = reinterpret_cast<decltype(&SQLFreeStmt)>(fReal("SQLFreeStmt"));
    return f ? f(StatementHandle, Option) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle) {
    static const auto f = reinterpret_cast<decltype(&SQLCloseCursor)>(fReal("SQLCloseCursor"));
    return f ? f(StatementHandle) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType) {
    static const auto f = reinterpret_cast<decltype(&SQLEndTran)>(fReal("SQLEndTran"));
    return f ? f(HandleType, Handle, CompletionType) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLTables(SQLHSTMT StatementHandle, SQLCHAR* CatalogName, SQLSMALLINT NameLength1,
                                       SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                       SQLSMALLINT NameLength3, SQLCHAR* TableType, SQLSMALLINT NameLength4) {
    static const auto f = reinterpret_cast<decltype(&SQLTables)>(fReal("SQLTables"));
    return f ? f(StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2, TableName, NameLength3, TableType,
                 NameLength4)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLColumns(SQLHSTMT StatementHandle, SQLCHAR* CatalogName, SQLSMALLINT NameLength1,
                                        SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                        SQLSMALLINT NameLength3, SQLCHAR* ColumnName, SQLSMALLINT NameLength4) {
    static const auto f = reinterpret_cast<decltype(&SQLColumns)>(fReal("SQLColumns"));
    return f ? f(StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2, TableName, NameLength3, ColumnName,
                 NameLength4)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT hstmt, SQLCHAR* szCatalogName, SQLSMALLINT cbCatalogName,
                                            SQLCHAR* szSchemaName, SQLSMALLINT cbSchemaName, SQLCHAR* szTableName,
                                            SQLSMALLINT cbTableName) {
    static const auto f = reinterpret_cast<decltype(&SQLPrimaryKeys)>(fReal("SQLPrimaryKeys"));
    return f ? f(hstmt, szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szTableName, cbTableName) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLStatistics(SQLHSTMT StatementHandle, SQLCHAR* CatalogName, SQLSMALLINT NameLength1,
                                           SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                           SQLSMALLINT NameLength3, SQLUSMALLINT Unique, SQLUSMALLINT Reserved) {
    static const auto f = reinterpret_cast<decltype(&SQLStatistics)>(fReal("SQLStatistics"));
    return f ? f(StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2, TableName, NameLength3, Unique,
                 Reserved)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle) {
    static const auto f = reinterpret_cast<decltype(&SQLCancel)>(fReal("SQLCancel"));
    return f ? f(StatementHandle) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT StatementHandle, SQLSMALLINT DataType) {
    static const auto f = reinterpret_cast<decltype(&SQLGetTypeInfo)>(fReal("SQLGetTypeInfo"));
    return f ? f(StatementHandle, DataType) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLNativeSql(SQLHDBC hdbc, SQLCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn, SQLCHAR* szSqlStr,
                                          SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr) {
    static const auto f = reinterpret_cast<decltype(&SQLNativeSql)>(fReal("SQLNativeSql"));
    return f ? f(hdbc, szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType,
                                               SQLCHAR* CatalogName, SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                                               SQLSMALLINT NameLength2, SQLCHAR* TableName, SQLSMALLINT NameLength3,
                                               SQLUSMALLINT Scope, SQLUSMALLINT Nullable) {
    static const auto f = reinterpret_cast<decltype(&SQLSpecialColumns)>(fReal("SQLSpecialColumns"));
    return f ? f(StatementHandle, IdentifierType, CatalogName, NameLength1, SchemaName, NameLength2, TableName,
                 NameLength3, Scope, Nullable)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT hstmt, SQLCHAR* szPkCatalogName, SQLSMALLINT cbPkCatalogName,
                                            SQLCHAR* szPkSchemaName, SQLSMALLINT cbPkSchemaName, SQLCHAR* szPkTableName,
                                            SQLSMALLINT cbPkTableName, SQLCHAR* szFkCatalogName,
                                            SQLSMALLINT cbFkCatalogName, SQLCHAR* szFkSchemaName,
                                            SQLSMALLINT cbFkSchemaName, SQLCHAR* szFkTableName,
                                            SQLSMALLINT cbFkTableName) {
    static const auto f = reinterpret_cast<decltype(&SQLForeignKeys)>(fReal("SQLForeignKeys"));
    return f ? f(hstmt, szPkCatalogName, cbPkCatalogName, szPkSchemaName, cbPkSchemaName, szPkTableName, cbPkTableName,
                 szFkCatalogName, cbFkCatalogName, szFkSchemaName, cbFkSchemaName, szFkTableName, cbFkTableName)
             : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName, SQLSMALLINT BufferLength,
                                              SQLSMALLINT* NameLength) {
    static const auto f = reinterpret_cast<decltype(&SQLGetCursorName)>(fReal("SQLGetCursorName"));
    return f ? f(StatementHandle, CursorName, BufferLength, NameLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName, SQLSMALLINT NameLength) {
    static const auto f = reinterpret_cast<decltype(&SQLSetCursorName)>(fReal("SQLSetCursorName"));
    return f ? f(StatementHandle, CursorName, NameLength) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT hstmt, SQLUSMALLINT fFetchType, SQLLEN irow, SQLULEN* pcrow,
                                              SQLUSMALLINT* rgfRowStatus) {
    static const auto f = reinterpret_cast<decltype(&SQLExtendedFetch)>(fReal("SQLExtendedFetch"));
    return f ? f(hstmt, fFetchType, irow, pcrow, rgfRowStatus) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLSetPos(SQLHSTMT hstmt, SQLSETPOSIROW irow, SQLUSMALLINT fOption, SQLUSMALLINT fLock) {
    static const auto f = reinterpret_cast<decltype(&SQLSetPos)>(fReal("SQLSetPos"));
    return f ? f(hstmt, irow, fOption, fLock) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLParamData(SQLHSTMT StatementHandle, SQLPOINTER* Value) {
    static const auto f = reinterpret_cast<decltype(&SQLParamData)>(fReal("SQLParamData"));
    return f ? f(StatementHandle, Value) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLPutData(SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind) {
    static const auto f = reinterpret_cast<decltype(&SQLPutData)>(fReal("SQLPutData"));
    return f ? f(StatementHandle, Data, StrLen_or_Ind) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLProcedures(SQLHSTMT hstmt, SQLCHAR* szCatalogName, SQLSMALLINT cbCatalogName,
                                           SQLCHAR* szSchemaName, SQLSMALLINT cbSchemaName, SQLCHAR* szProcName,
                                           SQLSMALLINT cbProcName) {
    static const auto f = reinterpret_cast<decltype(&SQLProcedures)>(fReal("SQLProcedures"));
    return f ? f(hstmt, szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szProcName, cbProcName) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT hstmt, SQLCHAR* szCatalogName, SQLSMALLINT cbCatalogName,
                                                 SQLCHAR* szSchemaName, SQLSMALLINT cbSchemaName, SQLCHAR* szProcName,
                                                 SQLSMALLINT cbProcName, SQLCHAR* szColumnName,
                                                 SQLSMALLINT cbColumnName) {
    static const auto f = reinterpret_cast<decltype(&SQLProcedureColumns)>(fReal("SQLProcedureColumns"));
    return f ? f(hstmt, szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szProcName, cbProcName, szColumnName,
                 cbColumnName)
             : SQL_ERROR;
}
