// Provisório: até as regras de senha e a configuração de segredos chegarem ao núcleo.
#include "SenhasDemo.h"

#include <cstdlib>

namespace tavix::demo {

std::string fSenhaBancoDadosPura() {
    const char* v = std::getenv("TAVIX_SENHA_BASE");
    return v ? v : "cascavel";
}

std::string fCodificarSenha(const std::string& vTexto, bool) { return vTexto; }

} // namespace tavix::demo
