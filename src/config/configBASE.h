// O registro de configuração da instalação, carregado uma vez do banco.
#pragma once
#include <string>

#include "comum/Moeda.h"

namespace tavix {

class configBASE {
public:
    // Lidas por este programa (a carga completa preenche todas as demais).
    bool UsaUN = false;
    long MinhaUN = 0;
    long MinhaUNPadrao = 0;
    bool MostrarFantasia = false;
    std::string NomeGerente;
    std::string UFLocal;
};

// A instância do programa, criada (e carregada) no primeiro uso.
configBASE& ConfigBase();
// Descarta a instância (testes; nova carga no próximo uso).
void pLiberarConfigBase();

} // namespace tavix
