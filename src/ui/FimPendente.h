// Fim do programa pedido dentro de um evento de janela: o laço de eventos termina e o pedido
// sobe como FimPrograma quando o controle volta ao código do programa (exceções não atravessam o Qt).
#pragma once
#include <optional>
#include <type_traits>

#include "comum/Erro.h"

namespace tavix {

// A aplicação entrou (ou saiu) do laço principal de eventos.
void pDefinirLacoPrincipal(bool vRodando);
// Guarda o pedido e faz todos os laços de eventos em curso terminarem.
void pFimPendente(int vCodigo);
// O pedido guardado (nulo = nenhum).
std::optional<int> fFimPendente();
void pLimparFimPendente();
// Relança o pedido guardado como FimPrograma (e o limpa).
void pRelancarFimPendente();

// Roda um tratador de evento: FimPrograma vira pedido pendente; outro erro é mostrado ao operador.
void pProtegido(const char* vOrigem, void (*vTratador)(void*), void* vDados);
template <class F>
void pProtegido(const char* vOrigem, F&& vTratador) {
    using Tipo = std::remove_reference_t<F>;
    pProtegido(
        vOrigem, [](void* d) { (*static_cast<Tipo*>(d))(); }, const_cast<void*>(static_cast<const void*>(&vTratador)));
}

}  // namespace tavix
