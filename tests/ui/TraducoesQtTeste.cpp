// Traduções do Qt: o diálogo de salvar e o menu das caixas de texto em português.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <memory>

#include "ui/TraducoesQt.h"

namespace tavix {
namespace {

// Os tradutores instalados saem ao fim do teste: os outros testes do programa não dependem deles.
class TraducoesQt : public ::testing::Test {
protected:
    void TearDown() override {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

QStringList fTextos(QWidget& vJanela) {
    QStringList v;
    for (auto* b : vJanela.findChildren<QPushButton*>())
        if (b->isVisible()) v << b->text();
    for (auto* l : vJanela.findChildren<QLabel*>())
        if (l->isVisible()) v << l->text();
    return v;
}

TEST_F(TraducoesQt, DialogoDeSalvarEMenuDaCaixaDeTexto) {
    // Antes: os textos do próprio Qt, em inglês.
    {
        QFileDialog d(nullptr, "Salvar");
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.show();
        EXPECT_TRUE(fTextos(d).contains("Cancel")) << fTextos(d).join("|").toStdString();
    }
    const QStringList carregados = fCarregarTraducoesQt();
    EXPECT_EQ(carregados, (QStringList{"qtbase_pt_BR", "qt_pt_BR"}));

    QFileDialog d(nullptr, "Salvar");
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    const QStringList textos = fTextos(d);
    EXPECT_TRUE(textos.contains("Cancelar")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("&Salvar")) << textos.join("|").toStdString();
    EXPECT_FALSE(textos.contains("Cancel"));
    EXPECT_FALSE(textos.contains("&Save"));
    EXPECT_FALSE(textos.contains("File &name:"));

    QLineEdit caixa("texto");
    caixa.selectAll();
    std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    QStringList acoes;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) acoes << a->text().split('\t').front();
    EXPECT_TRUE(acoes.contains("&Copiar")) << acoes.join("|").toStdString();
    EXPECT_FALSE(acoes.contains("&Copy"));
    EXPECT_FALSE(acoes.contains("&Paste"));
}

}  // namespace
}  // namespace tavix
