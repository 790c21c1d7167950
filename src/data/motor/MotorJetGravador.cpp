// Gravação por rowid das linhas novas, alteradas e excluídas de um conjunto editável.
#include "data/motor/MotorJetGravador.h"

#include <sqlite3.h>

#include "data/motor/ErrosJet.h"
#include "data/motor/MotorJetCatalogo.h"
#include "data/motor/MotorJetComando.h"
#include "data/motor/MotorJetTipos.h"

namespace tavix {

namespace {
// Source name attached to the Jet errors raised by the writer.
const char* OrigemRs = "DAO.Recordset";
}

MotorJetGravador::MotorJetGravador(std::shared_ptr<ConexaoJet> vConexao, std::string vTabela,
                                   std::vector<std::string> vColunas)
    : conexao_(std::move(vConexao)), tabela_(std::move(vTabela)), colunas_(std::move(vColunas)) {}

// The connection's Banco is null after it is closed, and any use after that raises 3420.
sqlite3* MotorJetGravador::fBanco() const {
    if (!conexao_ || !conexao_->Banco) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    return conexao_->Banco;
}

// Only mapped fields whose value is not Empty are sent, so omitted columns take their defaults.
// Parameters are numbered ?1, ?2 and so on in the order of usados. When every value is skipped,
// DEFAULT VALUES is used.
long long MotorJetGravador::fInserir(const std::vector<CampoDef>& vCampos, std::vector<Valor>& vLinha) {
    sqlite3* db = fBanco();
    std::string cols, marcas;
    std::vector<size_t> usados;
    for (size_t i = 0; i < vCampos.size() && i < colunas_.size(); ++i) {
        if (colunas_[i].empty() || vLinha[i].IsEmpty()) continue;
        cols += (cols.empty() ? "" : ", ") + MotorJetComando::fNome(colunas_[i]);
        marcas += (marcas.empty() ? "?" : ", ?") + std::to_string(usados.size() + 1);
        usados.push_back(i);
    }
    std::string sql = "INSERT INTO " + MotorJetComando::fNome(tabela_) +
                      (usados.empty() ? std::string(" DEFAULT VALUES") : " (" + cols + ") VALUES (" + marcas + ")");
    {
        MotorJetComando c(db, sql, OrigemRs);
        for (size_t k = 0; k < usados.size(); ++k) c.fLigar(static_cast<int>(k + 1), vLinha[usados[k]]);
        c.pExecutar();
    }
    // Read right after the insert, before any other statement on this connection, so it is this
    // row's rowid.
    long long chave = sqlite3_last_insert_rowid(db);
    // Relê a linha como ficou (padrões, auto-incremento).
    std::string lista;
    std::vector<size_t> mapeados;
    for (size_t i = 0; i < vCampos.size() && i < colunas_.size(); ++i) {
        // Expression fields cannot be reread, so an Empty one becomes Null.
        if (colunas_[i].empty()) {
            if (vLinha[i].IsEmpty()) vLinha[i] = Valor::fNull();
            continue;
        }
        lista += (lista.empty() ? "" : ", ") + MotorJetComando::fNome(colunas_[i]);
        mapeados.push_back(i);
    }
    // Rereads the row to bring in defaults and auto-increment values. If no row is found, vLinha
    // keeps what was sent.
    if (!mapeados.empty()) {
        MotorJetComando c(db, "SELECT " + lista + " FROM " + MotorJetComando::fNome(tabela_) + " WHERE rowid = ?1",
                          OrigemRs);
        c.fLigar(1, chave);
        if (c.fLinha())
            for (size_t k = 0; k < mapeados.size(); ++k)
                vLinha[mapeados[k]] =
                    MotorJetTipos::fValorColuna(c.fComando(), static_cast<int>(k), vCampos[mapeados[k]].Tipo);
    }
    return chave;
}

// ?1 holds the rowid, so the SET parameters start at ?2. An altered expression field raises 3164.
// With nothing altered, no statement runs.
void MotorJetGravador::pAtualizar(long long vChave, const std::vector<CampoDef>& vCampos,
                                  const std::vector<Valor>& vLinha, const std::vector<bool>& vAlterados) {
    sqlite3* db = fBanco();
    std::string sets;
    std::vector<size_t> usados;
    for (size_t i = 0; i < vCampos.size() && i < colunas_.size(); ++i) {
        if (!vAlterados[i]) continue;
        if (colunas_[i].empty()) ErrosJet::pLancar(3164, {}, {}, OrigemRs);
        sets += (sets.empty() ? "" : ", ") + MotorJetComando::fNome(colunas_[i]) + " = ?" +
                std::to_string(usados.size() + 2);
        usados.push_back(i);
    }
    if (usados.empty()) return;
    MotorJetComando c(db, "UPDATE " + MotorJetComando::fNome(tabela_) + " SET " + sets + " WHERE rowid = ?1", OrigemRs);
    c.fLigar(1, vChave);
    for (size_t k = 0; k < usados.size(); ++k) c.fLigar(static_cast<int>(k + 2), vLinha[usados[k]]);
    c.pExecutar();
    // No row changed means no row had that rowid any more, and 3167 is raised.
    if (sqlite3_changes(db) == 0) ErrosJet::pLancar(3167, {}, {}, OrigemRs);
}

// Like pAtualizar, deleting a rowid that no longer exists raises 3167.
void MotorJetGravador::pExcluir(long long vChave) {
    sqlite3* db = fBanco();
    MotorJetComando c(db, "DELETE FROM " + MotorJetComando::fNome(tabela_) + " WHERE rowid = ?1", OrigemRs);
    c.fLigar(1, vChave);
    c.pExecutar();
    if (sqlite3_changes(db) == 0) ErrosJet::pLancar(3167, {}, {}, OrigemRs);
}

// Index definitions are read from the catalog on every call.
std::vector<IndiceDef> MotorJetGravador::fIndices() { return MotorJetCatalogo(fBanco()).fIndices(tabela_); }

}  // namespace tavix
