// O módulo Global: testes de existência, criação de pasta, exclusão com prazo e cópia.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apoio/BaseTeste.h"
#include "comum/Erro.h"
#include "fileops/Global.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace fs = std::filesystem;
using namespace tavix;

namespace {

void pGravar(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

std::string fLer(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream os;
    os << f.rdbuf();
    return os.str();
}

class GlobalTeste : public ::testing::Test {
protected:
    GlobalTeste() : instalada_(fake_), raiz_(temp_.Texto()) {}
    std::string w(const std::string& rel) const { return raiz_ + "\\" + rel; }  // caminho da suíte

    PlataformaFake fake_;
    PlataformaInstalada instalada_;
    teste::PastaTemporaria temp_;
    std::string raiz_;
};

TEST_F(GlobalTeste, ExistenciaDeArquivoEPasta) {
    fs::create_directories(raiz_ + "/Dlls");
    pGravar(raiz_ + "/Dlls/Office2013.DLL", "x");
    pGravar(raiz_ + "/vazio.txt", "");
    struct Caso {
        std::string caminho;
        bool arquivo, pasta;
    } casos[] = {
        {w("Dlls\\Office2013.DLL"), true, false},
        {w("dlls\\office2013.dll"), true, false},  // sem olhar a caixa
        {w("vazio.txt"), true, false},
        {w("Dlls"), false, true},
        {w("Dlls\\"), false, true},
        {w("falta.txt"), false, false},
        {w("falta\\x.txt"), false, false},
        {"", false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(fArquivoExiste(c.caminho), c.arquivo) << c.caminho;
        EXPECT_EQ(fPastaExiste(c.caminho), c.pasta) << c.caminho;
    }
    // O teste de arquivo deixa os eventos pendentes correrem.
    EXPECT_EQ(fake_.ChamadasProcessarEventos, static_cast<long>(std::size(casos)));
}

TEST_F(GlobalTeste, CriarPastaSoOUltimoNivel) {
    pCriarPasta(w("LOGs"));
    EXPECT_TRUE(fs::is_directory(raiz_ + "/LOGs"));
    pCriarPasta(w("logs"));  // já existe (outra caixa): nada muda
    EXPECT_EQ(std::distance(fs::directory_iterator(raiz_), fs::directory_iterator{}), 1);

    try {
        pCriarPasta(w("A\\B"));
        FAIL() << "criou dois níveis";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 76);
    }
    EXPECT_FALSE(fs::exists(raiz_ + "/A"));

    pGravar(raiz_ + "/arquivo", "x");
    try {
        pCriarPasta(w("arquivo"));
        FAIL() << "pasta sobre arquivo";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 75);
    }
}

TEST_F(GlobalTeste, ExcluirArquivoAusenteVoltaNaHora) {
    for (bool esperar : {false, true}) {
        pExcluirArquivo(w("nada.txt"), esperar);
        EXPECT_EQ(fake_.TotalEsperadoMs, 0) << esperar;
    }
}

TEST_F(GlobalTeste, ExcluirArquivoSomenteLeitura) {
    const std::string p = raiz_ + "/protegido.txt";
    pGravar(p, "x");
    ::chmod(p.c_str(), 0444);
    pExcluirArquivo(w("PROTEGIDO.TXT"), false);
    EXPECT_FALSE(fs::exists(p));
    EXPECT_EQ(fake_.TotalEsperadoMs, 0);
}

TEST_F(GlobalTeste, ArquivoQueNaoSaiDesisteNoPrazoSemGirarEmVazio) {
    // Outro "processo" recria o arquivo sempre que os eventos correm.
    const std::string p = raiz_ + "/preso.txt";
    long chamadas = 0;
    fake_.AoProcessarEventos = [&] {
        // Sem esperas pela plataforma o relógio não anda: o laço giraria para sempre.
        if (++chamadas > 100000) throw std::runtime_error("laço sem espera");
        if (!fs::exists(p)) pGravar(p, "x");
    };
    pGravar(p, "x");
    struct Caso {
        bool esperar;
        long long prazo;
    } casos[] = {{false, PrazoExclusaoMs}, {true, 2 * PrazoExclusaoMs}};
    for (const auto& c : casos) {
        const long long inicio = fake_.fMilissegundos();
        pExcluirArquivo(w("preso.txt"), c.esperar);
        const long long decorrido = fake_.fMilissegundos() - inicio;
        EXPECT_GE(decorrido, c.prazo);
        EXPECT_LE(decorrido, c.prazo + 2 * IntervaloTentativasMs);
        EXPECT_TRUE(fs::exists(p));
    }
}

TEST_F(GlobalTeste, EsperaAntesTerminaQuandoOutroProcessoApaga) {
    const std::string p = raiz_ + "/saindo.txt";
    pGravar(p, "x");
    int chamadas = 0;
    fake_.AoProcessarEventos = [&] {
        if (++chamadas == 4) fs::remove(p);
    };
    pExcluirArquivo(w("saindo.txt"), true);
    EXPECT_FALSE(fs::exists(p));
    EXPECT_GT(fake_.TotalEsperadoMs, 0);
    EXPECT_LT(fake_.TotalEsperadoMs, PrazoExclusaoMs);
}

TEST_F(GlobalTeste, CopiarEMover) {
    pGravar(raiz_ + "/origem.txt", "conteúdo\r\n");
    pGravar(raiz_ + "/destino.txt", "antigo, mais comprido");
    pCopiarArquivo(w("ORIGEM.txt"), w("destino.txt"), false);
    EXPECT_EQ(fLer(raiz_ + "/destino.txt"), "conteúdo\r\n");
    EXPECT_TRUE(fs::exists(raiz_ + "/origem.txt"));

    pCopiarArquivo(w("origem.txt"), w("movido.txt"), true);
    EXPECT_EQ(fLer(raiz_ + "/movido.txt"), "conteúdo\r\n");
    EXPECT_FALSE(fs::exists(raiz_ + "/origem.txt"));

    // Origem ausente: nem o destino é tocado.
    pCopiarArquivo(w("origem.txt"), w("movido.txt"), false);
    EXPECT_EQ(fLer(raiz_ + "/movido.txt"), "conteúdo\r\n");

    // Erro da cópia vai para quem chama.
    EXPECT_THROW(pCopiarArquivo(w("movido.txt"), w("falta\\x.txt"), false), ErroTavix);
}

TEST_F(GlobalTeste, MensagemSimples) {
    fake_.Respostas = {Resposta::Nao};
    EXPECT_EQ(fMensagem("Confirma?", Botoes::SimNao), Resposta::Nao);
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto, "Confirma?");
    EXPECT_EQ(fake_.Mensagens[0].Botoes_, Botoes::SimNao);
    EXPECT_EQ(fake_.Mensagens[0].Icone_, Icone::Nenhum);
}

}  // namespace
