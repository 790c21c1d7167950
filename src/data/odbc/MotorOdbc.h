// O motor do servidor: uma conexão ODBC (unixODBC; FreeTDS para o SQL Server) com lotes de passagem,
// comandos com parâmetros, catálogo do servidor e a coleção de erros do servidor.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/motor/Motor.h"
#include "data/odbc/ErrosOdbc.h"

namespace tavix {

class MotorOdbc : public Motor {
public:
    MotorOdbc();
    ~MotorOdbc() override;

    // vCaminho: o texto de conexão ("ODBC;DRIVER=...;SERVER=..." ou "ODBC;DSN=..."); falha = 3151.
    void pAbrir(const std::string& vCaminho, bool vExclusivo, bool vSomenteLeitura,
                const std::string& vConnect) override;
    void pFechar() override;
    bool fAberto() const override;
    // O texto de conexão sem a senha.
    std::string fCaminho() const override;

    // Lote de passagem: vai ao servidor como está; devolve as linhas afetadas do último comando.
    long fExecutar(const std::string& vSQL) override;
    // Lote de passagem: contagens e mensagens são puladas até o último conjunto de linhas, lido como snapshot.
    std::unique_ptr<Recordset> fAbrirRecordset(const std::string& vSQL, int vTipo, int vOpcoes = 0) override;

    // Catálogo do servidor (SQLTables, SQLColumns, SQLStatistics, SQLPrimaryKeys).
    std::vector<std::string> fTabelas() override;
    std::optional<TabelaDef> fTabela(const std::string& vNome) override;
    void pCriarTabelaVinculada(const TabelaDef& vDef) override;
    void pAlterarConnect(const std::string& vTabela, const std::string& vConnect) override;
    void pRenomearTabela(const std::string& vDe, const std::string& vPara) override;
    void pExcluirTabela(const std::string& vNome) override;
    std::vector<std::string> fConsultas() override;
    std::optional<ConsultaDef> fConsulta(const std::string& vNome) override;
    void pCriarConsulta(const ConsultaDef& vDef) override;
    void pAlterarConsulta(const ConsultaDef& vDef) override;
    void pExcluirConsulta(const std::string& vNome) override;
    void pNovaSenha(const std::string& vAntiga, const std::string& vNova) override;

    void pIniciarTransacao() override;
    void pConfirmarTransacao() override;
    void pDesfazerTransacao() override;

    const std::vector<ErroMotor>& fErros() const override { return erros_; }

    // Tempo-limite (segundos) do login das próximas conexões (SQL_ATTR_LOGIN_TIMEOUT); 10 s sem configuração.
    static void pTempoLimiteConexao(int vSegundos) { gTempoLimiteConexao = vSegundos; }
    static int fTempoLimiteConexao() { return gTempoLimiteConexao; }
    // O motivo da recusa de um texto de conexão (vazio = aceito): DRIVER= tem de ser um dos drivers registrados
    // no unixODBC (vRegistrados, os nomes que o gerenciador conhece) e nunca um caminho; FILEDSN= não é aceito.
    static std::string fDriverRecusado(const std::string& vConnect, const std::vector<std::string>& vRegistrados);

    // Tempo-limite (segundos) dos próximos comandos; 0 = sem limite.
    void pTempoLimite(int vSegundos) { tempoLimite_ = vSegundos; }
    int fTempoLimite() const { return tempoLimite_; }

    // Um comando com parâmetros ligados (nunca com valores colados no texto). Os valores vão no formato
    // de armazenamento do Jet (datas como número de dia, sim/não -1/0), convertidos pelo tipo DAO de cada um.
    struct Parametro {
        Valor Dado;
        int TipoDao = dao::dbText;
    };
    struct Resultado {
        std::vector<CampoDef> Campos;
        std::vector<std::vector<Valor>> Linhas;
        long Afetados = -1;
    };
    Resultado fComando(const std::string& vSQL, const std::vector<Parametro>& vParametros,
                       ErrosOdbc::Operacao vOperacao = ErrosOdbc::Operacao::Comando, const std::string& vObjeto = {});

    // Texto do último comando enviado ao servidor (o lote ou o comando com parâmetros, sem os valores).
    const std::string& fUltimoTexto() const { return ultimoTexto_; }

    // Caractere de citação de nomes do servidor (SQL_IDENTIFIER_QUOTE_CHAR).
    std::string fCitar(const std::string& vNome) const;

    // Idas aos servidores desde o início do processo (cada execução de comando, com parâmetros ou não, e cada
    // leitura do catálogo); os testes medem por ela quantas idas ao servidor uma operação faz.
    static long long fComandosEnviados();

    // Quantas vezes a conexão foi reaberta depois de uma queda.
    int fReconexoes() const { return reconexoes_; }

    // Só para testes: derruba a conexão por baixo do motor, como uma queda da rede.
    void pDerrubarConexao();
    // Tipo DAO de uma coluna do servidor pelo tipo SQL do ODBC, o tamanho e o nome do tipo.
    // vDecimais: casas decimais (DECIMAL/NUMERIC); NUMERIC(19,4) é o MONEY por extenso (o do PostgreSQL e de
    // servidores sem MONEY) e vira moeda.
    static CampoDef fCampoDoServidor(const std::string& vNome, int vTipoSql, long vTamanho,
                                     const std::string& vNomeTipo, int vDecimais = -1);
    // Tipo declarado do Jet de um campo ("TEXT(50)", "LONG", ...), como o arquivo grava.
    static std::string fDeclaradoJet(const CampoDef& vCampo);
    // Texto lido do servidor → Valor do tipo DAO; e Valor do Jet → texto ODBC (datas "yyyy-mm-dd hh:mm:ss").
    static Valor fValorDoServidor(const std::string& vTexto, int vTipoDao);
    // Número de um texto do servidor (ponto decimal, sem o locale do processo); nullopt se não for número.
    static std::optional<double> fNumeroC(const std::string& vTexto);
    // Número do texto de uma coluna numérica do driver: ponto decimal, ou uma vírgula decimal (o driver que
    // formata pelo locale dele); sem separador de milhar.
    static std::optional<double> fNumeroDoDriver(const std::string& vTexto);
    // Tipo SQL de texto (o que um driver sem tipos dá às expressões).
    static bool fTextoSemTipo(int vTipoSql);

private:
    struct Estado;
    [[noreturn]] void pFalha(int vTipoHandle, void* vHandle, ErrosOdbc::Operacao vOperacao, const std::string& vObjeto);
    void pReabrirSePerdida();
    void* fNovoComando();
    Resultado fLote(const std::string& vSQL, bool vQuerLinhas);
    Resultado fLerResultado(void* vComando, bool vTodos);

    static int gTempoLimiteConexao;
    std::unique_ptr<Estado> e_;
    std::string connect_;
    int tempoLimite_ = 60;
    std::string ultimoTexto_;
    int nivelTransacao_ = 0;
    bool perdida_ = false;
    int reconexoes_ = 0;
    std::vector<ErroMotor> erros_;
};

}  // namespace tavix
