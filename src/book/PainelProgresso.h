// O que a janela de relatório mostra durante uma execução: legenda, barra de progresso e repintura.
#pragma once
#include <string>

#include "book/Livro.h"

namespace tavix {

// A janela Impressao deriva desta; sem janela (lote, testes) nada aparece e só o máximo é guardado.
class PainelProgresso : public BarraProgresso {
public:
    virtual void pLegenda(const std::string& vTexto) {}
    virtual void pRepintar() {}
    virtual void pMaximo(long vMaximo) { maximo_ = vMaximo; }
    long fMaximo() const override { return maximo_; }
    void pValor(long vValor) override {}

protected:
    long maximo_ = 0;
};

}  // namespace tavix
