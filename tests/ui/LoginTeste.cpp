// Diálogo de login: senha errada, sem permissão, sucesso, linha de comando e fim do programa.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <fstream>
#include <QPushButton>

#include "ui/ApoioJanelas.h"
#include "ui/ComboColunas.h"
#include "ui/frm_Cust_Senha.h"

namespace tavix {
namespace {

using teste::AmbienteJanelas;

// Each test opens the test base through AmbienteJanelas. TearDown clears the static command line,
// so a LOGIN string set by one test never reaches a dialog built in a later test.
class Login : public ::testing::Test {
protected:
    void SetUp() override { amb_.pAbrirBase(); }
    void TearDown() override { frm_Cust_Senha::LinhaComando().clear(); }
    AmbienteJanelas amb_;
};

// The employee combo holds three names and leaves out "João Santos". With no INI the first entry
// is selected, but OK stays disabled until the password box has text.
TEST_F(Login, ListaSoGerentesEAdministrativosEOkSegueASenha) {
    frm_Cust_Senha d;
    std::vector<std::string> nomes;
    for (int i = 0; i < d.CBFuncionario->ListCount(); ++i) nomes.push_back(d.CBFuncionario->fTextoLinha(i));
    EXPECT_EQ(nomes.size(), 3u);
    EXPECT_EQ(std::count(nomes.begin(), nomes.end(), "João Santos"), 0);
    // Sem INI: o primeiro da lista; OK só com senha.
    EXPECT_EQ(d.CBFuncionario->ListIndex(), 0);
    EXPECT_FALSE(d.Botao_Ok->isEnabled());
    d.TXSenha->setText("x");
    EXPECT_TRUE(d.Botao_Ok->isEnabled());
    EXPECT_EQ(d.TXSenha->maxLength(), 10);
    EXPECT_EQ(d.TXSenha->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A wrong password gives one critical message and clears the box. The login is not marked done,
// and FuncionarioLogado.Codigo stays at its initial 0.
TEST_F(Login, SenhaErradaMostraSenhaInvalidaELimpaACaixa) {
    frm_Cust_Senha d;
    d.CBFuncionario->Value("1");
    d.TXSenha->setText("9999");
    d.Botao_Ok_Click();
    ASSERT_EQ(amb_.Fake.Mensagens.size(), 1u);
    EXPECT_EQ(amb_.Fake.Mensagens[0].Texto, "Senha Inválida");
    EXPECT_EQ(amb_.Fake.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_TRUE(d.TXSenha->text().isEmpty());
    EXPECT_FALSE(d.LoginConcluido);
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 0);
}

// For employee 4, "ana" matches the password even in lowercase, but the employee lacks permission.
// The typed text is kept so the operator can pick another employee and retry.
TEST_F(Login, SenhaCertaSemPermissaoMostraAMensagemEMantemASenha) {
    frm_Cust_Senha d;
    d.CBFuncionario->Value("4");
    d.TXSenha->setText("ana");  // minúsculas valem
    d.Botao_Ok_Click();
    ASSERT_EQ(amb_.fTextos(), std::vector<std::string>{"Você não tem permissão para acessar esta customização."});
    EXPECT_EQ(amb_.Fake.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_EQ(d.TXSenha->text(), "ana");
    EXPECT_FALSE(d.LoginConcluido);
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 0);
}

// A successful login shows no message and sets the logged employee code to the chosen one, 2.
TEST_F(Login, SenhaCertaComPermissaoConclui) {
    frm_Cust_Senha d;
    d.CBFuncionario->Value("2");
    d.TXSenha->setText("MARIA--");  // os "-" do fim são tirados um a um
    d.Botao_Ok_Click();
    EXPECT_TRUE(amb_.Fake.Mensagens.empty());
    EXPECT_TRUE(d.LoginConcluido);
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 2);
}

// Choosing an employee writes that employee's theme into Global_().FuncionarioLogado.Tema at once,
// before any login: 2897 for employee 2, and the default 2899 for employee 1.
TEST_F(Login, TrocaDeFuncionarioMostraOTemaDele) {
    frm_Cust_Senha d;
    d.CBFuncionario->Value("2");
    EXPECT_EQ(Global_().FuncionarioLogado.Tema, 2897);
    d.CBFuncionario->Value("1");  // sem tema guardado: o padrão
    EXPECT_EQ(Global_().FuncionarioLogado.Tema, 2899);
}

// Usuario=3 in the INI matches no entry in the combo, so nothing is selected. OK then stays
// disabled even with a password, so enabling needs both a selection and text.
TEST_F(Login, FuncionarioDoINIForaDaListaDeixaSemSelecao) {
    amb_.Fake.Mensagens.clear();
    {
        // The inner block closes the ofstream, so the INI is complete on disk before the dialog
        // reads it.
        std::ofstream ini(amb_.fArquivoINI());
        ini << "[Opera\xE7\xE3o]\r\nUsuario=3\r\n";  // o INI é Windows-1252
    }
    frm_Cust_Senha d;
    EXPECT_EQ(d.CBFuncionario->ListIndex(), -1);
    d.TXSenha->setText("1234");
    EXPECT_FALSE(d.Botao_Ok->isEnabled());
}

TEST_F(Login, LinhaDeComandoEntraSemMostrarASenha) {
    // Spaces around the whole line and before the password value are tolerated. Form_Activate runs
    // the command-line login directly, without anyone typing.
    frm_Cust_Senha::LinhaComando() = "  LOGIN:USUARIO=1;SENHA= 1234  ";
    frm_Cust_Senha d;
    d.Form_Activate();
    EXPECT_TRUE(d.LoginConcluido);
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 1);
    EXPECT_TRUE(amb_.Fake.Mensagens.empty());
}

// No message may contain the password taken from the command line.
TEST_F(Login, LinhaDeComandoComSenhaErradaNaoRevelaASenha) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=segredo77";
    frm_Cust_Senha d;
    d.Form_Activate();
    EXPECT_FALSE(d.LoginConcluido);
    ASSERT_EQ(amb_.fTextos(), std::vector<std::string>{"Senha Inválida"});
    for (const auto& m : amb_.Fake.Mensagens) EXPECT_EQ(m.Texto.find("segredo77"), std::string::npos);
    // Ninguém encontrado: a próxima ativação tenta de novo.
    d.Form_Activate();
    // The second activation retried the login and added exactly one more "Senha Inválida".
    EXPECT_EQ(amb_.Fake.Mensagens.size(), 2u);
}

// A refusal for lack of permission is not retried: two activations still leave a single message.
TEST_F(Login, LinhaDeComandoSemPermissaoNaoSeRepete) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=4;SENHA=ANA";
    frm_Cust_Senha d;
    d.Form_Activate();
    d.Form_Activate();
    EXPECT_EQ(amb_.fTextos(), std::vector<std::string>{"Você não tem permissão para acessar esta customização."});
}

// The "LOGIN:" prefix is case-sensitive. A lowercase prefix is ignored silently, with no attempt
// and no message.
TEST_F(Login, LoginMinusculoNaoEhReconhecido) {
    frm_Cust_Senha::LinhaComando() = "login:USUARIO=1;SENHA=1234";
    frm_Cust_Senha d;
    d.Form_Activate();
    EXPECT_FALSE(d.LoginConcluido);
    EXPECT_TRUE(amb_.Fake.Mensagens.empty());
}

// Cancel throws FimPrograma. Closing the shown dialog without a login leaves a pending end instead
// of throwing, and closing after a successful login leaves none.
TEST_F(Login, CancelarOuFecharSemLoginEncerra) {
    {
        frm_Cust_Senha d;
        EXPECT_THROW(d.Botao_cancela_Click(), FimPrograma);
    }
    {
        frm_Cust_Senha d;
        d.show();
        d.close();
        EXPECT_TRUE(fFimPendente().has_value());
        // The pending end is cleared here so the third block can check that a close after login
        // sets none.
        pLimparFimPendente();
    }
    {
        // Depois do login, fechar não encerra.
        frm_Cust_Senha d;
        d.CBFuncionario->Value("1");
        d.TXSenha->setText("1234");
        d.Botao_Ok_Click();
        d.close();
        EXPECT_FALSE(fFimPendente().has_value());
    }
}

// exec() returns with the login done, so the command-line attempt runs while the modal loop is
// active.
TEST_F(Login, ExecModalComLinhaDeComandoVoltaLogado) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=2;SENHA=MARIA";
    frm_Cust_Senha d;
    d.exec();
    EXPECT_TRUE(d.LoginConcluido);
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 2);
}

}  // namespace
}  // namespace tavix
