// Apoio dos testes do tradutor Jet: descrição textual de uma tradução e uma base SQLite em memória.
#pragma once
#include <sqlite3.h>

#include <string>
#include <vector>

#include "comum/Valor.h"

namespace tavix::teste {

// "t:texto", "n:número" ou "d:número de dia".
std::string fDescreverLiteral(const Valor& vValor);
// Texto SQLite, "DEF ..." para DDL, ou "ERRO nnnn"; os literais levantados em vLiterais ("a | b").
std::string fDescreverTraducao(const std::string& vJet, std::string* vLiterais);

// Base em memória com o esquema da suíte (e, com vComExtras, as colunas a mais que os comandos citam) e funções
// de mentira (devolvem Null) com as aridades que o tradutor declara.
class BancoMemoria {
public:
    explicit BancoMemoria(bool vComExtras = true);
    ~BancoMemoria();
    BancoMemoria(const BancoMemoria&) = delete;
    BancoMemoria& operator=(const BancoMemoria&) = delete;
    sqlite3* Banco() const { return db_; }
    void Sql(const std::string& vSql);
    // Traduz, liga os literais e devolve as linhas (colunas como texto; Null = "NULL").
    std::vector<std::vector<std::string>> fConsultar(const std::string& vJet);
    // Traduz, liga e executa um comando; devolve as linhas afetadas.
    int fExecutar(const std::string& vJet);
    // Anexa uma base vazia (com as tabelas da suíte) com o nome de esquema dado.
    void pAnexarBase(const std::string& vNome);

private:
    void pRegistrarFuncoes();
    sqlite3* db_ = nullptr;
};

}  // namespace tavix::teste
