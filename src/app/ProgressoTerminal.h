// Progresso do modo lote no terminal: "Produtos: feitos / total" no erro padrão, poucas vezes por segundo.
#pragma once
#include <chrono>
#include <functional>
#include <ostream>

#include "book/PainelProgresso.h"

namespace tavix {

class ProgressoTerminal : public PainelProgresso {
public:
    using Relogio = std::function<std::chrono::steady_clock::time_point()>;
    // vAtivo falso (o erro padrão não é um terminal): nada é escrito.
    ProgressoTerminal(std::ostream& vSaida, bool vAtivo, Relogio vRelogio = {});
    // Termina a linha do progresso, se houve uma.
    ~ProgressoTerminal() override;

    // Verdadeiro quando o erro padrão é um terminal.
    static bool fErroPadraoETerminal();

    void pMaximo(long vMaximo) override;
    void pValor(long vValor) override;
    // Fecha a linha (antes de uma mensagem): a próxima atualização começa outra.
    void pTerminarLinha();

    static constexpr std::chrono::milliseconds Intervalo{250};

private:
    void pEscrever(long vValor);

    std::ostream& saida_;
    bool ativo_;
    Relogio relogio_;
    std::chrono::steady_clock::time_point ultima_{};
    bool escreveu_ = false;
    bool linhaAberta_ = false;
};

}  // namespace tavix
