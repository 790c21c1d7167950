// Fotografias das janelas para conferência visual: cada janela ao aparecer, na pasta dada pelo programa das capturas.
#include "Capturas.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QPixmap>
#include <QWidget>
#include <iostream>

namespace tavix {

namespace {
std::string& fPasta() {
    static std::string p;
    return p;
}
std::map<std::string, int>& Contagem() {
    static std::map<std::string, int> m;
    return m;
}
}  // namespace

bool Capturas::fAtivas() { return !fPasta().empty(); }

void Capturas::pInstalar(const std::string& vPasta) {
    fPasta() = vPasta;
    if (!fAtivas() || !qApp) return;
    static Capturas* filtro = nullptr;
    if (filtro) return;
    filtro = new Capturas();
    filtro->setParent(qApp);
    qApp->installEventFilter(filtro);
    QDir().mkpath(QString::fromStdString(fPasta()));
}

void Capturas::pCapturar(QWidget* vJanela, const std::string& vNome) {
    if (!fAtivas() || !vJanela) return;
    std::string nome = vNome.empty() ? vJanela->objectName().toStdString() : vNome;
    if (nome.empty()) nome = vJanela->metaObject()->className();
    const int n = ++Contagem()[nome];
    if (n > 1) nome += "_" + std::to_string(n);
    const QString arquivo = QString::fromStdString(fPasta() + "/" + nome + ".png");
    if (vJanela->grab().save(arquivo)) std::cerr << "captura: " << arquivo.toStdString() << "\n";
}

bool Capturas::eventFilter(QObject* vObjeto, QEvent* vEvento) {
    if (vEvento->type() == QEvent::Show && vObjeto->isWidgetType()) {
        auto* w = static_cast<QWidget*>(vObjeto);
        // Só janelas de verdade (não menus, listas abertas nem dicas); as caixas de mensagem se fotografam sozinhas.
        // Janelas que escolhem o próprio momento (o relatório em andamento) ficam de fora.
        if (w->isWindow() && !qobject_cast<QMenu*>(w) && !w->inherits("QMessageBox") &&
            !w->property("CapturaPropria").toBool() && !w->windowFlags().testFlag(Qt::ToolTip) &&
            (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            pCapturar(w);
    }
    return QObject::eventFilter(vObjeto, vEvento);
}

}  // namespace tavix
