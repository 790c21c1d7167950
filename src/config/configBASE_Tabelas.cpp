// As tabelas de colunas e chaves do registro de configuração, geradas das listas .inc.
#include "config/configBASE.h"

#include "config/mod_Cust_Modulo.h"

namespace tavix {

const std::vector<ColunaConfig>& fColunasConfig() {
#define CFG_SEM_VALOR nullptr
#define CFG_COLUNA(coluna, propriedade, tipo, regra, nulo, novo) \
    {#coluna, #propriedade, cfg::Tipo::tipo, cfg::RegraNulo::regra, nulo, novo, &configBASE::propriedade},
#define CFG_COLUNA_ESPECIAL(coluna, tipo, regra, nulo, novo) \
    {#coluna, nullptr, cfg::Tipo::tipo, cfg::RegraNulo::regra, nulo, novo, std::monostate{}},
    static const std::vector<ColunaConfig> colunas = {
#include "config/configBASE_Colunas.inc"
    };
#undef CFG_COLUNA
#undef CFG_COLUNA_ESPECIAL
#undef CFG_SEM_VALOR
    return colunas;
}

const std::vector<ChaveConfig>& fChavesConfig() {
// A origem só existe nas regras De/NaoDe ("_" nas demais).
#define CFG_ORIGEM_Falso(origem) nullptr
#define CFG_ORIGEM_Verdadeiro(origem) nullptr
#define CFG_ORIGEM_De(origem) &configBASE::origem
#define CFG_ORIGEM_NaoDe(origem) &configBASE::origem
#define CFG_CHAVE(codigo, propriedade, regra, origem) \
    {codigo, #propriedade, cfg::RegraChave::regra, &configBASE::propriedade, CFG_ORIGEM_##regra(origem)},
    static const std::vector<ChaveConfig> chaves = {
#include "config/configBASE_Chaves.inc"
    };
#undef CFG_CHAVE
#undef CFG_ORIGEM_Falso
#undef CFG_ORIGEM_Verdadeiro
#undef CFG_ORIGEM_De
#undef CFG_ORIGEM_NaoDe
    return chaves;
}

namespace {

// Valor de texto da tabela no tipo da coluna ("00" numa coluna inteira é 0).
Valor fValorDaTabela(cfg::Tipo vTipo, const std::string& vTexto) {
    if (vTipo == cfg::Tipo::Texto) return Valor(vTexto);
    return Valor(static_cast<int>(std::stol(vTexto)));
}

}  // namespace

std::vector<std::pair<std::string, Valor>> fValoresLinhaNovaConfig() {
    std::vector<std::pair<std::string, Valor>> v;
    for (const auto& c : fColunasConfig()) {
        if (c.Regra == cfg::RegraNulo::SenhaMestre)
            v.emplace_back(c.Coluna, Valor(fSenhaMestrePadraoCodificada()));
        else if (c.NovaLinha)
            v.emplace_back(c.Coluna, fValorDaTabela(c.Tipo, c.NovaLinha));
    }
    return v;
}

}  // namespace tavix
