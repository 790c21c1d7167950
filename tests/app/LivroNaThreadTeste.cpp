// O livro da janela de relatório roda numa thread de trabalho: a janela segue atendendo eventos, o cancelamento
// para o cálculo e a saída é a mesma do cálculo feito direto.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "apoio/BaseTeste.h"
#include "apoio/DemoEmCache.h"
#include "apoio/PedidoTeste.h"
#include "apoio/PlataformaFake.h"
#include "book/DemoAbertaApoio.h"
#include "book/Impressao.h"
#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/PlataformaInstalada.h"
#include "ui/JanelaImpressao.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;

std::string fLer(const std::string& vCaminho) {
    std::ifstream f(vCaminho, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// A demonstração de 20 000 produtos em 3 unidades (a mesma do lote), aberta como a base do programa.
class LivroNaThread : public teste::DemoAberta {
protected:
    static void SetUpTestSuite() {
        origem_ = std::make_unique<teste::PastaTemporaria>();
        teste::pCopiarDemo("--produtos 20000 --unidades 3", origem_->Caminho());
    }
    static void TearDownTestSuite() { origem_.reset(); }

    void SetUp() override {
        fs::copy_file(origem_->Caminho() / "Tavix.mdb", pasta_.Caminho() / "Tavix.mdb");
        pAbrirBase(pasta_);
    }
    void pPedirLivro(JanelaImpressao& vJanela, const std::string& vArquivo) {
        auto& r = vJanela.Relatorio();
        r.Pedido = teste::fPedido("30/06/2026", 1L);
        r.ParaArquivo = true;
        r.NomeArquivo = vArquivo;
    }

    static std::unique_ptr<teste::PastaTemporaria> origem_;
    teste::PastaTemporaria pasta_;
};

std::unique_ptr<teste::PastaTemporaria> LivroNaThread::origem_;

TEST_F(LivroNaThread, AJanelaGiraDuranteOCalculoEOCancelamentoOPara) {
    const std::string arquivo = pasta_.Texto() + "/livro.txt";
    JanelaImpressao janela;
    pPedirLivro(janela, arquivo);
    // "Cancelar a impressão ?": sim.
    fake_.Respostas.push_back(Resposta::Sim);
    long ticksNoMeio = 0;
    bool pediu = false;
    std::optional<bool> consultaDaJanela;
    QTimer relogio;
    relogio.setInterval(2);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        const int feitos = janela.ProgressBar->value();
        if (!janela.isVisible() || feitos == 0 || pediu) return;
        // Um tique com o cálculo no meio: o laço da janela gira sem que o cálculo o chame.
        ++ticksNoMeio;
        // A conexão do programa fica livre para a janela enquanto o cálculo usa a sua.
        if (!consultaDaJanela)
            consultaDaJanela = BaseDados().CONSULTA_TemLinha("SELECT CODIGO FROM TABELA_PRO WHERE CODIGO <> ''");
        if (feitos >= 2000) {
            pediu = true;
            janela.Botao_cancela->click();
        }
    });
    relogio.start();
    janela.exec();
    relogio.stop();

    EXPECT_TRUE(janela.fExecutou());
    EXPECT_EQ(janela.fResultado(), Impressao::Resultado::Cancelado) << fMensagens();
    EXPECT_TRUE(pediu);
    EXPECT_GE(ticksNoMeio, 3);
    EXPECT_EQ(consultaDaJanela, std::optional<bool>(true));
    // O cálculo não roda eventos da janela por conta própria.
    EXPECT_EQ(fake_.ChamadasProcessarEventos, 0);
    // Parou no meio dos 20 000 produtos, sem arquivo e sem "sucesso".
    EXPECT_GE(Global_().ContadorProgresso, 2000);
    EXPECT_LT(Global_().ContadorProgresso, 20000);
    EXPECT_FALSE(fs::exists(arquivo));
    EXPECT_EQ(fMensagens().find("sucesso"), std::string::npos) << fMensagens();
    ASSERT_FALSE(fake_.Mensagens.empty());
    EXPECT_EQ(fake_.Mensagens.back().Texto, "Impressão cancelada pelo usuário!\nNenhum arquivo foi gravado.");
}

TEST_F(LivroNaThread, OLivroDaJanelaEIgualAoCalculadoDireto) {
    const std::string naJanela = pasta_.Texto() + "/janela.txt", direto = pasta_.Texto() + "/direto.txt";
    {
        JanelaImpressao janela;
        pPedirLivro(janela, naJanela);
        janela.exec();
        ASSERT_EQ(janela.fResultado(), Impressao::Resultado::Concluido) << fMensagens();
    }
    // A mensagem de sucesso, vinda da thread de trabalho, aparece na thread da janela.
    ASSERT_FALSE(fake_.Mensagens.empty());
    EXPECT_EQ(fake_.Mensagens.back().Texto, naJanela + "\nfoi salvo com sucesso.");
    Impressao r;
    r.Pedido = teste::fPedido("30/06/2026", 1L);
    r.ParaArquivo = true;
    r.NomeArquivo = direto;
    ASSERT_EQ(r.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    const std::string a = fLer(naJanela), b = fLer(direto);
    EXPECT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == b);
}

}  // namespace
}  // namespace tavix
