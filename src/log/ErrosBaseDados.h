// A lista de erros pendentes do motor da base, como o log a acrescenta às mensagens.
#pragma once
#include <functional>
#include <string>

namespace tavix {

// Func_Get_Error_DAO da base do programa quando ela está definida; senão vazio.
std::string fErrosBaseDados();
// Troca a fonte da lista (testes); função vazia volta à base do programa.
void pDefinirFonteErrosBaseDados(std::function<std::string()> vFonte);

}  // namespace tavix
