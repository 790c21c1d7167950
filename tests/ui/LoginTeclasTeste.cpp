// Esc no diálogo de login com caixas de mensagem de verdade: só o aperto que o diálogo recebeu cancela; a
// soltura de um Esc que fechou uma caixa (ou as permissões) não encerra o programa.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "ui/ApoioJanelas.h"
#include "ui/CaixasReais.h"
#include "ui/ComboColunas.h"
#include "ui/FimPendente.h"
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

void pTecla(QWidget* vAlvo, QEvent::Type vTipo, int vTecla) {
    QKeyEvent e(vTipo, vTecla, Qt::NoModifier);
    QApplication::sendEvent(vAlvo, &e);
}

QWidget* fComFoco(frm_Cust_Senha& d) { return d.focusWidget() ? d.focusWidget() : &d; }

class LoginTeclas : public ::testing::Test {
protected:
    void SetUp() override {
        frm_Cust_Senha::LinhaComando().clear();
        amb_.pAbrirBase();
    }
    AmbienteJanelas amb_;
};

TEST_F(LoginTeclas, EscSoltoDepoisDeFecharACaixaNaoEncerra) {
    CaixasReais caixas(amb_.Fake);
    // O operador fecha "Senha Inválida" com Esc: o aperto vai para a caixa.
    caixas.AoAbrir = [](QMessageBox& c) { pTecla(&c, QEvent::KeyPress, Qt::Key_Escape); };
    frm_Cust_Senha d;
    d.show();
    d.activateWindow();
    pEsperarEventos(50);
    d.CBFuncionario->Value("1");
    d.TXSenha->setText("errada");
    d.Botao_Ok_Click();
    ASSERT_EQ(caixas.Vistas.size(), 1u);
    EXPECT_EQ(caixas.Vistas[0].Texto, "Senha Inválida");
    EXPECT_EQ(caixas.Vistas[0].Dona, &d);
    EXPECT_TRUE(caixas.Vistas[0].PorCima);
    // A caixa fechou; a soltura da tecla chega ao diálogo, que voltou a ter o foco.
    pTecla(fComFoco(d), QEvent::KeyRelease, Qt::Key_Escape);
    pEsperarEventos(50);
    EXPECT_FALSE(fFimPendente().has_value());
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(amb_.Fake.Encerramentos.empty());
    // Um Esc apertado no próprio diálogo cancela o login (e o programa).
    pTecla(fComFoco(d), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(fFimPendente(), std::optional<int>(0));
    EXPECT_EQ(amb_.Fake.Encerramentos, std::vector<int>{0});
}

TEST_F(LoginTeclas, EscQueFechaAsPermissoesNaoEncerra) {
    frm_Cust_Senha d;
    d.show();
    d.activateWindow();
    pEsperarEventos(50);
    // As permissões abrem por cima do login; o Esc apertado nelas as fecha.
    QTimer::singleShot(0, [] {
        if (QWidget* p = QApplication::activeModalWidget()) pTecla(p, QEvent::KeyPress, Qt::Key_Escape);
    });
    d.botao_Permissoes_Click();
    pTecla(fComFoco(d), QEvent::KeyRelease, Qt::Key_Escape);
    pEsperarEventos(50);
    EXPECT_FALSE(fFimPendente().has_value());
    EXPECT_TRUE(d.isVisible());
}

}  // namespace
}  // namespace tavix
