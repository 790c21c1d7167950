// Moeda: conversões com arredondamento para o par, textos, aritmética exata e limites de 64 bits.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "apoio/ErroTeste.h"
#include "comum/Erro.h"
#include "comum/Decimal.h"
#include "comum/Formato.h"
#include "comum/Moeda.h"
#include "comum/Valor.h"

using namespace tavix;

namespace {

using teste::fNumeroErro;

// fProduto multiplies exactly and rounds only once, to Casas places, in the chosen mode. 0,099 ×
// 0,05 = 0,00495 gives 0 at two places, whereas rounding to four places first (0,0050) would then
// give 0,01. 0,5 × 25,33 = 12,665 splits by mode: 12,66 to the even digit, 12,67 away from zero.
TEST(MoedaProduto, ExatoEArredondadoUmaVez) {
    // Short local names keep the case table readable.
    const auto M = [](const char* t) { return Moeda::fDeTexto(t); };
    const auto L = Arredondamento::LongeDoZero, P = Arredondamento::Par;
    struct Caso {
        const char *A, *B;
        int Casas;
        Arredondamento Modo;
        const char* Esperado;
    } casos[] = {
        {"3,5", "25,33", 2, L, "88,66"},  // 88,655: metade para longe do zero
        {"3,5", "25,33", 2, P, "88,66"},  // 88,655: 6 é par
        {"0,5", "25,33", 2, P, "12,66"},  // 12,665: metade para o par
        {"0,5", "25,33", 2, L, "12,67"},
        {"0,099", "0,05", 2, L, "0"},                             // 0,00495 não sobe em dois arredondamentos
        {"6,5", "0,333", 3, L, "2,165"},                          // 2,1645
        {"-2", "1,005", 2, L, "-2,01"},                           // simétrico no negativo
        {"1234567,8901", "9876,5432", 4, L, "12193263099,9055"},  // 12193263099,90550232
    };
    for (const auto& c : casos)
        EXPECT_EQ(Moeda::fProduto(M(c.A), M(c.B), c.Casas, c.Modo), M(c.Esperado)) << c.A << " x " << c.B;
    // The maximum times 2 does not fit, so it throws.
    EXPECT_THROW(Moeda::fProduto(Moeda::fMaximo(), M("2"), 2, L), ErroTavix);
    // Moeda keeps four decimals (1,5 is stored as 15000), and five places throws.
    EXPECT_THROW(Moeda::fProduto(M("1"), M("1"), 5, L), ErroTavix);
}

}  // namespace

// Bruto is the value × 10000 as a 64-bit integer. 1.03125 gives 10312.5, and the tie goes to the
// even 10312; 1.09375 gives 10937.5, and the tie goes to 10938.
TEST(Moeda, DeDoubleArredondaMetadeParaOPar) {
    const std::pair<double, std::int64_t> casos[] = {
        // empates exatos em binário (x/32): metade para o par
        {1.03125, 10312},
        {1.09375, 10938},
        {-1.03125, -10312},
        {-1.09375, -10938},
        // 0,00015 em double fica um pouco abaixo do empate; o produto é feito com 64 bits de
        // mantissa, como o run time: vale o valor binário (0,00025 e 0,12345 ficam acima)
        {0.00015, 1},
        {0.00025, 3},
        {1.0, 10000},
        {2.5, 25000},
        {1.23456, 12346},
        {0.12345, 1235},
        {1234.56, 12345600},
        {-1234.56, -12345600},
        {0.1 + 0.2, 3000},
        {922337203685477.0, 9223372036854770000}};
    // The trace shows the double, since the raw integer alone does not identify the case.
    for (auto [d, bruto] : casos) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Moeda::fDeDouble(d).Bruto(), bruto);
    }
}

// Anything beyond ±922337203685477.5807, infinity and NaN must all raise Estouro.
TEST(Moeda, DeDoubleForaDoAlcanceEhEstouro) {
    for (double d : {1e15, -1e15, 922337203685477.6, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(fNumeroErro([&] { Moeda::fDeDouble(d); }), erros::Estouro);
    }
}

// A comma is the decimal mark, and so is one dot with no comma, while several dots are thousands.
// "R$" is skipped and parentheses mean negative. Digits past four places round half to even:
// 0,00005 gives 0, 0,00015 gives 2, and 0,000250001 is past the tie, giving 3.
TEST(Moeda, DeTexto) {
    const std::pair<const char*, std::int64_t> casos[] = {
        {"0", 0},
        {"1,5", 15000},
        {"1.5", 15000},  // um ponto sem vírgula: decimal (SQL, arquivos)
        {"1.234,56", 12345600},
        {"1.234.567", 12345670000},  // vários pontos: milhar
        {"-7,25", -72500},
        {"  12,3456  ", 123456},
        {"0,00005", 0},  // metade para o par
        {"0,00015", 2},
        {"0,000250001", 3},
        {"R$ 10,00", 100000},
        {"(5)", -50000},
        {"922337203685477,5807", std::numeric_limits<std::int64_t>::max()},
        {"-922337203685477,5808", std::numeric_limits<std::int64_t>::min()},
    };
    for (auto [t, bruto] : casos) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Moeda::fDeTexto(t).Bruto(), bruto);
    }
}

// Malformed text raises TipoIncompativel. One raw unit past either limit, or an exponent too
// large, raises Estouro.
TEST(Moeda, DeTextoInvalidoOuGrandeDemais) {
    const std::pair<const char*, long> casos[] = {{"", erros::TipoIncompativel},
                                                  {"abc", erros::TipoIncompativel},
                                                  {"1,2,3", erros::TipoIncompativel},
                                                  {"12a", erros::TipoIncompativel},
                                                  {"922337203685477,5808", erros::Estouro},
                                                  {"-922337203685477,5809", erros::Estouro},
                                                  {"1E20", erros::Estouro}};
    for (auto [t, numero] : casos) {
        SCOPED_TRACE(t);
        EXPECT_EQ(fNumeroErro([&] { Moeda::fDeTexto(t); }), numero);
    }
}

// fTexto uses a comma with no grouping and drops trailing zeros, while fTextoSQL is the same text
// with a dot.
TEST(Moeda, Textos) {
    const std::tuple<std::int64_t, const char*, const char*> casos[] = {
        {0, "0", "0"},
        {15000, "1,5", "1.5"},
        {12345600, "1234,56", "1234.56"},
        {-1, "-0,0001", "-0.0001"},
        {10000000, "1000", "1000"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477,5807", "922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477,5808", "-922337203685477.5808"}};
    for (auto [bruto, texto, sql] : casos) {
        SCOPED_TRACE(bruto);
        Moeda m = Moeda::fDeBruto(bruto);
        EXPECT_EQ(m.fTexto(), texto);
        EXPECT_EQ(m.fTextoSQL(), sql);
    }
}

TEST(Moeda, AritmeticaExata) {
    // 0,1 + 0,2 em moeda é exatamente 0,3 (em double não seria).
    EXPECT_EQ(Moeda::fDeTexto("0,1") + Moeda::fDeTexto("0,2"), Moeda::fDeTexto("0,3"));
    Moeda soma;
    // A thousand steps of raw 1 give exactly raw 1000, that is 0,1.
    for (int i = 0; i < 1000; ++i) soma += Moeda::fDeTexto("0,0001");
    EXPECT_EQ(soma, Moeda::fDeTexto("0,1"));
    EXPECT_EQ((Moeda::fDeInteiro(10) - Moeda::fDeTexto("0,01")).fTexto(), "9,99");
    EXPECT_EQ((-Moeda::fDeTexto("2,5")).fTexto(), "-2,5");
    // produto de moedas: 4 casas, metade para o par
    EXPECT_EQ((Moeda::fDeTexto("1,5") * Moeda::fDeTexto("2,5")).fTexto(), "3,75");
    // Moeda × Moeda rounds half to even at four places: 0,00005 goes to the even 0, and 0,00015
    // goes to 0,0002.
    EXPECT_EQ((Moeda::fDeTexto("0,0001") * Moeda::fDeTexto("0,5")).Bruto(), 0);  // 0,00005 -> 0
    EXPECT_EQ((Moeda::fDeTexto("0,0003") * Moeda::fDeTexto("0,5")).Bruto(), 2);  // 0,00015 -> 0,0002
    EXPECT_EQ((Moeda::fDeTexto("-0,0003") * Moeda::fDeTexto("0,5")).Bruto(), -2);
    // moeda × quantidade
    EXPECT_EQ((Moeda::fDeTexto("12,34") * 3.0).fTexto(), "37,02");
    EXPECT_EQ((Moeda::fDeTexto("0,0001") * 0.5).Bruto(), 0);
    EXPECT_EQ((Moeda::fDeTexto("0,0003") * 0.5).Bruto(), 2);
    EXPECT_EQ((Moeda::fDeTexto("10") / 3.0).fTexto(), "3,3333");
    EXPECT_EQ(fNumeroErro([] { Moeda::fDeInteiro(1) / 0.0; }), erros::DivisaoPorZero);
    EXPECT_LT(Moeda::fDeTexto("-0,0001"), Moeda());
    EXPECT_GT(Moeda::fDeTexto("1000000"), Moeda::fDeTexto("999999,9999"));
}

// At both limits an overflow throws. Negating the minimum overflows because its size is the
// maximum plus one raw unit.
TEST(Moeda, EstouroNosLimitesNaoDaVolta) {
    EXPECT_EQ(fNumeroErro([] { Moeda::fMaximo() + Moeda::fDeBruto(1); }), erros::Estouro);
    EXPECT_EQ(fNumeroErro([] { Moeda::fMinimo() - Moeda::fDeBruto(1); }), erros::Estouro);
    EXPECT_EQ(fNumeroErro([] { -Moeda::fMinimo(); }), erros::Estouro);
    EXPECT_EQ(fNumeroErro([] { Moeda::fMaximo() * Moeda::fDeInteiro(2); }), erros::Estouro);
    EXPECT_EQ(fNumeroErro([] { Moeda::fMaximo() * 2.0; }), erros::Estouro);
    EXPECT_EQ(fNumeroErro([] { Moeda::fDeInteiro(922337203685478); }), erros::Estouro);
    EXPECT_EQ(Moeda::fDeInteiro(922337203685477).fTexto(), "922337203685477");
    // Minimum + maximum = raw -1, because the range is one unit longer on the negative side.
    EXPECT_EQ((Moeda::fMaximo() - Moeda::fMaximo()).Bruto(), 0);
    EXPECT_EQ((Moeda::fMinimo() + Moeda::fMaximo()).Bruto(), -1);
    // produto grande que cabe: o intermediário de 128 bits não perde nada
    EXPECT_EQ((Moeda::fDeInteiro(3037000) * Moeda::fDeInteiro(3037000)).fTexto(), "9223369000000");
}

TEST(Moeda, ParaDouble) {
    EXPECT_DOUBLE_EQ(Moeda::fDeTexto("1234,5678").fParaDouble(), 1234.5678);
    EXPECT_DOUBLE_EQ(Moeda::fDeTexto("-0,0001").fParaDouble(), -0.0001);
}

// fDeTextoBR always reads "." as thousands, so "1.5" gives 15 where fDeTexto gives 1,5.
TEST(Moeda, DeTextoBRLeDeVoltaOQueFoiFormatado) {
    const std::pair<const char*, const char*> casos[] = {
        {"1.234", "1234"}, {"1.234,50", "1234,5"}, {"-0,01", "-0,01"}, {"R$ 1.000.000,00", "1000000"}, {"1.5", "15"}};
    for (auto [t, e] : casos) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Moeda::fDeTextoBR(t).fTexto(), e);
    }
    // Two decimal commas cannot be read.
    EXPECT_EQ(fNumeroErro([] { Moeda::fDeTextoBR("1,2,3"); }), erros::TipoIncompativel);
}

// O número arredondado como o Format o mostra é o mesmo que formatar e ler de volta, sem o texto.
TEST(MoedaFormatada, IgualAFormatarELerDeVolta) {
    // Most values sit on a half at the second, third or fourth decimal, and others test repeating
    // fractions and very large numbers.
    const double numeros[] = {3.5,      0.00005,   1.23455,         2.675,     1234567.25,         0.1 + 0.2,
                              1.00005,  99999.995, 123456789.98765, 0.0,       1.0 / 3.0,          1e14 + 0.5,
                              -2.00005, 12,        0.99995,         4.4444444, 922337203685.47755, 7.00000001};
    for (double v : numeros) {
        // fMoedaComoFormat(v, n) must equal formatting with n decimals and reading back, and
        // fArredondarComoFormat must do the same as a double.
        EXPECT_EQ(fMoedaComoFormat(v, 4), Moeda::fDeTextoBR(Format(v, "###,###,##0.0000"))) << v;
        EXPECT_EQ(fMoedaComoFormat(v, 2), Moeda::fDeTextoBR(Format(v, "##,##0.00"))) << v;
        EXPECT_EQ(fArredondarComoFormat(v, 3), Valor(Format(Valor(v), "0.000")).fDouble()) << v;
        const Moeda m = Moeda::fDeDouble(v);
        EXPECT_EQ(fMoedaComoFormat(m, 2), Moeda::fDeTextoBR(Format(Valor(m), "##,##0.00"))) << v;
        EXPECT_EQ(fMoedaComoFormat(m, 3), Moeda::fDeTextoBR(Format(Valor(m), "##,##0.000"))) << v;
    }
    // Halves go away from zero, as Format does: 2,0001 and not the even 2,0000.
    EXPECT_EQ(fMoedaComoFormat(2.00005, 4), Moeda::fDeTexto("2,0001"));
    // Rounding a Moeda gives the same result for either sign: ±1,005 gives ±1,01.
    EXPECT_EQ(fMoedaComoFormat(Moeda::fDeTexto("1,005"), 2), Moeda::fDeTexto("1,01"));
    EXPECT_EQ(fMoedaComoFormat(Moeda::fDeTexto("-1,005"), 2), Moeda::fDeTexto("-1,01"));
}
