// A camada de acesso a dados da suíte: uma classe para os dois tipos de base (Access e SQL Server).
#pragma once
#include <functional>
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

// Tempo limite (segundos) das consultas do programa.
inline constexpr long TempoLimiteConsulta = 270;

// A classe é a da suíte inteira, com todas as operações que os outros módulos chamam. Este módulo não chama
// (e elas ficam, com os mesmos nomes e o mesmo comportamento, para os outros módulos da suíte):
//   BASE_Refresh, Existe_Indice, Existe_Indice_PrimarioExclusivo, Tipo_Campo_Tabela, Tamanho_Campo;
//   CONSULTA_Refresh, CONSULTA_Limpar, CONSULTA_TamanhoCampo;
//   os construtores de dialeto Con_Now, Con_IsDate, Con_Money, Con_Str, Con_Ucase, Con_Trim, Con_Not,
//   Con_Inteiro, Con_ASC, Con_Val, Con_CaracterEspecial, Con_Mid, Con_IsNumeric, Con_InStr, Con_FormatZero,
//   Con_FormatCasasDecimais, Con_FormatTextoEmValor, Con_Data;
//   EDITAR_Limpar e os contadores Editar_Buscar_Codigo* e Editar_Trocar_Codigo* (Fluxo, Mov, MovBancaria,
//   Cheque, Credito, Senha, Cupom);
//   Est_Campo_Criado, Est_Indice_Criado.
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
    // O tipo decidido na definição: T-SQL e consultas de passagem (SQL Server) ou Jet direto (Access).
    bool fSQLServer() const { return TipoBancoDados == 1; }
    std::string SQL_Servidor, SQL_User, SQL_Base, SQL_Password;
    std::string cConsultaExecutar, cConsultaPadrao;
    std::vector<Camada_BaseDados_Estrutura> EstruturaTabela, EstruturaCampo, EstruturaIndice;
    // EditarCampoValor (pendências da edição de registros): pares coluna/valor.
    std::vector<std::pair<std::string, std::string>> EditarCampoValor;
    std::string CodigoFluxoTemp, CodigoMovTemp, CodigoMovBancariaTemp, CodigoChequeTemp, CodigoCreditoTemp,
        CodigoSenhaTemp, CodigoCupomTemp;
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
    // Outra conexão à mesma base definida, para uma thread de trabalho (uma conexão não passa de uma thread a
    // outra). Falha: ErroTavix ao chamador.
    std::unique_ptr<Camada_BaseDados> fNovaConexao() const;
    bool fDefinida() const { return static_cast<bool>(motor_) && motor_->fAberto(); }
    Motor* fMotor() { return motor_.get(); }  // BancoDados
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
    // Percorre as linhas de uma leitura de uma passada, uma a uma (no motor Jet sem montar o conjunto na
    // memória); vLinha recebe, para cada linha, o valor da coluna vColunas[k]. Coluna ausente: erro 3265.
    void CONSULTA_Percorrer(const std::string& vSQL, const std::vector<std::string>& vColunas,
                            const std::function<void(const std::function<const Valor&(size_t)>&)>& vLinha);
    // Se a consulta traz alguma linha (no motor Jet lê só a primeira). Falha: mostrada como em CONSULTA_Carregar,
    // e nullopt.
    std::optional<bool> CONSULTA_TemLinha(const std::string& vSQL, int vTimeOut = 270);
    // Percorre vSQL (sem ORDER BY) na ordem de vOrdem (uma coluna de texto, a de índice vColunaOrdem em vColunas)
    // pela comparação de textos do motor; devolve a ordem das linhas lidas (a k-ésima da ordem é a linha lida
    // em k-ésimo lugar, contando de 0). vRecomecar é chamada antes de cada leitura: a camada pode ler duas vezes.
    std::vector<size_t> CONSULTA_PercorrerEmOrdem(
        const std::string& vSQL, const std::string& vOrdem, const std::vector<std::string>& vColunas,
        size_t vColunaOrdem, const std::function<void()>& vRecomecar,
        const std::function<void(const std::function<const Valor&(size_t)>&)>& vLinha);
    void COMANDO_Executar(const std::string& vSQL, bool vRotinaQueChamaTemTratamentoErro = false,
                          bool vRodarComoAccess = false, bool vDefinirIdioma = true, int vTimeOut = 270);
    // Os comandos juntos: no arquivo Jet numa transação (uma falha desfaz todos); no SQL Server cada um de
    // passagem, atômico por si (não entram numa transação do arquivo). vSQL fica com o comando em execução.
    void COMANDO_ExecutarJuntos(const std::vector<std::string>& vComandos, std::string& vSQL, int vTimeOut = 270);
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
    // UPDATE de vTabela com uma junção: vJuncao = "INNER JOIN ... ON ...", vDefinir = as atribuições (sem o SET),
    // vOnde = a condição (sem o WHERE).
    std::string Con_UpdateComJuncao(const std::string& vTabela, const std::string& vJuncao, const std::string& vDefinir,
                                    const std::string& vOnde) const;
    // Os comandos que gravam, em vColuna de vTabela, cada valor (já em SQL) na linha em que vChave é o número do
    // par; um número repetido fica com o último valor.
    std::vector<std::string> Con_AtualizarPorChave(
        const std::string& vTabela, const std::string& vColuna, const std::string& vChave,
        const std::vector<std::pair<long long, std::string>>& vValores) const;

    // ---- Erros ----
    void Erro_Limpar();
    // Registra o erro em tratamento (a exceção capturada) e descarta EditarCampoValor.
    void Erro_Carregar(const ErroTavix& vErro);
    // O número está na lista de "base ocupada" (a que pergunta se tenta de novo).
    static bool fErroBaseOcupada(long vNumero);
    int Erro_Tratar(bool vMostrarErro, const std::string& vRotinaErro, const std::string& vDetalhe, bool vAtualizacao,
                    bool vLinkDuplicado, bool vMsgMovimentacao, const std::string& sSql);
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

    // ---- Edição de registros e contadores ----
    void EDITAR_Limpar();
    // vTipo: 0 texto, 1 e 6 cru, 2 número, 3 data, 4 data e hora, 5 sim/não; Null = NULL.
    void EDITAR_CampoValor(const std::string& vCampo, const Valor& vValor, long vTipo);
    void EDITAR_Executar_INSERT(const std::string& vTabela, bool vRotinaQueChamaTemTratamentoErro = false,
                                bool vCopiandoRegistro = false, bool bInsert_Key_Unidade_Negocio = false);
    void EDITAR_Executar_UPDATE(const std::string& vTabela, const std::string& vWhere,
                                bool vRotinaQueChamaTemTratamentoErro = false, bool vRodarComoAccess = false,
                                int vTimeOut = 270);
    std::string Func_Get_SQL_EDITAR_Executar_UPDATE(const std::string& vTabela, const std::string& vWhere,
                                                    bool vRotinaQueChamaTemTratamentoErro = false,
                                                    bool vRodarComoAccess = false, int vTimeOut = 270);
    bool EDITAR_CopiarRegistros(Recordset& RSTabelaOrigem, const std::string& vRestricoes, const std::string& vNaoNulos,
                                const std::string& vTabelaRecebidaDireto = {});
    // Texto do INSERT das pendências (com o IDENTITY_INSERT do SQL Server quando cabe); não as descarta.
    std::string fComandoInsert(const std::string& vTabela, bool bInsert_Key_Unidade_Negocio) const;
    std::string Editar_Buscar_CodigoFluxo();
    std::string Editar_Buscar_CodigoMov();
    std::string Editar_Buscar_CodigoMovBancaria();
    std::string Editar_Buscar_CodigoCheque();
    std::string Editar_Buscar_CodigoCredito();
    std::string Editar_Buscar_CodigoSenha();
    std::string Editar_Buscar_CodigoCupom();
    void Editar_Trocar_CodigoFluxo();
    void Editar_Trocar_CodigoMov();
    void Editar_Trocar_CodigoMovBancaria();
    void Editar_Trocar_CodigoCheque();
    void Editar_Trocar_CodigoCredito();
    void Editar_Trocar_CodigoSenha();
    void Editar_Trocar_CodigoCupom();
    // Uma tabela da família dos contadores (definida com a edição).
    struct TabelaContador;

    // ---- Manutenção da estrutura ----
    void Est_Tabela_Criar(const std::string& vTabela, const std::string& vCamposSeparadosPorVirgula,
                          bool vIgnorarErro = false);
    void Est_Tabela_Deletar(const std::string& vTabela, bool vIgnorarErro = false);
    void Est_Tabela_AlterarNome(const std::string& vTabela, const std::string& vTabelaDestino,
                                bool vIgnorarErro = false);
    void Est_Campo_Criar(const std::string& vTabela, const std::string& vCampo, bool vIgnorarErro = false);
    void Est_Campo_Deletar(const std::string& vTabela, const std::string& vCampo, bool vIgnorarErro = false);
    void Est_Campo_AlterarNome(const std::string& vTabela, const std::string& vCampoOrigem,
                               const std::string& vCampoDestino, bool vIgnorarErro = false);
    void Est_Campo_AlterarValorPadrao(const std::string& vTabela, const std::string& vCampo,
                                      const std::string& vValorPadrao, bool vCampoTexto, bool vIgnorarErro = false);
    void Est_Campo_AlterarTamanho(const std::string& vTabela, const std::string& vCampo, const std::string& vTamanho,
                                  bool vIgnorarErro = false);
    void Est_Indice_Criar(const std::string& vTabela, const std::string& vCamposSeparadosPorVirgula,
                          const std::string& vIndice, bool vUnico, bool vPrimario, bool vIgnorarErro = false);
    void Est_Indice_Deletar(const std::string& vTabela, const std::string& vIndice, bool vIgnorarErro = false);
    void Est_Indice_AlterarNome(const std::string& vTabela, const std::string& vIndiceOrigem,
                                const std::string& vIndiceDestino, bool vIgnorarErro = false);
    void ESTRUTURA_Executar(bool vMostrarErro);
    bool Est_Campo_Criado(long vTipoOperacao, const std::string& vTabela, const std::string& vCampo) const;
    bool Est_Indice_Criado(long vTipoOperacao, const std::string& vTabela, const std::string& vIndice) const;
    std::string Est_TrocarTipoCampo(const std::string& vCampo) const;
    void Est_Tabela_Vincular(const std::string& vTabela);
    void Est_Tabela_AtualizarVinculos();
    bool Func_Tabela_tem_este_Indice(const std::string& vTabela, const std::string& vIndice, std::string& vTexto,
                                     bool vPrimario, bool vUnico, bool vIgnorarNulos);
    void Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar(std::string& vTexto);
    // Fila de um registro: 0 tabela, 1 campo, 2 índice.
    enum class FilaEstrutura { Tabela = 0, Campo = 1, Indice = 2 };
    // Título e linhas da descrição de um registro (vazio = código desconhecido).
    static std::string fDescricaoEstrutura(FilaEstrutura vFila, const Camada_BaseDados_Estrutura& vReg);
    // Comandos de um registro no dialeto da base; vazio = alteração pelo DAO (Access) ou código desconhecido.
    std::vector<std::string> fComandosEstrutura(FilaEstrutura vFila, const Camada_BaseDados_Estrutura& vReg) const;
    // O erro vNumero quer dizer que a alteração já está feita (passa adiante).
    static bool fErroToleradoEstrutura(FilaEstrutura vFila, long vTipoOperacao, bool vSQLServer, long vNumero);
    // Resultado de cada registro processado pela última ESTRUTURA_Executar (ferramentas).
    struct ResultadoEstrutura {
        std::string Descricao;
        long Erro = 0;          // 0 = feito; outro = erro (tolerado, ignorado ou não)
        bool Tolerado = false;  // o erro diz que a alteração já estava feita
        bool Ignorado = false;  // erro de outra espécie, passado adiante a pedido: a alteração NÃO foi feita
    };
    std::vector<ResultadoEstrutura> ResultadosEstrutura;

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
    // FileCopy do run time (sobrescreve).
    static void pCopiarArquivo(const std::string& vDe, const std::string& vPara);
    static std::unique_ptr<Motor> fNovoMotor();
    bool fSouInstanciaDoPrograma() const;
    std::optional<TabelaDef> fDefinicaoTabela(const std::string& vTabela);

    std::string vBancoOriginal_Local;
    std::string vBancoOriginal_ConexaoCopia;
    std::string vBancoTemporario_Local;
    int linhaDefinir_ = 0;  // passo corrente de BASE_Definir (texto A da falha)

    // ---- edição e estrutura ----
    std::string Func_Get_SQL_Consulta(const std::string& vNome);
    void Outros_Aguardar(double vSegundos);
    bool Est_Indice_DeletarPrimario(const std::string& vSQL);
    std::string fBuscarCodigo(const TabelaContador& vTabela);
    bool fTrocarCodigo(const TabelaContador& vTabela);
    void pInserirComContador(const std::string& vSQL, const TabelaContador& vTabela,
                             bool vRotinaQueChamaTemTratamentoErro);
    void pExecutarRegistroEstrutura(FilaEstrutura vFila, Camada_BaseDados_Estrutura& vReg);
};

// A instância do programa, criada no primeiro uso.
Camada_BaseDados& BaseDados();
// Libera a instância do programa (Atualizar_6x7, fim do programa).
void pLiberarBaseDados();
// Na thread que chama, BaseDados() passa a ser vBase (nulo volta à do programa): a thread de trabalho do livro
// usa a sua própria conexão em todo o cálculo.
void pDefinirBaseDaThread(Camada_BaseDados* vBase);

}  // namespace tavix
