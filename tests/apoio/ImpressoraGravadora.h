// Impressora de testes: guarda cada texto, linha e página com fonte e posição, com medidas previsíveis.
#pragma once
#include <string>
#include <vector>

#include "plataforma/Impressora.h"

namespace tavix {

// Medidas: cada caractere tem largura = tamanho da fonte × 12 twips (10 pt → 120) e a linha tem
// altura = tamanho × 24 twips (10 pt → 240), com ou sem negrito.
class ImpressoraGravadora : public Impressora {
public:
    enum class Tipo { Texto, Linha, Caixa, NovaPagina, FimDocumento, Abandono };
    struct Item {
        Tipo Tipo_ = Tipo::Texto;
        int Pagina = 1;
        double X = 0, Y = 0;    // início do texto ou da linha
        double X2 = 0, Y2 = 0;  // fim da linha ou canto oposto da caixa
        std::string Texto;
        std::string Fonte;
        double Tamanho = 0;
        bool Negrito = false;
        bool FimLinha = false;
        double Largura = 0;  // largura impressa do texto
    };

    explicit ImpressoraGravadora(double vLargura = 11400, double vAltura = 16200)
        : largura_(vLargura), altura_(vAltura) {}

    std::vector<Item> Itens;
    // Falha simulada: o n-ésimo Print (a partir de 1) lança o erro dado (0 = nunca).
    long FalharNoPrint = 0;
    long ErroDaFalha = 482;

    // Textos impressos de uma página, na ordem.
    std::vector<Item> fTextosDaPagina(int vPagina) const;
    // Primeiro texto igual ao dado (nulo se não houver).
    const Item* fAchar(const std::string& vTexto, int vPagina = 0) const;
    bool fTerminado() const { return terminado_; }
    bool fAbandonado() const { return abandonado_; }

    void pFonte(const std::string& vNome, double vTamanho, bool vNegrito) override;
    std::string fFonteNome() const override { return fonte_; }
    double fFonteTamanho() const override { return tamanho_; }
    bool fFonteNegrito() const override { return negrito_; }
    double CurrentX() const override { return x_; }
    double CurrentY() const override { return y_; }
    void CurrentX(double v) override { x_ = v; }
    void CurrentY(double v) override { y_ = v; }
    double TextWidth(const std::string& vTexto) override;
    double TextHeight(const std::string& vTexto) override;
    double ScaleWidth() const override { return largura_; }
    double ScaleHeight() const override { return altura_; }
    void Print(const std::string& vTexto, bool vFinalizarLinha = true) override;
    void Line(double x1, double y1, double x2, double y2, bool vCaixa = false) override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    int Page() const override { return pagina_; }

private:
    double largura_, altura_;
    std::string fonte_ = "Arial";
    double tamanho_ = 10;
    bool negrito_ = false;
    double x_ = 0, y_ = 0;
    int pagina_ = 1;
    long prints_ = 0;
    bool terminado_ = false, abandonado_ = false;
};

}  // namespace tavix
