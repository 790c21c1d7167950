// Impressora em twips sobre QPainter: textos na posição corrente, linhas, caixas e páginas.
#include "plataforma/ImpressoraQt.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPen>

#include "comum/Erro.h"

namespace tavix {

// Implements the suite printer by painting with a QPainter on a paged Qt device. A subclass passes
// its device to pIniciar, after which Print, Line and NewPage draw in device units (twips) and
// x_/y_ hold the current position. Changing the font rebuilds the QFont and drops the cached
// metrics, which fMedidas reads again on demand. Painting that is inactive or refused raises
// ErroTavix 482. KillDoc ends painting and leaves cleanup to pAoAbandonar.
void ImpressoraQt::pRegistrarSubstituicoes() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
}

ImpressoraQt::~ImpressoraQt() {
    if (painter_.isActive()) painter_.end();
}

void ImpressoraQt::pIniciar(QPagedPaintDevice* vDispositivo) {
    pRegistrarSubstituicoes();
    dispositivo_ = vDispositivo;
    // When begin fails, the painter stays inactive, so every later Print, Line or NewPage also
    // raises 482.
    if (!painter_.begin(dispositivo_)) throw ErroTavix(482, "Printer error", "Impressora");
    // The device runs at 1440 dpi, so this rectangle inside the margins is already in twips and
    // becomes ScaleWidth/ScaleHeight.
    const QRect util = dispositivo_->pageLayout().paintRectPixels(dispositivo_->logicalDpiX());
    largura_ = util.width();
    altura_ = util.height();
    painter_.setPen(QPen(Qt::black, 15));
    pAplicarFonte();
}

void ImpressoraQt::pAplicarFonte() {
    fonte_ = QFont(QString::fromStdString(nome_));
    fonte_.setPointSizeF(tamanho_);
    fonte_.setBold(negrito_);
    // The cache is dropped so the next fMedidas reads the new font's ascent and spacing.
    medidas_.reset();
    // Before pIniciar the painter is inactive, so the font is only stored here and is applied when
    // pIniciar calls this again.
    if (painter_.isActive()) painter_.setFont(fonte_);
}

const ImpressoraQt::Medidas& ImpressoraQt::fMedidas() {
    if (!medidas_) {
        QFontMetricsF fm(fonte_, dispositivo_);
        medidas_ = Medidas{fm.ascent(), fm.lineSpacing()};
    }
    return *medidas_;
}

void ImpressoraQt::pFonte(const std::string& vNome, double vTamanho, bool vNegrito) {
    nome_ = vNome;
    tamanho_ = vTamanho;
    negrito_ = vNegrito;
    pAplicarFonte();
}

std::string ImpressoraQt::fFamiliaReal() const {
    // QFontInfo reports the family actually resolved, which reflects the substitutions registered
    // above.
    return QFontInfo(painter_.isActive() ? painter_.font() : fonte_).family().toStdString();
}

double ImpressoraQt::TextWidth(const std::string& vTexto) {
    QFontMetricsF fm(fonte_, dispositivo_);
    return fm.horizontalAdvance(QString::fromStdString(vTexto));
}

// The text is ignored: every line is one line-spacing of the current font tall.
double ImpressoraQt::TextHeight(const std::string&) { return fMedidas().Entrelinha; }

void ImpressoraQt::Print(const std::string& vTexto, bool vFinalizarLinha) {
    if (!painter_.isActive()) throw ErroTavix(482, "Printer error", "Impressora");
    const Medidas& m = fMedidas();
    const QString t = QString::fromStdString(vTexto);
    // y_ is the top of the line, so adding the ascent gives the baseline. Empty text draws nothing
    // but still advances the position.
    if (!t.isEmpty()) painter_.drawText(QPointF(x_, y_ + m.Subida), t);
    if (vFinalizarLinha) {
        x_ = 0;
        y_ += m.Entrelinha;
    } else {
        x_ += QFontMetricsF(fonte_, dispositivo_).horizontalAdvance(t);
    }
}

void ImpressoraQt::Line(double x1, double y1, double x2, double y2, bool vCaixa) {
    if (!painter_.isActive()) throw ErroTavix(482, "Printer error", "Impressora");
    if (vCaixa)
        painter_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    else
        painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    // After a line or box, the current position is the end point (x2, y2).
    x_ = x2;
    y_ = y2;
}

void ImpressoraQt::NewPage() {
    // The page count rises only when the device actually starts a new page. The position then
    // returns to the origin.
    if (!painter_.isActive() || !dispositivo_->newPage()) throw ErroTavix(482, "Printer error", "Impressora");
    ++pagina_;
    x_ = y_ = 0;
}

void ImpressoraQt::EndDoc() {
    // When painting has already ended, nothing happens, so a second EndDoc call (such as one from
    // a destructor) is harmless.
    if (painter_.isActive() && !painter_.end()) throw ErroTavix(482, "Printer error", "Impressora");
}

void ImpressoraQt::KillDoc() {
    if (painter_.isActive()) painter_.end();
    // pAoAbandonar runs even when painting had already ended.
    pAoAbandonar();
}

}  // namespace tavix
