// Diálogo de login com caixas de mensagem de verdade: a volta de uma caixa não repete o login da linha de
// comando nem tira o foco da senha; a volta de outra janela repete; a prévia do tema não muda a fonte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/ApoioJanelas.h"
#include "ui/ComboColunas.h"
#include "ui/frm_Cust_Senha.h"

namespace tavix {
namespace {

using teste::AmbienteJanelas;

void pEsperarEventos(int vMs) {
    QEventLoop laco;
    QTimer::singleShot(vMs, &laco, &QEventLoop::quit);
    laco.exec();
}

// Tecla enviada a quem tem o foco do diálogo, como o teclado faria.
void pTeclar(QWidget* vJanela, int vTecla, const QString& vTexto = {}) {
    QWidget* alvo = vJanela->focusWidget() ? vJanela->focusWidget() : vJanela;
    QKeyEvent aperta(QEvent::KeyPress, vTecla, Qt::NoModifier, vTexto);
    QApplication::sendEvent(alvo, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, vTecla, Qt::NoModifier, vTexto);
    QApplication::sendEvent(alvo, &solta);
}

// Como o gerenciador de janelas faria: a janela que aparece fica ativa e, quando a caixa ou a outra janela
// fecha, a ativação volta para o diálogo (a plataforma offscreen não faz isso sozinha).
void pAtivar(QWidget* vJanela) {
    vJanela->activateWindow();
    QApplication::processEvents();
}

class LoginAtivacao : public ::testing::Test {
protected:
    void SetUp() override {
        amb_.pAbrirBase();
        // Cada mensagem aparece numa caixa modal de verdade, que o operador fecha com OK. Depois de algumas,
        // só registra: o defeito as repetiria sem fim.
        amb_.Fake.AoMostrarMensagem = [this](const PlataformaFake::Mensagem& m) {
            if (amb_.Fake.Mensagens.size() > 4) return;
            QMessageBox caixa(QMessageBox::Critical, "Livro de Inventário", QString::fromStdString(m.Texto),
                              QMessageBox::Ok, dialogo_);
            QTimer::singleShot(0, &caixa, [&caixa] { pAtivar(&caixa); });
            QTimer::singleShot(150, &caixa, [&caixa] { caixa.button(QMessageBox::Ok)->click(); });
            caixa.exec();
            if (dialogo_) QTimer::singleShot(0, dialogo_, [d = dialogo_] { pAtivar(d); });
        };
    }
    void TearDown() override { frm_Cust_Senha::LinhaComando().clear(); }
    void pMostrar(frm_Cust_Senha& d) {
        dialogo_ = &d;
        d.show();
        pAtivar(&d);
    }
    AmbienteJanelas amb_;
    QWidget* dialogo_ = nullptr;
};

TEST_F(LoginAtivacao, SenhaErradaNaLinhaDeComandoEsperaComOFocoNaSenha) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=errada";
    frm_Cust_Senha d;
    pMostrar(d);
    pEsperarEventos(1500);
    ASSERT_EQ(amb_.fTextos(), std::vector<std::string>{"Senha Inválida"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.LoginConcluido);
    EXPECT_EQ(d.focusWidget(), d.TXSenha);
    EXPECT_TRUE(d.TXSenha->text().isEmpty());
    // O operador digita a senha certa e tecla Enter: entra como o funcionário da linha de comando.
    for (const char* c : {"1", "2", "3", "4"}) pTeclar(&d, Qt::Key_1 + (c[0] - '1'), c);
    EXPECT_EQ(d.TXSenha->text(), "1234");
    EXPECT_EQ(d.CBFuncionario->Value(), "1");
    pTeclar(&d, Qt::Key_Return);
    EXPECT_TRUE(d.LoginConcluido);
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 1);
    EXPECT_EQ(amb_.Fake.Mensagens.size(), 1u);
}

TEST_F(LoginAtivacao, SenhaErradaNaLinhaDeComandoAindaDeixaCancelar) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=errada";
    frm_Cust_Senha d;
    pMostrar(d);
    pEsperarEventos(1000);
    ASSERT_EQ(amb_.Fake.Mensagens.size(), 1u);
    EXPECT_THROW(d.Botao_cancela_Click(), FimPrograma);
}

TEST_F(LoginAtivacao, SemPermissaoNaLinhaDeComandoRecusaUmaVezComFocoNoFuncionario) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=4;SENHA=ANA";
    frm_Cust_Senha d;
    pMostrar(d);
    pEsperarEventos(1500);
    EXPECT_EQ(amb_.fTextos(), std::vector<std::string>{"Você não tem permissão para acessar esta customização."});
    EXPECT_EQ(d.focusWidget(), d.CBFuncionario);
    EXPECT_EQ(d.TXSenha->text(), "ANA");
}

TEST_F(LoginAtivacao, DepoisDeCadaCaixaOFocoVoltaParaASenha) {
    frm_Cust_Senha d;
    pMostrar(d);
    pEsperarEventos(300);
    d.CBFuncionario->Value("2");
    d.TXSenha->setFocus();
    // Enter com a senha vazia, depois uma senha errada.
    pTeclar(&d, Qt::Key_Return);
    pEsperarEventos(600);
    EXPECT_EQ(d.focusWidget(), d.TXSenha);
    for (const char* c : {"x", "y"}) pTeclar(&d, Qt::Key_X + (c[0] - 'x'), c);
    pTeclar(&d, Qt::Key_Return);
    pEsperarEventos(600);
    EXPECT_EQ(amb_.fTextos(), (std::vector<std::string>{"Informe a Senha!", "Senha Inválida"}));
    EXPECT_EQ(d.focusWidget(), d.TXSenha);
    // As teclas seguintes são a nova senha, e o funcionário escolhido não muda.
    for (const char* c : {"m", "a", "r", "i", "a"}) pTeclar(&d, Qt::Key_A + (c[0] - 'a'), c);
    EXPECT_EQ(d.TXSenha->text(), "maria");
    EXPECT_EQ(d.CBFuncionario->Value(), "2");
}

TEST_F(LoginAtivacao, AVoltaDeOutraJanelaRepeteOLoginDaLinhaDeComando) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=errada";
    frm_Cust_Senha d;
    pMostrar(d);
    pEsperarEventos(1000);
    ASSERT_EQ(amb_.Fake.Mensagens.size(), 1u);
    // Outra janela modal (como as permissões) abre e fecha: ao voltar, a tentativa se repete.
    QDialog outra(&d);
    QTimer::singleShot(0, &outra, [&outra] { pAtivar(&outra); });
    QTimer::singleShot(150, &outra, &QDialog::accept);
    outra.exec();
    pAtivar(&d);
    pEsperarEventos(1000);
    EXPECT_EQ(amb_.fTextos(), (std::vector<std::string>{"Senha Inválida", "Senha Inválida"}));
    EXPECT_EQ(d.focusWidget(), d.TXSenha);
}

TEST_F(LoginAtivacao, AVoltaDasPermissoesRepeteOLoginDaLinhaDeComando) {
    frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=errada";
    frm_Cust_Senha d;
    pMostrar(d);
    pEsperarEventos(1000);
    ASSERT_EQ(amb_.Fake.Mensagens.size(), 1u);
    // O operador abre as permissões e as fecha sem mudar nada.
    QTimer::singleShot(0, [] {
        if (QWidget* p = QApplication::activeModalWidget()) {
            pAtivar(p);
            QTimer::singleShot(150, p, [p] { p->close(); });
        }
    });
    d.botao_Permissoes->click();
    pAtivar(&d);
    pEsperarEventos(1000);
    EXPECT_EQ(amb_.fTextos(), (std::vector<std::string>{"Senha Inválida", "Senha Inválida"}));
    EXPECT_EQ(d.focusWidget(), d.TXSenha);
}

TEST_F(LoginAtivacao, TrocarDeFuncionarioDezVezesNaoMudaAFonte) {
    frm_Cust_Senha d;
    pMostrar(d);
    pEsperarEventos(200);
    auto fTamanhos = [&d] {
        std::vector<double> v{QFontInfo(d.font()).pointSizeF()};
        for (QWidget* w : d.findChildren<QWidget*>()) v.push_back(QFontInfo(w->font()).pointSizeF());
        return v;
    };
    const auto antes = fTamanhos();
    // Os funcionários 1 e 2 têm temas diferentes: cada troca aplica um tema.
    for (int i = 0; i < 10; ++i) {
        d.CBFuncionario->Value(i % 2 ? "1" : "2");
        QApplication::processEvents();
    }
    EXPECT_EQ(fTamanhos(), antes);
    EXPECT_EQ(d.Label1_0->font().pointSizeF(), 8.0);
}

}  // namespace
}  // namespace tavix
