// Cópia das tabelas locais de um arquivo Jet para um servidor pelo ODBC (estrutura, índices e linhas).
#pragma once
#include <string>

namespace tavix {

struct ResultadoCopia {
    long Tabelas = 0;
    long Linhas = 0;
};

// Cria no servidor cada tabela local de vArquivo (aberto com vSenha) com os tipos do SQL Server (os de
// Est_TrocarTipoCampo), a chave primária e os demais índices, e copia as linhas com parâmetros, numa transação.
// Tabela que já existe no servidor é erro (nada é sobrescrito). Falhas sobem como ErroTavix.
ResultadoCopia fCopiarParaServidor(const std::string& vArquivo, const std::string& vSenha, const std::string& vConnect);

}  // namespace tavix
