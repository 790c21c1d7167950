// Ponte do log com a camada de dados: a lista de erros do motor, só com a base definida.
#include "log/ErrosBaseDados.h"

#include "data/Camada_BaseDados.h"

namespace tavix {

namespace {
std::function<std::string()>& fFonte() {
    static std::function<std::string()> fonte;
    return fonte;
}

std::string fErrosDaBaseDoPrograma() {
    Camada_BaseDados& base = BaseDados();
    return base.fDefinida() ? base.Func_Get_Error_DAO() : std::string();
}
}  // namespace

std::string fErrosBaseDados() {
    if (fFonte()) return fFonte()();
    return fErrosDaBaseDoPrograma();
}

void pDefinirFonteErrosBaseDados(std::function<std::string()> vFonte) { fFonte() = std::move(vFonte); }

}  // namespace tavix
