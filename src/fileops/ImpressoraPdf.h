// Impressora que grava um arquivo PDF (A4, 1440 pontos por polegada).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "comum/MapaTexto.h"
#include "plataforma/ImpressoraQt.h"

class QFile;
class QPdfWriter;

namespace tavix {

class ArquivoSaida;

// O PDF é escrito num temporário ao lado do arquivo pedido e só toma o lugar dele em EndDoc;
// KillDoc (ou o fim do objeto sem EndDoc) apaga apenas o temporário.
class ImpressoraPdf : public ImpressoraQt {
public:
    // Margem da área útil em twips (a das impressoras a laser comuns).
    static constexpr double MargemTwips = 240;

    // Destino recusado ou inacessível: erro do run time (75, 76, 70) antes de qualquer gravação.
    explicit ImpressoraPdf(const std::string& vArquivo, const std::string& vTitulo = "Registro de Inventário");
    ~ImpressoraPdf() override;

    void pFonte(const std::string& vNome, double vTamanho, bool vNegrito) override;
    // Larguras medidas uma vez por texto e fonte (a medida refaz a composição do texto a cada chamada);
    // o valor guardado é o mesmo que a medida daria.
    double TextWidth(const std::string& vTexto) override;
    void Print(const std::string& vTexto, bool vFinalizarLinha = true) override;
    void NewPage() override;
    void EndDoc() override;
    bool fGravaArquivo() const override { return true; }

protected:
    void pAoAbandonar() override;

private:
    // Falha de gravação do arquivo (disco cheio) vira o erro 61 com o nome do arquivo.
    void pConferirGravacao();

    std::string arquivo_;
    std::unique_ptr<ArquivoSaida> destino_;
    std::unique_ptr<QFile> dispositivo_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::map<std::tuple<std::string, double, bool>, MapaTexto<double>> larguras_;
    MapaTexto<double>* largurasFonte_ = nullptr;
};

}  // namespace tavix
