// Gravações do registro de configuração: a geral (colunas e chaves) e as de um grupo só.
#include <exception>
#include <string>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"

namespace tavix {

namespace {

const ColunaConfig& fColuna(const std::string& vColuna) {
    for (const auto& c : fColunasConfig())
        if (vColuna == c.Coluna) return c;
    // Lookup is a linear search by exact column name; an unknown name throws error 3265.
    throw ErroTavix(3265, "Item not found in this collection.", "configBASE");
}

// Valor da propriedade de uma coluna, no tipo dela (inteiros na sua largura, moeda como moeda).
Valor fValorPropriedade(const configBASE& vCfg, const std::string& vColuna) {
    const ColunaConfig& c = fColuna(vColuna);
    return std::visit(
        [&](auto membro) -> Valor {
            if constexpr (std::is_same_v<decltype(membro), std::monostate>) {
                // A column with no member cannot be written this way and raises the same not-found
                // error.
                throw ErroTavix(3265, "Item not found in this collection.", "configBASE");
            } else if constexpr (std::is_same_v<decltype(membro), std::int16_t configBASE::*>) {
                return Valor(static_cast<int>(vCfg.*membro));
            } else {
                return Valor(vCfg.*membro);
            }
        },
        c.Membro);
}

void pColunas(Recordset& rs, const configBASE& vCfg, std::initializer_list<const char*> vColunas) {
    // Each name is written from its own member; one unknown name throws, and pGravarLinha then
    // rolls back the whole write.
    for (const char* c : vColunas) rs.Fields(c).Value(fValorPropriedade(vCfg, c));
}

// Par de imposto: "P" (percentual) grava a alíquota e zera o valor; qualquer outro texto, o contrário.
void pPar(Recordset& rs, const std::string& vCalculo, const char* vAliquota, const Moeda& vValorAliquota,
          const char* vValor, const Moeda& vValorValor) {
    // The test is case-sensitive. With "P" and a rate of 5, the rate column gets 5 and the value
    // column 0; with "V", the rate is 0 and the value column gets vValorValor.
    const bool percentual = vCalculo == "P";
    rs.Fields(vAliquota).Value(Valor(percentual ? vValorAliquota : Moeda()));
    rs.Fields(vValor).Value(Valor(percentual ? Moeda() : vValorValor));
}

std::string fOuPadrao(const std::string& vTexto, const char* vPadrao) {
    // Blank text is replaced by the default; otherwise the original, untrimmed text is kept.
    return Trim(vTexto).empty() ? std::string(vPadrao) : vTexto;
}

}  // namespace

template <typename F>
void configBASE::pGravarLinha(bool vNovaSeVazia, F&& vColunas, bool vComChaves) {
    Camada_BaseDados& base = BaseDados();
    // The transaction begins before the try, so a failed BeginTrans propagates with nothing to
    // undo.
    base.BeginTrans();
    try {
        // The table is reopened on each write because the load closed its recordset; this also
        // reads the row as it stands in the database.
        AbrirTabelaConfig();
        if (!rsConfig_) throw ErroTavix(91, "Object variable or With block variable not set", "configBASE");
        Recordset& rs = *rsConfig_;
        if (vNovaSeVazia && rs.EOF_() && rs.BOF_())
            rs.AddNew();
        else
            rs.Edit();
        vColunas(rs);
        rs.Update();
        rs.Close();
        if (vComChaves)
            for (const auto& c : fChavesConfig()) fTemPermissao(c.Codigo, 0, true, this->*c.Membro);
        base.CommitTrans();
    } catch (...) {
        // Nada fica gravado pela metade: a linha e as chaves voltam como estavam, e o cache das permissões,
        // que já guardou os valores novos, é descartado.
        try {
            // Errors while closing and rolling back are swallowed so that the original exception
            // is the one rethrown.
            if (rsConfig_ && !rsConfig_->fFechado()) rsConfig_->Close();
        } catch (...) {}
        try {
            base.Rollback();
        } catch (...) {}
        // The cache is dropped only when keys were written, since only then can it hold
        // rolled-back values.
        if (vComChaves) pLiberarPermissoes();
        throw;
    }
}

void configBASE::GravacaoGeral() {
    // Only the general write may create the row when the table is empty, and it is the only one
    // that also saves the keys.
    pGravarLinha(
        true,
        [&](Recordset& rs) {
            pColunas(rs, *this,
                     {"Situacao_Tributaria_ICM_Saida_NE", "Situacao_Tributaria_ICM_Saida_FE",
                      "Situacao_Tributaria_ICM_Entrada", "Aliquota_ICM_Saida_NE", "Base_ICM_Saida_FE",
                      "Base_ICM_Saida_NE", "Modelo_Determinacao_ICM", "Modelo_Determinacao_ICM_ST",
                      "Margem_Valor_Agregado", "NCM", "Situacao_Tributaria_IPI", "Calculo_IPI", "Base_IPI"});
            pPar(rs, CalculoPadraoIPISaida, "Aliquota_IPI_Saida", AliquotaPadraoIPISaida, "Valor_IPI",
                 ValorPadraoIPISaida);
            pColunas(rs, *this,
                     {"Situacao_Tributaria_PIS", "Situacao_Tributaria_PIS_Entrada", "Calculo_PIS",
                      "Calculo_PIS_Entrada", "Base_PIS", "Base_PIS_Entrada"});
            pPar(rs, CalculoPadraoPISSaida, "Aliquota_PIS", AliquotaPadraoPISSaida, "Valor_PIS", ValorPadraoPISSaida);
            pPar(rs, CalculoPadraoPISEntrada, "Aliquota_PIS_Entrada", AliquotaPadraoPISEntrada, "Valor_PIS_Entrada",
                 ValorPadraoPISEntrada);
            pColunas(rs, *this,
                     {"Situacao_Tributaria_Cofins", "Situacao_Tributaria_Cofins_Entrada", "Calculo_Cofins",
                      "Calculo_Cofins_Entrada", "Base_Cofins", "Base_Cofins_Entrada"});
            pPar(rs, CalculoPadraoCOFINSSaida, "Aliquota_Cofins", AliquotaPadraoCOFINSSaida, "Valor_Cofins",
                 ValorPadraoCOFINSSaida);
            pPar(rs, CalculoPadraoCOFINSEntrada, "Aliquota_Cofins_Entrada", AliquotaPadraoCOFINSEntrada,
                 "Valor_Cofins_Entrada", ValorPadraoCOFINSEntrada);
            pColunas(rs, *this,
                     {"CODIGO_NATUREZA_RECEITA_PIS_COFINS", "Grupo_Natureza_Receita_PIS_Cofins", "Lista_Servico",
                      "Base_ISS", "Aliquota_ISS", "CSOSN_Ent_Simples", "CSOSN_Simples_NE", "CSOSN_Geral_NE",
                      "CSOSN_Simples_FE", "CSOSN_Geral_FE"});
            pColunas(rs, *this, {"MargemLucro",  "UF",        "Tamanho_codigo", "Desconto",       "Margem_Fixa",
                                 "UltimoCodPro", "TaxaJuros", "imposto",        "DigitosInicio",  "DigitosCodigo",
                                 "DigitosPreco", "Percent1",  "Percent2",       "Percent3",       "TabPreco1",
                                 "TabPreco2",    "TabPreco3", "TabPreWeb",      "Men_CupomTroca", "validade_troca",
                                 "ICM_Frete",    "Men_nota1", "Men_nota2",      "Men_nota3",      "LeiRetencao",
                                 "Versao",       "MINHA_UN",  "Dias_Folga",     "DiasJuros",      "Vencendo",
                                 "Vencidos"});
            // The default is written to the column only; the member itself is left unchanged.
            rs.Fields("DescricaoAplicacao").Value(Valor(fOuPadrao(DescricaoAplicacao, "Aplicação")));
            pColunas(rs, *this,
                     {"LimiteCaixaPDV", "Limite_Credito", "Multa", "Coletor_Arquivo", "Coletor_Codigo",
                      "Coletor_Quantidade", "ARREDONDAMENTO"});
            // Text columns are trimmed and cut to fixed widths: 3 characters for SerieNFE, then 6
            // for IDToken and 36 for Token.
            rs.Fields("SerieNFE").Value(Valor(Left(Trim(SerieNFE), 3)));
            pColunas(rs, *this, {"Aliquota_ICM_Simples", "TAMANHO_Maximo", "TAMANHO_Email", "TAMANHO_DataAviso"});
            rs.Fields("IDToken").Value(Valor(Left(Trim(IDToken), 6)));
            rs.Fields("Token").Value(Valor(Left(Trim(Token), 36)));
            pColunas(rs, *this,
                     {"Taxa_Boleto", "Limite_Taxa_Boleto", "Men_Boleto_Recibo", "Men_Boleto_Ficha",
                      "DiasVenceCertificado"});
            rs.Fields("Legenda_Gerente").Value(Valor(fOuPadrao(NomeGerente, "Gerente")));
            rs.Fields("Legenda_Agrupamento").Value(Valor(fOuPadrao(AgrupamentoPDO, "Ambientes")));
            // The load resets Novidades_v11 to false. When it is set, operation 1 first packs the
            // two percentages into cfgValores, and that text is what gets written.
            if (Novidades_v11) {
                Sub_Tbl_Config_cfgValores(1);
                rs.Fields("cfgValores").Value(Valor(cfgValoresTexto));
            }
        },
        true);
}

void configBASE::GravacaoBackup() {
    // Partial writes only edit the existing row and never touch the keys.
    pGravarLinha(
        false,
        [&](Recordset& rs) {
            pColunas(rs, *this, {"BACKUP_QuandoFoiUltimo", "BACKUP_Onde"});
        },
        false);
}

void configBASE::Gravacao_Horario_Verao() {
    pGravarLinha(
        false,
        [&](Recordset& rs) {
            pColunas(rs, *this, {"Hvinicio", "Hvfinal"});
        },
        false);
    // This is recomputed only after a successful write; if the write throws, Estou_em_HV keeps its
    // old value.
    Estou_em_HV = Func_Estou_Agora_Em_Horario_Verao();
}

void configBASE::GravacaoUltimoCodigoProduto() {
    pGravarLinha(
        false, [&](Recordset& rs) { pColunas(rs, *this, {"UltimoCodPro"}); }, false);
}

void configBASE::SalvarTamanhoDataAviso() {
    pGravarLinha(
        false, [&](Recordset& rs) { pColunas(rs, *this, {"TAMANHO_DataAviso"}); }, false);
}

void configBASE::Sub_Grava_Contingencia(bool& Temp_Contingencia_FS_DA) {
    // The member changes before the write, so it holds the new value even if fTemPermissao throws.
    // The key is written on its own, outside any transaction.
    Contingencia_FS_DA = Temp_Contingencia_FS_DA;
    fTemPermissao(9131, 0, true, Contingencia_FS_DA);
}

}  // namespace tavix
