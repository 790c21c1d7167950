// O número do erro que uma chamada levanta, para os testes conferirem as falhas pelo número.
#pragma once
#include <string>

#include "comum/Erro.h"

namespace tavix::teste {

// 0 quando a chamada não levanta erro; a descrição vai para vDescricao quando pedida.
template <class F>
long fNumeroErro(F&& f, std::string* vDescricao = nullptr) {
    try {
        f();
    } catch (const ErroTavix& e) {
        if (vDescricao) *vDescricao = e.Descricao();
        return e.Numero();
    }
    return 0;
}

}  // namespace tavix::teste
