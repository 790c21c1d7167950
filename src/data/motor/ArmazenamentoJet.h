// Contrato de armazenamento do arquivo Tavix.mdb (SQLite) que o motor e o gerador de demonstração seguem.
//
// - Tipos declarados das colunas (PRAGMA table_info) e tipo DAO correspondente:
//     TEXT(n) -> dbText n      LONGTEXT -> dbMemo      BYTE -> dbByte      SHORT -> dbInteger
//     LONG -> dbLong           SINGLE -> dbSingle      DOUBLE -> dbDouble  CURRENCY -> dbCurrency
//     DATETIME -> dbDate       YESNO -> dbBoolean
//     "INTEGER PRIMARY KEY AUTOINCREMENT" -> COUNTER (dbLong, auto-incremento)
// - Colunas de texto levam "COLLATE JET" (ordem geral do Jet: sem caixa, acento junto da letra base).
// - DATETIME guarda o número de dia (REAL); CURRENCY guarda REAL com até 4 casas; YESNO guarda -1/0 (o
//   verdadeiro do Jet).
// - Versão do formato do arquivo em PRAGMA user_version (não é a Versao da suíte em TABELA_CONFIG):
//     0 = arquivo anterior, com YESNO verdadeiro gravado como 1;
//     1 = YESNO verdadeiro é -1. O motor leva o arquivo de 0 a 1 uma vez, ao abrir para gravação.
// - Tabelas de metadados (ocultas do catálogo, como as MSys do Jet):
//     MSysTavixSenha(Sal TEXT, Hash TEXT)          -- sem linha ou sem tabela = sem senha
//     MSysTavixVinculos(Nome TEXT PRIMARY KEY, Connect TEXT, TabelaOrigem TEXT)
//     MSysTavixConsultas(Nome TEXT PRIMARY KEY, SQL TEXT, Connect TEXT, ReturnsRecords INTEGER, ODBCTimeout INTEGER)
//     MSysTavixIndices(Nome TEXT, Tabela TEXT, Primario INTEGER, IgnorarNulos INTEGER)  -- atributos do Jet que o SQLite não guarda
//     MSysTavixVinculosDef(Nome TEXT PRIMARY KEY, Definicao TEXT)  -- campos e índices do servidor da última leitura
//       de cada vínculo (como o Jet guarda os do vínculo), para o catálogo com o servidor fora do ar
// - Tabelas vinculadas: no uso, uma tabela virtual temp."Nome" (módulo tavix_odbc, src/data/odbc) sobre o servidor.
// - Índices: nome no SQLite = Tabela + "_" + nome do Jet (o do Jet é por tabela; MSysTavixIndices.Nome guarda o do Jet).
// - Tabelas e colunas do esquema da suíte: src/data/EsquemaTavix.h.
#pragma once
#include <string>

#include "data/motor/ColacaoJet.h"

struct sqlite3;

namespace tavix {

inline constexpr const char* TabelaSenha = "MSysTavixSenha";
inline constexpr const char* TabelaVinculos = "MSysTavixVinculos";
inline constexpr const char* TabelaConsultas = "MSysTavixConsultas";
inline constexpr const char* TabelaIndices = "MSysTavixIndices";
inline constexpr const char* TabelaVinculosDef = "MSysTavixVinculosDef";
inline constexpr const char* ColacaoJet = "JET";
inline constexpr int VersaoFormatoJet = 1;

// Hash salgado da senha (SHA-256 em hexadecimal de sal + senha).
std::string fHashSenhaJet(const std::string& vSenha, const std::string& vSal);
// Sal novo, aleatório, em hexadecimal.
std::string fNovoSalJet();
// Grava a senha no arquivo aberto (vazia = sem senha).
void pGravarSenhaJet(sqlite3* vBanco, const std::string& vSenha);
// Registra a colação JET na conexão (precisa estar em toda conexão que toca o arquivo).
void pRegistrarColacaoJet(sqlite3* vBanco);

}  // namespace tavix
