// Colação JET: o caminho curto do ASCII dá a mesma ordem dos dois níveis (letra base, depois acento).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/motor/ColacaoJet.h"
#include "data/motor/Recordset.h"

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
        {"ABC", "abc", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"", "a", -1},
        {"a_", "aZ", 1},
        {"P001", "p001", 0},
        {"P001", "P0010", -1},
        // Acento: igual à letra base no primeiro nível, maior no segundo.
        {"abé", "abe", 1},
        {"abé", "abf", -1},
        {"abé", "ABÉ", 0},
        {"ab", "abé", -1},
        {"Z", "á", 1},
        {"ação", "acao", 1},
        {"ação", "acaz", -1},
        {"ÇA", "ca", 1},
        {"Ábaco", "abaco", 1},
        {"abaco", "Ábacos", -1},
        {"ÿ", "Y", 1},
        {"ÿ", "z", -1},
        // O acento só decide quando todas as letras base são iguais e os comprimentos também.
        {"ábc", "abd", -1},
        {"ábd", "abc", 1},
        {"áb", "abc", -1},
        {"aé", "áe", -1},
        {"TINTA ACRÍLICA TCHÊ", "tinta acrilica tche", 1},
        {"TINTA ACRÍLICA A", "TINTA ACRILICA B", -1},
        {"Šx", "Sy", -1},
        {"œ", "Œ", 0},
        {"ÇÃO", "ção", 0},
        {"cão", "cao ", -1},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(fSinal(fCompararJet(c.a, c.b)), c.sinal) << c.a << " x " << c.b;
        EXPECT_EQ(fSinal(fCompararJet(c.b, c.a)), -c.sinal) << c.b << " x " << c.a;
    }
}

std::string fChave(const std::string& s) {
    std::string k;
    EXPECT_TRUE(fAcrescentarChaveJet(s, k)) << s;
    return k;
}

// Textos de pedaços que pegam os dois níveis, o fim antes, UTF-8 de 1 a 4 bytes e bytes inválidos.
std::vector<std::string> fTextosSorteados(int vQuantos) {
    const char* pedacos[] = {"a",
                             "A",
                             "\xC3\xA1",
                             "\xC3\x81",
                             "b",
                             "e",
                             "\xC3\xA9",
                             "c",
                             "\xC3\xA7",
                             "y",
                             "\xC3\xBF",
                             "\xC5\xA0",
                             "s",
                             "\xC5\x93",
                             "\xE2\x82\xAC",
                             "\xF0\x9F\x98\x80",
                             "\xFF",
                             "\x80",
                             "\xC3",
                             " ",
                             "-",
                             "0",
                             "z",
                             "_"};
    std::vector<std::string> r;
    unsigned x = 2024;
    for (int i = 0; i < vQuantos; ++i) {
        x = x * 1103515245u + 12345u;
        std::string t;
        for (unsigned k = 0, n = (x >> 8) % 5; k < n; ++k) {
            x = x * 1103515245u + 12345u;
            t += pedacos[(x >> 16) % (sizeof pedacos / sizeof *pedacos)];
        }
        r.push_back(t);
    }
    return r;
}

TEST(ColacaoJet, ChaveOrdenaComoAComparacao) {
    const std::vector<std::string> textos = fTextosSorteados(700);
    for (size_t i = 0; i < textos.size(); ++i)
        for (size_t j = 0; j < textos.size(); j += 7) {
            const std::string ki = fChave(textos[i]), kj = fChave(textos[j]);
            ASSERT_EQ(fSinal(ki.compare(kj)), fSinal(fCompararJet(textos[i], textos[j])))
                << "[" << textos[i] << "] x [" << textos[j] << "]";
        }
    std::string k = "x";
    EXPECT_FALSE(fAcrescentarChaveJet(std::string("a\0b", 3), k));
    EXPECT_EQ(k, "x");  // nada acrescentado
}

// A ordem por chaves (e, com um byte nulo num texto, a comparação texto a texto) é a ordenação estável pela
// comparação do motor, com os nulos primeiro.
TEST(ColacaoJet, OrdemComoJetIgualAOrdenacaoEstavelPelaComparacao) {
    for (const bool comNulo : {false, true}) {
        std::vector<std::string> textos = fTextosSorteados(3000);
        if (comNulo) textos[1234] = std::string("a\0", 2);
        std::vector<size_t> esperado(textos.size());
        for (size_t i = 0; i < esperado.size(); ++i) esperado[i] = i;
        auto nulo = [](size_t i) { return i % 11 == 3; };
        std::stable_sort(esperado.begin(), esperado.end(), [&](size_t a, size_t b) {
            if (nulo(a) || nulo(b)) return nulo(a) && !nulo(b);
            return fCompararJet(textos[a], textos[b]) < 0;
        });
        const std::vector<size_t> ordem =
            fOrdemComoJet(textos.size(), [&](size_t i) { return nulo(i) ? nullptr : &textos[i]; });
        EXPECT_EQ(ordem, esperado) << (comNulo ? "com byte nulo" : "por chaves");
    }
}

}  // namespace
}  // namespace tavix
