// A plataforma instalada no programa e os atalhos comuns a todas as implementações.
#include "plataforma/Plataforma.h"

#include <chrono>
#include <cmath>
#include <random>

#include "plataforma/PlataformaPosix.h"

namespace tavix {

namespace {
Plataforma* instalada = nullptr;
// A de uma thread de trabalho (mensagens levadas à thread da janela).
thread_local Plataforma* daThread = nullptr;

Plataforma& fPlataformaLote() {
    static PlataformaPosix lote;
    return lote;
}
}  // namespace

Plataforma& plataforma() {
    if (daThread) return *daThread;
    return instalada ? *instalada : fPlataformaLote();
}

void pDefinirPlataformaDaThread(Plataforma* vPlataforma) { daThread = vPlataforma; }

void pDefinirPlataforma(Plataforma* vPlataforma) { instalada = vPlataforma; }

Plataforma* fPlataformaInstalada() { return instalada; }

double Plataforma::fHoje() { return std::floor(fAgora()); }

long long Plataforma::fMilissegundos() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double Plataforma::fAleatorio() {
    static std::mt19937_64 gerador{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gerador);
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

}  // namespace tavix
