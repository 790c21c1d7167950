// Os executores do livro e dos totais com a busca de um em um no lugar da de uma vez: a referência com que os
// testes (e a medição de desempenho) conferem as saídas.
#pragma once
#include <string>

#include "book/Impressao.h"
#include "book/PosicoesNaData.h"
#include "book/TotalizacaoGrupos.h"

namespace tavix::teste {

template <class Executor>
class DeUmEmUm : public Executor {
protected:
    PosicoesNaData fNovasPosicoes(const std::string& vDataApuracao, double vHoje) const override {
        return PosicoesNaData::fDeUmEmUm(vDataApuracao, vHoje);
    }
};

using ImpressaoDeUmEmUm = DeUmEmUm<Impressao>;
using TotalizacaoDeUmEmUm = DeUmEmUm<TotalizacaoGrupos>;

}  // namespace tavix::teste
