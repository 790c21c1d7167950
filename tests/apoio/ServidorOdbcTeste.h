// Um "servidor" para os testes do ODBC: um arquivo SQLite alcançado pelo driver {SQLite3 TSQL} (o do SQLite com
// o dialeto de teste, que reescreve o T-SQL; apoio/driver) do unixODBC,
// registrado com o odbcinst num ODBCSYSINI/ODBCINI temporário (nada do sistema é alterado).
#pragma once
#include <sqlite3.h>

#include <string>

#include "apoio/BaseTeste.h"

namespace tavix::teste {

class ServidorOdbcTeste {
public:
    // vColacaoJet falso: os textos do servidor comparam byte a byte (com caixa e acento, como um SQL Server
    // de colação CS_AS) em vez da colação JET.
    explicit ServidorOdbcTeste(bool vColacaoJet = true);
    ~ServidorOdbcTeste();
    // Os textos do servidor usam a colação JET (sem caixa e sem acento).
    bool ColacaoJet() const;

    // O driver {SQLite3} está instalado (libsqliteodbc) e foi registrado.
    static bool fDisponivel();
    // Texto de conexão do Jet para o arquivo do servidor ("ODBC;DRIVER={SQLite3 TSQL};DATABASE=...").
    std::string Connect() const;
    std::string Arquivo() const { return pasta_.Texto() + "/servidor.db"; }
    // SQL do SQLite direto no arquivo do servidor (fora do ODBC).
    void Sql(const std::string& vSql);
    // Primeira coluna da primeira linha, lida direto no arquivo ("<nulo>" para nada ou NULL).
    std::string fValor(const std::string& vSql);

private:
    PastaTemporaria pasta_;
    sqlite3* db_ = nullptr;
    bool colacaoJet_ = true;
};

// Copia as tabelas de uma base local (Tavix.mdb) para o servidor, com tipos do SQL Server (NVARCHAR(n), INT,
// MONEY, DATETIME, BIT...), os índices (o primário como chave primária), datas no texto ISO
// ("yyyy-mm-dd hh:mm:ss", o dos literais depois do dialeto de teste) e sim/não como 1/0, e troca no arquivo Jet
// cada tabela local por um vínculo para a do servidor.
void pMoverTabelasParaServidor(BaseTeste& vBase, ServidorOdbcTeste& vServidor);
void pMoverTabelasParaServidor(const std::string& vArquivoJet, ServidorOdbcTeste& vServidor);
void pMoverTabelasParaServidor(sqlite3* vJet, const std::string& vArquivoJet, ServidorOdbcTeste& vServidor);

}  // namespace tavix::teste
