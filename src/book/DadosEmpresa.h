// Identificação da empresa que o livro, os termos e a totalização imprimem, lida da TABELA_EMPRESA.
#pragma once
#include <optional>
#include <string>

#include "comum/Globais.h"

namespace tavix {

// Registro da unidade dada (quando > 0); senão o registro sem unidade (UNIDADE_NEGOCIO nulo).
// Nulo quando não há nenhum dos dois. Erros do banco chegam ao chamador.
std::optional<TipoDadosEmpresa> fBuscarDadosEmpresa(long vUnidade);
// Mensagem que diz o que falta para imprimir.
std::string fMensagemSemDadosEmpresa(long vUnidade);
// Como fBuscarDadosEmpresa; sem registro (ou com erro do banco) mostra a mensagem e devolve nulo.
std::optional<TipoDadosEmpresa> fCarregarDadosEmpresa(long vUnidade);

}  // namespace tavix
