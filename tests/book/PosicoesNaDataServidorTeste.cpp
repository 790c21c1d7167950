// No tipo SQL Server (o arquivo Jet vinculado a um servidor SQLite pelo unixODBC), as posições lidas de uma vez
// dão, produto a produto e nas três saídas, o mesmo que a busca de um em um, em poucas idas ao servidor.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/EmFluxo.h"
#include "apoio/BaseTeste.h"
#include "apoio/ConsultaArquivo.h"
#include "apoio/DemoEmCache.h"
#include "apoio/PedidoTeste.h"
#include "apoio/PlataformaFake.h"
#include "apoio/ServidorOdbcTeste.h"
#include "DemoAbertaApoio.h"
#include "apoio/DeUmEmUm.h"
#include "book/Impressao.h"
#include "book/Livro.h"
#include "book/PosicoesNaData.h"
#include "book/TotalizacaoGrupos.h"
#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/odbc/MotorOdbc.h"
#include "plataforma/Caminhos.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

struct ResultadoExecucao {
    std::string Saidas;
    std::string Custos;                 // custos dos movimentos no servidor depois da execução
    std::vector<std::string> Posicoes;  // "código|unidade|quantidade|custo"
    bool EmLote = false;
    long long Idas = 0;    // idas ao servidor da parte medida
    long CustosNulos = 0;  // movimentos ainda sem custo no servidor
};

// Bases de demonstração geradas uma vez por tamanho; cada execução trabalha numa cópia nova levada a um
// servidor novo, porque a busca grava os custos que faltavam.
class PosicoesNaDataServidor : public teste::DemoAberta {
protected:
    static void SetUpTestSuite() {
        if (!teste::ServidorOdbcTeste::fDisponivel()) return;
        for (long produtos : {40L, 120L}) {
            auto pasta = std::make_unique<PastaTemporaria>();
            teste::pCopiarDemo("--produtos " + std::to_string(produtos) + " --movimentos 24 --anos 2 --ate 30/11/2026",
                               pasta->Caminho());
            origens_[produtos] = std::move(pasta);
        }
    }
    static void TearDownTestSuite() { origens_.clear(); }

    void SetUp() override {
        if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    }

    // Cópia da demonstração com as tabelas no servidor; a base global aberta nela (tipo SQL Server).
    void pAbrir(long vProdutos, const PastaTemporaria& vPasta) {
        fs::copy_file(origens_.at(vProdutos)->Caminho() / "Tavix.mdb", vPasta.Caminho() / "Tavix.mdb");
        servidor_ = std::make_unique<teste::ServidorOdbcTeste>();
        teste::pMoverTabelasParaServidor((vPasta.Caminho() / "Tavix.mdb").string(), *servidor_);
        pAbrirBase(vPasta);
        ASSERT_TRUE(BaseDados().fSQLServer());
    }

    enum class Parte { Posicoes, Saidas, Livro };

    ResultadoExecucao fExecutar(long vProdutos, bool vPorProduto, const std::string& vData, Parte vParte) {
        PastaTemporaria pasta;
        pAbrir(vProdutos, pasta);
        ResultadoExecucao e;
        const long long antes = MotorOdbc::fComandosEnviados();
        switch (vParte) {
        case Parte::Posicoes:
            e.Posicoes = teste::fPosicoesDaBase(vData, e.EmLote, vPorProduto);
            break;
        case Parte::Saidas:
            e.Saidas = teste::fSaidasDaBase(
                vData, {{2L, true}}, {1L, -1L}, {-1L}, [&] { return fMensagens(); }, vPorProduto);
            break;
        case Parte::Livro: {
            // O livro impresso inteiro (cabeçalho, termos), como o operador o pede.
            std::ostringstream fluxo;
            std::unique_ptr<teste::EmFluxo<Impressao>> executor =
                vPorProduto ? std::make_unique<teste::DeUmEmUm<teste::EmFluxo<Impressao>>>()
                            : std::make_unique<teste::EmFluxo<Impressao>>();
            teste::EmFluxo<Impressao>& imp = *executor;
            imp.Pedido = teste::fPedido(vData, 1L);
            imp.ParaArquivo = true;
            imp.NomeArquivo = "livro.txt";
            imp.Fluxo = &fluxo;
            EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
            e.Saidas = fluxo.str();
            break;
        }
        }
        e.Idas = MotorOdbc::fComandosEnviados() - antes;
        for (const auto& m : fake_.Mensagens) EXPECT_EQ(m.Texto.find("Ocorreu o erro"), std::string::npos) << m.Texto;
        fake_.Mensagens.clear();
        pFechar();
        e.Custos =
            teste::fConsultaArquivo(servidor_->Arquivo(),
                                    "SELECT Codigo_Contador, CUSTO_MEDIO FROM TABELA_MOV ORDER BY Codigo_Contador");
        e.CustosNulos = std::stol(
            teste::fConsultaArquivo(servidor_->Arquivo(), "SELECT COUNT(*) FROM TABELA_MOV WHERE CUSTO_MEDIO IS NULL"));
        servidor_.reset();
        return e;
    }

    static std::map<long, std::unique_ptr<PastaTemporaria>> origens_;
    std::unique_ptr<teste::ServidorOdbcTeste> servidor_;
};

std::map<long, std::unique_ptr<PastaTemporaria>> PosicoesNaDataServidor::origens_;

const auto& Datas = teste::DatasDaRegra;

TEST_F(PosicoesNaDataServidor, ABaseCobreOsCasosDaRegra) {
    teste::pConferirCasosDaRegra((origens_.at(120)->Caminho() / "Tavix.mdb").string(), "20/08/2026");
}

TEST_F(PosicoesNaDataServidor, ProdutoAProdutoIgualABuscaDeUmEmUm) {
    for (const char* data : Datas) {
        SCOPED_TRACE(data);
        const ResultadoExecucao ref = fExecutar(120, true, data, Parte::Posicoes);
        const ResultadoExecucao lote = fExecutar(120, false, data, Parte::Posicoes);
        // Os custos que faltavam ficam gravados do mesmo jeito.
        teste::pConferirPosicoes(ref, lote, 200u);
    }
}

TEST_F(PosicoesNaDataServidor, LivroTotaisESaldoFinalIguaisABuscaDeUmEmUm) {
    for (const char* data : {Datas[0], Datas[1], Datas[2], Datas[4]}) {
        SCOPED_TRACE(data);
        const ResultadoExecucao ref = fExecutar(120, true, data, Parte::Saidas);
        const ResultadoExecucao lote = fExecutar(120, false, data, Parte::Saidas);
        ASSERT_GT(ref.Saidas.size(), 2000u);
        EXPECT_TRUE(ref.Saidas == lote.Saidas);
        EXPECT_TRUE(ref.Custos == lote.Custos);
    }
}

// Uma falha do servidor na leitura das posições aparece como na busca de um em um (com o comando que falhou) e
// o livro não sai com o estoque de hoje.
TEST_F(PosicoesNaDataServidor, FalhaDoServidorNaLeituraDasPosicoesEhMostrada) {
    PastaTemporaria pasta;
    pAbrir(40, pasta);
    servidor_->Sql("ALTER TABLE TABELA_MOV RENAME TO TABELA_MOV_FORA");
    std::ostringstream fluxo;
    teste::EmFluxo<Impressao> imp;
    imp.Pedido = teste::fPedido(Datas[1], 1L);
    imp.ParaArquivo = true;
    imp.NomeArquivo = "livro.txt";
    imp.Fluxo = &fluxo;
    EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Erro);
    EXPECT_TRUE(fluxo.str().empty());
    ASSERT_FALSE(fake_.Mensagens.empty());
    // Antes da falha, só o aviso da unidade 1 da demonstração, que não tem registro próprio na TABELA_EMPRESA.
    size_t i = 0;
    if (fake_.Mensagens[0].Texto.rfind("A unidade de negócio 1 não tem registro próprio", 0) == 0) i = 1;
    ASSERT_GT(fake_.Mensagens.size(), i);
    const std::string& m = fake_.Mensagens[i].Texto;
    // A caixa traz primeiro o que o driver disse; o comando que falhou fica no log.
    EXPECT_EQ(m.rfind("Ocorreu o erro 3146 - [", 0), 0u) << m;
    EXPECT_NE(m.find("no such table"), std::string::npos) << m;
    EXPECT_NE(m.find("\r\nLivro.pBuscaUltimaMovimentacao\r\n"), std::string::npos) << m;
    EXPECT_EQ(m.find("SQL: "), std::string::npos) << m;
    const std::string base = Global_().PastaBase.empty() ? fake_.fPastaAtual() : Global_().PastaBase;
    std::ifstream arquivoLog(fCaminhoReal(base + "\\LOGs\\Log_Err.txt"), std::ios::binary);
    std::stringstream lido;
    lido << arquivoLog.rdbuf();
    const std::string log = lido.str();
    EXPECT_NE(log.find("SQL: SELECT TABELA_PRO.CODIGO, A1.Codigo_Contador"), std::string::npos) << log;
}

// A verificação de "há linhas" vai ao servidor de passagem: um texto que só o servidor entende responde.
TEST_F(PosicoesNaDataServidor, TemLinhaVaiAoServidor) {
    PastaTemporaria pasta;
    pAbrir(40, pasta);
    const std::string soServidor = "SELECT CASE WHEN 1 = 1 THEN CODIGO END AS C FROM TABELA_PRO WHERE ";
    EXPECT_EQ(BaseDados().CONSULTA_TemLinha(soServidor + "1 = 1"), std::optional<bool>(true));
    EXPECT_EQ(BaseDados().CONSULTA_TemLinha(soServidor + "1 = 0"), std::optional<bool>(false));
    EXPECT_TRUE(fake_.Mensagens.empty());
}

// O livro de uma unidade vai ao servidor o mesmo número de vezes com 40 ou 120 produtos; a busca de um em um,
// ao menos uma vez por produto.
TEST_F(PosicoesNaDataServidor, IdasAoServidorNaoCrescemComOsProdutos) {
    const std::string data = Datas[1];
    const ResultadoExecucao pequeno = fExecutar(40, false, data, Parte::Livro);
    const ResultadoExecucao grande = fExecutar(120, false, data, Parte::Livro);
    const ResultadoExecucao umEmUm = fExecutar(120, true, data, Parte::Livro);
    EXPECT_EQ(pequeno.Idas, grande.Idas) << umEmUm.Idas;
    EXPECT_LT(grande.Idas, 20);
    EXPECT_GT(umEmUm.Idas, 120);
    // O mesmo livro pelos dois caminhos; e custos gravados (o primeiro uso grava os que faltavam).
    EXPECT_TRUE(umEmUm.Saidas == grande.Saidas);
    EXPECT_TRUE(umEmUm.Custos == grande.Custos);
    const std::string origem = (origens_.at(120)->Caminho() / "Tavix.mdb").string();
    EXPECT_LT(grande.CustosNulos,
              std::stol(teste::fConsultaArquivo(origem, "SELECT COUNT(*) FROM TABELA_MOV WHERE CUSTO_MEDIO IS NULL")));
    EXPECT_NE(grande.Saidas.find("Valoracao total de estoque:"), std::string::npos);
}

// Servidor que compara textos byte a byte (como um SQL Server de colação CS_AS): dois produtos com a mesma chave
// sem caixa, ou um código pedido com outro texto que o do produto, seguem pela busca de um em um; nenhum pega a
// posição de outro produto.
TEST(PosicoesNaDataColacaoServidor, CodigoQueNaoEhOMesmoTextoSegueDeUmEmUm) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    PlataformaFake fake;
    fake.Agora = 46365.5;
    PlataformaInstalada instalada(fake);
    Global_() = EstadoGlobal{};
    teste::BaseTeste base("cascavel", 1, "9.01.002");
    const std::string pro =
        "INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, CUSTO_MEDIO, QT_ESTOQUE, SITUACAO, "
        "TIPO_DO_PRODUTO, GRADE, SERIE, TAPETES) VALUES ";
    base.Sql(pro + "('ab1', 'A', 10, 50, 1, 0, 0, 0, 0)");
    base.Sql(pro + "('xy2', 'X', 10, 50, 1, 0, 0, 0, 0)");
    const std::string mov =
        "INSERT INTO TABELA_MOV (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, TIPO, MOVIMENTACAO, "
        "QUANTIDADE, SALDO_QUANTIDADE, CUSTO_MEDIO) VALUES ";
    base.Sql(mov + "('ab1', 1, " + teste::BaseTeste::Dia("10/01/2025") + ", 1, 1, 1, 5, 3, 2.5)");
    base.Sql(mov + "('xy2', 1, " + teste::BaseTeste::Dia("10/01/2025") + ", 1, 1, 1, 5, 6, 1.5)");
    teste::ServidorOdbcTeste servidor(false);
    teste::pMoverTabelasParaServidor(base, servidor);
    base.Fechar();
    // Só um servidor com caixa aceita os dois códigos.
    servidor.Sql(
        "INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, CUSTO_MEDIO, QT_ESTOQUE, SITUACAO, TIPO_DO_PRODUTO, "
        "GRADE, SERIE, TAPETES) VALUES ('AB1', 'B', 20, 70, 1, 0, 0, 0, 0)");
    servidor.Sql(
        "INSERT INTO TABELA_MOV (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, TIPO, MOVIMENTACAO, QUANTIDADE, "
        "SALDO_QUANTIDADE, CUSTO_MEDIO) VALUES ('AB1', 1, '2025-01-10 00:00:00', 1, 1, 1, 5, 4, 3.5)");
    std::string arquivo = base.Arquivo();
    BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
    ASSERT_TRUE(BaseDados().fSQLServer());

    const std::string data = "15/03/2025";
    const EstoquePDO pdo;
    PosicoesNaData posicoes(data, plataforma().fHoje());
    ASSERT_TRUE(posicoes.fEmLote());
    posicoes.pPreparar({1});
    struct Caso {
        std::string Codigo;
        double Quantidade;
        bool DeUmEmUm;
    };
    // ab1/AB1: mesma chave sem caixa; XY2 não é o texto do produto xy2 (e o servidor não o acha); xy2 é.
    for (const Caso& c : {Caso{"ab1", 3, true}, Caso{"AB1", 4, true}, Caso{"XY2", 50, true}, Caso{"xy2", 6, false}}) {
        SCOPED_TRACE(c.Codigo);
        const PosicaoProduto ref =
            fPosicaoProduto(c.Codigo, data, 1, 50, Moeda::fDeTexto("10"), pdo, plataforma().fHoje());
        const long long antes = MotorOdbc::fComandosEnviados();
        const PosicaoProduto lote = posicoes.fPosicao(c.Codigo, 1, 50, Moeda::fDeTexto("10"), pdo);
        EXPECT_EQ(MotorOdbc::fComandosEnviados() > antes, c.DeUmEmUm);
        EXPECT_EQ(lote.Quantidade, c.Quantidade);
        EXPECT_EQ(lote.Quantidade, ref.Quantidade);
        EXPECT_EQ(lote.Custo, ref.Custo);
    }
    EXPECT_TRUE(fake.Mensagens.empty());
    pLiberarConfigBase();
    pLiberarPermissoes();
    pLiberarBaseDados();
    Global_() = EstadoGlobal{};
}

}  // namespace
}  // namespace tavix
