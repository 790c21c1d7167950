// Gravação das alterações de um conjunto editável do motor Jet na sua tabela, pela chave interna (rowid).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/motor/Recordset.h"

struct sqlite3;

namespace tavix {

// A conexão do motor, compartilhada com os conjuntos que ainda existem depois de fechá-lo.
struct ConexaoJet {
    sqlite3* Banco = nullptr;  // nulo depois de fechado
};

class MotorJetGravador : public GravadorRecordset {
public:
    // vColunas: para cada campo do conjunto, a coluna da tabela (vazia = expressão, não gravável).
    MotorJetGravador(std::shared_ptr<ConexaoJet> vConexao, std::string vTabela, std::vector<std::string> vColunas);

    long long fInserir(const std::vector<CampoDef>& vCampos, std::vector<Valor>& vLinha) override;
    void pAtualizar(long long vChave, const std::vector<CampoDef>& vCampos, const std::vector<Valor>& vLinha,
                    const std::vector<bool>& vAlterados) override;
    void pExcluir(long long vChave) override;
    std::vector<IndiceDef> fIndices() override;

private:
    sqlite3* fBanco() const;
    std::shared_ptr<ConexaoJet> conexao_;
    std::string tabela_;
    std::vector<std::string> colunas_;
};

}  // namespace tavix
