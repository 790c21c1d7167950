// A plataforma instalada no programa e os atalhos comuns a todas as implementações.
#include "plataforma/Plataforma.h"

#include <chrono>
#include <cmath>

#include "plataforma/PlataformaPosix.h"

namespace tavix {

namespace {
Plataforma* instalada = nullptr;

Plataforma& fPlataformaLote() {
    static PlataformaPosix lote;
    return lote;
}
} // namespace

Plataforma& plataforma() {
    return instalada ? *instalada : fPlataformaLote();
}

void pDefinirPlataforma(Plataforma* vPlataforma) {
    instalada = vPlataforma;
}

Plataforma* fPlataformaInstalada() {
    return instalada;
}

double Plataforma::fHoje() {
    return std::floor(fAgora());
}

long long Plataforma::fMilissegundos() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Resposta fRespostaPadrao(Botoes vBotoes) {
    switch (vBotoes) {
    case Botoes::OK:
    case Botoes::OKCancelar:
        return Resposta::OK;
    case Botoes::SimNao:
    case Botoes::SimNaoCancelar:
        return Resposta::Sim;
    case Botoes::RepetirCancelar:
        return Resposta::Repetir;
    }
    return Resposta::OK;
}

} // namespace tavix
