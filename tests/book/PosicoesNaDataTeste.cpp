// As posições lidas de uma vez dão, produto a produto e nas três saídas, o mesmo que a busca de um em um.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"
#include "apoio/DemoEmCache.h"
#include "apoio/PedidoTeste.h"
#include "DemoAbertaApoio.h"
#include "book/Impressao.h"
#include "book/Livro.h"
#include "book/PosicoesNaData.h"
#include "book/TotalizacaoGrupos.h"
#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/ArmazenamentoJet.h"
#include "apoio/ConsultaArquivo.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

// Tudo o que uma execução produz: as saídas e os custos gravados de volta nos movimentos.
struct ResultadoExecucao {
    std::string Saidas;
    std::string Custos;
    std::vector<std::string> Posicoes;  // "código|unidade|quantidade|custo", na ordem do estoque por unidade
    bool EmLote = false;
};

// Base de demonstração (3 unidades) gerada uma vez; cada execução trabalha numa cópia nova, porque a busca
// grava os custos que faltavam.
class PosicoesNaDataDemo : public teste::DemoAberta {
protected:
    static void SetUpTestSuite() {
        origem_ = std::make_unique<PastaTemporaria>();
        teste::pCopiarDemo("--produtos 250 --movimentos 24 --anos 2 --ate 30/11/2026", origem_->Caminho());
    }
    static void TearDownTestSuite() { origem_.reset(); }

    void pAbrir(const PastaTemporaria& vPasta) {
        fs::copy_file(origem_->Caminho() / "Tavix.mdb", vPasta.Caminho() / "Tavix.mdb");
        pAbrirBase(vPasta);
    }

    ResultadoExecucao fExecutar(bool vPorProduto, const std::string& vData, bool vSaidas) {
        PastaTemporaria pasta;
        pAbrir(pasta);
        ResultadoExecucao e;
        if (vSaidas)
            e.Saidas = teste::fSaidasDaBase(
                vData, {{1L, false}, {2L, true}}, {1L, -1L}, {3L, -1L}, [&] { return fMensagens(); }, vPorProduto);
        else
            e.Posicoes = teste::fPosicoesDaBase(vData, e.EmLote, vPorProduto);
        pFechar();
        e.Custos =
            teste::fConsultaArquivo((pasta.Caminho() / "Tavix.mdb").string(),
                                    "SELECT Codigo_Contador, CUSTO_MEDIO FROM TABELA_MOV ORDER BY Codigo_Contador");
        return e;
    }

    static std::unique_ptr<PastaTemporaria> origem_;
};

std::unique_ptr<PastaTemporaria> PosicoesNaDataDemo::origem_;

const auto& Datas = teste::DatasDaRegra;

TEST_F(PosicoesNaDataDemo, AsDatasCobremOsCasosDaRegra) {
    teste::pConferirCasosDaRegra((origem_->Caminho() / "Tavix.mdb").string(), "31/12/2025");
}

TEST_F(PosicoesNaDataDemo, ProdutoAProdutoIgualABuscaDeUmEmUm) {
    for (const char* data : Datas) {
        SCOPED_TRACE(data);
        const ResultadoExecucao ref = fExecutar(true, data, false);
        const ResultadoExecucao lote = fExecutar(false, data, false);
        // Os custos que faltavam ficam gravados do mesmo jeito.
        teste::pConferirPosicoes(ref, lote, 100u);
    }
}

TEST_F(PosicoesNaDataDemo, LivroTotaisESaldoFinalIguaisABuscaDeUmEmUm) {
    for (const char* data : {Datas[0], Datas[1], Datas[2], Datas[4]}) {
        SCOPED_TRACE(data);
        const ResultadoExecucao ref = fExecutar(true, data, true);
        const ResultadoExecucao lote = fExecutar(false, data, true);
        ASSERT_GT(ref.Saidas.size(), 2000u);
        EXPECT_TRUE(ref.Saidas == lote.Saidas);
        EXPECT_TRUE(ref.Custos == lote.Custos);
    }
}

}  // namespace
}  // namespace tavix
