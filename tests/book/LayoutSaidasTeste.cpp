// Linhas de largura fixa do livro em texto, linhas do CSV, valor de linha exato e a escrita Windows-1252.
#include <gtest/gtest.h>

#include <sstream>

#include "book/Impressao.h"
#include "book/LayoutLivroTexto.h"
#include "book/LayoutSaldoFinal.h"
#include "book/SaidaTexto.h"
#include "book/SaidasApoio.h"
#include "comum/Erro.h"

namespace tavix {
namespace {

// The first flag adds the code column and widens every line from 101 to 121 columns. The second
// flag adds an ICM column, which takes its room from the description.
TEST(LayoutLivroTexto, TitulosTemALarguraDaLinha) {
    EXPECT_EQ(LayoutLivroTexto::fLinhaTitulos({false, false}),
              "  NCM      DESCRICAO                                          UNID QUANTIDADE    UNITARIO       TOTAL");
    EXPECT_EQ(LayoutLivroTexto::fLinhaTitulos({false, true}),
              "  NCM      DESCRICAO                                      UNID QUANTIDADE ICM    UNITARIO       TOTAL");
    EXPECT_EQ(LayoutLivroTexto::fLinhaTitulos({true, false}).size(), 121u);
    EXPECT_EQ(LayoutLivroTexto::fLinhaTitulos({true, false}).substr(0, 22), "  CODIGO              ");
}

// The header has seven lines. The company and sheet lines are padded so the title and the date end
// at the right edge, and the two dash rules span the whole line width, which is 101 or 121.
TEST(LayoutLivroTexto, CabecalhoComFolhaEData) {
    TipoDadosEmpresa e{"LOJA", "RUA", "CIDADE", "123", "45.678"};
    const auto l = LayoutLivroTexto::fCabecalho(e, 12, "31/12/2024", {false, false});
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "EMPRESA  : LOJA" + std::string(64, ' ') + "REGISTRO DE INVENTARIO");
    EXPECT_EQ(l[1], "CNPJ     : 45.678");
    EXPECT_EQ(l[2], "INSC.EST.: 123");
    EXPECT_EQ(l[3], "FOLHA    : 12" + std::string(55, ' ') + "ESTOQUE EXISTENTE EM : 31/12/2024");
    EXPECT_EQ(l[4], std::string(101, '-'));
    EXPECT_EQ(l[6], std::string(101, '-'));
    const auto c = LayoutLivroTexto::fCabecalho(e, 2, "31/12/2024", {true, false});
    EXPECT_EQ(c[0].size(), 121u);
    EXPECT_EQ(c[3].size(), 121u);
    EXPECT_EQ(c[4], std::string(121, '-'));
}

TEST(LayoutLivroTexto, CamposDaLinhaDeProduto) {
    const std::string sem =
        LayoutLivroTexto::fLinhaProduto(Valor("P1"), Valor("8471.30.12"), Valor("  DESCRIÇÃO COM ESPAÇOS  "),
                                        Valor("UNIDADE"), "1.234,5000", "18", "12,34", "15.234,57", {false, false});
    // The NCM keeps only its digits ("8471.30.12" becomes "84713012"), the description is trimmed
    // of outer blanks, and the unit is cut to five characters ("UNIDADE" becomes "UNIDA"). The
    // rate column does not appear without the ICMS flag.
    EXPECT_EQ(sem,
              " 84713012 DESCRIÇÃO COM ESPAÇOS" + std::string(30, ' ') + "UNIDA 1.234,5000       12,34   15.234,57");
    // Com ICMS: descrição em 47, alíquota em 4; a que não cabe sai inteira, depois de um branco.
    const std::string com =
        LayoutLivroTexto::fLinhaProduto(Valor::fNull(), Valor("123.456.789.012"), Valor(std::string(60, 'D')),
                                        Valor::fNull(), "3,5000", "7,5000", "1,00", "3,50", {false, true});
    EXPECT_EQ(com, " 123456789" + std::string(46, 'D') + " " + "     " + "    3,5000" + " 7,5000" + "        1,00" +
                       "        3,50");
    // Código: 21 colunas, maior que 19 vira 18 + ".".
    const std::string cod = LayoutLivroTexto::fLinhaProduto(Valor("ABCDEFGHIJKLMNOPQRST"), Valor("1"), Valor("X"),
                                                            Valor("UN"), "1", "0", "1,00", "1,00", {true, false});
    // A 20-character code is longer than 19, so it keeps its first 18 characters plus ".", after
    // two leading blanks, filling 21 columns.
    EXPECT_EQ(cod.substr(0, 21), "  ABCDEFGHIJKLMNOPQR.");
    // Número maior que a coluna nunca perde algarismos: ocupa os brancos do campo anterior (fica um)
    // e, se ainda faltar, a linha cresce; os campos seguintes andam junto.
    const std::string grande = LayoutLivroTexto::fLinhaProduto(Valor("P"), Valor("1"), Valor("X"), Valor("UN"),
                                                               "123.456.789,5000", "0", "1,00", "1,00", {false, false});
    // The 16-character quantity is wider than its column, so it takes the unit field's trailing
    // blanks, leaving a single blank after "UN".
    EXPECT_EQ(grande.substr(61), "UN 123.456.789,5000        1,00        1,00");
    const std::string encostado =
        LayoutLivroTexto::fLinhaProduto(Valor("P"), Valor("1"), Valor("X"), Valor("UNIDA"), "1.234.567,5000", "0",
                                        "99.999.999,99", "999.999.999,99", {false, false});
    // With the unit filling all five columns, only one blank separates each oversized number, so
    // every following field moves right and the line grows past its fixed width.
    EXPECT_EQ(encostado.substr(61), "UNIDA 1.234.567,5000 99.999.999,99 999.999.999,99");
}

// Quebra de linha dentro da descrição, da unidade ou do código: a linha do produto continua uma só.
TEST(LayoutLivroTexto, QuebraDeLinhaNoCadastroNaoPartALinha) {
    // Each CR, LF or tab becomes one blank, so "A\r\nB" gives "A  B" and "CAMISA\r\nAZUL\tP" gives
    // "CAMISA  AZUL P". The line still measures 121 columns.
    const std::string l = LayoutLivroTexto::fLinhaProduto(Valor("A\r\nB"), Valor("1"), Valor("CAMISA\r\nAZUL\tP"),
                                                          Valor("U\nN"), "1", "0", "1,00", "1,00", {true, false});
    EXPECT_EQ(l.find_first_of("\r\n\t\f"), std::string::npos) << l;
    EXPECT_EQ(l.substr(0, 21), "  A  B" + std::string(15, ' '));
    EXPECT_EQ(l.substr(31, 51), "CAMISA  AZUL P" + std::string(37, ' '));
    EXPECT_EQ(l.substr(82, 5), "U N  ");
    EXPECT_EQ(l.size(), 121u);
}

TEST(LayoutLivroTexto, Totais) {
    // The label is followed by the quantity, right-aligned, and the value, also right-aligned. The
    // width depends only on the first flag: 101 without the code column and 121 with it, whatever
    // the ICMS flag.
    EXPECT_EQ(LayoutLivroTexto::fLinhaTotais("1.234,500", "98.765,43", {false, false}),
              "Valoracao total de estoque:" + std::string(36, ' ') + "     1.234,500" + std::string(15, ' ') +
                  "98.765,43");
    EXPECT_EQ(LayoutLivroTexto::fLinhaTotais("1", "2,00", {false, true}).size(), 101u);
    EXPECT_EQ(LayoutLivroTexto::fLinhaTotais("1", "2,00", {true, true}).size(), 121u);
}

TEST(LayoutSaldoFinal, Linhas) {
    // Fields are separated by ";" with nulls left empty, and every detailed line has 12 fields.
    // The true flag fills the two fields after the quantity with "0". The summarized line ends
    // with a trailing separator.
    EXPECT_EQ(LayoutSaldoFinal::fLinhaDetalhada(Valor("P1"), Valor("D"), Valor::fNull(), Valor("G"), Valor::fNull(),
                                                "3,5000", false, ""),
              "P1;D;;G;;3,5000;;;;;;");
    EXPECT_EQ(LayoutSaldoFinal::fLinhaDetalhada(Valor("P1"), Valor("D"), Valor("N"), Valor("G"), Valor("C"), "2", true,
                                                ""),
              "P1;D;N;G;C;2;0;0;;;;");
    EXPECT_EQ(LayoutSaldoFinal::fLinhaResumida(Valor("P1"), "31/12/2024", "2", "3,000", "1,500000"),
              "P1;31/12/2024;2;3,000;1,500000;");
}

TEST(FormataQuantidade, FracaoComQuatroCasas) {
    // Whole quantities print with no decimal part, and fractional ones with four decimals.
    // Thousands are grouped with "." and the decimal separator is ",".
    EXPECT_EQ(Impressao::Formata_quantidade(3.5), "3,5000");
    EXPECT_EQ(Impressao::Formata_quantidade(12), "12");
    EXPECT_EQ(Impressao::Formata_quantidade(1234567.25), "1.234.567,2500");
    EXPECT_EQ(Impressao::Formata_quantidade(0), "0");
}

TEST(SaidaTexto, Windows1252ECRLF) {
    std::ostringstream f;
    SaidaTexto s(f);
    s.pLinha("AÇÃO");
    s.pTexto("\f");
    s.pLinha("");
    s.pFechar();
    // "AÇÃO" takes four bytes in Windows-1252, and each pLinha adds CRLF while pTexto adds
    // nothing, so the count is 4+2, then 1, then 2, giving 9.
    EXPECT_EQ(f.str(), std::string("A\xC7\xC3O\r\n\f\r\n"));
    EXPECT_EQ(s.fBytesEscritos(), 9);
}

TEST(SaidaTexto, DiscoCheioEErro61) {
    teste::BufferCheio cheio(5);
    std::ostream f(&cheio);
    SaidaTexto s(f);
    // "abc" plus CRLF is five bytes and is written normally. The next line must overflow the full
    // buffer and surface as ErroTavix number 61.
    s.pLinha("abc");
    try {
        s.pLinha("defgh");
        FAIL() << "devia falhar";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 61);
    }
}

TEST(SaidaTexto, PastaInexistenteEErro76) {
    try {
        // Opening a file in a folder that does not exist must throw from the constructor with
        // number 76.
        SaidaTexto s("/nao/existe/mesmo/livro.txt");
        FAIL() << "devia falhar";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 76);
    }
}

}  // namespace
}  // namespace tavix
