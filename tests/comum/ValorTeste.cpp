// Valor: conversões do run time num sistema brasileiro, Null e os erros 94, 13 e 6.
#include <gtest/gtest.h>

#include <cmath>

#include "comum/Data.h"
#include "apoio/ErroTeste.h"
#include "comum/Erro.h"
#include "comum/Valor.h"

using namespace tavix;

namespace {

using teste::fNumeroErro;

}  // namespace

TEST(Valor, TextoComoCStr) {
    // Dates print the date alone for a whole serial and add the time when there is a fraction. A
    // serial below 1 with a fraction prints only the time. A negative serial such as -1.25 counts
    // the day back, while the fraction still gives 06:00:00.
    const std::pair<Valor, const char*> casos[] = {
        {Valor(), ""},
        {Valor(true), "Verdadeiro"},
        {Valor(false), "Falso"},
        {Valor(-42), "-42"},
        {Valor(1234.5), "1234,5"},
        {Valor(0.1 + 0.2), "0,3"},  // 15 algarismos significativos
        {Valor(1.0 / 3), "0,333333333333333"},
        {Valor(-2.0 / 3), "-0,666666666666667"},
        {Valor(123456789012345.0), "123456789012345"},
        {Valor(1e15), "1E+15"},
        {Valor(1234567890123456789.0), "1,23456789012346E+18"},
        {Valor(0.0001), "0,0001"},
        {Valor(0.00001), "1E-05"},
        {Valor(-0.0), "0"},
        {Valor(100.0), "100"},
        {Valor(Moeda::fDeTexto("1234,50")), "1234,5"},
        {Valor::fData(45351), "29/02/2024"},
        {Valor::fData(45351.25), "29/02/2024 06:00:00"},
        {Valor::fData(0.5), "12:00:00"},
        {Valor::fData(-1.25), "29/12/1899 06:00:00"},
        {Valor("ação"), "ação"},
    };
    for (const auto& [v, texto] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(v.fTexto(), texto);
    }
}

// fDouble reads Brazilian text: "." is the thousands separator, so "1.5" is 15, and "," is the
// decimal point. It also accepts surrounding spaces, a leading or trailing sign, parentheses for
// negatives, a currency prefix and exponents. It reads &H and &O literals, where &HFFFF is -1 as a
// 16-bit signed value, and boolean words in either language, with true as -1.
TEST(Valor, DoubleComoCDblBrasileiro) {
    const std::pair<const char*, double> casos[] = {
        {"1.234,56", 1234.56}, {"7,5", 7.5},      {"  -3  ", -3}, {"1.234", 1234},  // "." é milhar
        {"1.5", 15},           {"+2,5", 2.5},     {"2,5-", -2.5}, {"(4)", -4},     {"R$ 1.000,00", 1000},
        {"1E3", 1000},         {"1,5e-2", 0.015}, {"&H10", 16},   {"&HFFFF", -1},  {"&O17", 15},
        {"Verdadeiro", -1},    {"falso", 0},      {"True", -1},
    };
    for (auto [t, d] : casos) {
        SCOPED_TRACE(t);
        EXPECT_DOUBLE_EQ(Valor(t).fDouble(), d);
    }
    // The empty value converts to 0, true to -1, and a date to its serial unchanged.
    EXPECT_EQ(Valor().fDouble(), 0);
    EXPECT_EQ(Valor(true).fDouble(), -1);
    EXPECT_EQ(Valor::fData(45351.5).fDouble(), 45351.5);
    EXPECT_DOUBLE_EQ(Valor(Moeda::fDeTexto("0,0001")).fDouble(), 0.0001);
}

// Each case names the conversion to attempt and the error number fNumeroErro must report. Empty
// text and "1,2,3" are type mismatches, not zero. An impossible day like 31/02 is a mismatch,
// while a serial of 3e6 overflows the date range. Long is 32-bit, so 2147483648 and -2147483649
// overflow.
TEST(Valor, ErrosDeConversao) {
    const std::tuple<Valor, const char*, long> casos[] = {
        {Valor::fNull(), "texto", erros::UsoInvalidoNull},
        {Valor("abc"), "double", erros::TipoIncompativel},
        {Valor(""), "double", erros::TipoIncompativel},
        {Valor("1,2,3"), "double", erros::TipoIncompativel},
        {Valor("1e999"), "double", erros::Estouro},
        {Valor("abc"), "moeda", erros::TipoIncompativel},
        {Valor("abc"), "booleano", erros::TipoIncompativel},
        {Valor("31/02/2024"), "data", erros::TipoIncompativel},
        {Valor(3e6), "data", erros::Estouro},
        {Valor(2147483648.0), "long", erros::Estouro},
        {Valor(-2147483649LL), "long", erros::Estouro},
        {Valor(1e300), "moeda", erros::Estouro},
    };
    for (const auto& [v, conv, numero] : casos) {
        SCOPED_TRACE(conv);
        // The C string is copied into a std::string so that == below compares text, not pointers.
        std::string c = conv;
        long r = fNumeroErro([&] {
            if (c == "texto")
                v.fTexto();
            else if (c == "double")
                v.fDouble();
            else if (c == "moeda")
                v.fMoeda();
            else if (c == "booleano")
                v.fBooleano();
            else if (c == "data")
                v.fDataSerial();
            else
                v.fLong();
        });
        EXPECT_EQ(r, numero);
    }
    // Null dá 94 em todas as conversões
    Valor n = Valor::fNull();
    EXPECT_EQ(fNumeroErro([&] { n.fDouble(); }), erros::UsoInvalidoNull);
    EXPECT_EQ(fNumeroErro([&] { n.fLong(); }), erros::UsoInvalidoNull);
    EXPECT_EQ(fNumeroErro([&] { n.fMoeda(); }), erros::UsoInvalidoNull);
    EXPECT_EQ(fNumeroErro([&] { n.fBooleano(); }), erros::UsoInvalidoNull);
    EXPECT_EQ(fNumeroErro([&] { n.fDataSerial(); }), erros::UsoInvalidoNull);
    // fTextoOuVazio is the accessor here that turns Null into "" instead of raising.
    EXPECT_EQ(n.fTextoOuVazio(), "");
}

// fLong rounds half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text "1.234,5" is parsed
// first to 1234.5 and rounds to 1234. Moeda values follow the same rule, and both ends of the
// 32-bit range convert exactly.
TEST(Valor, LongArredondaParaOPar) {
    const std::pair<Valor, std::int64_t> casos[] = {{Valor(2.5), 2},
                                                    {Valor(3.5), 4},
                                                    {Valor(-2.5), -2},
                                                    {Valor(2.6), 3},
                                                    {Valor("1.234,5"), 1234},
                                                    {Valor(true), -1},
                                                    {Valor(Moeda::fDeTexto("2,5")), 2},
                                                    {Valor(Moeda::fDeTexto("3,5")), 4},
                                                    {Valor(2147483647), 2147483647},
                                                    {Valor(-2147483648.0), -2147483648LL}};
    for (const auto& [v, l] : casos) EXPECT_EQ(v.fLong(), l);
}

TEST(Valor, MoedaBooleanoEData) {
    // Moeda keeps four decimals, scaled by 10000 in Bruto. 1234,56789 rounds to 12345679. 0,00005
    // is 0.5 raw, a tie that goes to the even 0, and 1.03125 is 10312.5 raw, which goes to 10312.
    EXPECT_EQ(Valor("1.234,56789").fMoeda().Bruto(), 12345679);
    EXPECT_EQ(Valor("0,00005").fMoeda().Bruto(), 0);
    EXPECT_EQ(Valor(1.03125).fMoeda().Bruto(), 10312);  // empate exato: para o par
    EXPECT_EQ(Valor(7).fMoeda().fTexto(), "7");
    // Any nonzero number is true, 0.5 included. Text "0" is false, boolean words are read
    // regardless of case, and the empty value is false.
    EXPECT_TRUE(Valor(-1).fBooleano());
    EXPECT_TRUE(Valor(0.5).fBooleano());
    EXPECT_FALSE(Valor(0).fBooleano());
    EXPECT_FALSE(Valor("0").fBooleano());
    EXPECT_TRUE(Valor("VERDADEIRO").fBooleano());
    EXPECT_FALSE(Valor("False").fBooleano());
    EXPECT_FALSE(Valor().fBooleano());
    // Date text becomes its serial, with the time as a fraction (12:00:00 adds 0.5). Numbers and
    // numeric text pass through as serials.
    EXPECT_EQ(Valor("29/02/2024").fDataSerial(), 45351);
    EXPECT_EQ(Valor("29/02/2024 12:00:00").fDataSerial(), 45351.5);
    EXPECT_EQ(Valor(45351).fDataSerial(), 45351);
    EXPECT_EQ(Valor("45351,5").fDataSerial(), 45351.5);
}

// The empty value and booleans count as numeric, as does text that parses after trimming spaces.
// Null, empty text, trailing letters and date values do not.
TEST(Valor, Numerico) {
    EXPECT_TRUE(Valor().fNumerico());
    EXPECT_FALSE(Valor::fNull().fNumerico());
    EXPECT_TRUE(Valor(true).fNumerico());
    EXPECT_TRUE(Valor("1.234,5").fNumerico());
    EXPECT_TRUE(Valor(" 12 ").fNumerico());
    EXPECT_FALSE(Valor("12a").fNumerico());
    EXPECT_FALSE(Valor("").fNumerico());
    EXPECT_FALSE(Valor::fData(1).fNumerico());
}

// Arithmetic with Null gives Null, even "a" + Null. Concatenation treats a single Null as empty
// text, and only Null & Null stays Null. fSomar joins two texts but adds numeric text to a number,
// so "1,5" + 1 is 2,5. Moeda sums exactly, so 0,1 + 0,2 equals 0,3. A date plus a number stays a
// date, while a date minus a date is a plain double.
TEST(Valor, PropagacaoDeNullEOperacoes) {
    Valor n = Valor::fNull();
    EXPECT_TRUE(fSomar(n, 1).IsNull());
    EXPECT_TRUE(fSomar("a", n).IsNull());
    EXPECT_TRUE(fMultiplicar(2.5, n).IsNull());
    EXPECT_TRUE(fDividir(n, 2).IsNull());
    EXPECT_EQ(fConcatenar(n, "x"), Valor("x"));
    EXPECT_EQ(fConcatenar(5, " un"), Valor("5 un"));
    EXPECT_TRUE(fConcatenar(n, n).IsNull());
    EXPECT_EQ(fSomar("a", "b"), Valor("ab"));
    EXPECT_EQ(fSomar(2, 3), Valor(5));
    EXPECT_EQ(fSomar(2, 0.5), Valor(2.5));
    EXPECT_EQ(fSomar("1,5", 1), Valor(2.5));
    EXPECT_EQ(fSomar(Moeda::fDeTexto("0,1"), Moeda::fDeTexto("0,2")), Valor(Moeda::fDeTexto("0,3")));
    EXPECT_EQ(fSomar(Valor::fData(45351), 1), Valor::fData(45352));
    EXPECT_EQ(fSubtrair(Valor::fData(45352), Valor::fData(45351)), Valor(1.0));
    EXPECT_EQ(fDividir(1, 4), Valor(0.25));
    EXPECT_EQ(fNz(n, 0), Valor(0));
    EXPECT_EQ(fNz(7, 0), Valor(7));
    // Division by zero and a 64-bit integer sum that overflows raise errors instead of giving
    // infinity or wrapping.
    EXPECT_EQ(fNumeroErro([] { fDividir(1, 0); }), erros::DivisaoPorZero);
    EXPECT_EQ(fNumeroErro([] { fSomar(Valor(INT64_MAX), 1); }), erros::Estouro);
}

// Equality compares the type as well as the content: empty differs from Null, integer 1 from
// double 1.0, and text "1" from number 1.
TEST(Valor, IgualdadeEstrita) {
    EXPECT_EQ(Valor(), Valor());
    EXPECT_EQ(Valor::fNull(), Valor::fNull());
    EXPECT_NE(Valor(), Valor::fNull());
    EXPECT_NE(Valor(1), Valor(1.0));
    EXPECT_NE(Valor("1"), Valor(1));
}

// Val ignores locale: "." is the decimal point and "," stops the scan, so "1,5" gives 1. Spaces
// and tabs are skipped, so " 1 2 3" is 123. Reading stops at the first invalid character, and text
// with no leading number, or "--1", gives 0.
TEST(Valor, ValStrRoundEIsDate) {
    const std::pair<const char*, double> vals[] = {{"1.5", 1.5},      {"1,5", 1},   {" 1 2 3", 123}, {"12abc", 12},
                                                   {"-3.25e2", -325}, {"&H1F", 31}, {"&HFFFF", -1},  {"abc", 0},
                                                   {"", 0},           {".5", 0.5},  {"1e", 1},       {"--1", 0},
                                                   {"\t7", 7}};
    for (auto [t, v] : vals) {
        SCOPED_TRACE(t);
        EXPECT_DOUBLE_EQ(Val(t), v);
    }
    // Str reserves a leading space for the sign of non-negative numbers and writes "." for
    // decimals. fTextoSQL writes "." with no sign space.
    EXPECT_EQ(Str(1.5), " 1.5");
    EXPECT_EQ(Str(-2), "-2");
    EXPECT_EQ(Str(0), " 0");
    EXPECT_EQ(fTextoSQL(1234.56), "1234.56");
    EXPECT_EQ(fTextoSQL(-0.1), "-0.1");
    // Round is half to even at the requested place: 0.125 gives 0.12, while 0.135 gives 0.14.
    // 2.675 must give 2.68 even though its binary double lies just below 2.675.
    const std::tuple<double, int, double> rounds[] = {
        {2.5, 0, 2},      {3.5, 0, 4},      {-2.5, 0, -2},           {0.125, 2, 0.12},
        {0.135, 2, 0.14}, {2.675, 2, 2.68}, {1234.5678, 2, 1234.57}, {-0.4, 0, 0}};
    for (auto [x, n, r] : rounds) {
        SCOPED_TRACE(x);
        EXPECT_DOUBLE_EQ(Round(x, n), r);
    }
    // Int floors toward minus infinity, while Fix truncates toward zero.
    EXPECT_EQ(Int(-1.5), -2);
    EXPECT_EQ(Fix(-1.5), -1);
    // Valid date text and date-typed values are dates. 29/02/2023 is not a leap day, and a plain
    // number is not a date even when it would be a valid serial.
    EXPECT_TRUE(fEhData(Valor("29/02/2024")));
    EXPECT_TRUE(fEhData(Valor::fData(1)));
    EXPECT_FALSE(fEhData(Valor("29/02/2023")));
    EXPECT_FALSE(fEhData(Valor(45000)));
    EXPECT_FALSE(fEhData(Valor::fNull()));
}

// Ordering puts Null first, then empty, then numbers, then text. Mixed numeric types compare by
// value: 2 is below Moeda 2,0001, a date equals its serial, and true equals -1. Large 64-bit
// integers compare exactly. Text compares binary, so lowercase sorts above uppercase, unless the
// third argument asks for case-insensitive comparison, which also folds accented letters.
TEST(Valor, Comparacao) {
    EXPECT_EQ(fCompararValores(Valor::fNull(), Valor()), -1);
    EXPECT_EQ(fCompararValores(Valor(), Valor(-5)), -1);
    EXPECT_EQ(fCompararValores(Valor(-5), Valor("a")), -1);
    EXPECT_EQ(fCompararValores(Valor(2), Valor(1.5)), 1);
    EXPECT_EQ(fCompararValores(Valor(2), Valor(Moeda::fDeTexto("2,0001"))), -1);
    EXPECT_EQ(fCompararValores(Valor(INT64_MAX), Valor(INT64_MAX - 1)), 1);  // double não distinguiria
    EXPECT_EQ(fCompararValores(Valor::fData(45351), Valor(45351)), 0);
    EXPECT_EQ(fCompararValores(Valor(true), Valor(-1)), 0);
    EXPECT_EQ(fCompararValores(Valor("abc"), Valor("ABC")), 1);
    EXPECT_EQ(fCompararValores(Valor("ação"), Valor("AÇÃO"), true), 0);
    EXPECT_EQ(fCompararValores(Valor::fNull(), Valor::fNull()), 0);
}
