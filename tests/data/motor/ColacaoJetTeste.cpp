// Colação JET: o caminho curto do ASCII dá a mesma ordem dos dois níveis (letra base, depois acento).
#include <gtest/gtest.h>

#include <string>

#include "data/motor/ColacaoJet.h"

namespace tavix {
namespace {

int fSinal(int v) { return (v > 0) - (v < 0); }

TEST(ColacaoJet, OrdemDosDoisNiveisComESemAcento) {
    struct Caso {
        const char* a;
        const char* b;
        int sinal;
    };
    const Caso casos[] = {
        {"ABC", "abc", 0},       {"abc", "abd", -1},       {"ab", "abc", -1},       {"", "", 0},
        {"", "a", -1},           {"a_", "aZ", 1},          {"P001", "p001", 0},     {"P001", "P0010", -1},
        // Acento: igual à letra base no primeiro nível, maior no segundo.
        {"abé", "abe", 1},       {"abé", "abf", -1},       {"abé", "ABÉ", 0},       {"ab", "abé", -1},
        {"Z", "á", 1},           {"ação", "acao", 1},      {"ação", "acaz", -1},    {"ÇA", "ca", 1},
        {"Ábaco", "abaco", 1},   {"abaco", "Ábacos", -1},  {"ÿ", "Y", 1},           {"ÿ", "z", -1},
        // O acento só decide quando todas as letras base são iguais e os comprimentos também.
        {"ábc", "abd", -1},      {"ábd", "abc", 1},        {"áb", "abc", -1},       {"aé", "áe", -1},
        {"TINTA ACRÍLICA TCHÊ", "tinta acrilica tche", 1}, {"TINTA ACRÍLICA A", "TINTA ACRILICA B", -1},
        {"Šx", "Sy", -1},        {"œ", "Œ", 0},            {"ÇÃO", "ção", 0},       {"cão", "cao ", -1},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(fSinal(fCompararJet(c.a, c.b)), c.sinal) << c.a << " x " << c.b;
        EXPECT_EQ(fSinal(fCompararJet(c.b, c.a)), -c.sinal) << c.b << " x " << c.a;
    }
}

} // namespace
} // namespace tavix
