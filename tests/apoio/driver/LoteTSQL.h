// Dialeto de teste: o T-SQL que o programa manda ao SQL Server, reescrito para o SQLite do servidor de teste.
// Só os testes o usam, dentro do driver ODBC de teste (DriverTSQL.cpp); o programa manda o T-SQL como é.
#pragma once
#include <string>
#include <vector>

namespace tavix::teste {

// Um lote (linhas separadas por CR LF) → os comandos do SQLite, na ordem: tira os ajustes da conexão
// (SET LANGUAGE, SET NOCOUNT, isolamento, IDENTITY_INSERT), troca @@ROWCOUNT por changes(), TOP n por LIMIT
// (também nas subconsultas), o catálogo sysobjects pelo do SQLite, os tipos (MAX) e os literais de data
// 'YYYYMMDD HH:MM:SS' pelo texto ISO que o servidor de teste guarda. Com vColacaoJet (a extensão da colação
// carregada na conexão), os textos das tabelas criadas comparam sem caixa e sem acento, como a colação padrão
// de um SQL Server.
std::vector<std::string> fLoteParaSQLite(const std::string& vLote, bool vColacaoJet = false);

}  // namespace tavix::teste
