// Leitura e gravação das permissões e chaves da TABELA_HABILITA, com o cache de um funcionário por vez.
#include "config/ClassPermissoes.h"

#include <memory>
#include <string>

#include "comum/Erro.h"
#include "data/Camada_BaseDados.h"

namespace tavix {

namespace {

// Passed as the last argument of every query and command in this file.
constexpr int TempoLimite = 270;

// The single instance lives in a function-local static. Permissoes_ creates it on first use, and
// pLiberarPermissoes destroys it, so the next call starts with an empty cache.
std::unique_ptr<ClassPermissoes>& fInstancia() {
    static std::unique_ptr<ClassPermissoes> instancia;
    return instancia;
}

}  // namespace

// Holds the codes and flags of one employee at a time. Asking for another employee discards the
// cache and reads all of that employee's rows again.
void ClassPermissoes::pCarregar(long vFuncionario) {
    if (temCache_ && vFuncionario == funcionario_) return;
    // Se a consulta falhar, nenhum funcionário fica com um cache vazio por engano.
    temCache_ = false;
    linhas_.clear();
    indice_.clear();

    Camada_BaseDados& base = BaseDados();
    std::unique_ptr<Recordset> rs =
        base.CONSULTA_Carregar("SELECT Codigo, Habilitado FROM Tabela_Habilita WHERE Funcionario = " +
                                   std::to_string(vFuncionario),
                               false, true, TempoLimite);
    // Once the query returns, the cache is marked valid for this employee even when no recordset
    // comes back, and it then stays empty.
    funcionario_ = vFuncionario;
    temCache_ = true;
    if (!rs) return;
    while (!rs->EOF_()) {
        const std::int64_t codigo = rs->fValor("Codigo").fLong();
        // Um sim/não sem valor (possível no servidor) vale como não.
        const Valor& habilitado = rs->fValor("Habilitado");
        // linhas_ keeps the pairs in read order, and indice_ maps each code to its position there
        // so Permissoes can change the flag in place.
        linhas_.emplace_back(codigo, !habilitado.IsNull() && habilitado.fBooleano());
        indice_.emplace(codigo, linhas_.size() - 1);
        rs->MoveNext();
    }
    rs->Close();
}

bool ClassPermissoes::Permissoes(long vCodigo, long vFuncionario, bool vGravar, bool vValor) {
    // -1 allows everything without touching the cache or the database.
    if (vFuncionario == -1) return true;
    pCarregar(vFuncionario);

    Camada_BaseDados& base = BaseDados();
    auto it = indice_.find(vCodigo);
    if (it == indice_.end()) {
        // Primeira vez do código: a leitura também grava o padrão recebido.
        linhas_.emplace_back(vCodigo, vValor);
        indice_.emplace(vCodigo, linhas_.size() - 1);
        base.COMANDO_Executar("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (" +
                                  std::to_string(vCodigo) + "," + std::to_string(vFuncionario) + "," +
                                  base.Con_Boolean(vValor) + ")",
                              true, false, true, TempoLimite);
        return vValor;
    }
    bool& habilitado = linhas_[it->second].second;
    // Reads return the cached flag without any database access.
    if (!vGravar) return habilitado;
    // An UPDATE is issued only when the flag actually changes; vValor is returned either way.
    if (habilitado != vValor) {
        base.COMANDO_Executar("UPDATE TABELA_HABILITA SET HABILITADO = " + base.Con_Boolean(vValor) +
                                  " WHERE CODIGO = " + std::to_string(vCodigo) +
                                  " AND FUNCIONARIO = " + std::to_string(vFuncionario),
                              true, false, true, TempoLimite);
        habilitado = vValor;
    }
    return vValor;
}

std::int16_t ClassPermissoes::Ordenacao(long vCodigo, long vFuncionario, bool vGravar, std::int16_t vValor) {
    // Ordenacao does not use the cache: each call queries the row directly, and -1 returns vValor
    // unchanged.
    if (vFuncionario == -1) return vValor;

    Camada_BaseDados& base = BaseDados();
    const std::string onde =
        " WHERE CODIGO = " + std::to_string(vCodigo) + " AND FUNCIONARIO = " + std::to_string(vFuncionario);
    std::unique_ptr<Recordset> rs =
        base.CONSULTA_Carregar("SELECT ORDEM FROM TABELA_HABILITA" + onde, false, true, TempoLimite);
    if (!rs) return vValor;

    std::int16_t resultado = vValor;
    // With no row, one is inserted only when vGravar is set; vValor is returned in both cases.
    if (rs->EOF_()) {
        rs->Close();
        if (vGravar) {
            base.COMANDO_Executar("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, ORDEM) VALUES (" +
                                      std::to_string(vCodigo) + "," + std::to_string(vFuncionario) + "," +
                                      std::to_string(vValor) + ")",
                                  true, false, true, TempoLimite);
            // A linha nova não está no cache de Permissoes: recarregar evita uma segunda inclusão dela.
            if (vFuncionario == funcionario_) temCache_ = false;
        }
        return resultado;
    }
    // For an existing row, a write overwrites ORDEM and returns vValor without reading the old
    // value.
    if (vGravar) {
        rs->Close();
        base.COMANDO_Executar("UPDATE TABELA_HABILITA SET ORDEM = " + std::to_string(vValor) + onde, true, false, true,
                              TempoLimite);
        return resultado;
    }
    const Valor& ordem = rs->fValor("ORDEM");
    // A Null ORDEM leaves vValor as the result.
    if (!ordem.IsNull()) resultado = static_cast<std::int16_t>(ordem.fLong());
    rs->Close();
    return resultado;
}

ClassPermissoes& Permissoes_() {
    auto& p = fInstancia();
    if (!p) p = std::make_unique<ClassPermissoes>();
    return *p;
}

void pLiberarPermissoes() { fInstancia().reset(); }

bool fTemPermissao(long vCodigo, long vFuncionario, bool vGravar, bool vValor) {
    return Permissoes_().Permissoes(vCodigo, vFuncionario, vGravar, vValor);
}

}  // namespace tavix
