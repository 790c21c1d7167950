// Ponte do log com a camada de dados: a lista de erros do motor, só com a base definida.
#include "log/ErrosBaseDados.h"

namespace tavix {

namespace {
std::function<std::string()>& fFonte() {
    static std::function<std::string()> fonte;
    return fonte;
}

std::string fErrosDaBaseDoPrograma() {
    // A camada de dados ainda não está no núcleo: sem base, não há erros do motor.
    return {};
}
} // namespace

std::string fErrosBaseDados() {
    if (fFonte()) return fFonte()();
    return fErrosDaBaseDoPrograma();
}

void pDefinirFonteErrosBaseDados(std::function<std::string()> vFonte) {
    fFonte() = std::move(vFonte);
}

} // namespace tavix
