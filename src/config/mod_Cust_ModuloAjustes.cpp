// Ajustes das senhas que a suíte trazia fixos: a senha mestre padrão e o código de serviço do dia.
#include "config/mod_Cust_Modulo.h"
#include "plataforma/Plataforma.h"

namespace tavix {

std::string fSenhaMestrePadraoCodificada() {
    auto v = plataforma().fAmbiente("TAVIX_SENHA_MESTRE");
    return v && !v->empty() ? *v : std::string("Xo[Lp");
}

bool fCodigoServicoDiarioAceito() {
    auto v = plataforma().fAmbiente("TAVIX_CODIGO_SERVICO");
    return !(v && *v == "0");
}

}  // namespace tavix
