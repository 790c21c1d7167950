// Colação de texto do Jet (ordem geral: sem caixa, acento junto da letra base), sem dependências: o motor e
// a extensão carregável do SQLite usam a mesma.
#pragma once
#include <string_view>

namespace tavix {

// Compara como o Jet compara textos: <0, 0, >0.
int fCompararJet(std::string_view a, std::string_view b);

} // namespace tavix
