// O arquivo de saldo final: posição na data calculada numa só consulta, mais o PDO e a última compra.
#include <cmath>

#include "book/Impressao.h"
#include "book/LayoutSaldoFinal.h"
#include "book/Livro.h"
#include "book/PainelProgresso.h"
#include "book/SaidaTexto.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Plataforma.h"

namespace tavix {

std::string Impressao::fSQLSaldoFinal(const std::string& vDataFim) const {
    auto& bd = BaseDados();
    const auto& cfg = ConfigBase();
    const std::string L = bd.Con_DataHora(Valor(vDataFim), true, true, true);
    const std::string unidade = cfg.UsaUN ? "  AND UNIDADE_NEGOCIO IN (" + std::to_string(cfg.MinhaUN) + ") " : "";
    const std::string S = "(SELECT TOP 1 TABELA_MOV.SALDO_QUANTIDADE  " + std::string("FROM TABELA_MOV ") +
                          "WHERE TABELA_MOV.CODIGO = TABELA_PRO.CODIGO " + "      AND DIA <= " + L + unidade +
                          " ORDER BY TABELA_MOV.DIA DESC," + "          TABELA_MOV.CONTADOR DESC )";
    const std::string K = "(SELECT TOP 1 TABELA_MOV.CUSTO_MEDIO " + std::string("FROM TABELA_MOV ") +
                          "WHERE TABELA_MOV.CODIGO = TABELA_PRO.CODIGO " + "      AND DIA <= " + L + unidade +
                          " ORDER BY TABELA_MOV.DIA DESC, " + "          TABELA_MOV.CONTADOR DESC) ";
    const std::string E = cfg.UsaUN ? "MAX(TABELA_ESTOQUE_UN.UN_ESTOQUE)" : "MAX(TABELA_PRO.QT_ESTOQUE)";
    const std::string F = cfg.UsaUN ? "TABELA_ESTOQUE_UN.UN_ESTOQUE" : "TABELA_PRO.QT_ESTOQUE";
    const std::string pS = "(" + S + ")", pK = "(" + K + ")";

    std::string sql = "SELECT TABELA_PRO.CODIGO, " + std::string("  MAX(TABELA_PRO.SITUACAO_TRIBUTARIA_ICM_SAIDA_NE) AS CST, ") +
                      "  MAX(TABELA_PRO.ALIQUOTA_ICM_SAIDA_NE) AS ALIQUOTA, " + "  MAX(TABELA_PRO.BASE_ICM_SAIDA_NE) AS BASE, " +
                      "  MAX(TABELA_PRO.UNIDADE) AS UNIDADE, " + "  MAX(TABELA_PRO.DESCRICAO) AS DESCRICAO, " +
                      "  MAX(TABELA_PRO.CODIGO_FORN) AS CODIGO_FORN, " + "  MAX(TABELA_PRO.NCM) AS NCM, " +
                      "  MAX(TABELA_PRO.DATA_COMPRA) AS DATA_COMPRA, " + "  MAX(TABELA_CATEG.GRUPO) AS GRUPO, " +
                      "  MAX(TABELA_CATEG.NOME) AS CATEGORIAS, " + "  (" +
                      bd.Con_IIf(bd.Con_IsNull(pK), "MAX(TABELA_PRO.CUSTO_MEDIO)", pK) + ") AS CUSTO_MEDIO, " + "  (" +
                      bd.Con_IIf(bd.Con_IsNull(pS), E, pS) + ") As SALDO_QUANTIDADE " +
                      "FROM (TABELA_PRO LEFT JOIN TABELA_ESTOQUE_UN ON TABELA_ESTOQUE_UN.CODIGO = TABELA_PRO.CODIGO) " +
                      "  LEFT JOIN TABELA_CATEG ON TABELA_PRO.CATEGORIA = TABELA_CATEG.CODIGO " +
                      "WHERE TABELA_PRO.CUSTO_MEDIO > 0 " + "  AND TABELA_PRO.SITUACAO = " + bd.Con_Boolean(true) +
                      "  AND (" + bd.Con_IsNull("TABELA_PRO.DATA_CADASTRO") + " OR TABELA_PRO.DATA_CADASTRO <= " + L +
                      " ) " + "  AND (" + bd.Con_IIf(bd.Con_IsNull(pS), F, pS) + " > 0.01) " +
                      "  AND TABELA_PRO.TIPO_DO_PRODUTO = 0 ";
    if (cfg.UsaUN && cfg.MinhaUN > 0)
        sql += " AND TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO IN (" + std::to_string(cfg.MinhaUN) + ")  ";
    sql += " GROUP BY TABELA_PRO.CODIGO ";
    return sql;
}

std::string Impressao::fBuscaDadosUltimaCompra(const std::string& vCodigo, const Valor& vDataCompra,
                                               const Valor& vCodigoForn) {
    try {
        auto& bd = BaseDados();
        const double apuracao = *fLerData(DataApuracao);
        std::string condicao;
        if (Format(vDataCompra, "yyyy/mm/dd") > Format(Valor::fData(apuracao), "yyyy/mm/dd"))
            condicao = " AND TABELA_NOTA2.DIA <= " + bd.Con_DataHora(Valor(fFimDoDia(DataApuracao)), true, true, true);
        else
            condicao = " AND TABELA_NOTA2.DIA = " +
                       bd.Con_DataHora(Valor(Format(vDataCompra, "dd/mm/yyyy")), false, true, true);
        const std::string sql =
            "SELECT TOP 1 TABELA_FOR.NOME AS NOMEFOR, TABELA_NOTA2.NUMERO AS NUMNOTA, TABELA_NOTA2.VALOR, "
            "TABELA_NOTA2.QUANTIDADE" +
            std::string(" FROM (TABELA_NOTA2 LEFT JOIN TABELA_NOTA1 ON TABELA_NOTA2.LINK = TABELA_NOTA1.LINK)") +
            " LEFT JOIN TABELA_FOR ON TABELA_NOTA1.FORNECEDOR = TABELA_FOR.CODIGO" +
            " WHERE TABELA_NOTA2.CODIGO = " + bd.Con_Texto(vCodigo) + condicao + " AND TABELA_NOTA2.TIPO IN (5,6)" +
            " ORDER BY TABELA_NOTA2.DIA DESC";
        auto rs = bd.CONSULTA_Carregar(sql, false, true, 270);
        std::string r;
        if (rs && !rs->EOF_()) {
            const Valor& valor = rs->fValor("VALOR");
            const Valor& quantidade = rs->fValor("QUANTIDADE");
            const double qtd = quantidade.IsNull() ? 0.0 : quantidade.fDouble();
            const Moeda total = valor.IsNull() ? Moeda() : valor.fMoeda();
            r += (qtd > 0 ? Format(total.fParaDouble() / qtd, "Standard") : std::string("0")) + ";";
            r += (valor.IsNull() ? std::string("0") : valor.fTexto()) + ";";
            r += vCodigoForn.fTextoOuVazio() + ";";
            const Valor& nome = rs->fValor("NOMEFOR");
            r += (nome.IsNull() ? std::string("NAO ENCONTRADO") : nome.fTexto()) + ";";
            const Valor& nota = rs->fValor("NUMNOTA");
            r += (nota.IsNull() ? std::string("0") : nota.fTexto()) + ";";
        }
        if (rs) rs->Close();
        return r;
    } catch (const ErroTavix& e) {
        std::string msg = "Ocorreu o erro " + std::to_string(e.Numero()) + " - " + e.Descricao();
        Sub_MsgErr_GravaLog(msg, "Impressao.fBuscaDadosUltimaCompra");
        return {};
    }
}

Impressao::Resultado Impressao::Sub_Rel_Inventario_Saldo_Final() {
    std::string sql;
    std::unique_ptr<SaidaTexto> arquivo;
    std::unique_ptr<Recordset> rs;
    painel_ = Painel ? Painel : semPainel_.get();
    saida_ = nullptr;
    impressora_ = nullptr;
    try {
        auto& cfg = ConfigBase();
        auto& bd = BaseDados();
        if (cfg.UsaUN) cfg.MinhaUN = UnidadeSelecionada.value_or(cfg.MinhaUN);
        const std::string D = fFimDoDia(DataApuracao);
        EstoquePDO pdo = fEstoquePDO(D, cfg.UsaUN ? std::to_string(cfg.MinhaUN) : std::string());

        sql = fSQLSaldoFinal(D);
        // Uma falha da consulta chega a este tratador: não vira "finalizada com sucesso" sem arquivo.
        rs = bd.CONSULTA_Carregar(sql, false, true, 270);
        if (rs && !rs->EOF_()) {
            rs->MoveLast();
            rs->MoveFirst();
            painel_->pLegenda("Gerando estoque final dos produtos");
            painel_->pValor(0);
            painel_->pMaximo(rs->RecordCount());
            long progresso = 0;
            arquivo = FluxoSaida ? std::make_unique<SaidaTexto>(*FluxoSaida) : std::make_unique<SaidaTexto>(NomeArquivo);
            saida_ = arquivo.get();
            saida_->pLinha(LayoutSaldoFinal::fCabecalho());
            const bool resumido = Global_().bSaldoFinalResumido;
            for (; !rs->EOF_(); rs->MoveNext()) {
                painel_->pRepintar();
                const std::string codigo = rs->fValor("CODIGO").fTextoOuVazio();
                const Valor& saldo = rs->fValor("SALDO_QUANTIDADE");
                double q = saldo.IsNull() ? 0.0 : saldo.fDouble();
                const Valor& custo = rs->fValor("CUSTO_MEDIO");
                const Moeda c = custo.IsNull() ? Moeda() : custo.fMoeda();
                q += pdo.fEstoque(codigo);
                const std::string QT = Formata_quantidade(q);
                if (q > 0.01) {
                    if (resumido) {
                        const Moeda custo3 = Moeda::fDeTexto(Format(Valor(c), "##,##0.000"));
                        const Moeda valor = fValorLinha(Moeda::fDeTexto(QT), custo3, 3);
                        LinhaArquivo = LayoutSaldoFinal::fLinhaResumida(rs->fValor("CODIGO"), DataApuracao, QT,
                                                                        Format(Valor(valor), "##,##0.000"),
                                                                        Format(Valor(c), "0.000000"));
                    } else {
                        const Valor& dataCompra = rs->fValor("DATA_COMPRA");
                        const std::string compra =
                            dataCompra.IsNull() ? std::string()
                                                : fBuscaDadosUltimaCompra(codigo, dataCompra, rs->fValor("CODIGO_FORN"));
                        LinhaArquivo = LayoutSaldoFinal::fLinhaDetalhada(
                            rs->fValor("CODIGO"), rs->fValor("DESCRICAO"), rs->fValor("NCM"), rs->fValor("GRUPO"),
                            rs->fValor("CATEGORIAS"), QT, !dataCompra.IsNull(), compra);
                    }
                    saida_->pLinha(LinhaArquivo);
                }
                painel_->pValor(++progresso);
            }
            saida_->pFechar();
        }
        if (rs) rs->Close();
        plataforma().fMensagem("Operação finalizada com sucesso.", Botoes::OK, Icone::Informacao);
        return Resultado::Concluido;
    } catch (const ErroTavix& e) {
        return fFalhar(e, "Impressao.Sub_Rel_Inventario_Saldo_Final", sql, rs);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), "Impressao.Sub_Rel_Inventario_Saldo_Final", sql, rs);
    }
}

} // namespace tavix
