// Painel de progresso dos testes: AoValor a cada avanço da barra, o ponto em que o teste cancela a execução ou
// mexe na base no meio do cálculo (sem janela nem laço de eventos).
#pragma once
#include <functional>

#include "book/PainelProgresso.h"

namespace tavix::teste {

class PainelTeste : public PainelProgresso {
public:
    std::function<void(long)> AoValor;
    void pValor(long vValor) override {
        if (AoValor) AoValor(vValor);
    }
};

}  // namespace tavix::teste
