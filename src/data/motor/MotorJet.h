// O motor do arquivo Tavix.mdb: o Jet sobre o SQLite (senha, .ldb, tradução em cache, conjuntos do DAO).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/motor/Motor.h"
#include "data/motor/MotorJetCache.h"
#include "data/motor/MotorJetGatilhos.h"
#include "data/motor/MotorJetGravador.h"
#include "data/motor/MotorJetTrava.h"
#include "data/motor/MotorPassagem.h"
#include "data/motor/TradutorJet.h"
#include "data/odbc/VinculosOdbc.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tavix {

class MotorJet : public Motor, public MotorPassagem {
public:
    MotorJet();
    ~MotorJet() override;

    void pAbrir(const std::string& vCaminho, bool vExclusivo, bool vSomenteLeitura,
                const std::string& vConnect) override;
    void pFechar() override;
    bool fAberto() const override { return conexao_ && conexao_->Banco; }
    std::string fCaminho() const override { return caminho_; }

    long fExecutar(const std::string& vSQL) override;
    std::unique_ptr<Recordset> fAbrirRecordset(const std::string& vSQL, int vTipo, int vOpcoes = 0) override;

    std::vector<std::string> fTabelas() override;
    std::optional<TabelaDef> fTabela(const std::string& vNome) override;
    void pCriarTabelaVinculada(const TabelaDef& vDef) override;
    void pAlterarConnect(const std::string& vTabela, const std::string& vConnect) override;
    void pRenomearTabela(const std::string& vDe, const std::string& vPara) override;
    void pExcluirTabela(const std::string& vNome) override;
    void pRenomearCampo(const std::string& vTabela, const std::string& vDe, const std::string& vPara) override;
    void pRenomearIndice(const std::string& vTabela, const std::string& vDe, const std::string& vPara) override;
    void pDefinirValorPadrao(const std::string& vTabela, const std::string& vCampo, const std::string& vValor) override;
    void pAtualizarVinculo(const std::string& vTabela) override;

    std::vector<std::string> fConsultas() override;
    std::optional<ConsultaDef> fConsulta(const std::string& vNome) override;
    void pCriarConsulta(const ConsultaDef& vDef) override;
    void pAlterarConsulta(const ConsultaDef& vDef) override;
    void pExcluirConsulta(const std::string& vNome) override;
    std::unique_ptr<Recordset> fAbrirPassagem(const ConsultaDef& vConsulta) override;

    void pNovaSenha(const std::string& vAntiga, const std::string& vNova) override;

    void pIniciarTransacao() override;
    void pConfirmarTransacao() override;
    void pDesfazerTransacao() override;

    const std::vector<ErroMotor>& fErros() const override { return erros_; }

    // Só deste motor: DDL já traduzida, o plano do SQLite de uma consulta do Jet e o tamanho do cache.
    void pExecutarDefinicao(const DefinicaoJet& vDef);
    // Para o tradutor: as colunas que nunca empatam numa ordem, lidas do catálogo desta base.
    ColunaSemEmpates fSemEmpates();
    std::vector<std::string> fPlanoConsulta(const std::string& vJet);
    // Uma consulta lida linha a linha, sem montar o conjunto de registros: vInicio recebe os nomes das colunas,
    // vLinha, para cada linha, o valor da coluna k (o mesmo que fAbrirRecordset daria, convertido só quando
    // pedido e válido só durante a chamada) e devolve falso para parar a leitura ali; os erros, como os dele.
    using ValorDaColuna = std::function<const Valor&(size_t)>;
    void pPercorrer(const std::string& vSQL, const std::function<void(const std::vector<std::string>&)>& vInicio,
                    const std::function<bool(const ValorDaColuna&)>& vLinha);
    size_t fComandosEmCache() const { return cache_.fTamanho(); }
    int fNivelTransacao() const { return nivelTransacao_; }
    // Cache de páginas da conexão em KiB (0 = o padrão da abertura). Uma leitura que passa uma vez por muitas
    // páginas roda melhor com ele pequeno: não adianta guardar o que não será relido.
    void pTamanhoCache(long vKiB);
    long fTamanhoCache() const { return cacheKiB_; }
    static constexpr long CachePadraoKiB = 65536;

    // Valor de uma chave ("pwd", "SERVER", ...) num texto de conexão "chave=valor;...".
    static std::string fParametroConexao(const std::string& vConnect, const std::string& vChave);

    // As conexões ODBC dos vínculos e das consultas de passagem deste arquivo.
    ConexoesOdbc& fConexoesOdbc() { return odbc_; }

private:
    template <class F>
    auto fProteger(F&& f) -> decltype(f());
    sqlite3* fBanco();
    MotorJetCache::Entrada& fEntrada(const std::string& vChave);
    MotorJetCache::Entrada* fEntradaEditavel(const std::string& vChave, MotorJetCache::Entrada& vBase);
    [[noreturn]] void pErroPreparo(int vCodigo);
    ErroTavix fErroComando(int vCodigo, const std::string& vTabela);
    // "no such table" ao preparar: cria a tabela virtual do vínculo ou põe a consulta salva no texto (WITH).
    bool fCriarFaltante(std::string& vTexto);
    static std::string fComLiterais(const std::string& vTexto, const std::vector<Valor>& vLiterais);
    void pEsquecerVinculo(const std::string& vNome);
    static bool fVinculoDeArquivo(const std::string& vConnect);
    void pGarantirVinculo(const TabelaDef& vVinculo);
    void pGuardarDefinicaoVinculo(const TabelaDef& vDef);
    void pLerDefinicaoVinculo(TabelaDef& vDef);
    std::unique_ptr<Recordset> fLer(sqlite3_stmt* vSt, const std::vector<Valor>& vLiterais, int vTipo, bool vComChave,
                                    const std::vector<std::string>& vColunasData = {});
    std::unique_ptr<Recordset> fAbrirNome(const std::string& vNome, int vTipo, int vProfundidade);
    std::unique_ptr<Recordset> fLerPassagem(const ConsultaDef& vConsulta);
    void pVerificarSenha(const std::string& vConnect);
    void pAtualizarFormato();
    void pConferirComparacoes(const SqlTraduzido& vTraducao, MotorJetCache::Entrada& vEntrada);
    static std::vector<Valor> fLiterais(const MotorJetCache::Entrada& vEntrada, const std::vector<Valor>& vLiterais);
    void pAnexarBases(const std::vector<std::string>& vBases);

    std::shared_ptr<ConexaoJet> conexao_;
    MotorJetTrava trava_;
    MotorJetCache cache_;
    MotorJetGatilhos gatilhos_;
    std::string caminho_;
    bool exclusivo_ = false;
    int nivelTransacao_ = 0;
    long cacheKiB_ = CachePadraoKiB;
    std::vector<std::string> anexadas_;  // bases externas (MS ACCESS;DATABASE=...) já anexadas
    std::vector<ErroMotor> erros_;
    ConexoesOdbc odbc_;
    std::vector<std::string> expandindo_;  // consultas salvas sendo postas no texto (caixa alta): ciclo = 3102
};

// Enquanto existe, o cache de páginas da base (quando é deste motor) fica pequeno; no fim volta ao padrão.
// Para leituras de uma passada só, cujas páginas não serão relidas.
class CacheReduzido {
public:
    explicit CacheReduzido(Motor* vMotor, long vKiB = 2048);
    ~CacheReduzido();
    CacheReduzido(const CacheReduzido&) = delete;
    CacheReduzido& operator=(const CacheReduzido&) = delete;

private:
    MotorJet* motor_ = nullptr;
    long anterior_ = 0;  // dentro de outro, volta ao tamanho dele
};

}  // namespace tavix
