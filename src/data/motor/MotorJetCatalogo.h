// Catálogo do arquivo Jet sobre o SQLite: tabelas, campos, índices, vínculos, consultas salvas, DDL e renomeações.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/motor/Motor.h"
#include "data/motor/TradutorJet.h"

struct sqlite3;

namespace tavix {

class MotorJetCatalogo {
public:
    explicit MotorJetCatalogo(sqlite3* vBanco) : db_(vBanco) {}

    // Tabelas de sistema (MSys*, sqlite_*) não aparecem no catálogo.
    static bool fOculta(const std::string& vNome);
    // Nome do índice do Jet a partir do nome no SQLite ("TABELA_PRO_PrimaryKey" → "PrimaryKey").
    static std::string fNomeIndiceJet(const std::string& vTabela, const std::string& vNomeSqlite);

    // Nome exato da tabela local (sem distinguir caixa) ou vazio.
    std::string fTabelaLocal(const std::string& vNome);
    std::optional<TabelaDef> fVinculo(const std::string& vNome);
    std::vector<std::string> fTabelas();
    std::optional<TabelaDef> fTabela(const std::string& vNome);
    std::vector<CampoDef> fCampos(const std::string& vTabela);
    std::vector<IndiceDef> fIndices(const std::string& vTabela);

    void pCriarTabelaVinculada(const TabelaDef& vDef);
    void pAlterarConnect(const std::string& vTabela, const std::string& vConnect);
    void pRenomearTabela(const std::string& vDe, const std::string& vPara);
    void pExcluirTabela(const std::string& vNome);
    void pRenomearCampo(const std::string& vTabela, const std::string& vDe, const std::string& vPara);
    void pRenomearIndice(const std::string& vTabela, const std::string& vDe, const std::string& vPara);
    void pDefinirValorPadrao(const std::string& vTabela, const std::string& vCampo, const std::string& vValor);

    std::vector<std::string> fConsultas();
    std::optional<ConsultaDef> fConsulta(const std::string& vNome);
    void pCriarConsulta(const ConsultaDef& vDef);
    void pAlterarConsulta(const ConsultaDef& vDef);
    void pExcluirConsulta(const std::string& vNome);

    // DDL do Jet que o tradutor entregou.
    void pExecutarDefinicao(const DefinicaoJet& vDef);

private:
    struct ColunaFisica {
        std::string Nome;
        std::string Declarado;  // tipo do arquivo; "COUNTER" = INTEGER PRIMARY KEY AUTOINCREMENT
        bool NaoNulo = false;
        std::string Padrao;  // expressão do DEFAULT, vazia = nenhuma
        int Chave = 0;       // posição na chave primária da tabela (0 = fora)
    };
    struct IndiceFisico {
        std::string NomeSqlite, NomeJet;
        std::vector<std::string> Campos;
        bool Unico = false;
        std::string Origem;  // "c" CREATE INDEX, "u" UNIQUE, "pk" PRIMARY KEY
        std::string Sql;
    };

    std::vector<ColunaFisica> fColunasFisicas(const std::string& vTabela);
    std::vector<IndiceFisico> fIndicesFisicos(const std::string& vTabela);
    std::string fColunaReal(const std::string& vTabela, const std::string& vColuna);
    static std::string fDefinicaoColuna(const ColunaFisica& c);
    // Recria a tabela com as colunas dadas; vCopia = (coluna nova, expressão sobre a antiga).
    void pReconstruir(const std::string& vTabela, const std::vector<ColunaFisica>& vColunas,
                      const std::vector<std::pair<std::string, std::string>>& vCopia);
    void pCriarIndice(const std::string& vTabela, const std::string& vNome, const std::vector<std::string>& vCampos,
                      bool vUnico, bool vPrimario, bool vIgnorarNulos);
    void pExcluirIndice(const std::string& vTabela, const std::string& vNome);
    std::string fNovoNomeIndice(const std::string& vTabela, const std::string& vNome);
    void pGarantirMetadados();
    bool fExisteTabelaSqlite(const std::string& vNome);
    ColunaFisica fColunaDaDefinicao(const std::string& vNome, const std::string& vTipoJet, bool& vPrimaria,
                                    bool& vUnica);

    sqlite3* db_;
};

}  // namespace tavix
