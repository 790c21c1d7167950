// Ciclo de vida da camada de dados e a instância do programa.
#include "data/Camada_BaseDados.h"

namespace tavix {

namespace {

std::unique_ptr<Camada_BaseDados> gInstancia;

}  // namespace

Camada_BaseDados::Camada_BaseDados() {
    // Class_Initialize: as opções de travas e de buffer do DBEngine não têm equivalente no motor
    // embutido; as quatro coleções nascem vazias.
}

Camada_BaseDados::~Camada_BaseDados() {
    // Class_Terminate: cada passo ignora erros.
    EstruturaTabela.clear();
    EstruturaCampo.clear();
    EstruturaIndice.clear();
    pFecharBanco();
}

void Camada_BaseDados::pFecharBanco() {
    if (!motor_) return;
    auto m = std::move(motor_);
    try {
        if (m->fAberto()) m->pFechar();
    } catch (...) {}
}

bool Camada_BaseDados::fSouInstanciaDoPrograma() const { return gInstancia.get() == this; }

Camada_BaseDados& BaseDados() {
    if (!gInstancia) gInstancia = std::make_unique<Camada_BaseDados>();
    return *gInstancia;
}

void pLiberarBaseDados() { gInstancia.reset(); }

}  // namespace tavix
