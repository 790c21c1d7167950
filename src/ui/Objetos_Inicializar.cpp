// Inicializador das janelas da suíte: tema dos controles, envoltórios de edição e listas de unidades.
#include "ui/Objetos_Inicializar.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>

#include "ui/mod_Formulario_Menu.h"

namespace tavix {

Objetos_Inicializar::~Objetos_Inicializar() {
    if (janela_) janela_->removeEventFilter(this);
    if (selecao_) selecao_->removeEventFilter(this);
    controles_.clear();
}

void Objetos_Inicializar::Inicializar(QWidget* vJanela, bool vMostrarEditaveis, bool vSemJanela, bool vNaoAlterarGrids,
                                      bool vNaoTrocarFundoForm, bool vNaoMudarFontSize) {
    if (!vJanela) return;
    janela_ = vJanela;
    janela_->installEventFilter(this);
    pInicializarLista(vJanela->findChildren<QWidget*>(), vMostrarEditaveis, vSemJanela, vNaoAlterarGrids,
                      vNaoTrocarFundoForm, vNaoMudarFontSize);
}

void Objetos_Inicializar::Inicializar(const QList<QWidget*>& vControles, bool vMostrarEditaveis, bool vSemJanela,
                                      bool vNaoAlterarGrids, bool vNaoTrocarFundoForm, bool vNaoMudarFontSize) {
    if (!janela_ && !vControles.isEmpty()) {
        QWidget* pai = vControles.front()->parentWidget();
        if (pai && pai->isWindow()) {
            janela_ = pai;
            janela_->installEventFilter(this);
        }
    }
    pInicializarLista(vControles, vMostrarEditaveis, vSemJanela, vNaoAlterarGrids, vNaoTrocarFundoForm,
                      vNaoMudarFontSize);
}

void Objetos_Inicializar::pInicializarLista(const QList<QWidget*>& vControles, bool vMostrarEditaveis, bool vSemJanela,
                                            bool vNaoAlterarGrids, bool vNaoTrocarFundoForm, bool vNaoMudarFontSize) {
    for (QWidget* c : vControles) {
        if (fParteDeControleUsuario(c)) continue;
        if (vMostrarEditaveis && !qobject_cast<QLabel*>(c)) {
            auto o = std::make_unique<Objetos_Controle>();
            o->Inicializar(c);
            controles_.push_back(std::move(o));
        }
        const bool quadro = qobject_cast<QGroupBox*>(c) || fTipoControle(c) == "Frame";
        if (quadro && c->objectName().toUpper() == "SELECAO") {
            selecao_ = c;
            selecao_->installEventFilter(this);
        }
    }
    if (janela_ && janela_->isWindow())
        pAplicarTemaControles(janela_, vNaoTrocarFundoForm, vNaoAlterarGrids, vSemJanela, vNaoMudarFontSize);
    else
        pAplicarTemaControles(vControles, vNaoTrocarFundoForm, vNaoAlterarGrids, vSemJanela, vNaoMudarFontSize);
}

bool Objetos_Inicializar::eventFilter(QObject* vObjeto, QEvent* vEvento) {
    const bool daJanela =
        vObjeto == janela_ && (vEvento->type() == QEvent::Resize || vEvento->type() == QEvent::MouseButtonPress);
    const bool daSelecao = vObjeto == selecao_ && vEvento->type() == QEvent::MouseButtonPress;
    if (daJanela || daSelecao) pFecharListas();
    return QObject::eventFilter(vObjeto, vEvento);
}

void Objetos_Inicializar::pFecharListas() {
    if (!janela_) return;
    for (QWidget* c : janela_->findChildren<QWidget*>())
        if (fTipoControle(c) == "ComboCheckUN" && c->metaObject()->indexOfMethod("pFecharLista(bool)") >= 0)
            QMetaObject::invokeMethod(c, "pFecharLista", Q_ARG(bool, true));
}

}  // namespace tavix
