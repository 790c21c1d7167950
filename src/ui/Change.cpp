// Controle "Change": a janela avisa por ele que seus dados foram gravados ou recarregados.
#include "ui/Change.h"

#include <QPainter>

#include "ui/Twips.h"

namespace tavix {

Change::Change(QWidget* vPai) : QWidget(vPai) {
    setProperty("TipoControle", "Change");
    setFixedSize(fPx(240), fPx(240));
}

void Change::Caption(const std::string& v) {
    caption_ = v;
    Q_EMIT Alterado();
}

void Change::resizeEvent(QResizeEvent* e) {
    // Sempre 240 x 240 twips.
    if (size() != QSize(fPx(240), fPx(240))) resize(fPx(240), fPx(240));
    QWidget::resizeEvent(e);
}

void Change::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tavix
