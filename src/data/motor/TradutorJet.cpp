// Provisório até o tradutor chegar: passa o comando como está.
#include "data/motor/TradutorJet.h"

namespace tavix {

FormaJet fFormaJet(std::string_view vJet) { return FormaJet{std::string(vJet), {}}; }

SqlTraduzido fTraduzirForma(const std::string& vChave) {
    SqlTraduzido t;
    t.Texto = vChave;
    return t;
}

SqlTraduzido fTraduzirJet(std::string_view vJet, std::vector<Valor>* vParametros) {
    if (vParametros) vParametros->clear();
    return fTraduzirForma(std::string(vJet));
}

} // namespace tavix
