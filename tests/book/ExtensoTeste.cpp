// Números e meses por extenso: os exemplos dos termos e das quantias, com as formas femininas.
#include <gtest/gtest.h>

#include <optional>

#include "book/Extenso.h"
#include "book/Termos.h"

namespace tavix {
namespace {

struct CasoExtenso {
    const char* valor;
    const char* singular;
    const char* plural;
    bool feminino;
    const char* esperado;
};

class ExtensoTabela : public ::testing::TestWithParam<CasoExtenso> {};

TEST_P(ExtensoTabela, EscreveComoALei) {
    const auto& c = GetParam();
    std::string s = c.singular, p = c.plural;
    std::optional<std::string> genero;
    if (c.feminino) genero = "X";
    EXPECT_EQ(Por_Extenso(c.valor, s, p, genero), c.esperado) << c.valor;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ExtensoTabela,
    ::testing::Values(CasoExtenso{"00000000000005,00", "", "", true, "CINCO"},
                      CasoExtenso{"00000000000021,00", "", "", true, "VINTE E UMA"},
                      CasoExtenso{"00000000000021,00", "", "", false, "VINTE E UM"},
                      CasoExtenso{"00000000000100,00", "", "", false, "CEM"},
                      CasoExtenso{"00000000000101,00", "", "", true, "CENTO E UMA"},
                      CasoExtenso{"00000000000115,00", "", "", false, "CENTO E QUINZE"},
                      CasoExtenso{"00000000000200,00", "", "", true, "DUZENTAS"},
                      CasoExtenso{"00000000001234,00", "", "", true, "UMA MIL E DUZENTAS E TRINTA E QUATRO"},
                      CasoExtenso{"00000002000000,00", "REAL", "REAIS", false, "DOIS MILHÕES DE REAIS"},
                      CasoExtenso{"00000000000001,50", "REAL", "REAIS", false, "UM REAL E CINQUENTA CENTAVOS"},
                      CasoExtenso{"00000000000001,01", "REAL", "REAIS", false, "UM REAL E UM CENTAVO"},
                      CasoExtenso{"00000000000003,00", "", "", false, "TRÊS"},
                      CasoExtenso{"00000000000012,00", "", "", true, "DOZE"},
                      CasoExtenso{"00000001000000,00", "REAL", "REAIS", false, "UM MILHÃO DE REAIS"},
                      CasoExtenso{"00000001001000,00", "REAL", "REAIS", false, "UM MILHÃO, UM MIL REAIS"},
                      // Sem palavra de unidade nenhum "DE" fica pendurado; o multiplicador de milhão,
                      // bilhão e trilhão é sempre masculino, o milhar segue o gênero pedido.
                      CasoExtenso{"02000000000000,00", "", "", false, "DOIS TRILHÕES"},
                      CasoExtenso{"00000001000000,00", "", "", false, "UM MILHÃO"},
                      CasoExtenso{"00000001000000,00", "", "", true, "UM MILHÃO"},
                      CasoExtenso{"00000002000000,00", "", "", false, "DOIS MILHÕES"},
                      CasoExtenso{"00000002000000,00", "", "", true, "DOIS MILHÕES"},
                      CasoExtenso{"00000201000000,00", "", "", true, "DUZENTOS E UM MILHÕES"},
                      CasoExtenso{"00000002002002,00", "", "", true, "DOIS MILHÕES, DUAS MIL E DUAS"},
                      CasoExtenso{"00002000000000,00", "", "", true, "DOIS BILHÕES"},
                      CasoExtenso{"00000000000000,00", "", "", false, ""},
                      CasoExtenso{"100000000000000,00", "", "", false, ""}, CasoExtenso{"abc", "", "", false, ""}));

TEST(Extenso, PoeEspacoNasPalavrasDaUnidade) {
    std::string s = "REAL", p = "REAIS";
    Por_Extenso("00000000000002,00", s, p);
    EXPECT_EQ(s, " REAL");
    EXPECT_EQ(p, " REAIS");
}

TEST(Extenso, TraduzCompletaOGrupoDoChamador) {
    std::string g = "7";
    EXPECT_EQ(Traduz(g), " sete");
    EXPECT_EQ(g, "007");
    std::string g2 = "16";
    EXPECT_EQ(Traduz(g2, std::string("X")), " dezesseis");
    std::string g3 = "000";
    EXPECT_EQ(Traduz(g3), "");
    std::string g4 = "342";
    EXPECT_EQ(Traduz(g4, std::string("X")), " trezentas e quarenta e duas");
}

TEST(Extenso, MesesPorNome) {
    EXPECT_EQ(Traduz_Mes_Extenso(1), "Janeiro");
    EXPECT_EQ(Traduz_Mes_Extenso(3), "Março");
    EXPECT_EQ(Traduz_Mes_Extenso(12), "Dezembro");
    EXPECT_EQ(Traduz_Mes_Extenso(13), "");
    EXPECT_EQ(Traduz_Mes_Extenso(0), "");
}

struct CasoFrase {
    long folhas;
    const char* esperado;
};

class FraseTermo : public ::testing::TestWithParam<CasoFrase> {};

TEST_P(FraseTermo, ContaAsFolhasPorExtenso) { EXPECT_EQ(TermosLivro::fFrase(GetParam().folhas), GetParam().esperado); }

INSTANTIATE_TEST_SUITE_P(
    Casos, FraseTermo,
    ::testing::Values(
        CasoFrase{5,
                  "O presente livro contém 5 (CINCO) folhas numeradas eletronicamente do número  001 a 005 que "
                  "servirá para o lançamento do contribuinte abaixo identificado :"},
        CasoFrase{21,
                  "O presente livro contém 21 (VINTE E UMA) folhas numeradas eletronicamente do número  001 a "
                  "021 que servirá para o lançamento do contribuinte abaixo identificado :"},
        CasoFrase{200,
                  "O presente livro contém 200 (DUZENTAS) folhas numeradas eletronicamente do número  001 a "
                  "200 que servirá para o lançamento do contribuinte abaixo identificado :"},
        CasoFrase{1234,
                  "O presente livro contém 1.234 (UMA MIL E DUZENTAS E TRINTA E QUATRO) folhas numeradas "
                  "eletronicamente do número  001 a 1.234 que servirá para o lançamento do contribuinte "
                  "abaixo identificado :"}));

}  // namespace
}  // namespace tavix
