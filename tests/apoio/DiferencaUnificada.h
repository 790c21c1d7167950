// Diferença unificada (como a do diff -u) entre dois textos, para mostrar onde uma saída se afasta do arquivo
// esperado.
#pragma once
#include <string>

namespace tavix::teste {

// Linhas em Windows-1252 mostradas em UTF-8; CR, FF e outros controles aparecem escapados (\r, \f, \xNN).
// Textos iguais = "".
std::string fDiferencaUnificada(const std::string& vEsperado, const std::string& vObtido,
                                const std::string& vNomeEsperado, const std::string& vNomeObtido, int vContexto = 3);

}  // namespace tavix::teste
