// Funções do Jet no SQLite: sentido do Jet e tratamento de Null, caso a caso.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <variant>

#include "MotorJetApoio.h"
#include "comum/Data.h"
#include "data/motor/ErrosJet.h"
#include "data/motor/FuncoesJet.h"
#include "data/motor/MotorJetTipos.h"
#include "data/motor/TradutorJet.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

// Each test gets a fresh in-memory database with the Jet collation and functions registered, plus
// a platform clock; TearDown removes the clock before closing the database.
class FuncoesJetTeste : public ::testing::Test {
protected:
    sqlite3* db = nullptr;
    // The table expects NOW() to return 45651.5, so results depend on this clock rather than on
    // the real time.
    PlataformaRelogio relogio;
    void SetUp() override {
        sqlite3_open(":memory:", &db);
        pRegistrarColacaoJet(db);
        FuncoesJet::pRegistrar(db);
        // Installed here and removed in TearDown so later tests don't inherit this clock.
        pDefinirPlataforma(&relogio);
    }
    void TearDown() override {
        pDefinirPlataforma(nullptr);
        sqlite3_close(db);
    }
    // Valor da expressão; erro = ErroTavix com o número do Jet.
    Valor fAvaliar(const std::string& vExpr) {
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT " + vExpr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db) + std::string(" em ") + sql);
        int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            ErroTavix e = ErrosJet::fDoSqlite(db, rc);
            sqlite3_finalize(st);
            throw e;
        }
        Valor v = MotorJetTipos::fValorColuna(st, 0, 0);
        sqlite3_finalize(st);
        return v;
    }
};

struct Caso {
    const char* Expr;
    // The loop decides on a non-zero Erro; Esperado is not read in error cases.
    Valor Esperado;  // Empty = espera erro
    long Erro = 0;
};

// Names Null and Empty explicitly so a failure shows which of the two came back.
std::string fMostrar(const Valor& v) {
    if (v.IsNull()) return "Null";
    if (v.IsEmpty()) return "Empty";
    return v.fTextoOuVazio();
}

}  // namespace

TEST_F(FuncoesJetTeste, TabelaDeCasos) {
    double natal = fSerialData(2024, 12, 25, 14, 5, 9);
    // Examples of Jet behaviour checked below: adding one month to 31/01/2024 gives 29/02/2024;
    // DATEDIFF('d') from 23:00 to 01:00 the next day counts 1 because a date boundary is crossed;
    // ISDATE returns -1 for true and 0 for false; IIF(NULL, ...) takes the false branch; FORMAT
    // writes 1234.5 as "1.234,50"; INT(-2.5) is -3 but FIX(-2.5) is -2; ROUND rounds halves to
    // even (2.5 to 2, 3.5 to 4).
    const Caso casos[] = {
        // conversões e datas
        {"CDBL(CVDATE('25/12/2024 14:05:09'))", Valor(natal)},
        {"CVDATE(NULL)", Valor::fNull()},
        {"CDBL(NULL)", Valor(), 94},
        {"CVDATE('sem data')", Valor(), 13},
        {"CDBL('12,5')", Valor(12.5)},
        {"DATEVALUE('25/12/2024 14:00:00')", Valor(fSerialData(2024, 12, 25))},
        {"DATEVALUE(NULL)", Valor::fNull()},
        {"DATEADD('m', 1, CVDATE('31/01/2024'))", Valor(fSerialData(2024, 2, 29))},
        {"DATEADD('yyyy', -1, CVDATE('29/02/2024'))", Valor(fSerialData(2023, 2, 28))},
        {"DATEADD('d', 1, NULL)", Valor::fNull()},
        {"DATEADD('h', 2, CVDATE('31/12/2024 23:00:00'))", Valor(fSerialData(2025, 1, 1, 1))},
        {"DATEDIFF('d', CVDATE('31/12/2023 23:00:00'), CVDATE('01/01/2024 01:00:00'))", Valor(1)},
        {"DATEDIFF('m', CVDATE('31/01/2024'), CVDATE('01/02/2024'))", Valor(1)},
        {"DATEDIFF('yyyy', CVDATE('31/12/2023'), CVDATE('01/01/2025'))", Valor(2)},
        {"DATEDIFF('d', NULL, CVDATE('01/01/2025'))", Valor::fNull()},
        {"ISDATE('29/02/2024')", Valor(-1)},
        {"ISDATE('31/02/2024')", Valor(0)},
        {"ISDATE(NULL)", Valor(0)},
        {"ISDATE(45000)", Valor(0)},
        {"NOW()", Valor(45651.5)},
        {"YEAR(CVDATE('25/12/2024'))", Valor(2024)},
        {"FORMAT(CVDATE('05/03/2024'), 'DD/MM/YYYY')", Valor("05/03/2024")},
        {"FORMAT(45658, 'YYYY/MM')", Valor("2025/01")},
        {"FORMAT(1234.5, '#,##0.00')", Valor("1.234,50")},
        {"FORMAT(7, '000')", Valor("007")},
        {"FORMAT(NULL, '0')", Valor::fNull()},
        // lógica
        {"IIF(NULL, 1, 2)", Valor(2)},
        {"IIF(5, 'a', 'b')", Valor("a")},
        {"IIF(0, 'a', NULL)", Valor::fNull()},
        {"CHOOSE(2, 'a', 'b', 'c')", Valor("b")},
        {"CHOOSE(4, 'a', 'b', 'c')", Valor::fNull()},
        {"CHOOSE(NULL, 'a')", Valor::fNull()},
        {"NZ(NULL, 0)", Valor(0)},
        {"NZ(NULL)", Valor("")},
        {"NZ(3, 0)", Valor(3)},
        {"ISNUMERIC('12,5')", Valor(-1)},
        {"ISNUMERIC('abc')", Valor(0)},
        {"ISNUMERIC(NULL)", Valor(0)},
        // texto
        {"UCASE('ação')", Valor("AÇÃO")},
        {"UCASE(NULL)", Valor::fNull()},
        {"MID('abcdef', 2, 3)", Valor("bcd")},
        {"MID('ação', 2)", Valor("ção")},
        {"MID('abc', 0)", Valor(), 5},
        {"MID(NULL, 1, 1)", Valor::fNull()},
        {"INSTR('abcabc', 'C')", Valor(3)},
        {"INSTR(4, 'abcabc', 'c')", Valor(6)},
        {"INSTR('abc', NULL)", Valor::fNull()},
        {"INSTR(NULL, 'abc', 'a')", Valor(), 94},
        {"LEN('ação')", Valor(4)},
        {"LEN(NULL)", Valor::fNull()},
        {"TRIM('  a b  ')", Valor("a b")},
        {"TRIM(NULL)", Valor::fNull()},
        {"JETLEFT('ação', 2)", Valor("aç")},
        {"\"LEFT\"('abc', 2)", Valor("ab")},
        {"JETRIGHT('abc', 2)", Valor("bc")},
        {"JETLEFT('abc', -1)", Valor(), 5},
        {"ASC('A')", Valor(65)},
        {"ASC('é')", Valor(233)},
        {"ASC('')", Valor(), 5},
        {"ASC(NULL)", Valor(), 94},
        // números
        {"VAL(' 12 34abc')", Valor(1234.0)},
        {"VAL('1.5e2x')", Valor(150.0)},
        {"VAL('abc')", Valor(0.0)},
        {"VAL(NULL)", Valor(), 94},
        {"INT(-2.5)", Valor(-3)},
        {"INT(NULL)", Valor::fNull()},
        {"FIX(-2.5)", Valor(-2)},
        {"STR(5)", Valor(" 5")},
        {"STR(-5)", Valor("-5")},
        {"STR(0.5)", Valor(" .5")},
        {"STR(NULL)", Valor::fNull()},
        {"ROUND(2.5)", Valor(2.0)},
        {"ROUND(3.5)", Valor(4.0)},
        // operadores de texto do Jet
        {"JETMAIS('a', NULL)", Valor::fNull()},
        {"JETMAIS('a', 'b')", Valor("ab")},
        {"JETMAIS(1, 2)", Valor(3)},
        {"JETMAIS('1', 2)", Valor(3.0)},
        {"JETMAIS('a', 2)", Valor(), 13},
        {"JETCONCAT('a', NULL, 1.5)", Valor("a1,5")},
        {"JETCONCAT(NULL, NULL)", Valor::fNull()},
        {"JETDIV(7, 2)", Valor(3.5)},
        {"JETDIV(1, 0)", Valor(), 11},
        {"JETMOD(7.6, 3)", Valor(2)},
        {"JETDIVINT(7, 2)", Valor(3)},
        {"JETLIKE('Feijão', 'f*O')", Valor(-1)},
        {"JETLIKE('ABC', 'a?c')", Valor(-1)},
        {"JETLIKE('a1', 'a#')", Valor(-1)},
        {"JETLIKE('ab', 'a#')", Valor(0)},
        {"JETLIKE('b', '[!a]')", Valor(-1)},
        {"JETLIKE('c', '[a-d]')", Valor(-1)},
        {"JETLIKE(NULL, '*')", Valor::fNull()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Expr);
        if (c.Erro) {
            // The expression must raise exactly this Jet number; no value is compared.
            EXPECT_EQ(fNumeroErro([&] { fAvaliar(c.Expr); }), c.Erro);
            continue;
        }
        Valor v;
        ASSERT_NO_THROW(v = fAvaliar(c.Expr));
        // Double results go through the type check plus a 1e-9 tolerance, so Valor(3) and
        // Valor(3.0) are told apart: JETMAIS(1, 2) must be integer 3, JETMAIS('1', 2) must be
        // double 3.0.
        if (c.Esperado.fTipo() == Valor::Tipo::Double) {
            ASSERT_EQ(v.fTipo(), Valor::Tipo::Double) << fMostrar(v);
            EXPECT_NEAR(std::get<double>(v.fBruto()), std::get<double>(c.Esperado.fBruto()), 1e-9);
        } else {
            // All other types are compared exactly with the == operator of Valor.
            EXPECT_TRUE(v == c.Esperado) << fMostrar(v) << " <> " << fMostrar(c.Esperado);
        }
    }
}

TEST_F(FuncoesJetTeste, ValComOLocaleBrasileiroDoProcesso) {
    // O Qt adota o locale do usuário; VAL lê o ponto como o Jet, nunca pela vírgula do pt_BR.
    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8")) GTEST_SKIP() << "locale pt_BR.UTF-8 não instalado";
    Valor v = fAvaliar("VAL('12.25')");
    Valor w = fAvaliar("VAL('-1.5e2')");
    // Restored before any assertion, so a failing ASSERT cannot leave pt_BR set for the tests that
    // follow.
    std::setlocale(LC_NUMERIC, antes.c_str());
    ASSERT_EQ(v.fTipo(), Valor::Tipo::Double);
    // With a comma-decimal locale, '12.25' must still read as 12.25, not as 1225 or 12.
    EXPECT_DOUBLE_EQ(std::get<double>(v.fBruto()), 12.25);
    EXPECT_DOUBLE_EQ(std::get<double>(w.fBruto()), -150.0);
}

TEST_F(FuncoesJetTeste, FuncaoNumaConsultaLinhaALinha) {
    // Null de uma linha não derruba as outras quando a função aceita Null.
    sqlite3_exec(db, "CREATE TABLE T (A TEXT); INSERT INTO T VALUES ('x'), (NULL), ('yz');", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // ORDER BY rowid fixes the row order so the expected vector can be compared position by
    // position.
    sqlite3_prepare_v2(db, "SELECT JETCONCAT(UCASE(A), '-', LEN(A)) FROM T ORDER BY rowid", -1, &st, nullptr);
    std::vector<std::string> r;
    while (sqlite3_step(st) == SQLITE_ROW) r.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // For the NULL row, UCASE and LEN both give Null and JETCONCAT treats each Null as empty,
    // leaving only "-".
    EXPECT_EQ(r, (std::vector<std::string>{"X-1", "-", "YZ-2"}));
}

// For each listed function, prepares a call with every arity from the minimum to the maximum, or
// up to minimum + 3 when the maximum is negative; only prepare runs, so this checks name and
// argument count, not results.
TEST_F(FuncoesJetTeste, TodaFuncaoQueOTradutorChamaEstaRegistrada) {
    for (const auto& f : fFuncoesJetSQLite()) {
        int max = f.AridadeMaxima < 0 ? f.AridadeMinima + 3 : f.AridadeMaxima;
        for (int n = f.AridadeMinima; n <= max; ++n) {
            std::string sql = std::string("SELECT ") + f.Nome + "(";
            // Every argument is the literal 1, e.g. a three-argument call is written "(1, 1, 1)".
            for (int k = 0; k < n; ++k) sql += k ? ", 1" : "1";
            sql += ")";
            sqlite3_stmt* st = nullptr;
            int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
            sqlite3_finalize(st);
        }
    }
}

TEST_F(FuncoesJetTeste, PrimeiroEUltimoDoGrupo) {
    sqlite3_exec(
        db, "CREATE TABLE T (G TEXT, V TEXT); INSERT INTO T VALUES ('a', 'x'), ('a', NULL), ('a', 'z'), ('b', 'w');",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // JETFIRST and JETLAST are used as aggregates over GROUP BY.
    sqlite3_prepare_v2(db, "SELECT G, JETFIRST(V), JETLAST(V) FROM T GROUP BY G ORDER BY G", -1, &st, nullptr);
    std::vector<std::string> r;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < 3; ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            // A Null column comes back as a null pointer and is recorded as "Null", so the vector
            // can hold every column.
            r.push_back(t ? reinterpret_cast<const char*>(t) : "Null");
        }
    sqlite3_finalize(st);
    // Group 'a' holds x, NULL, z in insertion order, giving first x and last z; group 'b' has one
    // row, so both are w.
    EXPECT_EQ(r, (std::vector<std::string>{"a", "x", "z", "b", "w", "w"}));
}
