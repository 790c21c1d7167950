// Senhas que a demonstração grava: a da base e as dos funcionários, no formato da suíte.
#pragma once
#include <string>

namespace tavix::demo {

std::string fSenhaBancoDadosPura();
std::string fCodificarSenha(const std::string& vTexto, bool vCodificar);

} // namespace tavix::demo
