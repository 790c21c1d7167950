// Regras de senha da suíte (módulo de customização): embaralhamento e conferência de senhas.
#pragma once
#include <string>

namespace tavix {

// Deslocamentos do embaralhamento (página Windows-1252): posições ímpares e pares, a partir de 1.
// Os mesmos em todo lugar que embaralha, desembaralha ou confere senha.
inline constexpr int kSenhaDeslocamentoImpar = 7;
inline constexpr int kSenhaDeslocamentoPar = 3;

// Embaralha (vCodificar verdadeiro: maiúsculas primeiro) ou desembaralha (mantém a caixa) uma senha.
std::string fCodificarSenha(const std::string& vTexto, bool vCodificar);

} // namespace tavix
