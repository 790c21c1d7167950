// Impressora que grava um arquivo PDF (A4, 1440 pontos por polegada).
#pragma once
#include <memory>
#include <string>

#include "plataforma/ImpressoraQt.h"

class QPdfWriter;

namespace tavix {

class ImpressoraPdf : public ImpressoraQt {
public:
    // Margem da área útil em twips (a das impressoras a laser comuns).
    static constexpr double MargemTwips = 240;

    explicit ImpressoraPdf(const std::string& vArquivo, const std::string& vTitulo = "Registro de Inventário");
    ~ImpressoraPdf() override;

protected:
    void pAoAbandonar() override;

private:
    std::string arquivo_;
    std::unique_ptr<QPdfWriter> pdf_;
};

} // namespace tavix
