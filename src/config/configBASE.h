// O registro de configuração da instalação, carregado uma vez do banco.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "comum/Moeda.h"
#include "comum/Valor.h"

namespace tavix {

class Recordset;

namespace cfg {
enum class Tipo { Flag, Int16, Long, Moeda, Texto };
// Regra do nulo de uma coluna (ver configBASE_Colunas.inc).
enum class RegraNulo { Manter, Padrao, SeBranco, SeVazio, SeZero, Privada, SenhaMestre };
// Regra do padrão de uma chave (ver configBASE_Chaves.inc).
enum class RegraChave { Falso, Verdadeiro, De, NaoDe };

using Tipo_Flag = bool;
using Tipo_Int16 = std::int16_t;
using Tipo_Long = long;
using Tipo_Moeda = tavix::Moeda;
using Tipo_Texto = std::string;
}  // namespace cfg

class configBASE {
public:
    // Cria e carrega tudo (TABELA_CONFIG, chaves do funcionário 0, cfgValores, valores calculados).
    configBASE();
    // Fecha o conjunto de registros da TABELA_CONFIG, ignorando erros.
    ~configBASE();
    configBASE(const configBASE&) = delete;
    configBASE& operator=(const configBASE&) = delete;

    // ---- colunas da TABELA_CONFIG ----
#define CFG_COLUNA(coluna, propriedade, tipo, regra, nulo, novo) cfg::Tipo_##tipo propriedade{};
#define CFG_COLUNA_ESPECIAL(coluna, tipo, regra, nulo, novo)
#include "config/configBASE_Colunas.inc"
#undef CFG_COLUNA
#undef CFG_COLUNA_ESPECIAL

    // ---- chaves da instalação ----
#define CFG_CHAVE(codigo, propriedade, regra, origem) bool propriedade = false;
#include "config/configBASE_Chaves.inc"
#undef CFG_CHAVE

    // ---- calculadas na carga ----
    bool SimplesNacional = false;
    std::string Mascara_Preco;
    bool bAplicacao_Familia = false;
    long MinhaUNPadrao = 0;
    std::string COLETOR_Separador;
    bool UtilizaCFE = false;
    bool Estou_em_HV = false;
    std::string LegendaTicket;
    bool TemProduto_Grade = false;
    bool UtilizaSPED = false;
    bool TemBaseOS = false;
    std::string DataUltimaVenda;

    // ---- fixadas pela carga ----
    bool Novidades_v11 = false, Pode_Usar_BOX_v11 = false, Relatorio_Promocoes_v11 = false,
         Reajuste_Individual_v11 = false, Mostrar_Aplicacao_v11 = false, Margem_Promocao_v11 = false,
         AbrirGaveta_v11 = false, NotaEmEspera_v11 = false, Mostrar_Todos_Vendedores_v11 = false,
         PreVisualizar_NFe_v11 = false, Bloquear_PDO_no_PDV_v11 = false, Copiar_Imagem_PDO_v11 = false,
         View_Imp_Tela_CFe_v11 = false, PDO_Comprovante_Clipboard_v11 = false, PDO_Desmembra_pelo_Estoque_v11 = false,
         Prod_Ven_Cat_Cli_v11 = false, Margem_CadPro_v11 = false, ObrigarInfEnderecoCadCli_v11 = false,
         API_Consulta_CEP_v11 = false;
    bool SoClientesDaMinhaUN = false;

    // ---- não carregadas ----
    Moeda ListaPercent4;
    Moeda PercentualDescontoDinheiro;
    Moeda PercentualToleranciaDescontoDinheiro;
    bool TrocoEmValPgtoPrz = false;
    bool COLETOR_Variavel = false;

    // ---- operações ----
    // Valor da entrada de cfgValores; criada com vPadrao quando falta (ou quando branca e vPadrao não).
    std::string fCFGbuscar(const std::string& Propriedade, const std::string& DEFAULT);
    // Troca (ou acrescenta) a entrada em memória; a coluna é gravada pela gravação geral.
    void pCFGeditar(const std::string& Propriedade, const std::string& ValorNovo);
    // 1 = guarda os dois percentuais em cfgValores; 2 = lê de lá; outro = nada.
    void Sub_Tbl_Config_cfgValores(long vOperacao);
    static std::string SemAcentos(const std::string& vTexto);
    bool Func_Estou_Agora_Em_Horario_Verao();
    void Sub_Ajusta_CRT();
    void Sub_Carregar_Data_Ultima_Nota();

    // ---- gravações (os erros vão ao chamador; a falha não deixa nada gravado) ----
    void GravacaoGeral();
    void GravacaoBackup();
    void Gravacao_Horario_Verao();
    void GravacaoUltimoCodigoProduto();
    void SalvarTamanhoDataAviso();
    void Sub_Grava_Contingencia(bool& Temp_Contingencia_FS_DA);

    // O texto de cfgValores como está em memória.
    const std::string& fCfgValoresTexto() const { return cfgValoresTexto; }
    // Valor de uma propriedade de coluna ou de chave pelo nome (Empty = nome desconhecido).
    Valor fPropriedade(const std::string& vNome) const;

private:
    void AbrirTabelaConfig();
    void pCriarLinha();
    void pLerChaves();
    void pLerChavesUmaAUma();
    void pLerColunas();
    void pDepoisDaColuna(const std::string& vColuna);
    void pCalcularFinais();
    // Grava colunas da linha corrente (editada; nova só quando vNovaSeVazia) numa transação.
    template <typename F>
    void pGravarLinha(bool vNovaSeVazia, F&& vColunas, bool vComChaves);

    std::unique_ptr<Recordset> rsConfig_;
    std::string cfgValoresTexto;
};

// Descrição de uma coluna lida da TABELA_CONFIG.
struct ColunaConfig {
    const char* Coluna;
    const char* Propriedade;  // nulo = sem propriedade (cfgValores, Senha)
    cfg::Tipo Tipo;
    cfg::RegraNulo Regra;
    const char* ValorNulo;
    const char* NovaLinha;  // nulo = a linha nova não grava a coluna
    std::variant<std::monostate, std::int16_t configBASE::*, long configBASE::*, Moeda configBASE::*,
                 std::string configBASE::*>
        Membro;
};

// Descrição de uma chave da instalação.
struct ChaveConfig {
    long Codigo;
    const char* Propriedade;
    cfg::RegraChave Regra;
    bool configBASE::*Membro;
    bool configBASE::*Origem;  // nulo nas regras Falso/Verdadeiro
};

const std::vector<ColunaConfig>& fColunasConfig();
const std::vector<ChaveConfig>& fChavesConfig();
// Colunas e valores que a carga grava ao criar a linha da TABELA_CONFIG (o gerador de demonstração usa).
std::vector<std::pair<std::string, Valor>> fValoresLinhaNovaConfig();

// A instância do programa, criada (e carregada) no primeiro uso.
configBASE& ConfigBase();
// Descarta a instância (testes; nova carga no próximo uso).
void pLiberarConfigBase();

}  // namespace tavix
