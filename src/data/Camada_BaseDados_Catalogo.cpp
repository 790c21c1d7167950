// Consultas de estrutura: tabelas, campos e índices das definições do arquivo; nunca lançam.
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"

namespace tavix {

namespace {

const CampoDef* fCampo(const TabelaDef& vTabela, const std::string& vCampo) {
    const std::string procurado = UCase(vCampo);
    for (const auto& c : vTabela.Campos)
        if (UCase(c.Nome) == procurado) return &c;
    return nullptr;
}

const IndiceDef* fIndice(const TabelaDef& vTabela, const std::string& vIndice) {
    const std::string procurado = UCase(vIndice);
    for (const auto& i : vTabela.Indices)
        if (UCase(i.Nome) == procurado) return &i;
    return nullptr;
}

}  // namespace

std::optional<TabelaDef> Camada_BaseDados::fDefinicaoTabela(const std::string& vTabela) {
    if (!fDefinida()) return std::nullopt;
    try {
        return motor_->fTabela(vTabela);
    } catch (...) {
        return std::nullopt;
    }
}

bool Camada_BaseDados::Existe_Tabela(const std::string& vTabela) { return fDefinicaoTabela(vTabela).has_value(); }

bool Camada_BaseDados::Existe_Campo(const std::string& vTabela, const std::string& vCampo) {
    auto t = fDefinicaoTabela(vTabela);
    return t && fCampo(*t, vCampo);
}

bool Camada_BaseDados::Existe_Indice(const std::string& vTabela, const std::string& vIndice) {
    auto t = fDefinicaoTabela(vTabela);
    return t && fIndice(*t, vIndice);
}

bool Camada_BaseDados::Existe_Indice_PrimarioExclusivo(const std::string& vTabela, const std::string& vIndice) {
    auto t = fDefinicaoTabela(vTabela);
    if (!t) return false;
    const IndiceDef* i = fIndice(*t, vIndice);
    return i && i->Primario && i->Unico;
}

int Camada_BaseDados::Tipo_Campo_Tabela(const std::string& vTabela, const std::string& vCampo) {
    auto t = fDefinicaoTabela(vTabela);
    const CampoDef* c = t ? fCampo(*t, vCampo) : nullptr;
    return c ? c->Tipo : 0;
}

int Camada_BaseDados::Tamanho_Campo(const std::string& vTabela, const std::string& vCampo) {
    auto t = fDefinicaoTabela(vTabela);
    const CampoDef* c = t ? fCampo(*t, vCampo) : nullptr;
    return c ? static_cast<int16_t>(c->Tamanho) : 0;
}

}  // namespace tavix
