// Janela principal: abertura (base ausente, versão errada), unidades de negócio e a opção do ICMS.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/Principal.h"
#include "book/BlocoH.h"
#include "apoio/ImpressoraGravadora.h"
#include "ui/ApoioJanelas.h"
#include "ui/ComboColunas.h"
#include "ui/JanelaImpressao.h"
#include "ui/JanelaPrevia.h"
#include "ui/Twips.h"
#include "ui/frm_Cust_Senha.h"

namespace tavix {
namespace {

using teste::AmbienteJanelas;

// Um "reinício" do programa: nada do estado da execução anterior fica.
void pReiniciar() {
    pLiberarConfigBase();
    pLiberarPermissoes();
    pLiberarBaseDados();
    Global_() = EstadoGlobal{};
    ResultadoSenha() = {};
}

class PrincipalTeste : public ::testing::Test {
protected:
    void SetUp() override { frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=1234"; }
    void TearDown() override { frm_Cust_Senha::LinhaComando().clear(); }
};

TEST_F(PrincipalTeste, BaseAusenteMostraAsDuasLinhasEEncerra) {
    AmbienteJanelas amb;
    amb.pApagarBase();
    EXPECT_THROW(Principal p, FimPrograma);
    ASSERT_EQ(amb.Fake.Mensagens.size(), 1u);
    EXPECT_EQ(amb.Fake.Mensagens[0].Texto,
              "Não foi possível localizar a base de dados!\nCertifique-se de que estejam no mesmo diretório!");
    EXPECT_EQ(amb.Fake.Mensagens[0].Icone_, Icone::Exclamacao);
    EXPECT_FALSE(BaseDados().fDefinida());
}

TEST_F(PrincipalTeste, VersaoErradaMostraAMensagemEEncerra) {
    AmbienteJanelas amb(false, 1, "8.00.000");
    EXPECT_THROW(Principal p, FimPrograma);
    ASSERT_EQ(amb.Fake.Mensagens.size(), 1u);
    EXPECT_EQ(amb.Fake.Mensagens[0].Texto, "O banco de dados do TAVIX não está na versão 9!");
    EXPECT_EQ(amb.Fake.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_FALSE(BaseDados().fDefinida());
}

TEST_F(PrincipalTeste, LoginCanceladoEncerra) {
    AmbienteJanelas amb;
    frm_Cust_Senha::LinhaComando().clear();
    // Sem login na linha de comando o diálogo espera: um clique em Cancelar chega pela fila de eventos.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frm_Cust_Senha*>(w); d && d->isVisible()) d->Botao_cancela->click();
    });
    EXPECT_THROW(Principal p, FimPrograma);
}

TEST_F(PrincipalTeste, SemUnidadesAJanelaSobeEOsBotoesDoLivroFicamHabilitados) {
    AmbienteJanelas amb(false);
    Principal p;
    EXPECT_EQ(p.windowTitle(), "Tavix - Livro de Inventário v9.00.000");
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 1);
    // Sem o arquivo de estilo de 2013 a partida fica em 2902; o funcionário 1 não tem tema próprio.
    EXPECT_EQ(Global_().FuncionarioLogado.Tema, 2902);
    EXPECT_FALSE(p.CbFiliais->isVisibleTo(&p));
    EXPECT_FALSE(p.LblFiliais->isVisibleTo(&p));
    EXPECT_EQ(p.Botao_Imprimir_0->y(), fPx(1800 - 405));
    // As linhas das prévias e do inventário da EFD acrescentam 2 x 540 twips no pé.
    EXPECT_EQ(p.height(), fPx(4530 + 2 * 540 - 405));
    EXPECT_EQ(p.Botao_EFD->x(), p.Botao_Saldo_Final->x());
    EXPECT_GT(p.Botao_EFD->y(), p.Botao_Imprimir_Grupos_1->y() + p.Botao_Imprimir_Grupos_1->height());
    EXPECT_LE(p.Botao_EFD->y() + p.Botao_EFD->height(), p.height());
    EXPECT_EQ(p.width(), fPx(9630));
    EXPECT_EQ(p.List1->width(), fPx(9630) - 2 * fPx(135));
    p.Form_Activate();
    EXPECT_TRUE(p.Botao_Imprimir_0->isEnabled());
    EXPECT_TRUE(p.Botao_Imprimir_1->isEnabled());
}

TEST_F(PrincipalTeste, ComUnidadesTodasDesabilitaOsDoisBotoesDoLivro) {
    AmbienteJanelas amb(true, 2);
    Principal p;
    ASSERT_EQ(p.CbFiliais->ListCount(), 3);
    EXPECT_EQ(p.CbFiliais->fTextoLinha(0), " (Todas)");
    EXPECT_EQ(p.CbFiliais->fValorLinha(0), "-1");
    EXPECT_EQ(p.CbFiliais->fTextoLinha(1), "Filial Canoas");
    // A unidade da instalação vem selecionada.
    EXPECT_EQ(p.CbFiliais->Value(), "2");
    EXPECT_TRUE(p.CbFiliais->isVisibleTo(&p));
    EXPECT_EQ(p.Botao_Imprimir_0->y(), fPx(1800));
    EXPECT_TRUE(p.Botao_Imprimir_0->isEnabled());
    p.CbFiliais->ListIndex(0);
    EXPECT_FALSE(p.Botao_Imprimir_0->isEnabled());
    EXPECT_FALSE(p.Botao_Imprimir_1->isEnabled());
    EXPECT_FALSE(p.Botao_EFD->isEnabled());
    EXPECT_TRUE(p.Botao_Totalizar_Grupos->isEnabled());
    EXPECT_TRUE(p.Botao_Saldo_Final->isEnabled());
    p.CbFiliais->Value("1");
    EXPECT_TRUE(p.Botao_Imprimir_0->isEnabled());
    EXPECT_TRUE(p.Botao_Imprimir_1->isEnabled());
}

TEST_F(PrincipalTeste, UnidadeDaInstalacaoForaDaListaSelecionaTodas) {
    AmbienteJanelas amb(true, 7);
    Principal p;
    EXPECT_EQ(p.CbFiliais->ListIndex(), 0);
    EXPECT_FALSE(p.Botao_Imprimir_0->isEnabled());
}

TEST_F(PrincipalTeste, DataInvalidaParaOsComandosAntesDoBanco) {
    AmbienteJanelas amb;
    Principal p;
    amb.Fake.Mensagens.clear();
    p.Data_Apuracao->setText("31/02/2024");
    p.Botao_Saldo_Final_Click();
    p.Botao_Totalizar_Grupos_Click();
    EXPECT_EQ(amb.fTextos(), (std::vector<std::string>{"Data de apuração inválida.", "Data de apuração inválida."}));
    EXPECT_EQ(amb.Fake.Mensagens[0].Icone_, Icone::Informacao);
    EXPECT_TRUE(amb.Fake.PedidosSalvar.empty());
}

TEST_F(PrincipalTeste, StatusSemReticenciasQuandoTerminaComExclamacao) {
    AmbienteJanelas amb;
    Principal p;
    Principal::pMostrarStatus(p, "Pronto!");
    EXPECT_EQ(p.Status->text(), "Pronto!");
    EXPECT_TRUE(p.Status->isVisibleTo(&p));
    Principal::pMostrarStatus(p, "Arrumando saldos");
    EXPECT_EQ(p.Status->text(), "Arrumando saldos ...");
    EXPECT_EQ(p.Status->height(), fPx(1005));
    EXPECT_LE(p.Status->width(), static_cast<int>(0.6 * p.width()) + 1);
}

TEST_F(PrincipalTeste, OpcaoDoICMSSobreviveAImpressaoMasNaoAoCSV) {
    AmbienteJanelas amb;
    amb.Sql(
        "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ) VALUES ('Empresa Teste', 'Rua A', "
        "'Cidade', '123', '00.000.000/0001-00')");
    ImpressoraGravadora impressora;
    amb.Fake.ImpressoraPadrao = &impressora;
    {
        Principal p;
        EXPECT_FALSE(p.chkICM->isChecked());
        p.chkICM->setChecked(true);
        p.Data_Apuracao->setText("31/12/2025");
        bool mostrou = false;
        p.AoMostrarRelatorio = [&](JanelaImpressao& j) {
            mostrou = true;
            EXPECT_TRUE(j.Relatorio().Pedido.MostrarICMS);
            EXPECT_FALSE(j.Relatorio().ParaArquivo);
        };
        p.Botao_Imprimir_Click(0);
        EXPECT_TRUE(mostrou);
        EXPECT_TRUE(impressora.fTerminado());
    }
    pReiniciar();
    const std::string csv = amb.Pasta() + "/saldo.csv";
    {
        Principal p;
        EXPECT_TRUE(p.chkICM->isChecked());
        p.chkICM->setChecked(false);
        p.Data_Apuracao->setText("31/12/2025");
        amb.Fake.RespostasSalvar.push_back(csv);
        p.Botao_Saldo_Final_Click();
        ASSERT_FALSE(amb.Fake.PedidosSalvar.empty());
        EXPECT_EQ(amb.Fake.PedidosSalvar.back().NomeArquivo, "Estoque do dia 31-12-2025 emitido em 15-06-2026.csv");
        EXPECT_EQ(amb.Fake.PedidosSalvar.back().Filtro, "Arquivos texto(*.csv)|*.csv");
        // Base sem produtos: o arquivo fica só com o cabeçalho e a mensagem diz isso.
        EXPECT_TRUE(amb.fMostrou("Nenhum produto com saldo na data."));
    }
    pReiniciar();
    {
        Principal p;
        EXPECT_TRUE(p.chkICM->isChecked());
    }
}

TEST_F(PrincipalTeste, InventarioEFDComOMotivoEscolhido) {
    AmbienteJanelas amb;
    amb.Sql(
        "INSERT INTO TABELA_PRO (CODIGO, NCM, DESCRICAO, UNIDADE, CUSTO_MEDIO, QT_ESTOQUE, "
        "ALIQUOTA_ICM_SAIDA_NE, SITUACAO_TRIBUTARIA_ICM_SAIDA_NE, BASE_ICM_SAIDA_NE, SITUACAO, TIPO_DO_PRODUTO, "
        "GRADE, SERIE, TAPETES) VALUES ('A1', '1234.56.78', 'LAPIS', 'UN', 2, 10, 18, 0, 100, 1, 0, 0, 0, 0)");
    Principal p;
    p.Data_Apuracao->setText("31/12/2025");
    p.CbMotivoEFD->setCurrentIndex(1);
    // O motivo 06 não está na lista: o H030 pede valores que a suíte não guarda.
    EXPECT_EQ(p.CbMotivoEFD->count(), 5);
    EXPECT_EQ(p.CbMotivoEFD->findData("06"), -1);
    const std::string arquivo = amb.Pasta() + "/efd.txt";
    // Motivo 02 sem a lista dos itens que mudaram: nada é gravado.
    amb.Fake.RespostasSalvar.push_back(arquivo);
    p.Botao_EFD_Click();
    EXPECT_TRUE(amb.fMostrou(BlocoH::MensagemSemListaH020));
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    const std::string lista = amb.Pasta() + "/mudaram.txt";
    std::ofstream(lista) << "A1\n";
    amb.Fake.RespostasSalvar.push_back(arquivo);
    amb.Fake.RespostasSalvar.push_back(lista);
    p.Botao_EFD_Click();
    ASSERT_GE(amb.Fake.PedidosSalvar.size(), 2u);
    EXPECT_EQ(amb.Fake.PedidosSalvar[amb.Fake.PedidosSalvar.size() - 2].NomeArquivo,
              "Inventario EFD do dia 31-12-2025 motivo 02.txt");
    EXPECT_TRUE(amb.Fake.PedidosSalvar.back().Abrir);
    // Salvo, com o aviso da conta contábil que o tavix.ini não traz.
    ASSERT_FALSE(amb.Fake.Mensagens.empty());
    const std::string msg = amb.Fake.Mensagens.back().Texto;
    EXPECT_EQ(msg.rfind(arquivo + "\nfoi salvo com sucesso.", 0), 0u) << msg;
    EXPECT_NE(msg.find("(COD_CTA)"), std::string::npos) << msg;
    std::ifstream f(arquivo, std::ios::binary);
    const std::string t((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(t,
              "|0190|UN|UNIDADE|\r\n|0200|A1|LAPIS|||UN|00|12345678||||18,00||\r\n|H001|0|\r\n"
              "|H005|31122025|20,00|02|\r\n|H010|A1|UN|10,000|2,000000|20,00|0|||||\r\n|H020|000|2,00|0,36|\r\n"
              "|H990|5|\r\n");
}

// A empresa e um produto com estoque: o bastante para o livro e os totais terem uma página.
void pEmpresaEUmProduto(AmbienteJanelas& amb) {
    amb.Sql(
        "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ) VALUES ('Empresa Teste', 'Rua A', "
        "'Cidade', '123', '00.000.000/0001-00')");
    amb.Sql(
        "INSERT INTO TABELA_PRO (CODIGO, NCM, DESCRICAO, UNIDADE, CUSTO_MEDIO, QT_ESTOQUE, SITUACAO, "
        "TIPO_DO_PRODUTO, GRADE, SERIE, TAPETES) VALUES ('A1', '1234.56.78', 'LAPIS', 'UN', 2, 10, 1, 0, 0, 0, 0)");
}

TEST_F(PrincipalTeste, PreviaDoLivroEDaTotalizacaoEmPortugues) {
    AmbienteJanelas amb;
    pEmpresaEUmProduto(amb);
    Principal p;
    p.Data_Apuracao->setText("31/12/2025");
    EXPECT_FALSE(p.Botao_Previa_Grupos->isEnabled());
    int paginas = 0, pinturas = 0;
    std::string titulo;
    QStringList acoes;
    p.AoMostrarPrevia = [&](JanelaPrevia& j) {
        titulo = j.windowTitle().toStdString();
        for (auto* a : j.findChildren<QAction*>()) acoes << a->text();
        // A montagem roda numa thread de trabalho, com o laço da janela girando: as páginas são lidas quando ela
        // termina (ou desiste depois de 10 s).
        auto* espera = new QTimer(&j);
        QObject::connect(espera, &QTimer::timeout, &j, [&, espera, tiques = 0]() mutable {
            if (j.fPaginas() == 0 && ++tiques < 2000) return;
            espera->stop();
            paginas = j.fPaginas();
            pinturas = j.fPinturas();
            j.reject();
        });
        espera->start(5);
    };
    p.Botao_Previa_Livro_Click();
    EXPECT_EQ(titulo, "Visualizar impressão - Registro de Inventário");
    // A folha do livro e as dos termos de abertura e de encerramento; nada foi impresso.
    EXPECT_EQ(paginas, 3);
    EXPECT_GE(pinturas, 1);
    EXPECT_TRUE(acoes.contains("Imprimir")) << acoes.join(", ").toStdString();
    p.Botao_Totalizar_Grupos_Click();
    ASSERT_TRUE(p.Botao_Previa_Grupos->isEnabled());
    paginas = 0;
    p.Botao_Previa_Grupos_Click();
    EXPECT_EQ(titulo, "Visualizar impressão - Totalização de Grupos");
    EXPECT_EQ(paginas, 1);
}

TEST_F(PrincipalTeste, SalvarTextoPerguntaCabecalhoESubstituicao) {
    AmbienteJanelas amb;
    amb.Sql(
        "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ) VALUES ('Empresa Teste', 'Rua A', "
        "'Cidade', '123', '00.000.000/0001-00')");
    Principal p;
    amb.Fake.Mensagens.clear();
    p.Data_Apuracao->setText("31/12/2025");
    const std::string arquivo = amb.Pasta() + "/livro.txt";
    std::ofstream(arquivo) << "antigo";
    // Sem cabeçalho; o arquivo existe; "Não" na substituição: nada muda.
    amb.Fake.Respostas = {Resposta::Nao, Resposta::Nao};
    amb.Fake.RespostasSalvar.push_back(arquivo);
    p.Botao_Imprimir_Click(1);
    ASSERT_EQ(amb.Fake.Mensagens.size(), 2u);
    EXPECT_EQ(amb.Fake.Mensagens[0].Texto, "Salvar arquivo com cabeçalho ?");
    EXPECT_EQ(amb.Fake.Mensagens[1].Texto, arquivo + " já existe.\nDeseja substituí-lo?");
    EXPECT_EQ(amb.Fake.PedidosSalvar.back().NomeArquivo, "Livro do dia 31-12-2025 emitido em 15-06-2026 sc.txt");
    EXPECT_EQ(amb.Fake.PedidosSalvar.back().Extensao, "txt");
    std::ifstream f(arquivo);
    std::string conteudo((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(conteudo, "antigo");
    // Com cabeçalho e substituindo: o livro é gravado e a mensagem de sucesso aparece.
    amb.Fake.Respostas = {Resposta::Sim, Resposta::Sim};
    amb.Fake.RespostasSalvar.push_back(arquivo);
    p.Botao_Imprimir_Click(1);
    EXPECT_TRUE(amb.fMostrou(arquivo + "\nfoi salvo com sucesso."));
    std::ifstream g(arquivo, std::ios::binary);
    std::string livro((std::istreambuf_iterator<char>(g)), {});
    EXPECT_EQ(livro.rfind("EMPRESA  : Empresa Teste", 0), 0u);
    EXPECT_NE(livro.find("\r\n"), std::string::npos);
}

TEST_F(PrincipalTeste, BaseEPDORecusadosNoDialogoDeSalvar) {
    AmbienteJanelas amb;
    amb.Sql(
        "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ) VALUES ('Empresa Teste', 'Rua A', "
        "'Cidade', '123', '00.000.000/0001-00')");
    Principal p;
    p.Data_Apuracao->setText("31/12/2025");
    const std::string base = amb.Pasta() + "/Tavix.mdb";
    std::ifstream antes(base, std::ios::binary);
    const std::string conteudo((std::istreambuf_iterator<char>(antes)), {});
    ASSERT_FALSE(conteudo.empty());
    // Livro em texto, CSV e PDF pedidos sobre a base (e sobre o PDO): recusados antes de gravar.
    for (const std::string& destino : {base, amb.Pasta() + "/pdo.mdb"}) {
        amb.Fake.Mensagens.clear();
        amb.Fake.Respostas = {Resposta::Sim, Resposta::Sim};
        amb.Fake.RespostasSalvar.push_back(destino);
        p.Botao_Imprimir_Click(1);
        amb.Fake.Respostas = {Resposta::Sim};
        amb.Fake.RespostasSalvar.push_back(destino);
        p.Botao_Saldo_Final_Click();
        amb.Fake.RespostasSalvar.push_back(destino);
        p.Botao_Imprimir_Click(0);
        int recusas = 0;
        for (const auto& m : amb.Fake.Mensagens) {
            if (m.Texto.find("não pode receber a saída") != std::string::npos) ++recusas;
            EXPECT_EQ(m.Texto.find("sucesso"), std::string::npos) << m.Texto;
        }
        EXPECT_EQ(recusas, 3) << destino;
    }
    std::ifstream depois(base, std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(depois)), {}) == conteudo);
    EXPECT_FALSE(std::filesystem::exists(amb.Pasta() + "/pdo.mdb"));
}

TEST_F(PrincipalTeste, SemImpressoraOLivroVaiParaOPdfEscolhido) {
    AmbienteJanelas amb;
    amb.Sql(
        "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ) VALUES ('Empresa Teste', 'Rua A', "
        "'Cidade', '123', '00.000.000/0001-00')");
    Principal p;
    p.Data_Apuracao->setText("31/12/2025");
    const std::string pdf = amb.Pasta() + "/livro.pdf";
    amb.Fake.RespostasSalvar.push_back(pdf);
    p.Botao_Imprimir_Click(0);
    ASSERT_FALSE(amb.Fake.PedidosSalvar.empty());
    EXPECT_EQ(amb.Fake.PedidosSalvar.back().Extensao, "pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream f(pdf, std::ios::binary);
    std::string inicio(5, '\0');
    f.read(inicio.data(), 5);
    EXPECT_EQ(inicio, "%PDF-");
    // Operador desiste do PDF: nada é impresso e a opção não muda.
    amb.Fake.PedidosSalvar.clear();
    p.Botao_Imprimir_Click(0);
    EXPECT_EQ(amb.Fake.PedidosSalvar.size(), 1u);
}

// Imprimir de dentro da prévia sem impressora (o diálogo de imprimir do Qt grava um PDF): a mesma confirmação do
// caminho sem prévia, com o nome do arquivo. Desistindo no diálogo, ou sem os dados da empresa (nada impresso),
// não há confirmação.
TEST_F(PrincipalTeste, ImprimirDaPreviaConfirmaComONomeDoPdf) {
    AmbienteJanelas amb;
    pEmpresaEUmProduto(amb);
    Principal p;
    p.Data_Apuracao->setText("31/12/2025");
    p.Botao_Totalizar_Grupos_Click();
    ASSERT_TRUE(p.Botao_Previa_Grupos->isEnabled());
    std::string pdf;
    bool aceitar = true, dialogoVisto = false;
    // Na prévia aberta: o PDF de saída, o botão "Imprimir" do Qt e o diálogo de imprimir respondido.
    p.AoMostrarPrevia = [&](JanelaPrevia& j) {
        // A montagem roda numa thread de trabalho com o laço da janela girando: o roteiro começa quando ela
        // termina (ou depois de 10 s).
        auto* espera = new QTimer(&j);
        espera->start(5);
        QObject::connect(espera, &QTimer::timeout, &j, [&, espera, tiques = 0]() mutable {
            if (j.fPaginas() == 0 && ++tiques < 2000) return;
            espera->stop();
            j.printer()->setOutputFileName(QString::fromStdString(pdf));
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                dialogoVisto = true;
                aceitar ? d->accept() : d->reject();
            });
            for (auto* a : j.findChildren<QAction*>())
                if (a->text() == "Imprimir") {
                    a->trigger();
                    break;
                }
            if (j.isVisible()) j.reject();
        });
    };
    struct Caso {
        const char* Nome;
        std::function<void()> Clicar;
        bool Aceitar;
        bool SemEmpresa;
        bool Impresso;
    };
    const Caso casos[] = {
        {"livro", [&] { p.Botao_Previa_Livro_Click(); }, true, false, true},
        {"totais", [&] { p.Botao_Previa_Grupos_Click(); }, true, false, true},
        {"desistiu no diálogo", [&] { p.Botao_Previa_Grupos_Click(); }, false, false, false},
        {"sem empresa", [&] { p.Botao_Previa_Grupos_Click(); }, true, true, false},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        if (c.SemEmpresa) amb.Sql("DELETE FROM TABELA_EMPRESA");
        pdf = amb.Pasta() + "/previa" + std::to_string(++n) + ".pdf";
        aceitar = c.Aceitar;
        dialogoVisto = false;
        amb.Fake.Mensagens.clear();
        c.Clicar();
        EXPECT_TRUE(dialogoVisto);
        EXPECT_EQ(std::filesystem::exists(pdf), c.Impresso);
        const auto textos = amb.fTextos();
        const std::string confirmacao = pdf + "\n" + "foi salvo com sucesso.";
        EXPECT_EQ(std::count(textos.begin(), textos.end(), confirmacao), c.Impresso ? 1 : 0)
            << ::testing::PrintToString(textos);
        if (c.Impresso) {
            EXPECT_EQ(textos.back(), confirmacao);
        }
        if (c.SemEmpresa) {
            EXPECT_FALSE(textos.empty());
        }
    }
}

TEST_F(PrincipalTeste, TotalizaPorGruposNaListaEmCourier) {
    AmbienteJanelas amb;
    Principal p;
    amb.Fake.Mensagens.clear();
    p.Data_Apuracao->setText("31/12/2025");
    p.Botao_Totalizar_Grupos_Click();
    EXPECT_EQ(amb.fTextos(),
              std::vector<std::string>{"A totalização do estoque por grupos de produtos foi finalizada com sucesso."});
    EXPECT_TRUE(p.List1->isEnabled());
    EXPECT_EQ(p.List1->font().family().toStdString().rfind("Courier", 0), 0u);
    ASSERT_GE(p.List1->count(), 2);
    EXPECT_EQ(p.List1->item(p.List1->count() - 1)->text().left(5), "TOTAL");
}

}  // namespace
}  // namespace tavix
