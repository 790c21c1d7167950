// Impressora padrão do sistema (CUPS) pelo QPrinter, em twips.
#pragma once
#include <memory>

#include "plataforma/ImpressoraQt.h"

class QPrinter;

namespace tavix {

class ImpressoraSistema : public ImpressoraQt {
public:
    // Abre o trabalho na impressora padrão; sem impressora = erro 482.
    explicit ImpressoraSistema(const std::string& vTitulo = "Registro de Inventário");
    ~ImpressoraSistema() override;
    // Verdadeiro quando o sistema tem uma impressora padrão.
    static bool fExisteImpressora();

    void KillDoc() override;

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace tavix
