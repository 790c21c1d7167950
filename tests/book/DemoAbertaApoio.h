// Apoio dos testes que abrem uma cópia da demonstração como a base do programa: relógio depois do último
// movimento, base global com unidades e mensagens guardadas.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apoio/BaseTeste.h"
#include "apoio/PlataformaFake.h"
#include "book/PosicoesNaData.h"
#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix::teste {

class DemoAberta : public ::testing::Test {
protected:
    void TearDown() override { pFechar(); }

    // O Tavix.mdb da pasta como a base do programa.
    void pAbrirBase(const PastaTemporaria& vPasta) {
        fake_.Agora = 46365.5;  // 10/12/2026 12:00, depois do último movimento
        fake_.PastaAtual = vPasta.Texto();
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);
        Global_() = EstadoGlobal{};
        std::string arquivo = vPasta.Texto() + "/Tavix.mdb";
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
        ConfigBase().UsaUN = true;
    }
    void pFechar() {
        pLiberarConfigBase();
        pLiberarPermissoes();
        pLiberarBaseDados();
        instalada_.reset();
        Global_() = EstadoGlobal{};
    }
    std::string fMensagens() const {
        std::string r;
        for (const auto& m : fake_.Mensagens) r += m.Texto + "\n";
        return r;
    }

    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
};

// As posições do lote iguais, uma a uma, às da busca de um em um (pelo menos vMinimo), e os mesmos custos
// gravados de volta.
template <class Resultado>
void pConferirPosicoes(const Resultado& vRef, const Resultado& vLote, size_t vMinimo) {
    EXPECT_FALSE(vRef.EmLote);
    EXPECT_TRUE(vLote.EmLote);
    ASSERT_EQ(vRef.Posicoes.size(), vLote.Posicoes.size());
    ASSERT_GT(vRef.Posicoes.size(), vMinimo);
    for (size_t i = 0; i < vRef.Posicoes.size(); ++i) EXPECT_EQ(vRef.Posicoes[i], vLote.Posicoes[i]);
    EXPECT_TRUE(vRef.Custos == vLote.Custos);
}

}  // namespace tavix::teste
