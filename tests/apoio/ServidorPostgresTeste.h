// Um PostgreSQL descartável para os testes das tabelas vinculadas por um segundo driver (psqlODBC): um cluster
// novo numa pasta temporária, só em 127.0.0.1, rodando como usuário sem privilégios (nobody quando os testes
// rodam como root), parado e apagado no fim.
#pragma once
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"

namespace tavix::teste {

class ServidorPostgresTeste {
public:
    ServidorPostgresTeste();
    ~ServidorPostgresTeste();
    // Vazio quando o cluster subiu; senão, o motivo (para o GTEST_SKIP).
    const std::string& Falha() const { return falha_; }
    // "ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=...;DATABASE=tavix;UID=tavix;PWD=..."
    std::string Connect() const;
    // SQL do PostgreSQL pelo psql; falha = std::runtime_error.
    void Sql(const std::string& vSql);
    std::string fValor(const std::string& vSql);

private:
    std::string fPsql(const std::string& vArgs);
    PastaTemporaria pasta_;
    std::string bin_, usuario_, falha_;
    int porta_ = 0;
    bool rodando_ = false;
};

// Copia as tabelas da base local para o PostgreSQL (tipos do PostgreSQL; dinheiro NUMERIC(19,4), datas
// TIMESTAMP, sim/não BOOLEAN) e troca cada tabela local por um vínculo, como pMoverTabelasParaServidor; as
// tabelas de vExceto ficam no arquivo.
void pMoverTabelasParaPostgres(BaseTeste& vBase, ServidorPostgresTeste& vServidor,
                               const std::vector<std::string>& vExceto = {});

}  // namespace tavix::teste
