// O pedido de parar uma execução: quem a acompanha pede (de qualquer thread); o cálculo confere a cada produto.
#pragma once
#include <atomic>

namespace tavix {

class TokenCancelamento {
public:
    void pCancelar() { pedido_.store(true, std::memory_order_release); }
    void pLimpar() { pedido_.store(false, std::memory_order_release); }
    bool fCancelado() const { return pedido_.load(std::memory_order_acquire); }
    explicit operator bool() const { return fCancelado(); }

private:
    std::atomic<bool> pedido_{false};
};

}  // namespace tavix
