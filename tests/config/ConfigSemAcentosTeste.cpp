// Maiúsculas sem acentos do registro de configuração.
#include <gtest/gtest.h>

#include "config/configBASE.h"

namespace tavix {
namespace {

TEST(ConfigSemAcentos, Tabela) {
    EXPECT_EQ(configBASE::SemAcentos("família"), "FAMILIA");
    EXPECT_EQ(configBASE::SemAcentos("Ação Pôr àquela índia úmida"), "ACAO POR AQUELA INDIA UMIDA");
    EXPECT_EQ(configBASE::SemAcentos("nº 1ª §2 d´água"), "No 1a P2 D'AGUA");
    EXPECT_EQ(configBASE::SemAcentos("Ünico"), "ÜNICO");
}

}  // namespace
}  // namespace tavix
