// A plataforma de lote (POSIX) e a roteirizada dos testes.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "apoio/BaseTeste.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"
#include "plataforma/PlataformaPosix.h"

namespace fs = std::filesystem;
using namespace tavix;

namespace {

// The default answer is always the first button of each set.
TEST(RespostaPadrao, PrimeiroBotao) {
    EXPECT_EQ(fRespostaPadrao(Botoes::OK), Resposta::OK);
    EXPECT_EQ(fRespostaPadrao(Botoes::OKCancelar), Resposta::OK);
    EXPECT_EQ(fRespostaPadrao(Botoes::SimNao), Resposta::Sim);
    EXPECT_EQ(fRespostaPadrao(Botoes::SimNaoCancelar), Resposta::Sim);
    EXPECT_EQ(fRespostaPadrao(Botoes::RepetirCancelar), Resposta::Repetir);
}

// Without a screen, the text and the title go to stderr and the call returns the default answer
// without waiting for input.
TEST(PlataformaPosix, MensagemVaiParaOErroPadraoComARespostaPadrao) {
    PlataformaPosix p;
    ::testing::internal::CaptureStderr();
    Resposta r = p.fMensagem("Deseja continuar?", Botoes::SimNao, Icone::Pergunta, "Livro");
    const std::string saida = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, Resposta::Sim);
    EXPECT_NE(saida.find("Deseja continuar?"), std::string::npos);
    EXPECT_NE(saida.find("Livro"), std::string::npos);
}

TEST(PlataformaPosix, HojeEOsDiasDoCalendarioLocal) {
    PlataformaPosix p;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    const double hoje = p.fHoje();
    // Pode virar o dia entre as duas leituras; aceita o dia seguinte.
    const double esperado = fSerialData(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    EXPECT_TRUE(hoje == esperado || hoje == esperado + 1) << hoje << " " << esperado;
    // fAgora is a day serial with the time as a fraction, so it falls between today and the day
    // after tomorrow.
    EXPECT_GE(p.fAgora(), hoje);
    EXPECT_LT(p.fAgora(), hoje + 2);
    EXPECT_EQ(p.fNomeExecutavel(), "livro-inventario");
    EXPECT_EQ(p.fPastaAtual(), fs::current_path().string());
    // Ending the program throws FimPrograma instead of exiting the process, so callers and tests
    // can unwind.
    EXPECT_THROW(p.pEncerrarPrograma(3), FimPrograma);
    EXPECT_FALSE(p.fDialogoSalvar({}).has_value());
    EXPECT_EQ(p.fImpressora(), nullptr);
}

// The name holds characters a shell would split on or expand. A single resulting entry, named
// exactly as given, shows the argument went through unchanged.
TEST(PlataformaPosix, IniciaProgramaComVetorDeArgumentosSemShell) {
    teste::PastaTemporaria temp;
    // Um nome com espaço, ponto e vírgula e $: um shell o partiria ou expandiria.
    const std::string alvo = temp.Texto() + "/um arquivo;$HOME.txt";
    PlataformaPosix p;
    ASSERT_TRUE(p.fIniciarPrograma("/usr/bin/touch", {alvo}));
    bool criado = false;
    // The launch does not wait for the child, so the loop polls for up to 500 × 20 ms, about 10 s.
    for (int i = 0; i < 500 && !criado; ++i) {
        criado = fs::exists(alvo);
        if (!criado) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(criado);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Caminho()), fs::directory_iterator{}), 1);
    // A missing program gives false rather than an exception.
    EXPECT_FALSE(p.fIniciarPrograma(temp.Texto() + "/nao-existe", {}));
}

// Queued answers are used in order. Once the queue is empty, the first button's answer is
// returned. Each message is recorded with its buttons, icon and title.
TEST(PlataformaFake, RespostasEmFilaERegistros) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    fake.Respostas = {Resposta::Nao, Resposta::Cancelar};
    EXPECT_EQ(plataforma().fMensagem("Um", Botoes::SimNao, Icone::Pergunta), Resposta::Nao);
    EXPECT_EQ(plataforma().fMensagem("Dois", Botoes::OKCancelar, Icone::Exclamacao, "T"), Resposta::Cancelar);
    // Fila vazia: primeiro botão.
    EXPECT_EQ(plataforma().fMensagem("Três", Botoes::SimNaoCancelar, Icone::Nenhum), Resposta::Sim);
    ASSERT_EQ(fake.Mensagens.size(), 3u);
    EXPECT_EQ(fake.Mensagens[1].Texto, "Dois");
    EXPECT_EQ(fake.Mensagens[1].Botoes_, Botoes::OKCancelar);
    EXPECT_EQ(fake.Mensagens[1].Icone_, Icone::Exclamacao);
    EXPECT_EQ(fake.Mensagens[1].Titulo, "T");

    fake.RespostasSalvar = {std::string("/tmp/livro.txt")};
    PedidoSalvar pedido;
    pedido.NomeArquivo = "Livro.txt";
    // Save answers also come from a queue, and an empty queue means the user cancelled. Both
    // requests are recorded, even the unanswered one.
    EXPECT_EQ(plataforma().fDialogoSalvar(pedido), std::optional<std::string>("/tmp/livro.txt"));
    EXPECT_FALSE(plataforma().fDialogoSalvar(pedido).has_value());
    EXPECT_EQ(fake.PedidosSalvar.size(), 2u);

    // The exit code is recorded before FimPrograma is thrown.
    EXPECT_THROW(plataforma().pEncerrarPrograma(2), FimPrograma);
    EXPECT_EQ(fake.Encerramentos, std::vector<int>{2});
}

TEST(PlataformaFake, EsperarAvancaOsRelogios) {
    PlataformaFake fake;
    fake.Agora = fSerialData(2024, 2, 29, 23, 59, 59);
    // Waiting moves both clocks. 1500 ms from one second before midnight puts fHoje on the next
    // calendar day.
    fake.pEsperar(1500);
    EXPECT_EQ(fake.fMilissegundos(), 1500);
    EXPECT_DOUBLE_EQ(fake.fHoje(), fSerialData(2024, 3, 1));
}

// Installations nest: leaving a scope restores the previous platform. With none installed, the
// default is a PlatformaPosix.
TEST(PlataformaInstalada, DevolveAAnteriorAoSair) {
    PlataformaFake a, b;
    {
        PlataformaInstalada ia(a);
        {
            PlataformaInstalada ib(b);
            EXPECT_EQ(&plataforma(), &b);
        }
        EXPECT_EQ(&plataforma(), &a);
    }
    EXPECT_NE(dynamic_cast<PlataformaPosix*>(&plataforma()), nullptr);
}

}  // namespace
