// Seletor de unidades de negócio: uma ou várias (com "(Todas)"), carregado da base e das permissões.
#include "ui/ComboCheckUN.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "comum/Valor.h"
#include "config/ConsultasJanelas.h"
#include "config/configBASE.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "plataforma/Plataforma.h"
#include "ui/Twips.h"
#include "ui/mod_Cust_Janelas.h"

namespace tavix {

namespace {

// Altura fixa das linhas das listas (o passo da conta da altura da lista aberta).
class DelegadoLinha : public QStyledItemDelegate {
public:
    // Forces every row of a list to the same pixel height, so the open list's height formula (step
    // per row plus base) matches the rows actually drawn.
    DelegadoLinha(QObject* vDono, int vAltura) : QStyledItemDelegate(vDono), altura_(vAltura) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        s.setHeight(altura_);
        return s;
    }

private:
    int altura_;
};

// Layout sizes in twips, turned into pixels by fPx. With 8 rows, a single-choice list is 195*7+225
// = 1590 twips high and a checked list is 225*7+255 = 1830, the same as the space above the face.
constexpr double AlturaFace = 315;
constexpr double TopoFaceAcima = 1830;  // espaço da lista aberta para cima
constexpr double LarguraSeta = 255;
// Passo por linha e base da altura da lista, em twips.
constexpr double PassoMarcadas = 225, BaseMarcadas = 255;
constexpr double PassoSelecionadas = 195, BaseSelecionadas = 225;

// Builds one of the two drop-down lists: the fixed-height row delegate, no horizontal bar, a
// 1-pixel box frame, and hidden at first so fListaAberta is false until pAlternarLista shows it.
QListWidget* fNovaLista(QWidget* vPai, const char* vNome, int vAltura) {
    auto* l = new QListWidget(vPai);
    l->setObjectName(vNome);
    l->setItemDelegate(new DelegadoLinha(l, vAltura));
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    l->setMidLineWidth(0);
    l->hide();
    return l;
}

}  // namespace

ComboCheckUN::ComboCheckUN(QWidget* vPai) : QWidget(vPai) {
    setProperty("TipoControle", "ComboCheckUN");
    setProperty("ControleUsuario", true);

    // The face is the focus proxy, so focus given to the whole control lands here, where the key
    // handling and focus colours live.
    picCombo = new QFrame(this);
    picCombo->setObjectName("picCombo");
    picCombo->setFrameShape(QFrame::StyledPanel);
    picCombo->setFrameShadow(QFrame::Sunken);
    picCombo->setAutoFillBackground(true);
    picCombo->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(picCombo);

    lblMarcadas = new QLabel(picCombo);
    lblMarcadas->setObjectName("lblMarcadas");
    lblMarcadas->setAutoFillBackground(true);
    lblMarcadas->setTextFormat(Qt::PlainText);

    // The scroll bar is only a drop arrow. Its range is 0..1, so a click on the arrow changes the
    // value and fires valueChanged. pAlternarLista puts the value back to 0 so that the next click
    // fires again.
    Seta = new QScrollBar(Qt::Vertical, picCombo);
    Seta->setObjectName("Seta");
    Seta->setRange(0, 1);
    Seta->setFocusPolicy(Qt::NoFocus);

    lstSelecionadas = fNovaLista(this, "lstSelecionadas", fPx(PassoSelecionadas));
    lstSelecionadas->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMarcadas = fNovaLista(this, "lstMarcadas", fPx(PassoMarcadas));
    lstMarcadas->setSelectionMode(QAbstractItemView::SingleSelection);

    // One filter on the face, the label and both lists drives clicks, keys and Escape through
    // eventFilter.
    for (QObject* o : std::initializer_list<QObject*>{picCombo, lblMarcadas, lstSelecionadas, lstMarcadas})
        o->installEventFilter(this);

    connect(Seta, &QScrollBar::valueChanged, this, [this] {
        if (!Atualizando) pAlternarLista();
    });
    // A checkbox toggled by the user recalculates the set. Bulk changes made under Atualizando are
    // left out here and recalculated once by whoever set the flag.
    connect(lstMarcadas, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (!Atualizando) pRecalcular(lstMarcadas->row(it));
    });
    // In single-choice mode, a click picks the row and closes the list at once.
    connect(lstSelecionadas, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        pRecalcular(lstSelecionadas->row(it));
        pFecharLista(true);
    });
    connect(lstSelecionadas, &QListWidget::itemDoubleClicked, this, [this] { pFecharLista(true); });
    // A lista fecha quando o foco sai do controle (ou a janela deixa de ser a ativa).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        // Closes when focus leaves for a widget outside this control, or when it leaves the
        // application (agora is null).
        if (fListaAberta() && (!agora || (agora != this && !isAncestorOf(agora)))) pFecharLista(true);
    });

    pBackColor(backColor_);
    pAplicarFonte();
    pCoresFoco(false);
    pLayout();
}

// The flag stops the clearing of items from firing recalculation or Change while the widget is
// being torn down.
ComboCheckUN::~ComboCheckUN() {
    Atualizando = true;
    lstSelecionadas->clear();
    lstMarcadas->clear();
}

// ------------------------------------------------------------------ propriedades

void ComboCheckUN::pEnabled(bool v) {
    enabled_ = v;
    picCombo->setEnabled(v);
    Seta->setEnabled(v);
}

void ComboCheckUN::pMultiplaSelecao(bool v) {
    // Closes first, because fListaAtiva follows multipla_. After the switch, the old list would no
    // longer be the active one and could stay open.
    if (v == multipla_) return;
    pFecharLista(true);
    multipla_ = v;
}

void ComboCheckUN::pListaParaBaixo(bool v) {
    // The list's position depends on paraBaixo_, so an open list is closed before the direction
    // changes.
    pFecharLista(true);
    paraBaixo_ = v;
    pLayout();
}

void ComboCheckUN::pBackColor(const QColor& v) {
    backColor_ = v;
    QPalette p = picCombo->palette();
    p.setColor(QPalette::Window, v);
    p.setColor(QPalette::Base, v);
    picCombo->setPalette(p);
    // The unfocused label uses backColor_ as its background, so the label colours are redone as
    // well.
    pCoresFoco(picCombo->hasFocus());
}

void ComboCheckUN::pFontName(const QString& v) {
    fontName_ = v;
    pAplicarFonte();
}

void ComboCheckUN::pFontSize(int v) {
    fontSize_ = v;
    pAplicarFonte();
}

void ComboCheckUN::pAplicarFonte() {
    QFont f(fontName_, fontSize_);
    f.setStyleHint(QFont::SansSerif);
    for (QWidget* w : std::initializer_list<QWidget*>{picCombo, lblMarcadas, lstSelecionadas, lstMarcadas})
        w->setFont(f);
}

void ComboCheckUN::pCoresFoco(bool vComFoco) {
    QPalette p = lblMarcadas->palette();
    if (vComFoco) {
        p.setColor(QPalette::Window, QColor(51, 94, 168));
        p.setColor(QPalette::WindowText, Qt::white);
    } else {
        p.setColor(QPalette::Window, backColor_);
        p.setColor(QPalette::WindowText, Qt::black);
    }
    lblMarcadas->setPalette(p);
}

void ComboCheckUN::pLerPropriedades() {
    pEnabled(enabled_);
    pAplicarFonte();
    pFecharLista(true);
    pLayout();
}

// ------------------------------------------------------------------ desenho

void ComboCheckUN::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pLayout();
}

void ComboCheckUN::pLayout() {
    // Keeps the control at least 1000 twips wide. When the list opens upward, the face sits 1830
    // twips down, so the minimum height is 1830+315 = 2145 twips.
    const double largura = std::max(fLargura(this), 1000.0);
    const double topo = paraBaixo_ ? 0 : TopoFaceAcima;
    const double minima = topo + AlturaFace;
    // A altura só sobe: a lista aberta para baixo pode ter deixado o controle mais alto.
    if (fLargura(this) < 1000.0 || fAltura(this) < minima) resize(fPx(largura), std::max(height(), fPx(minima)));
    pPosicionar(picCombo, 0, topo, largura, AlturaFace);
    const int borda = picCombo->frameWidth();
    const int dentro = picCombo->height() - 2 * borda;
    // Só a seta de baixo da barra aparece: o resto fica acima da face, cortado.
    // A seta de baixo da barra tem a altura da largura dela: a largura acompanha a face por dentro.
    const int largSeta = std::max(fPx(LarguraSeta), dentro);
    // The bar is placed 530 twips above the face's inner top and is clipped by picCombo, so only
    // its lower arrow shows, 60 twips in from the right edge.
    const int xSeta = picCombo->width() - fPx(60) - largSeta + borda;
    Seta->setGeometry(xSeta, borda - fPx(530), largSeta, fPx(530) + dentro);
    lblMarcadas->setGeometry(fPx(15), fPx(15), std::max(0, xSeta - fPx(15) - fPx(15)), fPx(AlturaFace - 30));
    // The lists follow the width but keep their height, which only pAlternarLista sets when a list
    // opens.
    for (QListWidget* l : {lstSelecionadas, lstMarcadas}) l->resize(fPx(largura - 15), l->height());
    pAtualizarMascara();
}

void ComboCheckUN::pAtualizarMascara() {
    // Fora da face e da lista aberta, o controle não cobre a janela (nem recebe o mouse).
    QRegion r(picCombo->geometry());
    // The mask has to be redone after each show or hide, or the open list would be clipped, or the
    // closed area would still take clicks.
    if (fListaAberta()) r += fListaAtiva()->geometry();
    setMask(r);
}

// ------------------------------------------------------------------ lista

void ComboCheckUN::pFecharLista(bool vFechar) {
    // A true argument hides both lists. A false one only opens a closed list, so it never toggles
    // an open list shut.
    if (vFechar) {
        for (QListWidget* l : {lstSelecionadas, lstMarcadas}) l->hide();
        pAtualizarMascara();
    } else if (!fListaAberta()) {
        pAlternarLista();
    }
}

void ComboCheckUN::pAlternarLista() {
    // Atualizando guards against re-entry: Seta->setValue(0) below emits valueChanged, which would
    // call back into this method.
    if (Atualizando) return;
    Atualizando = true;
    QListWidget* l = fListaAtiva();
    if (l->isVisible()) {
        l->hide();
        pFocarSePossivel(picCombo);
    } else {
        const double passo = multipla_ ? PassoMarcadas : PassoSelecionadas;
        const double base = multipla_ ? BaseMarcadas : BaseSelecionadas;
        // Height grows with the rows up to ItensNaLista. For example, a checked list with 20 rows
        // and 8 visible gives 225*7+255 = 1830 twips. An empty list gives base minus one step.
        const double altura = passo * std::min(ItensNaLista - 1, l->count() - 1) + base;
        const double largura = fLargura(picCombo) - 15;
        if (paraBaixo_) {
            pPosicionar(l, 0, AlturaFace, largura, altura);
            // Opening downward makes the control taller. pLayout never shrinks the height back, so
            // it stays that tall after the list closes.
            resize(width(), fPx(AlturaFace + altura));
        } else {
            pPosicionar(l, 0, TopoFaceAcima - altura, largura, altura);
        }
        // Cabendo todas as linhas, sem barra de rolagem (os pixels arredondados não a fazem aparecer).
        l->setVerticalScrollBarPolicy(l->count() <= ItensNaLista ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        l->show();
        l->raise();
        if (l->count() <= ItensNaLista) l->scrollToTop();
        // Gives the keyboard a starting row without selecting it, so opening the list does not
        // change the choice.
        if (l->currentRow() < 0 && l->count() > 0) l->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        pAtualizarMascara();
        pFocarSePossivel(l);
    }
    Seta->setValue(0);
    Atualizando = false;
    pAtualizarMascara();
}

bool ComboCheckUN::eventFilter(QObject* vObjeto, QEvent* vEvento) {
    const auto tipo = vEvento->type();
    // A click on the face or the label toggles the list and is consumed. Enter, Space, the arrow
    // keys and F4 do the same on the face.
    if (vObjeto == picCombo || vObjeto == lblMarcadas) {
        if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick) {
            pFocarSePossivel(picCombo);
            pAlternarLista();
            return true;
        }
        if (vObjeto == picCombo && tipo == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(vEvento)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space || k == Qt::Key_Down ||
                k == Qt::Key_Up || k == Qt::Key_F4) {
                pAlternarLista();
                return true;
            }
        }
        if (vObjeto == picCombo && (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut))
            pCoresFoco(tipo == QEvent::FocusIn);
    } else if ((vObjeto == lstSelecionadas || vObjeto == lstMarcadas) && tipo == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(vEvento)->key() == Qt::Key_Escape) {
        pFecharLista(true);
        pFocarSePossivel(picCombo);
        return true;
    }
    return QWidget::eventFilter(vObjeto, vEvento);
}

// ------------------------------------------------------------------ marcas

bool ComboCheckUN::fMarcada(int i) const {
    // A row counts as marked when its checkbox is checked in multiple mode, or when it is selected
    // in single mode. An index out of range counts as unmarked.
    QListWidgetItem* it = fListaAtiva()->item(i);
    if (!it) return false;
    return multipla_ ? it->checkState() == Qt::Checked : it->isSelected();
}

void ComboCheckUN::pMarcar(int i, bool v) {
    QListWidget* l = fListaAtiva();
    QListWidgetItem* it = l->item(i);
    // Returns early when the row is already in the wanted state, so no redundant signal or
    // recalculation happens.
    if (!it || fMarcada(i) == v) return;
    if (multipla_) {
        // A troca da marca chega ao recálculo pelo sinal da lista (quando não está Atualizando).
        it->setCheckState(v ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // Lista simples: uma linha só; a escolha pelo código também passa pelo recálculo.
    if (v)
        l->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    else
        it->setSelected(false);
    if (v && !Atualizando) pRecalcular(i);
}

// Returns the first row whose stored code equals v, or -1. In multiple mode "(Todas)" stores -1,
// so a lookup of -1 finds row 0.
int ComboCheckUN::fLinhaDoValor(long v) const {
    QListWidget* l = fListaAtiva();
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toLongLong() == v) return i;
    return -1;
}

// Rebuilds the legend and codigos_ from the marked rows. Atualizando is held during the nested
// pMarcar calls so that they do not recurse back into this method.
void ComboCheckUN::pRecalcular(int p) {
    if (Atualizando) return;
    QListWidget* l = fListaAtiva();
    if (p < 0 || p >= l->count()) return;
    const bool visivel = l->isVisible();
    if (!multipla_) l->hide();
    QString legenda;
    codigos_.clear();
    const int primeira = fPrimeiraUnidade();
    Atualizando = true;
    // Checking "(Todas)" checks every unit.
    if (multipla_ && p == 0 && fMarcada(0)) {
        for (int i = primeira; i < l->count(); ++i) pMarcar(i, true);
        l->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    // Com duas unidades, marcar uma deixa só ela; as duas juntas são "(Todas)".
    if (multipla_ && l->count() == 3) {
        l->hide();
        if (p >= primeira)
            for (int i = primeira; i < l->count(); ++i)
                if (i != p) pMarcar(i, false);
    }
    int marcadas = 0;
    for (int i = primeira; i < l->count(); ++i) {
        if (fMarcada(i)) {
            if (marcadas > 0) {
                legenda += ",";
                codigos_ += ",";
            }
            legenda += " " + l->item(i)->text();
            codigos_ += QString::number(l->item(i)->data(Qt::UserRole).toLongLong());
            ++marcadas;
        } else if (multipla_) {
            pMarcar(0, false);
        }
    }
    // Sempre fica ao menos uma escolha.
    if (marcadas == 0) {
        pMarcar(p, true);
        legenda = " " + l->item(p)->text();
        codigos_ = QString::number(l->item(p)->data(Qt::UserRole).toLongLong());
    }
    const int unidades = l->count() - primeira;
    // When every unit is marked and semTodas_ is off, the legend reads " Todas " while codigos_
    // still lists each code, for example "1,2".
    if (unidades > 0 && marcadas == unidades && !semTodas_) {
        legenda = " Todas ";
        if (multipla_) pMarcar(0, true);
        l->setCurrentRow(p, QItemSelectionModel::NoUpdate);
    }
    Atualizando = false;
    lblMarcadas->setText(legenda);
    lblMarcadas->setToolTip(legenda);
    // The single-choice list was hidden at the start and is shown again only if it was open
    // before.
    if (!multipla_ && visivel) l->show();
    pAtualizarMascara();
    Q_EMIT Change();
}

// Clears every mark silently, then picks the starting choice in this order: the user's own unit
// (when minhaUN_ is set), the configured default, the first row (when semTodas_ is set), or else
// every row.
void ComboCheckUN::MarcarUNInicial() {
    QListWidget* l = fListaAtiva();
    Atualizando = true;
    for (int i = 0; i < l->count(); ++i) pMarcar(i, false);
    if (!multipla_) l->clearSelection();
    Atualizando = false;
    codigos_.clear();
    lblMarcadas->clear();
    lblMarcadas->setToolTip({});

    auto& cfg = ConfigBase();
    if (minhaUN_) {
        if (const int i = fLinhaDoValor(cfg.MinhaUN); i >= 0) {
            pMarcar(i, true);
            return;
        }
    }
    // In multiple mode the default is tried only when it is not -1, which would otherwise match
    // the "(Todas)" row. In single mode MinhaUN is always tried.
    if (cfg.MinhaUNPadrao != -1 || !multipla_) {
        if (const int i = fLinhaDoValor(multipla_ ? cfg.MinhaUNPadrao : cfg.MinhaUN); i >= 0) {
            pMarcar(i, true);
            return;
        }
    }
    if (l->count() == 0) return;
    if (semTodas_) {
        pMarcar(0, true);
        return;
    }
    // These marks run without Atualizando, so each one is recalculated. In multiple mode, marking
    // "(Todas)" first already cascades to every unit.
    for (int i = 0; i < l->count(); ++i) pMarcar(i, true);
}

std::string ComboCheckUN::UNsMarcadas() const {
    const std::string c = Trim(codigos_.toStdString());
    // Returns "-1" when nothing is marked.
    return c.empty() ? "-1" : c;
}

void ComboCheckUN::UNsMarcadas(const std::string& v) {
    if (v.empty()) {
        MarcarUNInicial();
        return;
    }
    QListWidget* l = fListaAtiva();
    Atualizando = true;
    for (int i = 0; i < l->count(); ++i) pMarcar(i, false);
    if (!multipla_) l->clearSelection();
    Atualizando = false;
    // Nada marcado até aqui: a legenda e os códigos acompanham.
    codigos_.clear();
    lblMarcadas->clear();
    // Each comma-separated code marks its matching row. Parts that are not numbers are skipped, so
    // "3, x,7" marks 3 and 7.
    for (const QString& parte : QString::fromStdString(v).split(',')) {
        bool ok = false;
        const long codigo = parte.trimmed().toLong(&ok);
        if (!ok) continue;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toLongLong() == codigo) pMarcar(i, true);
    }
}

long ComboCheckUN::Value() const {
    // Returns -1 when every unit is checked. Otherwise it returns the first code in codigos_, for
    // example 4 for "4,9", or 0 when nothing is marked.
    if (multipla_ && TodasMarcadas()) return -1;
    const QString primeiro = codigos_.section(',', 0, 0).trimmed();
    return primeiro.isEmpty() ? 0 : primeiro.toLong();
}

void ComboCheckUN::Value(long v) {
    // -1 restores the starting choice. A code that is not in the list changes nothing.
    if (v == -1) {
        MarcarUNInicial();
    } else if (const int i = fLinhaDoValor(v); i >= 0) {
        pMarcar(i, true);
    }
    update();
}

bool ComboCheckUN::TodasMarcadas() const {
    const QListWidget* l = fListaAtiva();
    // A list holding only "(Todas)", or nothing at all, does not count as all marked.
    if (l->count() <= fPrimeiraUnidade()) return false;  // lista vazia não é "todas"
    for (int i = fPrimeiraUnidade(); i < l->count(); ++i)
        if (!fMarcada(i)) return false;
    return true;
}

void ComboCheckUN::TodasMarcadas(bool v) {
    QListWidget* l = fListaAtiva();
    if (l->count() <= fPrimeiraUnidade()) return;
    Atualizando = true;
    for (int i = fPrimeiraUnidade(); i < l->count(); ++i) pMarcar(i, v);
    Atualizando = false;
    // One recalculation after the silent bulk change. With false, nothing is marked, so the
    // recalculation marks the first unit again.
    pRecalcular(fPrimeiraUnidade());
}

int ComboCheckUN::QuantasMarcadas() const {
    int n = 0;
    for (int i = fPrimeiraUnidade(); i < fListaAtiva()->count(); ++i)
        if (fMarcada(i)) ++n;
    return n;
}

// ------------------------------------------------------------------ carga

void ComboCheckUN::pCarregaCboUnidadeNegocio(long vTipoPermissao, bool vSemTodas, bool vMinhaUN) {
    semTodas_ = vSemTodas;
    minhaUN_ = vMinhaUN;
    auto& p = plataforma();
    p.pPonteiro(Ponteiro::Ampulheta);
    QListWidget* l = fListaAtiva();
    std::unique_ptr<Recordset> rs;
    try {
        auto& bd = BaseDados();
        std::string lista;
        // Types 3 to 5 first collect the permitted units. Type 2 takes every unit. Any other type
        // throws before the list is touched, so the old rows stay.
        if (vTipoPermissao >= 3 && vTipoPermissao <= 5) {
            long quantas = 0;
            pUNsPermitidas(vTipoPermissao, lista, quantas);
        } else if (vTipoPermissao != 2) {
            // Espécie sem origem: recusada antes de ir à base.
            throw ErroTavix(erros::ChamadaInvalida,
                            "Tipo de permissão inválido (" + std::to_string(vTipoPermissao) + ")");
        }
        // Clearing under Atualizando keeps itemChanged from recalculating on rows that are being
        // removed.
        Atualizando = true;
        l->clear();
        Atualizando = false;
        codigos_.clear();
        lblMarcadas->clear();
        rs = bd.CONSULTA_Carregar(fSQLUnidadesSeletor(bd, vTipoPermissao, lista, Nao_Mostrar_Concentradora), false,
                                  true, TempoLimiteConsulta);
        if (rs && !rs->EOF_()) {
            Atualizando = true;
            auto linha = [&](const QString& texto, long long valor) {
                auto* it = new QListWidgetItem(texto);
                it->setData(Qt::UserRole, valor);
                if (multipla_) {
                    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                    it->setCheckState(Qt::Unchecked);
                }
                l->addItem(it);
            };
            // In multiple mode "(Todas)" is row 0, with code -1, and units start at row 1, which
            // matches fPrimeiraUnidade. Each unit row reads "DESCRICAO - CODIGO".
            if (multipla_) linha("(Todas)", -1);
            for (; !rs->EOF_(); rs->MoveNext()) {
                const Valor codigo = rs->Fields("CODIGO").Value();
                linha(QString::fromStdString(rs->Fields("DESCRICAO").Value().fTextoOuVazio() + " - " +
                                             codigo.fTextoOuVazio()),
                      codigo.fLong());
            }
            Atualizando = false;
        }
        rs->Close();
        MarcarUNInicial();
        // A list with no rows leaves the face and the arrow disabled. Otherwise the enabled_
        // property is applied again.
        if (l->count() == 0) {
            picCombo->setEnabled(false);
            Seta->setEnabled(false);
        } else {
            pEnabled(enabled_);
        }
        p.pPonteiro(Ponteiro::Normal);
    } catch (const std::exception& e) {
        // On failure, the flag and the mouse pointer are restored, a message is shown, and the
        // recordset is closed with any error from that ignored. The rows loaded before the error
        // stay in the list.
        Atualizando = false;
        p.pPonteiro(Ponteiro::Normal);
        p.fMensagem(fTextoOcorreuErro(e) + " e a lista das unidades de negócio não foi carregada completamente.",
                    Botoes::OK, Icone::Exclamacao);
        try {
            if (rs) rs->Close();
        } catch (...) {}
        if (l->count() == 0) {
            picCombo->setEnabled(false);
            Seta->setEnabled(false);
        }
    }
}

}  // namespace tavix
