// Senhas do arquivo da suíte como configuração (ambiente), com os valores da suíte como padrão.
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

std::string fConfigurada(const char* vNome, const char* vPadrao) {
    if (auto v = plataforma().fAmbiente(vNome); v && !v->empty()) return *v;
    return vPadrao;
}

} // namespace

std::string fConexaoSenhaBase() { return ";pwd=" + fConfigurada("TAVIX_SENHA_BASE", "cascavel"); }

std::vector<std::string> fConexoesSenhasAntigasBase() {
    return {";pwd=" + fConfigurada("TAVIX_SENHA_BASE_ANTIGA1", "girassol"),
            ";pwd=" + fConfigurada("TAVIX_SENHA_BASE_ANTIGA2", "bergamot")};
}

} // namespace tavix
