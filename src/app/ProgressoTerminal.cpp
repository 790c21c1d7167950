// A linha de progresso é reescrita com "\r" e só quando passou o intervalo, e sempre no último produto.
#include "app/ProgressoTerminal.h"

#include <unistd.h>

#include <string>

namespace tavix {

ProgressoTerminal::ProgressoTerminal(std::ostream& vSaida, bool vAtivo, Relogio vRelogio)
    : saida_(vSaida),
      ativo_(vAtivo),
      relogio_(vRelogio ? std::move(vRelogio) : Relogio([] { return std::chrono::steady_clock::now(); })) {}

ProgressoTerminal::~ProgressoTerminal() { pTerminarLinha(); }

bool ProgressoTerminal::fErroPadraoETerminal() { return isatty(STDERR_FILENO) == 1; }

void ProgressoTerminal::pTerminarLinha() {
    if (!linhaAberta_) return;
    linhaAberta_ = false;
    saida_ << "\n";
    saida_.flush();
}

void ProgressoTerminal::pMaximo(long vMaximo) {
    PainelProgresso::pMaximo(vMaximo);
    escreveu_ = false;
}

void ProgressoTerminal::pValor(long vValor) {
    if (!ativo_ || maximo_ <= 0 || vValor <= 0) return;
    const auto agora = relogio_();
    // A primeira, a última e, entre elas, uma por intervalo.
    if (escreveu_ && vValor < maximo_ && agora - ultima_ < Intervalo) return;
    ultima_ = agora;
    escreveu_ = true;
    pEscrever(vValor);
}

void ProgressoTerminal::pEscrever(long vValor) {
    saida_ << "\rProdutos: " << vValor << " / " << maximo_;
    linhaAberta_ = true;
    if (vValor >= maximo_)
        pTerminarLinha();
    else
        saida_.flush();
}

}  // namespace tavix
