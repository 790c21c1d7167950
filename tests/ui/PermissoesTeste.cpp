// Diálogo de permissões: senha mestre, gravação numa transação, pergunta ao fechar.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/ApoioJanelas.h"
#include "ui/frm_Cust_Permissoes.h"

namespace tavix {
namespace {

using teste::AmbienteJanelas;

// Each test starts with the application's database open through the test environment.
class Permissoes : public ::testing::Test {
protected:
    void SetUp() override { amb_.pAbrirBase(); }
    // fHabilitado releases the application's database, reads HABILITADO for code 3110584 and the
    // given employee as text, then reopens the base. In these assertions, "0" means the employee
    // is not enabled.
    std::string fHabilitado(long vFuncionario) {
        pLiberarBaseDados();
        const std::string r =
            amb_.fTexto("SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 3110584 AND FUNCIONARIO = " +
                        std::to_string(vFuncionario));
        amb_.pAbrirBase();
        return r;
    }
    AmbienteJanelas amb_;
};

// The tree lists three employees sorted by name, with their stored marks. Employee 3 gets no node,
// and OK starts disabled because nothing has changed.
TEST_F(Permissoes, ListaOrdenadaComAsMarcasGuardadas) {
    frm_Cust_Permissoes d;
    ASSERT_EQ(d.TreeView1->topLevelItemCount(), 3);
    EXPECT_EQ(d.TreeView1->topLevelItem(0)->text(0), "Ana Ferreira");
    EXPECT_EQ(d.TreeView1->topLevelItem(1)->text(0), "Carlos Souza");
    EXPECT_EQ(d.fNo(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(d.fNo(4)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(d.fNo(3), nullptr);
    EXPECT_FALSE(d.Botao_Ok->isEnabled());
    EXPECT_EQ(d.windowTitle(), "Permissões de acesso a esta customização");
    EXPECT_EQ(d.Label1->text(), "Funcionários (Gerente e Administrativo)");
}

// Marking a node enables OK. A wrong master password clears its box but keeps OK enabled, because
// the change is still pending, and nothing reaches the table.
TEST_F(Permissoes, SenhaMestreErradaRecusaEMantemTudo) {
    frm_Cust_Permissoes d;
    d.pMarcar(4, true);
    EXPECT_TRUE(d.Botao_Ok->isEnabled());
    d.TxMestre->setText("ERRADA");
    d.Botao_Ok_Click();
    ASSERT_EQ(amb_.fTextos(), std::vector<std::string>{"Senha Mestre não confere!"});
    EXPECT_EQ(amb_.Fake.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_TRUE(d.TxMestre->text().isEmpty());
    EXPECT_TRUE(d.Botao_Ok->isEnabled());
    EXPECT_EQ(fHabilitado(4), "0");
}

// One correct password writes every mark, both the new enable and the new disable. It leaves no
// transaction open and disables OK again. Employee 1 keeps its stored mark.
TEST_F(Permissoes, SenhaMestreCertaGravaTodas) {
    frm_Cust_Permissoes d;
    d.pMarcar(4, true);
    d.pMarcar(2, false);
    // The surrounding spaces and lowercase letters still match, as "MESTRE" does in the later
    // tests.
    d.TxMestre->setText(" mestre ");
    d.Botao_Ok_Click();
    EXPECT_EQ(amb_.fTextos(), std::vector<std::string>{"Alterações efetuadas com sucesso!"});
    EXPECT_FALSE(d.Botao_Ok->isEnabled());
    EXPECT_FALSE(BaseDados().EmTransacao);
    EXPECT_NE(fHabilitado(4), "0");
    EXPECT_EQ(fHabilitado(2), "0");
    EXPECT_NE(fHabilitado(1), "0");
}

// Closing with a pending change asks a Yes/No question. Answering No closes the window and writes
// nothing.
TEST_F(Permissoes, FecharComAlteracoesPerguntaENaoGravaComNao) {
    frm_Cust_Permissoes d;
    d.show();
    d.pMarcar(4, true);
    amb_.Fake.Respostas.push_back(Resposta::Nao);
    d.close();
    ASSERT_EQ(amb_.fTextos(), std::vector<std::string>{"As permissões foram alteradas. Deseja gravá-las?"});
    EXPECT_EQ(amb_.Fake.Mensagens[0].Botoes_, Botoes::SimNao);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(fHabilitado(4), "0");
}

// Answering Yes runs the same save as OK. The first close has no password, so the save is refused
// and the window stays open. The second close has the password, so it saves and the window closes.
TEST_F(Permissoes, FecharComSimGravaQuandoASenhaConfere) {
    frm_Cust_Permissoes d;
    d.show();
    d.pMarcar(4, true);
    // Sim sem senha: a gravação recusa e a janela fica aberta.
    amb_.Fake.Respostas.push_back(Resposta::Sim);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(amb_.fTextos().back(), "Senha Mestre não confere!");
    d.TxMestre->setText("MESTRE");
    amb_.Fake.Respostas.push_back(Resposta::Sim);
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_NE(fHabilitado(4), "0");
}

// A trigger aborts only the update for employee 2. Employee 4 was already written earlier in the
// same transaction, so the rollback must remove it, and the permission cache must not keep it
// either.
TEST_F(Permissoes, ErroNaGravacaoDesfazEDescartaOCache) {
    frm_Cust_Permissoes d;
    // Ana (4) vem primeiro e é gravada; Maria (2), a última, é recusada por um gatilho.
    d.pMarcar(4, true);
    d.pMarcar(2, false);
    d.TxMestre->setText("MESTRE");
    // The trigger is created with the application's database released, then the base is reopened
    // before the save.
    pLiberarBaseDados();
    amb_.Sql(
        "CREATE TRIGGER recusa BEFORE UPDATE ON TABELA_HABILITA WHEN NEW.FUNCIONARIO = 2 "
        "BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    amb_.pAbrirBase();
    d.Botao_Ok_Click();
    ASSERT_EQ(amb_.Fake.Mensagens.size(), 1u);
    // Only the start and end of the error text are checked; the part in between is not asserted.
    EXPECT_EQ(amb_.Fake.Mensagens[0].Texto.rfind("Ocorreu um erro ", 0), 0u);
    EXPECT_NE(amb_.Fake.Mensagens[0].Texto.find(" na gravação das permissões e a operação não será concluida!"),
              std::string::npos);
    EXPECT_TRUE(d.Botao_Ok->isEnabled());
    EXPECT_FALSE(BaseDados().EmTransacao);
    // Nada da transação ficou, nem no cache.
    EXPECT_FALSE(fTemPermissao(3110584, 4, false, false));
    EXPECT_EQ(fHabilitado(4), "0");
    EXPECT_NE(fHabilitado(2), "0");
}

}  // namespace
}  // namespace tavix
