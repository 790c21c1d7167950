// Os executores das saídas em texto (livro, CSV, EFD) escrevendo num fluxo da memória em vez do arquivo: os
// testes leem o que sairia no disco.
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "book/SaidaTexto.h"

namespace tavix::teste {

template <class Executor>
class EmFluxo : public Executor {
public:
    // Nulo: o arquivo, como no programa.
    std::ostream* Fluxo = nullptr;

protected:
    std::unique_ptr<SaidaTexto> fNovaSaida(const std::string& vNomeArquivo) const override {
        if (!Fluxo) return Executor::fNovaSaida(vNomeArquivo);
        return std::make_unique<SaidaTexto>(*Fluxo);
    }
};

}  // namespace tavix::teste
