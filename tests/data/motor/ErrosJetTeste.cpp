// Tradução das falhas do SQLite para os números do DAO, num lugar só.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/motor/ErrosJet.h"

using namespace tavix;

// SQLITE_ERROR appears in several rows and is told apart only by its message, e.g. "no such table:
// main.TABELA_X" gives 3078 naming 'TABELA_X' without the schema prefix, and "JET#94#Invalid use
// of Null" gives number 94 taken from the message itself.
TEST(ErrosJet, FalhasDoSqliteViramNumerosDoDao) {
    struct Caso {
        int Codigo;
        const char* Mensagem;
        long Numero;
        // Matched with find, so the full description may contain more text around this fragment.
        const char* Trecho;  // parte da descrição
    } casos[] = {
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: T.A", 3022, "duplicate values in the index"},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: T.ID", 3022, "duplicate values"},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: TABELA_PRO.CODIGO", 3314,
         "The field 'CODIGO' cannot contain a Null"},
        {SQLITE_ERROR, "no such table: main.TABELA_X", 3078, "input table or query 'TABELA_X'"},
        {SQLITE_ERROR, "no such column: PRECOX", 3061, "Too few parameters. Expected 1."},
        {SQLITE_ERROR, "table TABELA_PRO has no column named XX", 3127, "unknown field name: 'XX'"},
        {SQLITE_ERROR, "near \"FROMM\": syntax error", 3075, "near \"FROMM\": syntax error"},
        {SQLITE_ERROR, "no such function: FOO", 3085, "Undefined function 'FOO' in expression."},
        {SQLITE_ERROR, "table T already exists", 3010, "Table 'T' already exists."},
        {SQLITE_ERROR, "JET#94#Invalid use of Null", 94, "Invalid use of Null"},
        {SQLITE_BUSY, "database is locked", 3260, "currently locked by user 'Admin'"},
        {SQLITE_LOCKED, "database table is locked", 3218, "Could not update; currently locked."},
        {SQLITE_READONLY, "attempt to write a readonly database", 3027, "read-only"},
        {SQLITE_NOTADB, "file is not a database", 3343, "Unrecognized database format"},
        {SQLITE_CORRUPT, "database disk image is malformed", 3049, "may be corrupt"},
        {SQLITE_IOERR_WRITE, "disk I/O error", 3043, "Disk or network error."},
        {SQLITE_FULL, "database or disk is full", 3026, "Not enough space on disk."},
        {SQLITE_MISMATCH, "datatype mismatch", 3464, "Data type mismatch"},
    };
    for (const auto& c : casos) {
        // Since all rows run in one loop, the trace labels each failure with the SQLite message
        // that caused it.
        SCOPED_TRACE(c.Mensagem);
        ErroTavix e = ErrosJet::fDoSqlite(c.Codigo, c.Mensagem);
        EXPECT_EQ(e.Numero(), c.Numero);
        EXPECT_NE(e.Descricao().find(c.Trecho), std::string::npos) << e.Descricao();
    }
}

TEST(ErrosJet, TextosDoJetComArgumentos) {
    // Arguments fill the placeholders in order, e.g. 3380 with "NOME" and "T" gives "Field 'NOME'
    // already exists in table 'T'.".
    EXPECT_EQ(ErrosJet::fDescricao(3024, "C:/x/Tavix.mdb"), "Could not find file 'C:/x/Tavix.mdb'.");
    EXPECT_EQ(ErrosJet::fDescricao(3031), "Not a valid password.");
    EXPECT_EQ(ErrosJet::fDescricao(3380, "NOME", "T"), "Field 'NOME' already exists in table 'T'.");
    // Comparing find with 0 checks only that the description starts with this text; what follows
    // the opening quote is not checked.
    EXPECT_EQ(ErrosJet::fErro(3356).Descricao().find("You attempted to open a database that is already opened "
                                                     "exclusively by user 'Admin' on machine '"),
              0u);
    // A number without a text of its own gets the reserved-error message with that number
    // embedded.
    EXPECT_EQ(ErrosJet::fDescricao(3999), "Reserved error (3999); there is no message for this error.");
}

TEST(ErrosJet, ListaDeOcupado) {
    for (long n : {3008L, 3046L, 3072L, 3158L, 3186L, 3187L, 3188L, 3189L, 3197L, 3218L, 3260L, 3261L, 3263L})
        EXPECT_TRUE(ErrosJet::fOcupado(n)) << n;
    // 0 is included so that "no error" is never classed as busy.
    for (long n : {3022L, 3024L, 3356L, 0L}) EXPECT_FALSE(ErrosJet::fOcupado(n)) << n;
    // O que o motor levanta para base ocupada está na lista.
    EXPECT_TRUE(ErrosJet::fOcupado(ErrosJet::fDoSqlite(SQLITE_BUSY, "database is locked").Numero()));
    // The message "x" is arbitrary, so the number for SQLITE_LOCKED must come from the code alone.
    EXPECT_TRUE(ErrosJet::fOcupado(ErrosJet::fDoSqlite(SQLITE_LOCKED, "x").Numero()));
}
