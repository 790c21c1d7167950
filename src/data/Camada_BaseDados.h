// A camada de acesso a dados da suíte: uma classe para os dois tipos de base (Access e SQL Server).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "comum/Valor.h"
#include "data/Camada_BaseDados_Estrutura.h"
#include "data/motor/Motor.h"
#include "data/motor/Recordset.h"

namespace tavix {

class Camada_BaseDados {
    // BancoDados: o motor aberto (nulo = nenhuma base definida). Primeiro membro, como na classe da suíte.
    std::unique_ptr<Motor> motor_;

public:
    Camada_BaseDados();   // Class_Initialize
    ~Camada_BaseDados();  // Class_Terminate
    Camada_BaseDados(const Camada_BaseDados&) = delete;
    Camada_BaseDados& operator=(const Camada_BaseDados&) = delete;

    // ---- membros públicos, na ordem declarada ----
    std::string BancoDados_Local;
    std::string BancoDados_Senha;
    long RegistrosAfetados = 0;
    long ErroNumero = 0;
    std::string ErroDescricao;
    long TipoBancoDados = 0;
    std::string SQL_Servidor, SQL_User, SQL_Base, SQL_Password;
    std::string cConsultaExecutar, cConsultaPadrao;
    std::vector<Camada_BaseDados_Estrutura> EstruturaTabela, EstruturaCampo, EstruturaIndice;
    // EditarCampoValor (pendências da edição de registros): pares coluna/valor.
    std::vector<std::pair<std::string, std::string>> EditarCampoValor;
    std::string CodigoFluxoTemp, CodigoMovTemp, CodigoMovBancariaTemp, CodigoChequeTemp,
        CodigoCreditoTemp, CodigoSenhaTemp, CodigoCupomTemp;
    long MinhaUN = 1;
    std::string MinhaMaquina;
    std::string VersaoBase;
    std::string VersaoCompletaBase;
    bool EmTransacao = false;
    std::string vBancoOriginal_Conexao;

    // ---- Definição e conexão ----
    void BASE_Definir(std::string& vLocal, const std::string& vSenha, bool vRotinaQueChamaTemTratamentoErro,
                      bool vCopiarSQLParaTemp, bool vTenhoDadosBancoOriginal, bool vTrocarSenha,
                      bool vSQLServerNaoExcluirTemporario = false, bool vForcarUtilizacaoSQLServerLocal = false);
    void BASE_Refresh();
    bool fDefinida() const { return static_cast<bool>(motor_) && motor_->fAberto(); }
    Motor* fMotor() { return motor_.get(); }   // BancoDados
    void Outros_Buscar_Dados_CFG();
    bool Outros_Arquivos_ExisteDiretorio(const std::string& vDiretorio);
    bool Outros_Arquivos_ExisteArquivo(const std::string& vPath);
    std::string Outros_Arquivos_RetornaBanco(const std::string& vLocalBanco);
    std::string Outros_BuscarNumeroMaquinas();
    void pExcluirArquivoLocal(const std::string& vArquivo);
    [[noreturn]] void Atualizar_6x7(const std::string& vBase);
    bool Existe_Tabela(const std::string& vTabela);
    bool Existe_Campo(const std::string& vTabela, const std::string& vCampo);
    bool Existe_Indice(const std::string& vTabela, const std::string& vIndice);
    bool Existe_Indice_PrimarioExclusivo(const std::string& vTabela, const std::string& vIndice);
    int Tipo_Campo_Tabela(const std::string& vTabela, const std::string& vCampo);
    int Tamanho_Campo(const std::string& vTabela, const std::string& vCampo);

    // ---- Consultas e comandos ----
    std::unique_ptr<Recordset> CONSULTA_Carregar(const std::string& vSQL, bool vEdit = false,
                                                 bool vRotinaQueChamaTemTratamentoErro = false, int vTimeOut = 270);
    void COMANDO_Executar(const std::string& vSQL, bool vRotinaQueChamaTemTratamentoErro = false,
                          bool vRodarComoAccess = false, bool vDefinirIdioma = true, int vTimeOut = 270);
    bool CONSULTA_Seek(std::unique_ptr<Recordset>& vRecordset, const std::string& vTabela, const std::string& vIndex,
                       const std::string& vCampos, const std::string& vValores, const std::string& vFormato,
                       bool vRotinaQueChamaTemTratamentoErro = false);
    void CONSULTA_CriarConsultaPassagem(bool vExecutar);
    void CONSULTA_Refresh(Recordset& vRecordset, bool vNoAccess, bool vNoSQLServer);
    void CONSULTA_Limpar();
    int CONSULTA_TamanhoCampo(const std::string& vTabela, const std::string& vCampo);

    // ---- Construtores de dialeto ----
    std::string Con_Idioma() const;
    std::string Con_Now() const;
    std::string Con_Texto(const std::string& vExpressao) const;
    std::string Con_IsDate(const std::string& vExpressao) const;
    std::string Con_Money(const std::string& vExpressao) const;
    std::string Con_Str(const std::string& vExpressao) const;
    std::string Con_Ucase(const std::string& vExpressao) const;
    std::string Con_Trim(const std::string& vExpressao) const;
    std::string Con_Not(const std::string& vCampo) const;
    std::string Con_Inteiro(const std::string& vExpressao) const;
    std::string Con_ASC(const std::string& vExpressao) const;
    std::string Con_Val(const std::string& vExpressao) const;
    std::string Con_CaracterEspecial(const std::string& vExpressao) const;
    std::string Con_Mid(const std::string& vExpressao, const std::string& vStart, const std::string& vLength) const;
    std::string Con_Boolean(bool vTrue) const;
    std::string Con_IsNumeric(const std::string& vExpressao, bool vNumerico) const;
    std::string Con_IsNull(const std::string& vExpressao, bool vNot = false) const;
    std::string Con_IIf(const std::string& vExpressao, const std::string& vParteVerdadeira,
                        const std::string& vParteFalsa, bool vNaoFinalizar = false) const;
    std::string Con_InStr(const std::string& vExpressao, const std::string& vProcurarPor, int vStart = 0) const;
    std::string Con_FormatZero(const std::string& vExpressao, int vQtdZeros) const;
    std::string Con_FormatCasasDecimais(const std::string& vExpressao, int vQtdCasas) const;
    std::string Con_DateAdd(long vTipoDiferenca, const std::string& vData1, const std::string& vData2) const;
    std::string Con_DateDiff(long vTipoDiferenca, const std::string& vData1, const std::string& vData2) const;
    std::string Con_Valor(const Valor& vValor, bool vDivisao = false) const;
    std::string Con_FormatTextoEmValor(const std::string& vExpressao, bool vMonetario, int vDivisor) const;
    std::string Con_DataHora(const Valor& vExpressao, bool vComHora, bool vComFormatacao = true,
                             bool vComApostrofe = true, bool vSoHora = false) const;
    std::string Con_Data(const std::string& vExpressao, const std::string& vAlias = {}) const;
    std::string Con_Format(const std::string& vExpressao, long vTipoFormatacao) const;

    // ---- Erros ----
    void Erro_Limpar();
    // Registra o erro em tratamento (a exceção capturada) e descarta EditarCampoValor.
    void Erro_Carregar(const ErroTavix& vErro);
    // O número está na lista de "base ocupada" (a que pergunta se tenta de novo).
    static bool fErroBaseOcupada(long vNumero);
    int Erro_Tratar(bool vMostrarErro, const std::string& vRotinaErro, const std::string& vDetalhe,
                    bool vAtualizacao, bool vLinkDuplicado, bool vMsgMovimentacao, const std::string& sSql);
    std::string Func_Get_Error_DAO();

    // Transações do DAO (Workspace).
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // ---- Textos montados para o SQL Server (puros; a camada os usa nas consultas de passagem) ----
    // Lote de leitura: idioma, isolamento e o comando, linhas unidas por CR LF.
    std::string fLoteConsulta(const std::string& vSQL) const;
    // Lote de comando: idioma (quando pedido), NOCOUNT, o comando e a contagem de linhas.
    std::string fLoteComando(const std::string& vSQL, bool vDefinirIdioma) const;
    // "TABELA_..." sozinho vira "SELECT * FROM ...".
    static std::string fComandoConsultaSQLServer(const std::string& vSQL);
    // Comando de busca por chave do SQL Server (CONSULTA_Seek); valores já separados.
    std::string fComandoSeekSQLServer(const std::string& vTabela, const std::vector<std::string>& vCampos,
                                      const std::vector<std::string>& vValores,
                                      const std::vector<std::string>& vFormato) const;
    // Instala um motor já criado (testes e ferramentas); a próxima definição usa a fábrica padrão.
    void pUsarMotor(std::unique_ptr<Motor> vMotor) { motor_ = std::move(vMotor); }
    // Fábrica dos motores que BASE_Definir abre (padrão: fCriarMotorJet).
    using FabricaMotor = std::unique_ptr<Motor> (*)();
    static void pDefinirFabricaMotor(FabricaMotor vFabrica);

    // Texto da falha de BASE_Definir por número (texto B).
    static std::string fTextoFalhaDefinicao(long vNumero);

private:
    void BASE_TrocarSenha(const std::string& vLocal, const std::string& vSenha);
    std::string Outros_BuscarParametroConexao(const std::string& vConexao, const std::string& vChave);
    bool Existe_Consulta(const std::string& vNome);
    std::string fPastaLocal();

    void pDefinir(std::string& vLocal, const std::string& vSenha, bool vRotinaQueChamaTemTratamentoErro,
                  bool vCopiarSQLParaTemp, bool vTenhoDadosBancoOriginal, bool vTrocarSenha,
                  bool vSQLServerNaoExcluirTemporario, bool vForcarUtilizacaoSQLServerLocal);
    void pFecharBanco();
    static std::unique_ptr<Motor> fNovoMotor();
    bool fSouInstanciaDoPrograma() const;
    std::optional<TabelaDef> fDefinicaoTabela(const std::string& vTabela);
    [[noreturn]] void pSQLServerIndisponivel() const;

    std::string vBancoOriginal_Local;
    std::string vBancoOriginal_ConexaoCopia;
    std::string vBancoTemporario_Local;
    int linhaDefinir_ = 0;  // passo corrente de BASE_Definir (texto A da falha)
};

// A instância do programa, criada no primeiro uso.
Camada_BaseDados& BaseDados();
// Libera a instância do programa (Atualizar_6x7, fim do programa).
void pLiberarBaseDados();

} // namespace tavix
