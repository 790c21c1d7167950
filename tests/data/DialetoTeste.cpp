// Os construtores de trechos de SQL nas duas grafias, lado a lado.
#include <gtest/gtest.h>

#include <functional>

#include "comum/Data.h"
#include "data/Camada_BaseDados.h"

namespace tavix {
namespace {

// One row of the parameterized test: a label used only in failure messages, a builder run against
// the layer, and the exact expected text for each dialect.
struct CasoDialeto {
    const char* Nome;
    // Takes the layer by const reference, so the same lambda runs twice with only TipoBancoDados
    // changed between calls.
    std::function<std::string(const Camada_BaseDados&)> Construir;
    // Expected with TipoBancoDados 0, e.g. Con_IsNull("Preco") gives " ISNULL(Preco) " and with
    // negation " NOT  ISNULL(Preco) " (two spaces); Con_Money returns the bare column with no
    // padding; an empty string means the builder produces nothing for that input.
    std::string Access;
    // Expected with TipoBancoDados 1, e.g. Con_IsNull gives " Preco IS  NULL ", Con_Trim nests
    // LTrim(RTrim(...)), and Con_CaracterEspecial turns each * into % and each ? into _, so
    // "A*B?C*" becomes "A%B_C%".
    std::string SQLServer;
};

// Uma linha por construtor (e pelos casos de borda): Access e SQL Server lado a lado.
const std::vector<CasoDialeto>& fCasos() {
    // Kept in a function-local static so INSTANTIATE_TEST_SUITE_P can call fCasos().size() during
    // static initialization without relying on the order in which globals are built. Quoting rows:
    // Con_Texto doubles every apostrophe in both dialects, so "X' OR '1'='1" stays one literal,
    // while Con_InStr drops apostrophes from the search text ("d'x" becomes 'dx'). Date codes:
    // Con_DateAdd and Con_DateDiff accept 0, 1 and 2 (day, month, year, written 'D'/'M'/'YYYY' or
    // DAY/MONTH/YEAR); 3, 9 and -1 give an empty string in both dialects.
    static const std::vector<CasoDialeto> casos = {
        {"Idioma", [](auto& b) { return b.Con_Idioma(); }, "", " SET LANGUAGE 'English' "},
        {"Now", [](auto& b) { return b.Con_Now(); }, " NOW() ", " GETDATE() "},
        {"Texto O'Brien", [](auto& b) { return b.Con_Texto("O'Brien"); }, " 'O''Brien' ", " 'O''Brien' "},
        {"Texto injeção", [](auto& b) { return b.Con_Texto("X' OR '1'='1"); }, " 'X'' OR ''1''=''1' ",
         " 'X'' OR ''1''=''1' "},
        {"IsDate", [](auto& b) { return b.Con_IsDate("DIA"); }, " ISDATE(DIA) ", " ISDATE(DIA) "},
        {"Money", [](auto& b) { return b.Con_Money("PRECO"); }, "PRECO", " CONVERT(MONEY,PRECO) "},
        {"Str", [](auto& b) { return b.Con_Str("NUM"); }, " NUM ", " Str(NUM) "},
        {"Ucase", [](auto& b) { return b.Con_Ucase("NOME"); }, " UCASE(NOME) ", " UPPER(NOME) "},
        {"Trim", [](auto& b) { return b.Con_Trim("NOME"); }, " Trim(NOME) ", " LTrim(RTrim(NOME)) "},
        {"Not", [](auto& b) { return b.Con_Not("ATIVO"); }, " NOT ATIVO ", " ~ ATIVO "},
        {"Inteiro", [](auto& b) { return b.Con_Inteiro("QT"); }, " Int(QT) ", " CONVERT(INT,(QT), 1) "},
        {"ASC", [](auto& b) { return b.Con_ASC("L"); }, " ASC(L) ", " ASCII(L) "},
        {"Val", [](auto& b) { return b.Con_Val("COD"); }, " VAL(COD) ",
         " CONVERT(INT, LEFT(COD,PATINDEX('%[^0-9]%',COD+' ')-1)) "},
        {"CaracterEspecial", [](auto& b) { return b.Con_CaracterEspecial("A*B?C*"); }, "A*B?C*", "A%B_C%"},
        {"Mid", [](auto& b) { return b.Con_Mid("NOME", "2", "3"); }, " MID(NOME,2,3) ", " SUBSTRING(NOME,2,3) "},
        {"Boolean verdadeiro", [](auto& b) { return b.Con_Boolean(true); }, " TRUE ", " 1 "},
        {"Boolean falso", [](auto& b) { return b.Con_Boolean(false); }, " FALSE ", " 0 "},
        {"IsNumeric", [](auto& b) { return b.Con_IsNumeric("X", true); }, " ISNUMERIC(X) = TRUE", " ISNUMERIC(X) = 1"},
        {"IsNumeric falso", [](auto& b) { return b.Con_IsNumeric("X", false); }, " ISNUMERIC(X) = FALSE",
         " ISNUMERIC(X) = 0"},
        {"IsNull", [](auto& b) { return b.Con_IsNull("Preco"); }, " ISNULL(Preco) ", " Preco IS  NULL "},
        {"IsNull negado", [](auto& b) { return b.Con_IsNull("Preco", true); }, " NOT  ISNULL(Preco) ",
         " Preco IS  NOT  NULL "},
        {"IIf", [](auto& b) { return b.Con_IIf("A>1", "1", "2"); }, " IIF(A>1,1,2) ",
         " (CASE WHEN A>1 THEN 1 ELSE 2 END) "},
        {"IIf aberto", [](auto& b) { return b.Con_IIf("A>1", "1", "2", true); }, " IIF(A>1,1,2",
         " (CASE WHEN A>1 THEN 1 ELSE 2"},
        {"InStr", [](auto& b) { return b.Con_InStr("NOME", "d'x"); }, " INSTR(NOME,'dx') ", " CHARINDEX('dx',NOME) "},
        {"InStr com início", [](auto& b) { return b.Con_InStr("NOME", "a", 3); }, " INSTR(3,NOME,'a') ",
         " CHARINDEX('a',NOME,3) "},
        {"FormatZero", [](auto& b) { return b.Con_FormatZero("5", 3); }, " FORMAT(5,'000') ",
         " SUBSTRING(CONVERT(VARCHAR,'1000' + 5),2,3) "},
        {"FormatCasasDecimais", [](auto& b) { return b.Con_FormatCasasDecimais("V", 2); }, " FORMAT(V,'0.00') ",
         " CAST (V AS NUMERIC(12,2) ) "},
        {"DateAdd dia", [](auto& b) { return b.Con_DateAdd(0, "1", "DIA"); }, " DATEADD('D',1,DIA) ",
         " DATEADD(DAY,1,DIA) "},
        {"DateAdd mês", [](auto& b) { return b.Con_DateAdd(1, "1", "DIA"); }, " DATEADD('M',1,DIA) ",
         " DATEADD(MONTH,1,DIA) "},
        {"DateAdd ano", [](auto& b) { return b.Con_DateAdd(2, "1", "DIA"); }, " DATEADD('YYYY',1,DIA) ",
         " DATEADD(YEAR,1,DIA) "},
        {"DateAdd código 3", [](auto& b) { return b.Con_DateAdd(3, "1", "DIA"); }, "", ""},
        {"DateAdd código -1", [](auto& b) { return b.Con_DateAdd(-1, "1", "DIA"); }, "", ""},
        {"DateDiff dia", [](auto& b) { return b.Con_DateDiff(0, "A", "B"); }, " DATEDIFF('D',A,B) ",
         " DATEDIFF(DAY,A,B) "},
        {"DateDiff mês", [](auto& b) { return b.Con_DateDiff(1, "A", "B"); }, " DATEDIFF('M',A,B) ",
         " DATEDIFF(MONTH,A,B) "},
        {"DateDiff ano", [](auto& b) { return b.Con_DateDiff(2, "A", "B"); }, " DATEDIFF('YYYY',A,B) ",
         " DATEDIFF(YEAR,A,B) "},
        {"DateDiff código 9", [](auto& b) { return b.Con_DateDiff(9, "A", "B"); }, "", ""},
        {"Valor milhar", [](auto& b) { return b.Con_Valor(Valor("1.234,56")); }, "1234.56", "(1234.56)"},
        {"Valor divisão", [](auto& b) { return b.Con_Valor(Valor("1.234,56"), true); }, "1234.56", "('1234.56')"},
        {"Valor vírgula", [](auto& b) { return b.Con_Valor(Valor("7,5")); }, "7.5", "(7.5)"},
        {"Valor ponto", [](auto& b) { return b.Con_Valor(Valor("7.5")); }, "7.5", "(7.5)"},
        {"TextoEmValor moeda", [](auto& b) { return b.Con_FormatTextoEmValor("V", true, 2); },
         " FORMAT(V/100,'CURRENCY') ",
         " 'R$' +  REPLACE(CAST( CAST(REPLACE(V, '.', '') AS MONEY)/100 AS NUMERIC(10, 2)), '.', ',') "},
        {"TextoEmValor padrão", [](auto& b) { return b.Con_FormatTextoEmValor("V", false, 0); },
         " FORMAT(V,'STANDARD') ", " REPLACE(CAST( CAST(REPLACE(V, '.', '') AS MONEY) AS NUMERIC(10, 2)), '.', ',') "},
        {"DataHora completo",
         [](auto& b) { return b.Con_DataHora(Valor::fData(fSerialData(2024, 12, 25, 14, 5, 9)), true, true, true); },
         " CDBL(CVDATE('25/12/2024 14:05:09')) ", " '20241225 14:05:09' "},
        {"DataHora texto fim do dia", [](auto& b) { return b.Con_DataHora(Valor("31/01/2024 23:59:59"), true); },
         " CDBL(CVDATE('31/01/2024 23:59:59')) ", " '20240131 23:59:59' "},
        {"DataHora sem hora", [](auto& b) { return b.Con_DataHora(Valor("5/3/2024"), false); },
         " CDBL(CVDATE('05/03/2024')) ", " '20240305' "},
        {"DataHora sem formatação", [](auto& b) { return b.Con_DataHora(Valor("5/3/2024"), false, false); },
         " CDBL(CVDATE('5/3/2024')) ", " '20240305' "},
        {"DataHora sem apóstrofo", [](auto& b) { return b.Con_DataHora(Valor("DIA"), false, true, false); },
         " CDBL(CVDATE(DIA)) ", " DIA "},
        {"DataHora só hora",
         [](auto& b) { return b.Con_DataHora(Valor("25/12/2024 14:05:09"), true, true, true, true); },
         " CDBL(CVDATE('14:05:09')) ", " '14:05:09' "},
        {"DataHora só hora sem hora = texto",
         [](auto& b) { return b.Con_DataHora(Valor("25/12/2024"), false, true, true, true); },
         " CDBL(CVDATE('25/12/2024')) ", " '25/12/2024' "},
        {"DataHora não data: apóstrofo não fecha o literal",
         [](auto& b) { return b.Con_DataHora(Valor("1') OR (1=1"), false); }, " CDBL(CVDATE('1'') OR (1=1')) ",
         " '1'') OR (1=1' "},
        {"Data texto", [](auto& b) { return b.Con_Data("25/12/2024"); }, "DateValue(CDBL(CVDATE('25/12/2024')))",
         "CAST('20241225' AS DATE)"},
        {"Data coluna com apelido", [](auto& b) { return b.Con_Data("TABELA_MOV.DIA", "D"); },
         "DateValue(TABELA_MOV.DIA) AS D", "CAST(TABELA_MOV.DIA AS DATE) AS D"},
        {"Format 0", [](auto& b) { return b.Con_Format("D", 0); }, " FORMAT(D,'DD') ", " DATEPART(DAY,D) "},
        {"Format 7", [](auto& b) { return b.Con_Format("D", 7); }, " FORMAT(D,'MMMM/YYYY') ",
         " CONVERT(VARCHAR,DATENAME(MONTH,D) + '/' + DATENAME(YEAR,D)) "},
        {"Format 11", [](auto& b) { return b.Con_Format("D", 11); },
         " FORMAT(D,'YYYY/') & CHOOSE(FORMAT(D,'M'),1,1,2,2,3,3,4,4,5,5,6,6) ",
         " CONVERT(VARCHAR,DATEPART(YEAR,D)) + '/' + CONVERT(VARCHAR,(CASE CONVERT(VARCHAR,DATEPART(MONTH,D)) "
         "WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 3 WHEN 7 THEN 4 "
         "WHEN 8 THEN 4 WHEN 9 THEN 5 WHEN 10 THEN 5 WHEN 11 THEN 6 WHEN 12 THEN 6 END)) "},
        {"Format 13", [](auto& b) { return b.Con_Format("D", 13); },
         " FORMAT(D,'YYYY/') & IIF(FORMAT(D,'Q') <= 2, 1, 2) ",
         " CONVERT(VARCHAR,DATEPART(YEAR,D)) + '/' + CONVERT(VARCHAR,(CASE WHEN "
         "CONVERT(VARCHAR,DATEPART(QUARTER,D)) <= 2 THEN '1' ELSE '2' END)) "},
        {"Format 18", [](auto& b) { return b.Con_Format("D", 18); }, " FORMAT(D,'DD/MM/YYYY HH:MM:SS') ",
         " CONVERT(VARCHAR,D, 103) + ' ' + CONVERT(VARCHAR,D, 08) "},
        {"Format 22", [](auto& b) { return b.Con_Format("D", 22); }, " FORMAT(D,'0') ", " CONVERT(INT,D) "},
        {"Format 26", [](auto& b) { return b.Con_Format("D", 26); }, " IIF(FORMAT(D,'Q') <= 2, 1, 2) ",
         " CONVERT(VARCHAR,(CASE WHEN CONVERT(VARCHAR,DATEPART(QUARTER,D)) <= 2 THEN '1' ELSE '2' END)) "},
        {"Format 27", [](auto& b) { return b.Con_Format("D", 27); }, " CHOOSE(FORMAT(D,'M'),1,1,2,2,3,3,4,4,5,5,6,6) ",
         " CONVERT(VARCHAR,(CASE CONVERT(VARCHAR,DATEPART(MONTH,D)) WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 "
         "WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 3 WHEN 7 THEN 4 WHEN 8 THEN 4 WHEN 9 THEN 5 WHEN 10 THEN 5 "
         "WHEN 11 THEN 6 WHEN 12 THEN 6 END)) "},
        {"Format 28 fora", [](auto& b) { return b.Con_Format("D", 28); }, "", ""},
        {"Format -1 fora", [](auto& b) { return b.Con_Format("D", -1); }, "", ""},
        // Um argumento que traz "{0}" não é expandido de novo.
        {"Argumento com marcador", [](auto& b) { return b.Con_Ucase("{0}{1}"); }, " UCASE({0}{1}) ", " UPPER({0}{1}) "},
    };
    // More worked rows above: Con_Valor(Valor("1.234,56")) drops the thousands dot and turns the
    // comma into a dot, giving 1234.56, which SQL Server wraps in parentheses and, with the second
    // argument true, also in quotes. Con_DataHora writes 25/12/2024 14:05:09 as '20241225
    // 14:05:09' for SQL Server and pads "5/3/2024" to '05/03/2024' for Access unless formatting is
    // off. Con_Format code 11 maps months 1–2 to 1 up to 11–12 to 6, and code 13 gives 1 for
    // quarters up to 2, else 2.
    return casos;
}

// The parameter is an index into fCasos(), so instances are numbered; the row's Nome only appears
// in failure output.
class Dialeto : public ::testing::TestWithParam<size_t> {};

TEST_P(Dialeto, AsDuasGrafias) {
    const CasoDialeto& c = fCasos()[GetParam()];
    // The layer is built without opening any base, and only TipoBancoDados changes between the two
    // calls, so each builder's output is expected to depend on that field alone.
    Camada_BaseDados b;
    b.TipoBancoDados = 0;
    // Streaming the row name and dialect tells which row and which spelling failed, since the
    // instance name is just a number.
    EXPECT_EQ(c.Construir(b), c.Access) << c.Nome << " (Access)";
    b.TipoBancoDados = 1;
    EXPECT_EQ(c.Construir(b), c.SQLServer) << c.Nome << " (SQL Server)";
}

// Range is half-open, so it yields exactly one instance per row; adding a row to fCasos adds an
// instance with no other change.
INSTANTIATE_TEST_SUITE_P(Construtores, Dialeto, ::testing::Range<size_t>(0, fCasos().size()));

// Os 28 códigos de Con_Format: a expressão aparece inteira no trecho e o trecho começa e termina com espaço.
TEST(DialetoFormat, TodosOsCodigosTemAsDuasGrafias) {
    Camada_BaseDados b;
    // 0 and 1 are the two values the parameterized test uses for Access and SQL Server.
    for (int tipo : {0, 1}) {
        b.TipoBancoDados = tipo;
        // Codes 0 to 27 inclusive; the rows "Format 28 fora" and "Format -1 fora" check that the
        // codes just outside this range give an empty string.
        for (long codigo = 0; codigo <= 27; ++codigo) {
            // "EXPR" is a marker that the next checks look for in the output.
            std::string t = b.Con_Format("EXPR", codigo);
            // ASSERT stops this test on an empty result, since front() and back() on an empty
            // string would be undefined.
            ASSERT_FALSE(t.empty()) << codigo;
            EXPECT_NE(t.find("EXPR"), std::string::npos) << codigo;
            EXPECT_EQ(t.front(), ' ') << codigo;
            EXPECT_EQ(t.back(), ' ') << codigo;
        }
    }
}

}  // namespace
}  // namespace tavix
