// Combo de consulta que se carrega sozinho da base, com um botão de atualizar que mantém a escolha.
#include "ui/AtualizaCombo.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QToolTip>
#include <memory>
#include <optional>

#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "comum/Valor.h"
#include "config/ConsultasJanelas.h"
#include "plataforma/Segredos.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "fileops/Global.h"
#include "plataforma/Plataforma.h"
#include "ui/Twips.h"
#include "ui/mod_Cust_Janelas.h"
#include "ui/mod_Formulario_Menu.h"

namespace tavix {

namespace {

// Erros de abertura do arquivo que deixam a lista como está, sem aviso.
bool fErroAberturaSilencioso(long n) {
    return n == 3024 || n == 3031 || n == 3043 || n == 3049 || n == 3051 || n == 3343;
}

// Estado das teclas como a suíte o passa nos eventos (1 = Shift, 2 = Ctrl, 4 = Alt).
int fShift(const QKeyEvent* k) {
    int s = 0;
    if (k->modifiers() & Qt::ShiftModifier) s |= 1;
    if (k->modifiers() & Qt::ControlModifier) s |= 2;
    if (k->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

// Texto numérico formatado "0.00"; o resto fica como está.
std::string fFormatarStandard(const std::string& vTexto) {
    const Valor v(vTexto);
    if (!v.fNumerico()) return vTexto;
    return Format(v.fDouble(), "0.00");
}

}  // namespace

// ------------------------------------------------------------------ partes

void ComboAtualiza::showPopup() {
    Q_EMIT AntesDeAbrir();
    ComboColunas::showPopup();
}

BotaoAtualiza::BotaoAtualiza(QWidget* vPai) : QLabel(vPai) {
    setObjectName("botAtualiza");
    setProperty("TipoControle", "PictureBox");
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setFixedSize(fPx(300), fPx(300));
}

void BotaoAtualiza::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Q_EMIT Acionado();
}

void BotaoAtualiza::mouseMoveEvent(QMouseEvent* e) {
    Q_EMIT MouseSobre();
    QLabel::mouseMoveEvent(e);
}

void BotaoAtualiza::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Q_EMIT Acionado();
        return;
    }
    QLabel::keyPressEvent(e);
}

void BotaoAtualiza::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fundo = palette().color(QPalette::Window);
    p.fillRect(rect(), fundo);
    // A figura de atualizar: um arco quase fechado com a ponta de seta.
    const QRectF r = QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5);
    const QColor cor = isEnabled() ? QColor(0x2E, 0x7D, 0x32) : QColor(0xA0, 0xA0, 0xA0);
    p.setPen(QPen(cor, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, 60 * 16, 280 * 16);
    const QPointF c = r.center();
    const double raio = r.width() / 2.0;
    const QPointF ponta(c.x() + raio * 0.5, c.y() - raio * 0.866);
    QPainterPath seta;
    seta.moveTo(ponta + QPointF(-3.5, -3.0));
    seta.lineTo(ponta + QPointF(3.0, 0.5));
    seta.lineTo(ponta + QPointF(-2.0, 4.0));
    seta.closeSubpath();
    p.fillPath(seta, cor);
    // Foco: retângulo de um pixel na cor do texto acinzentado; sem foco, redesenhado no fundo do tema.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(hasFocus() ? palette().color(QPalette::Disabled, QPalette::WindowText) : FundoFoco);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ------------------------------------------------------------------ controle

AtualizaCombo::AtualizaCombo(QWidget* vPai) : QWidget(vPai) {
    setProperty("TipoControle", "AtualizaCombo");
    setProperty("ControleUsuario", true);
    cboAtualiza = new ComboAtualiza(this);
    cboAtualiza->setObjectName("cboAtualiza");
    botAtualiza = new BotaoAtualiza(this);
    backColorImage_ = fCorFundoJanela(Global_().FuncionarioLogado.Tema);
    botAtualiza->FundoFoco = backColorImage_;
    pBackColorImage(backColorImage_);
    setFocusProxy(cboAtualiza);
    setMinimumWidth(fPx(1000));
    setFixedHeight(fPx(315));
    pAplicarFonte();

    connect(cboAtualiza, &QComboBox::activated, this, [this] { Q_EMIT Click(); });
    connect(cboAtualiza, &QComboBox::currentTextChanged, this, [this] { DataChanged = true; });
    connect(cboAtualiza, &ComboAtualiza::AntesDeAbrir, this, [this] {
        if (!carregado_) pCarregar();
    });
    connect(botAtualiza, &BotaoAtualiza::Acionado, this, [this] { Atualizar(); });
    connect(botAtualiza, &BotaoAtualiza::MouseSobre, this,
            [this] { botAtualiza->setToolTip(QString::fromStdString("Atualizar " + Mensagem)); });
    cboAtualiza->installEventFilter(this);
    pLayout();
}

AtualizaCombo::~AtualizaCombo() {
    if (cboAtualiza) cboAtualiza->Clear();
}

bool AtualizaCombo::eventFilter(QObject* vObjeto, QEvent* vEvento) {
    if (vObjeto == cboAtualiza) {
        switch (vEvento->type()) {
        case QEvent::FocusIn:
            if (CarregarNoGotFocus && !carregado_) pCarregar();
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(vEvento);
            Q_EMIT KeyDown(k->key(), fShift(k));
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(vEvento);
            Q_EMIT KeyUp(k->key(), fShift(k));
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(vObjeto, vEvento);
}

void AtualizaCombo::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pLayout();
}

void AtualizaCombo::pLayout() {
    const double largura = std::max(fLargura(this), 1000.0);
    botAtualiza->setVisible(mostrarBotao_);
    if (!mostrarBotao_) {
        pPosicionar(cboAtualiza, 0, 0, largura, 315);
        return;
    }
    const double combo = largura - 300 - 30;
    if (botaoEsquerda_) {
        pPosicionar(botAtualiza, 0, 0, 300, 300);
        pPosicionar(cboAtualiza, 330, 0, combo, 315);
        setTabOrder(botAtualiza, cboAtualiza);
    } else {
        pPosicionar(cboAtualiza, 0, 0, combo, 315);
        pPosicionar(botAtualiza, combo + 30, 0, 300, 300);
        setTabOrder(cboAtualiza, botAtualiza);
    }
}

void AtualizaCombo::pAplicarFonte() {
    QFont f(fontName_, fontSize_);
    f.setStyleHint(QFont::SansSerif);
    cboAtualiza->setFont(f);
}

// ------------------------------------------------------------------ propriedades

void AtualizaCombo::pDataField(const QString& v) {
    DataField = v.toStdString();
    cboAtualiza->setProperty("DataField", v);
}

void AtualizaCombo::pBotaoEsquerda(bool v) {
    botaoEsquerda_ = v;
    pLayout();
}

void AtualizaCombo::pMostrarBotao(bool v) {
    mostrarBotao_ = v;
    pLayout();
}

void AtualizaCombo::pEnabled(bool v) {
    enabled_ = v;
    cboAtualiza->setEnabled(v);
    botAtualiza->setEnabled(v);
}

void AtualizaCombo::pBackColor(const QColor& v) {
    backColor_ = v;
    QPalette p = cboAtualiza->palette();
    p.setColor(QPalette::Base, v);
    p.setColor(QPalette::Button, v);
    cboAtualiza->setPalette(p);
}

void AtualizaCombo::pBackColorImage(const QColor& v) {
    backColorImage_ = v;
    QPalette p = botAtualiza->palette();
    p.setColor(QPalette::Window, v);
    botAtualiza->setPalette(p);
    botAtualiza->FundoFoco = v;
    botAtualiza->update();
}

void AtualizaCombo::pFontName(const QString& v) {
    fontName_ = v;
    pAplicarFonte();
}

void AtualizaCombo::pFontSize(int v) {
    fontSize_ = v;
    pAplicarFonte();
}

long AtualizaCombo::Codigo() const {
    if (cboAtualiza->ListIndex() < 0) return -1;
    return static_cast<long>(Val(cboAtualiza->Value()));
}

void AtualizaCombo::Codigo(long v) { cboAtualiza->Value(std::to_string(v)); }

std::string AtualizaCombo::Value() const {
    if (cboAtualiza->ListIndex() < 0) return "-1";
    return cboAtualiza->Value();
}

void AtualizaCombo::Value(const std::string& v) {
    cboAtualiza->Value(v);
    Q_EMIT Click();
}

std::string AtualizaCombo::Text() const { return cboAtualiza->currentText().toStdString(); }

void AtualizaCombo::Text(const std::string& v) {
    // A escolha vai pela primeira coluna (o texto), não pelo valor.
    cboAtualiza->setCurrentIndex(cboAtualiza->findText(QString::fromStdString(v), Qt::MatchExactly));
}

// ------------------------------------------------------------------ carga

void AtualizaCombo::pLerPropriedades() {
    QPalette p = palette();
    p.setColor(QPalette::Window, fCorFundoJanela(Global_().FuncionarioLogado.Tema));
    setPalette(p);
    setAutoFillBackground(true);

    pDataField(QString::fromStdString(DataField));
    pEnabled(enabled_);
    pBackColor(backColor_);
    pAplicarFonte();
    if (CarregarAoInciar) {
        pCarregar();
    } else if (!Trim(PrimeiraLinha).empty()) {
        const QSignalBlocker bloqueio(cboAtualiza);
        cboAtualiza->Clear();
        cboAtualiza->AddItem(fLinhaExtra(PrimeiraLinha, false, PrimeiraLinhaRecebidaSemParenteses) +
                             cboAtualiza->ColDelim() + "-1");
        cboAtualiza->ListIndex(0);
    }
}

std::string AtualizaCombo::fLinhaExtra(const std::string& vPadrao, bool vFormatar, bool vSemParenteses) const {
    const std::string texto = vFormatar ? fFormatarStandard(vPadrao) : vPadrao;
    return vSemParenteses ? texto : " (" + texto + ")";
}

void AtualizaCombo::pCarregar() {
    // Sem o arquivo (na janela em projeto, por exemplo) não há o que carregar.
    if (!fArquivoExiste("Tavix.mdb")) return;
    auto base = std::make_unique<Camada_BaseDados>();
    std::string local = "Tavix.mdb";
    // A senha e as opções da base do programa; o temporário do SQL Server fica para ela.
    const std::string senha = BaseDados().fDefinida() ? BaseDados().BancoDados_Senha : fSenhaBancoDados();
    try {
        base->BASE_Definir(local, senha, true, true, false, false, true, false);
    } catch (const ErroTavix& e) {
        if (!fErroAberturaSilencioso(e.Numero()))
            plataforma().fMensagem(fTextoOcorreuErro(e) + "!", Botoes::OK, Icone::Exclamacao);
        return;
    } catch (const std::exception& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + "!", Botoes::OK, Icone::Exclamacao);
        return;
    }
    base_ = base.get();
    pCarregarCombo(*cboAtualiza, Tabela, Campo1, Campo2, Mensagem, PrimeiraLinha, FormatarStandart,
                   PrimeiraLinhaRecebidaSemParenteses);
    base_ = nullptr;
    carregado_ = true;
}

void AtualizaCombo::pCarregarCombo(ComboColunas& vObjeto, const std::string& vTabela, std::string& vCampo1,
                                   const std::string& vCampo2, const std::string& vMensagem, const std::string& vPadrao,
                                   bool vFormatarStandart, bool vPrimeiraSemParenteses) {
    if (vTabela.empty()) return;
    auto& p = plataforma();
    Camada_BaseDados& bd = base_ ? *base_ : BaseDados();
    std::unique_ptr<Recordset> rs;
    p.pPonteiro(Ponteiro::Ampulheta);
    try {
        // Fornecedores mostram o nome fantasia quando há um (e a configuração pede).
        const std::string campo = UCase(Trim(vCampo1));
        if (UCase(vTabela).find("TABELA_FOR") != std::string::npos && (campo == "NOME" || campo == "NOME AS FORNOME")) {
            if (ConfigBase().MostrarFantasia)
                vCampo1 = bd.Con_IIf("Fantasia='' OR " + bd.Con_IsNull("Fantasia"), "Nome", "Fantasia");
            else
                vCampo1 = "Nome";
            vCampo1 += " as ForNome";
        }
        consulta_ = fSQLCombo(vCampo1, vCampo2, vTabela);
        rs = bd.CONSULTA_Carregar(consulta_, false, true, TempoLimiteConsulta);
        // A ordem da consulta vale mais que a do combo.
        auto* combo = dynamic_cast<ComboAtualiza*>(&vObjeto);
        if (combo && fConsultaOrdenada(consulta_)) combo->Sorted = false;

        const QSignalBlocker bloqueio(&vObjeto);
        vObjeto.Clear();
        const std::string delim = vCampo2.empty() ? std::string() : vObjeto.ColDelim();
        if (!vPadrao.empty())
            vObjeto.AddItem(fLinhaExtra(vPadrao, vFormatarStandart, vPrimeiraSemParenteses) +
                            (vCampo2.empty() ? std::string() : delim + "-1"));
        for (; rs && !rs->EOF_(); rs->MoveNext()) {
            std::string texto = Trim(rs->Fields(0).Value().fTextoOuVazio());
            if (vFormatarStandart) texto = fFormatarStandard(texto);
            if (!vCampo2.empty()) texto += delim + rs->Fields(1).Value().fTextoOuVazio();
            vObjeto.AddItem(texto);
        }
        if (combo && combo->Sorted) combo->model()->sort(0);
        if (rs) rs->Close();
        if (!vPadrao.empty()) vObjeto.ListIndex(0);
        p.pPonteiro(Ponteiro::Normal);
    } catch (const std::exception& e) {
        p.pPonteiro(Ponteiro::Normal);
        long numero = erros::ChamadaInvalida;
        if (auto* t = dynamic_cast<const ErroTavix*>(&e)) numero = t->Numero();
        p.fMensagem("Ocorreu o erro" + Str(numero) + " e a lista de " + vMensagem + " não foi carregada completamente.",
                    Botoes::OK, Icone::Critico);
        try {
            if (rs) rs->Close();
        } catch (...) {}
    }
}

void AtualizaCombo::Atualizar() {
    std::optional<std::string> valor;
    if (cboAtualiza->ListIndex() >= 0) valor = cboAtualiza->Value();
    pCarregar();
    if (valor) Value(*valor);
    if (ZerarAoAtualizar) {
        DataChanged = true;
        cboAtualiza->ListIndex(-1);
        DataChanged = true;
    }
    pFocarSePossivel(cboAtualiza);
}

}  // namespace tavix
