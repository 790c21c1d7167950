// A decisão do login num só lugar.
#include "config/Login.h"

#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/mod_Cust_Modulo.h"

namespace tavix {

// Codes of zero and negative codes other than -1 are refused before any password lookup.
DecisaoLogin fDecidirLogin(long vFuncionario, std::string vSenha) {
    // 0 ou -2 não são "qualquer funcionário com esta senha".
    if (vFuncionario <= 0 && vFuncionario != -1) return DecisaoLogin::SenhaInvalida;
    // The validation result is kept in the shared ResultadoSenha() so later code can read it. The
    // code it returns, not vFuncionario, is what goes on to the permission check.
    ResultadoSenha() = fValidarSenha(vFuncionario, vSenha);
    if (!ResultadoSenha().Encontrado) return DecisaoLogin::SenhaInvalida;
    return fDecidirLoginIdentificado(ResultadoSenha().Codigo);
}

DecisaoLogin fDecidirLoginIdentificado(long vFuncionario) {
    // The read uses default false, so a funcionário with no row for this module is refused.
    if (!fTemPermissao(Global_().CodigoCustomizacao, vFuncionario, false, false)) return DecisaoLogin::SemPermissao;
    Global_().FuncionarioLogado.Codigo = vFuncionario;
    return DecisaoLogin::Aceito;
}

std::string fMensagemLogin(DecisaoLogin vDecisao) {
    switch (vDecisao) {
    case DecisaoLogin::Aceito:
        return {};
    case DecisaoLogin::SenhaInvalida:
        return "Senha Inválida";
    case DecisaoLogin::SemPermissao:
        return "Você não tem permissão para acessar esta customização.";
    }
    // Reached only if the enum holds a value outside its three named cases.
    return {};
}

}  // namespace tavix
