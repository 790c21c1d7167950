// Janela principal com caixas de mensagem de verdade: cada caixa pertence à janela ativa, os totais de outra
// data ou unidade saem da tela, a data futura pede confirmação e o teclado volta para a data depois dos diálogos.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "apoio/ImpressoraGravadora.h"
#include "app/Principal.h"
#include "ui/ApoioJanelas.h"
#include "ui/CaixasReais.h"
#include "ui/ComboColunas.h"
#include "ui/frm_Cust_Senha.h"

namespace tavix {
namespace {

using teste::AmbienteJanelas;
using teste::CaixasReais;

void pEsperarEventos(int vMs) {
    QEventLoop laco;
    QTimer::singleShot(vMs, &laco, &QEventLoop::quit);
    laco.exec();
}

void pEmpresa(AmbienteJanelas& vAmb) {
    vAmb.Sql(
        "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ) VALUES ('Empresa Teste', 'Rua A', "
        "'Cidade', '123', '00.000.000/0001-00')");
}

// A linha "UNIDADE : ..." da página de totais impressa.
std::string fUnidadeImpressa(const ImpressoraGravadora& vImpressora) {
    const auto textos = vImpressora.fTextosDaPagina(1);
    for (size_t i = 0; i + 2 < textos.size(); ++i)
        if (textos[i].Texto == "UNIDADE" && textos[i + 1].Texto == ":") return textos[i + 2].Texto;
    return "(sem unidade)";
}

class PrincipalCaixas : public ::testing::Test {
protected:
    void SetUp() override { frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=1234"; }
    void TearDown() override { frm_Cust_Senha::LinhaComando().clear(); }
    static void pMostrar(Principal& p) {
        p.show();
        p.activateWindow();
        pEsperarEventos(50);
    }
};

TEST_F(PrincipalCaixas, CaixasPertencemAJanelaAtiva) {
    AmbienteJanelas amb;
    CaixasReais caixas(amb.Fake);
    Principal p;
    pMostrar(p);
    p.Data_Apuracao->setText("31/02/2024");
    p.Botao_Totalizar_Grupos_Click();
    ASSERT_EQ(caixas.Vistas.size(), 1u);
    EXPECT_EQ(caixas.Vistas[0].Texto, "Data de apuração inválida.");
    EXPECT_TRUE(caixas.Vistas[0].Visivel);
    EXPECT_EQ(caixas.Vistas[0].Dona, &p);
    // Uma caixa aberta com o diálogo de login (sempre por cima) na frente: pertence a ele e fica por cima dele.
    frm_Cust_Senha::LinhaComando().clear();
    frm_Cust_Senha login(&p);
    login.show();
    login.activateWindow();
    pEsperarEventos(50);
    plataforma().fMensagem("Senha Inválida", Botoes::OK, Icone::Critico);
    ASSERT_EQ(caixas.Vistas.size(), 2u);
    EXPECT_EQ(caixas.Vistas[1].Dona, &login);
    EXPECT_TRUE(caixas.Vistas[1].DonaPorCima);
    EXPECT_TRUE(caixas.Vistas[1].PorCima);
}

TEST_F(PrincipalCaixas, ImprimeTotalizacaoSoDepoisDeTotalizar) {
    AmbienteJanelas amb;
    pEmpresa(amb);
    CaixasReais caixas(amb.Fake);
    ImpressoraGravadora impressora;
    amb.Fake.ImpressoraPadrao = &impressora;
    Principal p;
    pMostrar(p);
    EXPECT_FALSE(p.Botao_Imprimir_Grupos_1->isEnabled());
    // Nem o tratador chamado direto imprime sem totais (não pede arquivo, não imprime nada).
    p.Botao_Imprimir_Grupos_Click(1);
    EXPECT_TRUE(impressora.Itens.empty());
    EXPECT_TRUE(amb.Fake.PedidosSalvar.empty());
    p.Data_Apuracao->setText("31/12/2025");
    p.Botao_Totalizar_Grupos_Click();
    EXPECT_TRUE(p.Botao_Imprimir_Grupos_1->isEnabled());
    p.Botao_Imprimir_Grupos_Click(1);
    EXPECT_TRUE(impressora.fTerminado());
    // Sem unidades de negócio a página não tem a linha da unidade.
    EXPECT_EQ(fUnidadeImpressa(impressora), "(sem unidade)");
}

TEST_F(PrincipalCaixas, TotaisSaemQuandoADataOuAUnidadeMuda) {
    AmbienteJanelas amb(true, 1);
    pEmpresa(amb);
    CaixasReais caixas(amb.Fake);
    Principal p;
    pMostrar(p);
    p.Data_Apuracao->setText("31/12/2025");
    struct Caso {
        const char* Nome;
        std::function<void()> Mudar;
    };
    const std::vector<Caso> casos = {
        {"data", [&] { p.Data_Apuracao->setText("30/11/2025"); }},
        {"unidade", [&] { p.CbFiliais->Value("2"); }},
        {"todas", [&] { p.CbFiliais->Value("-1"); }},
    };
    for (const auto& c : casos) {
        p.Botao_Totalizar_Grupos_Click();
        // Sem categorias na base de teste: o separador e o TOTAL.
        ASSERT_GE(p.List1->count(), 2) << c.Nome;
        ASSERT_EQ(p.List1->item(p.List1->count() - 1)->text().left(5), "TOTAL") << c.Nome;
        ASSERT_TRUE(p.Botao_Imprimir_Grupos_1->isEnabled()) << c.Nome;
        EXPECT_EQ(caixas.Vistas.back().Texto,
                  "A totalização do estoque por grupos de produtos foi finalizada com sucesso.");
        EXPECT_EQ(caixas.Vistas.back().Dona, &p);
        c.Mudar();
        EXPECT_EQ(p.List1->count(), 0) << c.Nome;
        EXPECT_FALSE(p.List1->isEnabled()) << c.Nome;
        EXPECT_FALSE(p.Botao_Imprimir_Grupos_1->isEnabled()) << c.Nome;
        EXPECT_FALSE(p.Botao_Previa_Grupos->isEnabled()) << c.Nome;
    }
    // A página impressa nomeia a unidade dos totais (ou todas).
    for (const auto& [unidade, esperado] : std::vector<std::pair<std::string, std::string>>{
             {"1", "1 - Matriz"}, {"-1", "Todas as unidades"}, {"2", "2 - Filial Canoas"}}) {
        ImpressoraGravadora impressora;
        amb.Fake.ImpressoraPadrao = &impressora;
        p.CbFiliais->Value(unidade);
        p.Botao_Totalizar_Grupos_Click();
        p.Botao_Imprimir_Grupos_Click(1);
        EXPECT_TRUE(impressora.fTerminado()) << unidade;
        EXPECT_EQ(fUnidadeImpressa(impressora), esperado);
        amb.Fake.ImpressoraPadrao = nullptr;
    }
}

TEST_F(PrincipalCaixas, DataFuturaPedeConfirmacao) {
    AmbienteJanelas amb;
    pEmpresa(amb);
    CaixasReais caixas(amb.Fake);
    Principal p;
    pMostrar(p);
    // Hoje é 15/06/2026 no relógio do teste.
    p.Data_Apuracao->setText("31/12/2030");
    caixas.Cliques = {"&Não"};
    p.Botao_Totalizar_Grupos_Click();
    ASSERT_EQ(caixas.Vistas.size(), 1u);
    EXPECT_EQ(caixas.Vistas[0].Texto,
              "A data de apuração 31/12/2030 é posterior a hoje (15/06/2026).\nO estoque mostrado será o de hoje, "
              "não o dessa data.\nDeseja continuar assim mesmo?");
    EXPECT_EQ(caixas.Vistas[0].Dona, &p);
    EXPECT_EQ(p.List1->count(), 0);
    // Confirmando, a totalização segue.
    caixas.Cliques = {"&Sim"};
    p.Botao_Totalizar_Grupos_Click();
    ASSERT_GE(p.List1->count(), 2);
    EXPECT_EQ(p.List1->item(p.List1->count() - 1)->text().left(5), "TOTAL");
    // Hoje mesmo não pergunta nada.
    const size_t antes = caixas.Vistas.size();
    p.Data_Apuracao->setText("15/06/2026");
    p.Botao_Totalizar_Grupos_Click();
    ASSERT_EQ(caixas.Vistas.size(), antes + 1);
    EXPECT_EQ(caixas.Vistas.back().Texto,
              "A totalização do estoque por grupos de produtos foi finalizada com sucesso.");
}

TEST_F(PrincipalCaixas, FocoVoltaParaADataDepoisDosDialogos) {
    AmbienteJanelas amb;
    pEmpresa(amb);
    CaixasReais caixas(amb.Fake);
    Principal p;
    pMostrar(p);
    // Depois do login o teclado já está na data.
    EXPECT_EQ(QApplication::focusWidget(), p.Data_Apuracao);
    p.Data_Apuracao->setText("31/12/2025");
    // Salvar Inventário: a pergunta do cabeçalho (caixa) e o diálogo de salvar (cancelado).
    p.Botao_Saldo_Final->setFocus();
    p.Botao_Imprimir_1->click();
    pEsperarEventos(50);
    ASSERT_FALSE(caixas.Vistas.empty());
    EXPECT_EQ(caixas.Vistas[0].Texto, "Salvar arquivo com cabeçalho ?");
    EXPECT_EQ(QApplication::activeWindow(), &p);
    EXPECT_EQ(QApplication::focusWidget(), p.Data_Apuracao);
    // Totalizar: a caixa de sucesso fecha e o teclado vai para a data.
    p.Botao_Totalizar_Grupos->setFocus();
    p.Botao_Totalizar_Grupos->click();
    pEsperarEventos(50);
    EXPECT_EQ(QApplication::focusWidget(), p.Data_Apuracao);
}

}  // namespace
}  // namespace tavix
