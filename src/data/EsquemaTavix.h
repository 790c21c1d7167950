// As tabelas da base da suíte que este programa lê e escreve, com os tipos do Jet.
#pragma once
#include <string>
#include <vector>

struct sqlite3;

namespace tavix {

struct ColunaEsquema {
    std::string Nome;
    std::string TipoJet;  // tipo declarado do contrato de armazenamento: "TEXT(20)", "LONG", "COUNTER", ...
};

struct IndiceEsquema {
    std::string Nome;
    std::vector<std::string> Colunas;
    bool Unico = false;
    bool Primario = false;
};

struct TabelaEsquema {
    std::string Nome;
    std::vector<ColunaEsquema> Colunas;
    std::vector<IndiceEsquema> Indices;
};

// Todas as tabelas, na ordem de criação.
const std::vector<TabelaEsquema>& fEsquemaTavix();
const TabelaEsquema* fTabelaEsquema(const std::string& vNome);

// Texto SQLite (contrato de armazenamento) de criação de uma tabela e de seus índices.
std::string fSqlCriarTabela(const TabelaEsquema& vTabela);
std::vector<std::string> fSqlCriarIndices(const TabelaEsquema& vTabela);

// Cria as tabelas (sem índices quando vSemIndices, para carga em massa) numa conexão SQLite.
void pCriarEsquema(sqlite3* vBanco, bool vSemIndices = false);
void pCriarIndices(sqlite3* vBanco);

}  // namespace tavix
