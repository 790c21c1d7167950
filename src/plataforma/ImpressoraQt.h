// Impressora sobre um dispositivo paginado do Qt (PDF ou impressora do sistema) em twips.
#pragma once
#include <QFont>
#include <QPainter>
#include <optional>

#include "plataforma/Impressora.h"

class QPagedPaintDevice;

namespace tavix {

// O dispositivo deve estar a 1440 pontos por polegada: uma unidade do dispositivo é um twip.
// A origem é o canto da área útil (dentro das margens da página).
class ImpressoraQt : public Impressora {
public:
    ~ImpressoraQt() override;

    void pFonte(const std::string& vNome, double vTamanho, bool vNegrito) override;
    std::string fFonteNome() const override { return nome_; }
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

    // Família que o sistema de fontes usa de fato para a fonte corrente.
    std::string fFamiliaReal() const;
    // Substituições das fontes da suíte pelas equivalentes métricas instaladas.
    static void pRegistrarSubstituicoes();

protected:
    ImpressoraQt() = default;
    // Começa a pintar no dispositivo; falha = erro 482.
    void pIniciar(QPagedPaintDevice* vDispositivo);
    // Chamado depois de KillDoc encerrar a pintura (o PDF apaga o arquivo).
    virtual void pAoAbandonar() {}
    bool fAtivo() const { return painter_.isActive(); }

private:
    void pAplicarFonte();
    // Medidas da fonte atual no dispositivo (subida e entrelinha): as mesmas para cada texto, lidas uma vez.
    struct Medidas {
        double Subida = 0, Entrelinha = 0;
    };
    const Medidas& fMedidas();

    QPagedPaintDevice* dispositivo_ = nullptr;
    QPainter painter_;
    QFont fonte_;
    std::string nome_ = "Times New Roman";
    double tamanho_ = 10;
    bool negrito_ = false;
    std::optional<Medidas> medidas_;
    double x_ = 0, y_ = 0;
    double largura_ = 0, altura_ = 0;
    int pagina_ = 1;
};

}  // namespace tavix
