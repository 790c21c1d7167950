// A decisão do login, a mesma para o diálogo, a digital e o modo lote: senha conferida e permissão do módulo.
#pragma once
#include <string>

namespace tavix {

enum class DecisaoLogin { Aceito, SenhaInvalida, SemPermissao };

// Confere a senha do funcionário (-1 = usuário mestre) e a permissão do módulo (Global_().CodigoCustomizacao).
// Aceito: o funcionário fica registrado como logado. Só -1 e códigos positivos são um funcionário.
DecisaoLogin fDecidirLogin(long vFuncionario, std::string vSenha);
// O funcionário já identificado (pela digital): só a permissão do módulo.
DecisaoLogin fDecidirLoginIdentificado(long vFuncionario);
// "Senha Inválida" ou "Você não tem permissão para acessar esta customização."; vazio quando aceito.
std::string fMensagemLogin(DecisaoLogin vDecisao);

}  // namespace tavix
