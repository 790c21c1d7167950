// Format com as convenções brasileiras: cada padrão usado pelo sistema, arredondamento e datas.
#include <gtest/gtest.h>

#include "comum/Data.h"
#include "comum/Formato.h"

using namespace tavix;

namespace {

struct CasoNum {
    double valor;
    const char* padrao;
    const char* esperado;
};

}  // namespace

// Output uses "." for thousands and "," for decimals, while patterns use "," and "." the other way
// round. Rounding is half away from zero on the decimal value, so 2.675 gives 2,68. Integer digits
// never get cut to the pattern's width. "0" forces a digit while "#" may vanish, so 0.5 with
// "#.00" gives ",50". Sections split by ";" handle positive, negative and zero values, and named
// formats ignore case.
TEST(Formato, PadroesNumericos) {
    const CasoNum casos[] = {
        {1234567.891, "###,###,##0.000", "1.234.567,891"},
        {0, "###,###,##0.000", "0,000"},
        {0.5, "###,###,##0.000", "0,500"},
        {-1234.5, "###,###,##0.000", "-1.234,500"},
        {1234567890.1234, "###,###,##0.000", "1.234.567.890,123"},  // além dos dígitos do padrão
        {1234.56785, "###,###,##0.0000", "1.234,5679"},
        {12.5, "###,###,##0.0000", "12,5000"},
        {1234567, "###,###,##0", "1.234.567"},
        {0, "###,###,##0", "0"},
        {999.5, "###,###,##0", "1.000"},
        {-0.4, "###,###,##0", "-0"},
        {1234.5, "##,##0.00", "1.234,50"},
        {-1234.5, "##,##0.00", "-1.234,50"},
        {0.005, "##,##0.00", "0,01"},
        {123456789.123, "##,##0.00", "123.456.789,12"},
        {1234.5678, "##,##0.000", "1.234,568"},
        {1234567.5, "#,###,##0.00", "1.234.567,50"},
        {2.675, "0.00", "2,68"},  // arredonda no decimal, não no binário
        {1.005, "0.00", "1,01"},
        {-2.675, "0.00", "-2,68"},  // metade para longe do zero
        {0.125, "0.00", "0,13"},
        {2.5, "0.00", "2,50"},
        {1234.5, "0.00", "1234,50"},  // sem "," no padrão: sem milhar
        {-0.001, "0.00", "-0,00"},    // o sinal vem do valor, como no run time
        {0, "0.00", "0,00"},
        {1.0005, "0.000", "1,001"},
        {0.0000005, "0.000000", "0,000001"},
        {3.14159265, "0.000000", "3,141593"},
        {1, "##,#00", "01"},
        {0, "##,#00", "00"},
        {12, "##,#00", "12"},
        {12345, "##,#00", "12.345"},
        {1234, "###0", "1234"},
        {0, "###0", "0"},
        {1234567, "##,###,##0", "1.234.567"},
        {5, "##,###,000", "005"},
        {1234, "##,###,000", "1.234"},
        {123456.789, "00000000000000.00", "00000000123456,79"},
        {-5.5, "00000000000000.00", "-00000000000005,50"},
        {7, "000", "007"},
        {12345, "000", "12345"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1e15, "#,##0.00", "1.000.000.000.000.000,00"},
        {123456789012345678.0, "0", "123456789012345680"},  // maior representação curta do double
        {0.5, "0%", "50%"},
        {0.5, "#.00", ",50"},
        {10, "#.##", "10,"},
        {1.5, "0.0#", "1,5"},
        {1234567, ",##0", "1.234.567"},
        {1234567, "#,##0,", "1.235"},  // "," no fim da parte inteira divide por mil
        {-1234567, "0,.0", "-1234,6"},
        {1.567, "0.0#", "1,57"},
        {5, "0;(0)", "5"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);\"zero\"", "zero"},
        {1234.5, "Standard", "1.234,50"},
        {-1234.5, "STANDARD", "-1.234,50"},
        {0, "standard", "0,00"},
        {1234.5, "Currency", "R$ 1.234,50"},
        {-1234.5, "currency", "-R$ 1.234,50"},
        {1234.5, "Fixed", "1234,50"},
        {0.256, "Percent", "25,60%"},
        {12345, "Scientific", "1,23E+04"},
        {0.000123, "Scientific", "1,23E-04"},
        {9.999, "0.00E+00", "1,00E+01"},
    };
    // The value and pattern go into the trace because the output alone does not identify the case.
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " " << c.padrao);
        EXPECT_EQ(Format(c.valor, c.padrao), c.esperado);
    }
}

// Moeda is formatted from its exact four decimals, so 922337203685477,5807, beyond double
// precision, keeps every digit. Halves go away from zero: 2,665 gives 2,67 and -0,005 gives -0,01.
TEST(Formato, MoedaSemPassarPorDouble) {
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"922337203685477,5807", "#,##0.0000", "922.337.203.685.477,5807"},
        {"922337203685477,5807", "#,##0.00", "922.337.203.685.477,58"},
        {"-922337203685477,5808", "0.000", "-922337203685477,581"},
        {"2,675", "0.00", "2,68"},
        {"2,665", "0.00", "2,67"},  // Format não arredonda para o par
        {"-0,005", "##,##0.00", "-0,01"},
        {"1234,5", "Currency", "R$ 1.234,50"},
        {"0,0049", "0.00", "0,00"},
    };
    for (auto [m, p, e] : casos) {
        SCOPED_TRACE(testing::Message() << m << " " << p);
        EXPECT_EQ(Format(Moeda::fDeTexto(m), p), e);
    }
}

TEST(Formato, ValoresNaoNumericos) {
    // Null gives an empty text under any pattern, while the empty Valor() formats as 0.
    EXPECT_EQ(Format(Valor::fNull(), "##,##0.00"), "");
    EXPECT_EQ(Format(Valor::fNull(), "DD/MM/YYYY"), "");
    EXPECT_EQ(Format(Valor(), "0.00"), "0,00");
    EXPECT_EQ(Format(Valor(5), "000"), "005");
    // True is -1 as a number.
    EXPECT_EQ(Format(Valor(true), "0"), "-1");
    // Text is read as a Brazilian number first. Text that is not a number comes back as it was,
    // and text that reads as a date is formatted as a date.
    EXPECT_EQ(Format(Valor("1.234,5"), "0.00"), "1234,50");
    EXPECT_EQ(Format(Valor("abc"), "0.00"), "abc");
    EXPECT_EQ(Format(Valor("29/02/2024"), "YYYY/MM/DD"), "2024/02/29");
    // An empty pattern gives the shortest form, still with a decimal comma.
    EXPECT_EQ(Format(Valor(1234.5), ""), "1234,5");
    // Yes/No and True/False print Portuguese words.
    EXPECT_EQ(Format(Valor(true), "Yes/No"), "Sim");
    EXPECT_EQ(Format(Valor(0), "True/False"), "Falso");
}

// "m" right after "h" means minutes, so "HH:MM:SS" gives the time while "MM/DD" gives the month.
// "W" is the weekday, with Tuesday as 3. "y" is the day of the year, 31 + 29 + 5 = 65. "0" prints
// the day number 45356.
TEST(Formato, PadroesDeData) {
    // 05/03/2024 (terça-feira) 07:08:09
    const double d = fSerialData(2024, 3, 5, 7, 8, 9);
    const std::pair<const char*, const char*> casos[] = {
        {"DD/MM/YYYY", "05/03/2024"},
        {"dd-mm-yyyy", "05-03-2024"},
        {"yyyy/mm/dd hh:mm:ss", "2024/03/05 07:08:09"},
        {"YYYY/MM/DD", "2024/03/05"},
        {"HH:MM:SS", "07:08:09"},
        {"hh:nn:ss", "07:08:09"},
        {"yyyy/mm/dd", "2024/03/05"},
        {"MM/DD", "03/05"},
        {"MMDD", "0305"},
        {"MM", "03"},
        {"M", "3"},
        {"YYYY", "2024"},
        {"MM/YYYY", "03/2024"},
        {"MMMM", "março"},
        {"mmm", "mar"},
        {"Q", "1"},
        {"W", "3"},
        {"WW", "10"},
        {"DD", "05"},
        {"d", "5"},
        {"HH", "07"},
        {"h:m:s", "7:8:9"},
        {"dddd", "terça-feira"},
        {"ddd", "ter"},
        {"yy", "24"},
        {"y", "65"},
        {"0", "45356"},
        {"Short Date", "05/03/2024"},
        {"Long Date", "terça-feira, 5 de março de 2024"},
        {"Long Time", "07:08:09"},
        {"hh:mm AM/PM", "07:08 AM"},
        {"dd \"de\" mmmm", "05 de março"},
    };
    for (auto [p, e] : casos) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Format(Valor::fData(d), p), e);
    }
}

TEST(Formato, NomesDosMeses) {
    const char* meses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                           "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    // The array index is m - 1 because months start at 1.
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(Format(Valor::fData(fSerialData(2023, m, 10)), "MMMM"), meses[m - 1]);
}

TEST(Formato, DatasEspeciais) {
    // meio-dia arredonda o número de dia para cima no padrão "0"
    EXPECT_EQ(Format(Valor::fData(45351.5), "0"), "45352");
    EXPECT_EQ(Format(Valor::fData(45351.25), "0"), "45351");
    // um número formatado com padrão de data é número de dia
    EXPECT_EQ(Format(45351.0, "DD/MM/YYYY"), "29/02/2024");
    // antes de 1899
    EXPECT_EQ(Format(Valor::fData(-1.25), "dd/mm/yyyy hh:mm:ss"), "29/12/1899 06:00:00");
    // semana do ano: 1º de janeiro está sempre na semana 1
    EXPECT_EQ(Format(Valor::fData(fSerialData(2022, 1, 1)), "ww"), "1");  // sábado
    EXPECT_EQ(Format(Valor::fData(fSerialData(2022, 1, 2)), "ww"), "2");  // domingo seguinte
    EXPECT_EQ(Format(Valor::fData(fSerialData(2024, 12, 31)), "ww"), "53");
    EXPECT_EQ(Format(Valor::fData(fSerialData(2024, 12, 31)), "q"), "4");
    EXPECT_EQ(Format(Valor::fData(fSerialData(2024, 12, 31, 23, 59, 59)), "yyyy/mm/dd hh:mm:ss"),
              "2024/12/31 23:59:59");
    // 13:00 becomes 1 on the twelve-hour clock.
    EXPECT_EQ(Format(Valor::fData(fSerialData(2024, 12, 31, 13, 0, 0)), "h AM/PM"), "1 PM");
}

TEST(Formato, LidoDeVoltaComoNumeroEMoeda) {
    // Quantidade impressa e custo em centavos, lidos de volta como o livro faz.
    EXPECT_DOUBLE_EQ(Valor(Format(1234.56789, "0.000")).fDouble(), 1234.568);
    EXPECT_DOUBLE_EQ(Valor(Format(1234567.0, "###,###,##0")).fDouble(), 1234567);
    // 1234.565 prints as "1.234,57", which reads back as a Moeda whose text drops the grouping.
    EXPECT_EQ(Valor(Format(1234.565, "##,##0.00")).fMoeda().fTexto(), "1234,57");
    // fDeTextoBR reads the "." of "-1.234,50" as thousands and keeps the sign.
    EXPECT_EQ(Moeda::fDeTextoBR(Format(Moeda::fDeTexto("-1234,5"), "Standard")).fTexto(), "-1234,5");
}

// Muitos padrões diferentes (mais do que os guardados) e os primeiros de novo: cada um formata pelo seu texto.
TEST(Formato, MuitosPadroesDiferentes) {
    // The zero section between ";;" is empty, and the fourth section, holding "nada", is the one
    // used for Null.
    for (int volta = 0; volta < 2; ++volta)
        for (int i = 0; i < 600; ++i) {
            const std::string n = std::to_string(i);
            const std::string padrao = "\"P" + n + " \"#,##0.00;\"N" + n + " \"(#,##0.00);;\"nada" + n + "\"";
            EXPECT_EQ(Format(1234.5, padrao), "P" + n + " 1.234,50") << padrao;
            EXPECT_EQ(Format(-1234.5, padrao), "N" + n + " (1.234,50)") << padrao;
            EXPECT_EQ(Format(Valor::fNull(), padrao), "nada" + n) << padrao;
        }
}
