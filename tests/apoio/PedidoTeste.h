// O pedido de uma execução nos testes, montado pelo mesmo construtor da janela e do lote.
#pragma once
#include <optional>
#include <string>

#include "book/PedidoLivro.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix::teste {

// As opções do livro dos testes, no lugar das do INI; voltam ao padrão a cada teste.
inline OpcoesLivro& Opcoes() {
    static OpcoesLivro o;
    return o;
}

// O pedido de uma execução montado como a janela e o lote o montam.
inline PedidoLivro fPedido(const std::string& vData, std::optional<long> vUnidade = std::nullopt, bool vICMS = false,
                           bool vCabecalho = true, Execucao vExecucao = Execucao::Livro) {
    EntradaPedido e;
    e.Data = vData;
    e.Unidade = vUnidade;
    e.MostrarICMS = vICMS;
    e.ComCabecalho = vCabecalho;
    e.Opcoes = Opcoes();
    return fMontarPedido(e, vExecucao, ConfigBase(), BaseDados(), plataforma().fHoje());
}

}  // namespace tavix::teste
