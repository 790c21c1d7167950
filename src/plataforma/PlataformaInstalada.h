// Instala uma plataforma durante um escopo (testes) e devolve a anterior ao sair.
#pragma once
#include "plataforma/Plataforma.h"

namespace tavix {

class PlataformaInstalada {
public:
    explicit PlataformaInstalada(Plataforma& vPlataforma) : anterior_(fPlataformaInstalada()) {
        pDefinirPlataforma(&vPlataforma);
    }
    ~PlataformaInstalada() { pDefinirPlataforma(anterior_); }
    PlataformaInstalada(const PlataformaInstalada&) = delete;
    PlataformaInstalada& operator=(const PlataformaInstalada&) = delete;

private:
    Plataforma* anterior_;
};

}  // namespace tavix
