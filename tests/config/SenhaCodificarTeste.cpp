// Embaralhamento de senhas: ida e volta, maiúsculas, apóstrofo possível.
#include <gtest/gtest.h>

#include "config/mod_Cust_Modulo.h"
#include "comum/Texto.h"

namespace tavix {
namespace {

TEST(SenhaCodificar, IdaEVoltaDevolveOTextoEmMaiusculas) {
    for (std::string s : {"ABC123", "abc--", "çãoÉ ~", "ZZZZZZZZZZ", "ÿ\x7f", "", "-"}) {
        std::string e = fCodificarSenha(s, true);
        EXPECT_EQ(fCodificarSenha(e, false), UCase(s)) << s;
        if (!s.empty()) {
            EXPECT_NE(e, UCase(s)) << s;
        }
    }
}

TEST(SenhaCodificar, DesembaralharMantemACaixa) {
    // "h" - 7 = "a": a volta não passa o texto para maiúsculas
    EXPECT_EQ(fCodificarSenha("h", false), "a");
}

TEST(SenhaCodificar, DeslocamentosPorPosicaoEVoltaNoFimDaPagina) {
    // posição 1 anda o deslocamento ímpar, posição 2 o par
    std::string e = fParaCp1252(fCodificarSenha("AA", true));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(e[0]), 'A' + kSenhaDeslocamentoImpar);
    EXPECT_EQ(static_cast<unsigned char>(e[1]), 'A' + kSenhaDeslocamentoPar);
    // abaixo de 1 a volta continua no fim da página (nunca o byte 0) e torna a ir igual
    std::string d = fParaCp1252(fCodificarSenha(fDeCp1252("\x03\x01"), false));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(d[0]), 3 - kSenhaDeslocamentoImpar + 255);
    EXPECT_EQ(static_cast<unsigned char>(d[1]), 1 - kSenhaDeslocamentoPar + 255);
    std::string ida = fParaCp1252(fCodificarSenha(fDeCp1252("\xf7\xf7"), true));  // "÷" não tem caixa
    EXPECT_EQ(static_cast<unsigned char>(ida[0]), 0xF7 + kSenhaDeslocamentoImpar);
    EXPECT_EQ(static_cast<unsigned char>(ida[1]), 0xF7 + kSenhaDeslocamentoPar);
}

TEST(SenhaCodificar, PodeProduzirApostrofo) {
    std::string s(1, static_cast<char>('\'' - kSenhaDeslocamentoImpar));
    EXPECT_EQ(fCodificarSenha(s, true), "'");
}

}  // namespace
}  // namespace tavix
