// Senha da base que a demonstração grava (a configuração de segredos do núcleo a substitui quando chegar).
#pragma once
#include <cstdlib>
#include <string>

#include "config/mod_Cust_Modulo.h"

namespace tavix::demo {

inline std::string fSenhaBancoDadosPura() {
    const char* v = std::getenv("TAVIX_SENHA_BASE");
    return v ? v : "cascavel";
}

} // namespace tavix::demo
