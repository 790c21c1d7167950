// tavix-sql --estrutura: lê uma lista de operações Est_, roda ESTRUTURA_Executar e conta o que houve.
#pragma once
#include <iosfwd>
#include <string>

namespace tavix {

class Camada_BaseDados;

// Enfileira as operações do texto (uma por linha: nome;argumentos;...; sinalizadores 0 ou 1).
// Linha inválida = exceção std::runtime_error com o número da linha; nada fica enfileirado.
void pEnfileirarEstrutura(Camada_BaseDados& vBase, std::istream& vEntrada);

// Roda as filas e escreve a descrição e o resultado de cada registro; devolve 0, ou 1 quando a
// execução parou num erro.
int fExecutarEstrutura(Camada_BaseDados& vBase, std::ostream& vSaida);

}  // namespace tavix
