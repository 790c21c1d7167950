// Format do run time com as convenções brasileiras ("." milhar, "," decimal).
#pragma once
#include <string>

#include "comum/Valor.h"

namespace tavix {

// Padrões numéricos ("###,###,##0.000", "00000000000000.00", "Standard", ...) e de data
// ("DD/MM/YYYY", "yyyy/mm/dd hh:mm:ss", "HH:MM:SS", ...). Arredonda metade para longe do zero.
// Null dá "", Empty formata como 0 nos padrões numéricos.
std::string Format(const Valor& vValor, const std::string& vPadrao);
std::string Format(double vValor, const std::string& vPadrao);
// Moeda formata sem passar por double.
std::string Format(const Moeda& vValor, const std::string& vPadrao);

}  // namespace tavix
