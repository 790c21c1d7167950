// Mapa de texto em endereçamento aberto: conferido contra o mapa da biblioteca numa sequência longa.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "comum/MapaTexto.h"

using namespace tavix;

TEST(MapaTexto, MesmoResultadoQueOMapaDaBibliotecaAoCrescer) {
    MapaTexto<long> mapa;
    std::unordered_map<std::string, long> referencia;
    EXPECT_EQ(mapa.fAchar("x"), nullptr);  // vazio, sem posições ainda
    unsigned x = 7;
    for (long i = 0; i < 60000; ++i) {
        x = x * 1664525u + 1013904223u;
        // Chaves curtas e longas, vazia e repetidas: a metade das inserções acha uma chave que já existe.
        const std::string chave = (x >> 20) % 50 == 0
                                      ? std::string()
                                      : std::to_string((x >> 8) % 30000) + std::string((x >> 4) % 3 ? 0 : 20, 'Z');
        auto [valor, novo] = mapa.fInserir(chave, i);
        auto [ref, refNovo] = referencia.try_emplace(chave, i);
        ASSERT_EQ(novo, refNovo) << chave;
        ASSERT_EQ(*valor, ref->second) << chave;  // a existente fica como estava
        if (i % 7 == 0) {
            ++*valor;
            ++ref->second;
        }
    }
    ASSERT_EQ(mapa.size(), referencia.size());
    for (const auto& [chave, valor] : referencia) {
        const long* achado = mapa.fAchar(chave);
        ASSERT_NE(achado, nullptr) << chave;
        EXPECT_EQ(*achado, valor);
    }
    EXPECT_EQ(mapa.fAchar("nao-ha"), nullptr);
    size_t vistos = 0;
    mapa.pParaCada([&](const auto& item) { vistos += referencia.at(item.Chave) == item.Valor; });
    EXPECT_EQ(vistos, referencia.size());

    mapa.clear();
    EXPECT_TRUE(mapa.empty());
    EXPECT_EQ(mapa.fAchar(referencia.begin()->first), nullptr);
    EXPECT_TRUE(mapa.fInserir("a", 1).second);
    EXPECT_FALSE(mapa.fInserir("a", 2).second);
    EXPECT_EQ(*mapa.fAchar("a"), 1);
}

TEST(MapaTexto, ValorSoDeMoverEReservaAntes) {
    MapaTexto<std::unique_ptr<int>> mapa;
    mapa.pReservar(1000);
    for (int i = 0; i < 3000; ++i) mapa.fInserir("k" + std::to_string(i), std::make_unique<int>(i));
    ASSERT_EQ(mapa.size(), 3000u);
    for (int i = 0; i < 3000; i += 299) EXPECT_EQ(**mapa.fAchar("k" + std::to_string(i)), i);
    EXPECT_EQ(mapa.fAchar("K0"), nullptr);  // a chave distingue caixa: quem chama normaliza
}
