// Saídas que nunca destroem um arquivo: a base recusada como destino, disco cheio, falha no meio do livro.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "apoio/EmFluxo.h"
#include "book/Impressao.h"
#include "book/PosicoesNaData.h"
#include "apoio/DeUmEmUm.h"
#include "apoio/PainelTeste.h"
#include "book/SaidasApoio.h"
#include "fileops/ArquivoSaida.h"
#include "fileops/ImpressoraPdf.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;
using teste::Empresa;
using teste::Mov;
using teste::Produto;

// Limita o tamanho dos arquivos que o processo grava, como um disco que enche (escritas além: EFBIG).
class LimiteArquivo {
public:
    explicit LimiteArquivo(rlim_t vBytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        sinal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = vBytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteArquivo() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinal_);
    }

private:
    rlimit antes_{};
    void (*sinal_)(int) = nullptr;
};

std::vector<std::string> fArquivosDaPasta(const std::string& vPasta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(vPasta)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

class SaidasSeguras : public teste::BaseSaidas {
protected:
    void pProdutos(int vQuantos = 30) {
        base_.Sql(Empresa("NULL"));
        for (int i = 1; i <= vQuantos; ++i)
            base_.Sql(Produto("'P" + std::to_string(100 + i) + "'", "'1234.56.78'",
                              "'PRODUTO NUMERO " + std::to_string(i) + "'", "'UN'", "2.5", std::to_string(i), "18"));
    }
    // vPainel: o andamento do cálculo, pela busca de um em um (a que pode falhar no meio do livro).
    Impressao::Resultado fLivroEm(const std::string& vCaminho, PainelProgresso* vPainel = nullptr) {
        std::unique_ptr<Impressao> executor =
            vPainel ? std::make_unique<teste::ImpressaoDeUmEmUm>() : std::make_unique<Impressao>();
        Impressao& imp = *executor;
        imp.Pedido = teste::fPedido("31/12/2024");
        imp.ParaArquivo = true;
        imp.NomeArquivo = vCaminho;
        imp.Painel = vPainel;
        return imp.fExecutar();
    }
};

TEST_F(SaidasSeguras, BaseBloqueioEPDONuncaSaoDestino) {
    pProdutos(2);
    pAbrir();
    const std::string pasta = base_.Pasta();
    fs::create_directory(pasta + "/uma pasta");
    const std::vector<std::string> recusados = {pasta + "/Tavix.mdb", pasta + "/tavix.MDB", pasta + "/Tavix.ldb",
                                                pasta + "/pdo.mdb",   pasta + "/PDO.MDB",   pasta + "/uma pasta"};
    for (const auto& r : recusados) EXPECT_TRUE(fMotivoDestinoRecusado(r)) << r;
    EXPECT_FALSE(fMotivoDestinoRecusado(pasta + "/livro.txt"));
    EXPECT_FALSE(fMotivoDestinoRecusado(pasta + "/Tavix.mdb.txt"));
    // Um link para a base também é a base.
    fs::create_symlink(pasta + "/Tavix.mdb", pasta + "/atalho.txt");
    EXPECT_TRUE(fMotivoDestinoRecusado(pasta + "/atalho.txt"));

    // O livro pedido sobre a base não toca nela.
    const std::string antes = teste::fLerArquivo(base_.Arquivo());
    EXPECT_EQ(fLivroEm(pasta + "/Tavix.mdb"), Impressao::Resultado::Erro);
    EXPECT_EQ(teste::fLerArquivo(base_.Arquivo()), antes);
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_NE(fake_.Mensagens[0].Texto.find("não pode receber a saída"), std::string::npos) << fMensagens();
    EXPECT_EQ(fake_.Mensagens[0].Texto.find("sucesso"), std::string::npos);
    EXPECT_THROW(ImpressoraPdf(pasta + "/Tavix.mdb"), ErroTavix);
    EXPECT_EQ(teste::fLerArquivo(base_.Arquivo()), antes);
}

TEST_F(SaidasSeguras, DiscoCheioDeixaOArquivoAnteriorIntacto) {
    pProdutos();
    pAbrir();
    const std::string caminho = base_.Pasta() + "/livro.txt";
    std::ofstream(caminho, std::ios::binary) << "LIVRO DO MES PASSADO\r\n";
    const auto arquivos = fArquivosDaPasta(base_.Pasta());
    {
        LimiteArquivo limite(1500);
        EXPECT_EQ(fLivroEm(caminho), Impressao::Resultado::Erro);
    }
    EXPECT_EQ(teste::fLerArquivo(caminho), "LIVRO DO MES PASSADO\r\n");
    EXPECT_EQ(fArquivosDaPasta(base_.Pasta()), arquivos);  // nenhum temporário ficou para trás
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto.rfind("Ocorreu o erro 61 - Disco cheio ao gravar " + caminho, 0), 0u)
        << fMensagens();
    // Sem o limite, o mesmo livro toma o lugar do antigo.
    fake_.Mensagens.clear();
    EXPECT_EQ(fLivroEm(caminho), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_NE(teste::fLerArquivo(caminho).find("Valoracao total de estoque:"), std::string::npos);
}

TEST_F(SaidasSeguras, DiscoCheioNoPdfDizDiscoCheio) {
    pProdutos(120);
    pAbrir();
    const std::string caminho = base_.Pasta() + "/livro.pdf";
    std::ofstream(caminho, std::ios::binary) << "PDF ANTIGO";
    const auto arquivos = fArquivosDaPasta(base_.Pasta());
    Impressao::Resultado r;
    {
        LimiteArquivo limite(3000);
        ImpressoraPdf pdf(caminho);
        Impressao imp;
        imp.Pedido = teste::fPedido("31/12/2024");
        imp.ImpressoraLivro = &pdf;
        r = imp.fExecutar();
    }
    EXPECT_EQ(r, Impressao::Resultado::Erro);
    EXPECT_EQ(teste::fLerArquivo(caminho), "PDF ANTIGO");
    EXPECT_EQ(fArquivosDaPasta(base_.Pasta()), arquivos);
    ASSERT_FALSE(fake_.Mensagens.empty());
    EXPECT_NE(fake_.Mensagens.back().Texto.find("Disco cheio ao gravar " + caminho), std::string::npos) << fMensagens();
}

TEST_F(SaidasSeguras, FalhaNaPosicaoNoMeioDoLivroNaoDeixaArquivo) {
    pProdutos(5);
    base_.Sql(Mov("P101", 1, "10/12/2024 10:00:00", 1, 1, 1, "1", "1", "2.5"));
    pAbrir();
    // A busca de um produto por vez (a de um código fora da consulta de uma vez) é a que pode falhar no meio do
    // livro.
    // Depois do primeiro produto, outra estação apaga a tabela de movimentos.
    teste::PainelTeste painel;
    painel.AoValor = [&](long vFeitos) {
        if (vFeitos == 1) base_.Sql("DROP TABLE TABELA_MOV;");
    };
    const std::string caminho = base_.Pasta() + "/livro.txt";
    const auto arquivos = fArquivosDaPasta(base_.Pasta());
    EXPECT_EQ(fLivroEm(caminho, &painel), Impressao::Resultado::Erro);
    EXPECT_FALSE(fs::exists(caminho));
    EXPECT_EQ(fArquivosDaPasta(base_.Pasta()), arquivos);
    // Uma mensagem só, a da busca; nenhum "sucesso".
    ASSERT_EQ(fake_.Mensagens.size(), 1u) << fMensagens();
    EXPECT_NE(fake_.Mensagens[0].Texto.find("Livro.pBuscaUltimaMovimentacao"), std::string::npos);
    EXPECT_EQ(fMensagens().find("sucesso"), std::string::npos);
}

TEST_F(SaidasSeguras, FalhaNasPosicoesDeUmaVezNaoDeixaArquivo) {
    pProdutos(5);
    pAbrir();
    // A consulta das posições de todos os produtos falha: o livro não sai, nem pela metade.
    base_.Sql("DROP TABLE TABELA_MOV;");
    const std::string caminho = base_.Pasta() + "/livro.txt";
    const auto arquivos = fArquivosDaPasta(base_.Pasta());
    EXPECT_EQ(fLivroEm(caminho), Impressao::Resultado::Erro);
    EXPECT_FALSE(fs::exists(caminho));
    EXPECT_EQ(fArquivosDaPasta(base_.Pasta()), arquivos);
    ASSERT_EQ(fake_.Mensagens.size(), 1u) << fMensagens();
    EXPECT_NE(fake_.Mensagens[0].Texto.find("Livro.pBuscaUltimaMovimentacao"), std::string::npos);
}

TEST_F(SaidasSeguras, CancelarNaoDeixaArquivoEDizIsso) {
    pProdutos(5);
    pAbrir();
    const std::string caminho = base_.Pasta() + "/livro.txt";
    std::ofstream(caminho, std::ios::binary) << "ANTIGO";
    Impressao imp;
    imp.Pedido = teste::fPedido("31/12/2024");
    imp.ParaArquivo = true;
    imp.NomeArquivo = caminho;
    teste::PainelTeste painel;
    painel.AoValor = [&](long) { imp.ImpressaoCancelada.pCancelar(); };
    imp.Painel = &painel;
    EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Cancelado);
    EXPECT_EQ(teste::fLerArquivo(caminho), "ANTIGO");
    EXPECT_EQ(imp.fMensagemCancelamento(), "Impressão cancelada pelo usuário!\nNenhum arquivo foi gravado.");
}

TEST_F(SaidasSeguras, ErroNaUltimaCompraContaEMudaAMensagem) {
    pProdutos(1);
    base_.Sql("UPDATE TABELA_PRO SET DATA_COMPRA = " + teste::BaseTeste::Dia("10/12/2024") + ";");
    base_.Sql("DROP TABLE TABELA_FOR;");
    pAbrir();
    std::ostringstream fluxo;
    teste::EmFluxo<Impressao> imp;
    imp.Pedido = teste::fPedido("31/12/2024");
    imp.bSaldoFinal = true;
    imp.ParaArquivo = true;
    imp.Fluxo = &fluxo;
    EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido);
    EXPECT_EQ(imp.ErrosInformados, 1);
    ASSERT_FALSE(fake_.Mensagens.empty());
    EXPECT_EQ(fake_.Mensagens.back().Texto.rfind("Operação concluída com erros: 1 erro(s)", 0), 0u) << fMensagens();
    EXPECT_EQ(fMensagens().find("sucesso"), std::string::npos);
}

TEST_F(SaidasSeguras, SemArquivoDeBloqueioABaseNaoAbre) {
    base_.Fechar();
    // Uma pasta no lugar do .ldb: o bloqueio não pode ser criado.
    fs::create_directory(base_.Pasta() + "/Tavix.ldb");
    std::string arquivo = base_.Arquivo();
    try {
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
        FAIL() << "abriu sem o arquivo de bloqueio";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3051);
        EXPECT_NE(e.Descricao().find("Tavix.ldb"), std::string::npos) << e.Descricao();
    }
}

}  // namespace
}  // namespace tavix
