// Barras de comando da janela principal: sem menus, carregam o tema visual do programa todo.
#include "ui/CommandBars.h"

#include <QApplication>
#include <QPair>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "ui/mod_Formulario_Menu.h"

namespace tavix {

namespace {
QPointer<CommandBars> gBarras;
}  // namespace

CommandBars* BarrasPrincipais() { return gBarras.data(); }
void pDefinirBarrasPrincipais(CommandBars* vBarras) { gBarras = vBarras; }

CommandBars::CommandBars(QWidget* vJanela) : QObject(vJanela), janela_(vJanela) { setObjectName("CommandBars"); }

QString CommandBars::fFolhaEstilo(int vTemaVisual, int vMargemDica) {
    // Cores de destaque de cada família de temas (2013 branco, 2007/2010 azul, 2003 azul clássico).
    QString realce, borda;
    switch (vTemaVisual) {
    case 12:
        realce = "#CDE6F7";
        borda = "#ABABAB";
        break;
    case 6:
        realce = "#FFE7A2";
        borda = "#8DB2E3";
        break;
    case 1:
        realce = "#FFEEC2";
        borda = "#7F9DB9";
        break;
    default:
        realce = "#E5F1FB";
        borda = "#ADADAD";
        break;
    }
    return QString(
               "QToolTip { padding: %1px; }\n"
               "QComboBox QAbstractItemView { selection-background-color: %2; selection-color: black; "
               "border: 1px solid %3; }\n")
        .arg(vMargemDica)
        .arg(realce, borda);
}

void CommandBars::pRetomarLayout() {
    suspenso_ = false;
    if (!qApp) return;
    static bool estiloDefinido = false;
    if (!estiloDefinido) {
        // O mesmo desenho em qualquer área de trabalho: o estilo Fusion com as cores do tema.
        if (auto* s = QStyleFactory::create("Fusion")) QApplication::setStyle(s);
        estiloDefinido = true;
    }
    // As cores do tema aplicado: fundo, botões e realce da seleção em toda a aplicação.
    const CoresTema cores = fCoresTema(TemaAplicado);
    QPalette paleta = QApplication::style()->standardPalette();
    paleta.setColor(QPalette::Window, cores.Janela);
    paleta.setColor(QPalette::Button, cores.Botao);
    paleta.setColor(QPalette::Highlight, cores.Realce);
    paleta.setColor(QPalette::HighlightedText, cores.TextoRealce);
    if (QApplication::palette() != paleta) QApplication::setPalette(paleta);
    const QString folha = fFolhaEstilo(TemaVisual, DicaMargem);
    if (qApp->styleSheet() == folha) return;
    // Trocar a folha da aplicação repole todas as janelas e devolve a fonte da aplicação a quem tinha a sua
    // própria (o diálogo de login a cada funcionário escolhido): as fontes escolhidas voltam em seguida.
    QList<QPair<QPointer<QWidget>, QFont>> fontes;
    for (QWidget* w : QApplication::allWidgets())
        if (w->testAttribute(Qt::WA_SetFont)) fontes.append({QPointer<QWidget>(w), w->font()});
    qApp->setStyleSheet(folha);
    for (const auto& [w, fonte] : fontes)
        if (w && w->font() != fonte) w->setFont(fonte);
}

void CommandBars::RecalcLayout() {
    ++Recalculos;
    if (janela_) janela_->update();
}

void CommandBars::pAcompanharMoldura(QWidget* vJanela) {
    for (const auto& j : molduras_)
        if (j == vJanela) return;
    molduras_.append(vJanela);
}

}  // namespace tavix
