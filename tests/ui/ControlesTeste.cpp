// Combo de colunas, controle Change e envoltórios de edição.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "comum/Globais.h"
#include "ui/Change.h"
#include "ui/ComboColunas.h"
#include "ui/Objetos_Inicializar.h"
#include "ui/Twips.h"
#include "ui/mod_Formulario_Menu.h"

namespace tavix {
namespace {

TEST(ComboColunas, ValorEhASegundaColuna) {
    ComboColunas c;
    // ColDelim splits the text shown from the value. A row added without it, like "Sem valor", has
    // the value "".
    c.AddItem(" (Todas)" + c.ColDelim() + "-1");
    c.AddItem("Filial Canoas" + c.ColDelim() + "2");
    c.AddItem("Sem valor");
    EXPECT_EQ(c.ListCount(), 3);
    EXPECT_EQ(c.fTextoLinha(0), " (Todas)");
    c.Value("2");
    EXPECT_EQ(c.ListIndex(), 1);
    EXPECT_EQ(c.Value(), "2");
    // A value that matches no row clears the choice, and Value then reads "".
    c.Value("99");  // código fora da lista: nenhuma linha
    EXPECT_EQ(c.ListIndex(), -1);
    EXPECT_EQ(c.Value(), "");
    c.ListIndex(2);
    EXPECT_EQ(c.Value(), "");
}

TEST(Change, LegendaDisparaSempreEMantemTamanho) {
    Change ch;
    int vezes = 0;
    QObject::connect(&ch, &Change::Alterado, [&] { ++vezes; });
    ch.Caption("gravado");
    // The same text twice still emits Alterado twice.
    ch.Caption("gravado");
    EXPECT_EQ(vezes, 2);
    // A resize is ignored: the control stays 240 by 240 twips.
    ch.resize(100, 100);
    EXPECT_EQ(ch.size(), QSize(fPx(240), fPx(240)));
}

TEST(Objetos, EdicaoMarcadaERestauradaPeloChange) {
    Global_().FuncionarioLogado.Tema = 2902;
    QDialog janela;
    auto* texto = new QLineEdit(&janela);
    auto* somenteLeitura = new QLineEdit(&janela);
    // The read-only field gets the button face colour before the initializer runs. Its edits then
    // do not turn it to the edited colour.
    Objetos_Controle::pCorFundo(somenteLeitura, fCorFaceBotao());
    auto* marca = new QCheckBox(&janela);
    new QLabel("rótulo", &janela);
    auto* ch = new Change(&janela);
    Objetos_Inicializar ini;
    ini.Inicializar(&janela, true, false, false, false, false);
    // Rótulos nunca são envolvidos.
    for (const auto& o : ini.fControles()) EXPECT_EQ(qobject_cast<QLabel*>(o->fControle()), nullptr);

    texto->setText("novo");
    somenteLeitura->setText("outro");
    marca->click();
    EXPECT_EQ(Objetos_Controle::fCorFundo(texto), Objetos_Controle::CorEditado());
    EXPECT_EQ(Objetos_Controle::fCorFundo(somenteLeitura), fCorFaceBotao());
    EXPECT_EQ(Objetos_Controle::fCorFundo(marca), Objetos_Controle::CorEditado());

    // A new Caption on the Change control restores the colours. The text field goes back to white
    // and the checkbox to the button face.
    ch->Caption("gravado");
    EXPECT_EQ(Objetos_Controle::fCorFundo(texto), QColor(Qt::white));
    EXPECT_EQ(Objetos_Controle::fCorFundo(somenteLeitura), fCorFaceBotao());
    EXPECT_EQ(Objetos_Controle::fCorFundo(marca), fCorFaceBotao());
    // A marcação fica amarela a cada clique, seja qual for a cor.
    marca->click();
    EXPECT_EQ(Objetos_Controle::fCorFundo(marca), Objetos_Controle::CorEditado());
    Global_().FuncionarioLogado.Tema = 0;
}

TEST(Objetos, SemEditaveisNadaEhEnvolvidoMasOTemaEntra) {
    Global_().FuncionarioLogado.Tema = 2899;
    QDialog janela;
    auto* texto = new QLineEdit(&janela);
    Objetos_Inicializar ini;
    // With the first flag false, nothing is wrapped, but the theme still sets the window
    // background to white.
    ini.Inicializar(&janela, false, false, false, false, false);
    EXPECT_TRUE(ini.fControles().empty());
    EXPECT_EQ(janela.palette().color(QPalette::Window), QColor(Qt::white));
    texto->setText("x");
    // The text field is not wrapped, so setting its text does not change its colour.
    EXPECT_EQ(Objetos_Controle::fCorFundo(texto), QColor(Qt::white));
    Global_().FuncionarioLogado.Tema = 0;
}

}  // namespace
}  // namespace tavix
