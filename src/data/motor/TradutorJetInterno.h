// Peças internas do tradutor Jet -> SQLite: tabela de funções, nomes e as duas traduções (DML e DDL).
#pragma once
#include <string>
#include <vector>

#include "data/motor/JetParser.h"
#include "data/motor/JetTokenizador.h"
#include "data/motor/TradutorJet.h"

namespace tavix {

// Uma função do Jet que o tradutor conhece.
struct InfoFuncaoJet {
    const char* NomeJet;  // caixa alta
    const char* NomeSQLite;
    int Minimo;
    int Maximo;      // -1 = sem limite
    char Resultado;  // 'n' número, 't' texto, '?' depende
    bool Agregada;
};

// Nulo quando a função não existe no Jet (ou não é suportada).
const InfoFuncaoJet* fInfoFuncaoJet(const std::string& vNomeMaiusculo);

// Nome (partes) escrito para o SQLite: partes seguras saem como estão, as demais entre colchetes.
std::string fNomeSQLite(const std::vector<ParteNomeJet>& vPartes);
std::string fParteSQLite(const std::string& vParte);
// Literal de texto do SQLite.
std::string fCadeiaSQLite(const std::string& vTexto);

// Traduz um comando DML já tokenizado (SELECT, INSERT, UPDATE, DELETE ou só o nome da tabela).
SqlTraduzido fTraduzirDML(const std::vector<TokenJet>& vTokens, const std::string& vChave,
                          const ColunaSemEmpates& vSemEmpates);
// Traduz um comando DDL (CREATE, ALTER, DROP).
SqlTraduzido fTraduzirDDL(const std::vector<TokenJet>& vTokens, const std::string& vChave);

}  // namespace tavix
