// Identificação da empresa que o livro, os termos e a totalização imprimem, lida da TABELA_EMPRESA.
#pragma once
#include <optional>
#include <string>

#include "comum/Globais.h"

namespace tavix {

// Registro da unidade dada (quando > 0); senão o registro sem unidade (UNIDADE_NEGOCIO nulo).
// Nulo quando não há nenhum dos dois. Erros do banco chegam ao chamador.
// vDaUnidade (quando dado) diz se o registro achado é o da própria unidade.
std::optional<TipoDadosEmpresa> fBuscarDadosEmpresa(long vUnidade, bool* vDaUnidade = nullptr);
// Mensagem que diz o que falta para imprimir.
std::string fMensagemSemDadosEmpresa(long vUnidade);
// Aviso de uma unidade sem registro próprio, impressa com os dados do registro sem unidade.
std::string fMensagemEmpresaDeOutroRegistro(long vUnidade, const TipoDadosEmpresa& vUsada);
// Como fBuscarDadosEmpresa; sem registro (ou com erro do banco) mostra a mensagem e devolve nulo. Com
// vAvisarUnidade, uma unidade (> 0) sem registro próprio é avisada (o que se imprime não muda).
std::optional<TipoDadosEmpresa> fCarregarDadosEmpresa(long vUnidade, bool vAvisarUnidade = false);

}  // namespace tavix
