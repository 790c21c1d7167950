// Interface única dos motores de banco (Jet sobre SQLite; ODBC para o SQL Server).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "data/motor/Recordset.h"

namespace tavix {

// Um erro da coleção de erros do motor (DBEngine.Errors).
struct ErroMotor {
    long Numero = 0;
    std::string Descricao;
    std::string Origem;
};

struct TabelaDef {
    std::string Nome;
    std::string Connect;          // não vazio = tabela vinculada
    std::string SourceTableName;  // nome no servidor, para vinculadas
    std::vector<CampoDef> Campos;
    std::vector<IndiceDef> Indices;
};

struct ConsultaDef {
    std::string Nome;
    std::string SQL;
    std::string Connect;
    bool ReturnsRecords = true;
    int ODBCTimeout = 60;
};

class Motor {
public:
    virtual ~Motor() = default;

    // Abre o arquivo; vConnect traz ";pwd=...". Falhas lançam ErroTavix com o número do DAO.
    virtual void pAbrir(const std::string& vCaminho, bool vExclusivo, bool vSomenteLeitura,
                        const std::string& vConnect) = 0;
    virtual void pFechar() = 0;
    virtual bool fAberto() const = 0;
    virtual std::string fCaminho() const = 0;

    // Executa um comando no dialeto do motor; devolve as linhas afetadas.
    virtual long fExecutar(const std::string& vSQL) = 0;
    // Abre um conjunto de registros (tipo DAO: 0 = padrão, 1 tabela, 2 dynaset, 4 snapshot).
    virtual std::unique_ptr<Recordset> fAbrirRecordset(const std::string& vSQL, int vTipo, int vOpcoes = 0) = 0;

    // Catálogo.
    virtual std::vector<std::string> fTabelas() = 0;
    virtual std::optional<TabelaDef> fTabela(const std::string& vNome) = 0;
    virtual void pCriarTabelaVinculada(const TabelaDef& vDef) = 0;
    virtual void pAlterarConnect(const std::string& vTabela, const std::string& vConnect) = 0;
    virtual void pRenomearTabela(const std::string& vDe, const std::string& vPara) = 0;
    virtual void pExcluirTabela(const std::string& vNome) = 0;

    // Renomeações e valor padrão do DAO (Field.Name, Index.Name, Field.DefaultValue). Erros: 3265 quando o
    // objeto não existe, 3191 (campo) ou 3284 (índice) quando o novo nome já existe. O motor que não as
    // oferece responde 3251.
    virtual void pRenomearCampo(const std::string& vTabela, const std::string& vDe, const std::string& vPara);
    virtual void pRenomearIndice(const std::string& vTabela, const std::string& vDe, const std::string& vPara);
    virtual void pDefinirValorPadrao(const std::string& vTabela, const std::string& vCampo, const std::string& vValor);

    // RefreshLink do DAO: relê a definição do vínculo no servidor (3011 quando a tabela sumiu do servidor,
    // 3151 quando o servidor não responde). O motor sem vínculos responde 3251.
    virtual void pAtualizarVinculo(const std::string& vTabela);

    virtual std::vector<std::string> fConsultas() = 0;
    virtual std::optional<ConsultaDef> fConsulta(const std::string& vNome) = 0;
    virtual void pCriarConsulta(const ConsultaDef& vDef) = 0;    // erro 3012 se já existe
    virtual void pAlterarConsulta(const ConsultaDef& vDef) = 0;  // erro 3265 se não existe
    virtual void pExcluirConsulta(const std::string& vNome) = 0;

    // Troca a senha do arquivo aberto (exclusivo): senhas sem ";pwd=".
    virtual void pNovaSenha(const std::string& vAntiga, const std::string& vNova) = 0;

    virtual void pIniciarTransacao() = 0;
    virtual void pConfirmarTransacao() = 0;
    virtual void pDesfazerTransacao() = 0;

    // Coleção de erros da última falha (vazia após sucesso).
    virtual const std::vector<ErroMotor>& fErros() const = 0;
};

inline void Motor::pRenomearCampo(const std::string&, const std::string&, const std::string&) {
    throw ErroTavix(3251, "Operation is not supported for this type of object.", "DAO.Field");
}
inline void Motor::pRenomearIndice(const std::string&, const std::string&, const std::string&) {
    throw ErroTavix(3251, "Operation is not supported for this type of object.", "DAO.Index");
}
inline void Motor::pAtualizarVinculo(const std::string&) {
    throw ErroTavix(3251, "Operation is not supported for this type of object.", "DAO.TableDef");
}
inline void Motor::pDefinirValorPadrao(const std::string&, const std::string&, const std::string&) {
    throw ErroTavix(3251, "Operation is not supported for this type of object.", "DAO.Field");
}

// O motor do arquivo Tavix.mdb (SQLite com dialeto Jet).
std::unique_ptr<Motor> fCriarMotorJet();

}  // namespace tavix
