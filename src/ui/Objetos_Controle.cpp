// Envoltório de um controle editável: pinta de amarelo claro o que o operador alterou.
#include "ui/Objetos_Controle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "comum/Globais.h"
#include "ui/AtualizaCombo.h"
#include "ui/Change.h"
#include "ui/ComboCheckUN.h"
#include "ui/ComboColunas.h"
#include "ui/mod_Formulario_Menu.h"

namespace tavix {

namespace {
bool fCampo(const QWidget* c) {
    const std::string t = fTipoControle(c);
    return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c) || t == "ComboCheckUN" ||
           t == "AtualizaCombo";
}
}  // namespace

QColor Objetos_Controle::fCorFundo(const QWidget* c) {
    // Os controles de usuário têm a sua propriedade BackColor.
    if (const QVariant v = c->property("BackColor"); v.canConvert<QColor>() && v.value<QColor>().isValid())
        return v.value<QColor>();
    if (qobject_cast<const QCheckBox*>(c)) return c->palette().color(QPalette::Window);
    return c->palette().color(QPalette::Base);
}

void Objetos_Controle::pCorFundo(QWidget* c, const QColor& vCor) {
    if (c->property("BackColor").canConvert<QColor>()) {
        c->setProperty("BackColor", vCor);
        return;
    }
    QPalette p = c->palette();
    if (qobject_cast<QCheckBox*>(c)) {
        p.setColor(QPalette::Window, vCor);
        c->setAutoFillBackground(true);
    } else {
        p.setColor(QPalette::Base, vCor);
    }
    c->setPalette(p);
}

void Objetos_Controle::Inicializar(QWidget* vControle) {
    controle_ = vControle;
    if (QWidget* j = vControle->window(); j && j != vControle) janela_ = j;
    // A primeira espécie que servir vale.
    if (auto* c = qobject_cast<ComboColunas*>(vControle)) {
        tipo_ = Tipo::ComboColunas;
        connect(c, &QComboBox::currentIndexChanged, this, &Objetos_Controle::pMarcar);
    } else if (auto* a = qobject_cast<AtualizaCombo*>(vControle)) {
        tipo_ = Tipo::AtualizaCombo;
        connect(a, &AtualizaCombo::Click, this, &Objetos_Controle::pMarcar);
    } else if (auto* c = qobject_cast<QComboBox*>(vControle)) {
        tipo_ = Tipo::Combo;
        connect(c, &QComboBox::activated, this, &Objetos_Controle::pMarcar);
    } else if (auto* u = qobject_cast<ComboCheckUN*>(vControle)) {
        tipo_ = Tipo::ComboCheckUN;
        connect(u, &ComboCheckUN::Change, this, &Objetos_Controle::pMarcar);
    } else if (auto* t = qobject_cast<QLineEdit*>(vControle)) {
        tipo_ = Tipo::Texto;
        connect(t, &QLineEdit::textChanged, this, &Objetos_Controle::pMarcar);
    } else if (qobject_cast<QPushButton*>(vControle)) {
        tipo_ = Tipo::Botao;
    } else if (auto* m = qobject_cast<QCheckBox*>(vControle)) {
        tipo_ = Tipo::Marcacao;
        connect(m, &QCheckBox::clicked, this, &Objetos_Controle::pMarcar);
    } else if (auto* ch = qobject_cast<Change*>(vControle)) {
        tipo_ = Tipo::Change;
        connect(ch, &Change::Alterado, this, &Objetos_Controle::pRestaurarJanela);
    } else if (qobject_cast<QTabWidget*>(vControle)) {
        tipo_ = Tipo::Abas;
    } else if (qobject_cast<QProgressBar*>(vControle)) {
        tipo_ = Tipo::Progresso;
    }
}

void Objetos_Controle::pMarcar() {
    if (!controle_) return;
    // Marcações sempre; campos só quando não têm o fundo de "somente leitura".
    if (tipo_ == Tipo::Marcacao || fCorFundo(controle_) != fCorFaceBotao()) pCorFundo(controle_, CorEditado());
}

void Objetos_Controle::pRestaurarJanela() {
    if (!janela_) return;
    const QColor fundo = fCorFundoJanela(Global_().FuncionarioLogado.Tema);
    for (QWidget* c : janela_->findChildren<QWidget*>()) {
        if (fParteDeControleUsuario(c)) continue;
        if (qobject_cast<QCheckBox*>(c))
            pCorFundo(c, fundo);
        else if (fCampo(c) && fCorFundo(c) != fCorFaceBotao())
            pCorFundo(c, Qt::white);
    }
}

}  // namespace tavix
