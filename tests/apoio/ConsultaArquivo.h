// Leituras diretas de um arquivo de base nos testes, fora da camada: o que ficou gravado, como texto.
#pragma once

#include <string>
#include <vector>

namespace tavix::teste {

// Linhas do resultado com as colunas separadas por "|" (Null como "NULL"); erro de preparo: "ERRO <mensagem>".
std::string fConsultaArquivo(const std::string& vArquivo, const std::string& vSQL);

// Posição na data de cada linha do estoque por unidade e de cada produto sem unidade (-1), pela base global e
// pelo caminho que estiver valendo: "código|unidade|quantidade|custo". Grava os custos que faltavam.
std::vector<std::string> fPosicoesDaBase(const std::string& vData, bool& vEmLote);

} // namespace tavix::teste
