// Medidas da suíte em twips convertidas para pixels da tela (15 twips por pixel).
#pragma once
#include <QRect>
#include <QWidget>

namespace tavix {

inline constexpr double TwipsPorPixel = 15.0;

inline int fPx(double vTwips) { return static_cast<int>(vTwips / TwipsPorPixel + (vTwips >= 0 ? 0.5 : -0.5)); }
inline double fTwips(int vPixels) { return vPixels * TwipsPorPixel; }

// Posição e tamanho em twips, como nas janelas da suíte.
inline void pPosicionar(QWidget* vControle, double vEsquerda, double vTopo, double vLargura, double vAltura) {
    vControle->setGeometry(fPx(vEsquerda), fPx(vTopo), fPx(vLargura), fPx(vAltura));
}
inline void pMover(QWidget* vControle, double vEsquerda, double vTopo) { vControle->move(fPx(vEsquerda), fPx(vTopo)); }
inline double fEsquerda(const QWidget* v) { return fTwips(v->x()); }
inline double fTopo(const QWidget* v) { return fTwips(v->y()); }
inline double fLargura(const QWidget* v) { return fTwips(v->width()); }
inline double fAltura(const QWidget* v) { return fTwips(v->height()); }

}  // namespace tavix
