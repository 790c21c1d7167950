// Operações de apoio do módulo de customização sem base: texto UTF-8 e dias da promoção.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/BaseTeste.h"
#include "config/mod_Cust_Modulo.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::BaseTeste;

TEST(CustTextoUTF8, LetrasPortuguesasViramDoisBytes) {
    std::string r = fTextoUTF8("ação", false);
    EXPECT_EQ(std::vector<unsigned char>(r.begin(), r.end()),
              (std::vector<unsigned char>{97, 195, 167, 195, 163, 111}));
    EXPECT_EQ(fTextoUTF8("a\r\nb", true),
              "\xEF\xBB\xBF"
              "ab");
    // Fora da lista, o caractere fica no byte da página Windows-1252.
    EXPECT_EQ(fTextoUTF8("è€ÜÇ", false), "\xE8\x80\xC3\x9C\xC3\x87");
    EXPECT_EQ(fTextoUTF8("", true), "\xEF\xBB\xBF");
}

TEST(CustDiaSemana, MascaraPorDia) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    // 14/06/2026 é um domingo.
    for (int d = 0; d < 7; ++d) {
        fake.Agora = std::stod(BaseTeste::Dia("14/06/2026")) + d;
        Valor zero("0");
        EXPECT_EQ(fDiaSemanaPromoValido(zero), d != 0) << d;
        EXPECT_EQ(zero, Valor("0111111"));
        Valor nulo = Valor::fNull();
        EXPECT_TRUE(fDiaSemanaPromoValido(nulo)) << d;
        EXPECT_EQ(nulo, Valor("1111111"));
        Valor so = Valor("0000001");  // só sábado
        EXPECT_EQ(fDiaSemanaPromoValido(so), d == 6) << d;
    }
    EXPECT_TRUE(fake.Mensagens.empty());
}

}  // namespace
}  // namespace tavix
