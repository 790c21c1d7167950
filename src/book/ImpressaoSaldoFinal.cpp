// O arquivo de saldo final: posição na data calculada numa só consulta, mais o PDO e a última compra.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "book/Impressao.h"
#include "book/LayoutSaldoFinal.h"
#include "book/Livro.h"
#include "book/PainelProgresso.h"
#include "book/PosicoesNaData.h"
#include "book/SaidaTexto.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Plataforma.h"

namespace tavix {

std::string Impressao::fSQLSaldoFinal(const PedidoLivro& vPedido) {
    auto& bd = BaseDados();
    const std::string L = bd.Con_DataHora(Valor(vPedido.fFimDoDia()), true, true, true);
    // Os produtos que entram no saldo final, com os campos do arquivo; a posição na data vem depois,
    // produto a produto e unidade a unidade, pela mesma regra do livro.
    return "SELECT TABELA_PRO.CODIGO, TABELA_PRO.SITUACAO_TRIBUTARIA_ICM_SAIDA_NE AS CST, "
           "TABELA_PRO.ALIQUOTA_ICM_SAIDA_NE AS ALIQUOTA, TABELA_PRO.BASE_ICM_SAIDA_NE AS BASE, "
           "TABELA_PRO.UNIDADE, TABELA_PRO.DESCRICAO, TABELA_PRO.CODIGO_FORN, TABELA_PRO.NCM, "
           "TABELA_PRO.DATA_COMPRA, TABELA_PRO.CUSTO_MEDIO, TABELA_PRO.QT_ESTOQUE, TABELA_CATEG.GRUPO, "
           "TABELA_CATEG.NOME AS CATEGORIAS "
           "FROM TABELA_PRO LEFT JOIN TABELA_CATEG ON TABELA_PRO.CATEGORIA = TABELA_CATEG.CODIGO "
           "WHERE TABELA_PRO.CUSTO_MEDIO > 0 AND TABELA_PRO.SITUACAO = " + bd.Con_Boolean(true) +
           " AND (" + bd.Con_IsNull("TABELA_PRO.DATA_CADASTRO") + " OR TABELA_PRO.DATA_CADASTRO <= " + L + " ) " +
           " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 ORDER BY TABELA_PRO.CODIGO";
}

std::string Impressao::fBuscaDadosUltimaCompra(const std::string& vCodigo, const Valor& vDataCompra,
                                               const Valor& vCodigoForn) {
    try {
        auto& bd = BaseDados();
        const double apuracao = Pedido.Dia;
        std::string condicao;
        if (Format(vDataCompra, "yyyy/mm/dd") > Format(Valor::fData(apuracao), "yyyy/mm/dd"))
            condicao = " AND TABELA_NOTA2.DIA <= " + bd.Con_DataHora(Valor(Pedido.fFimDoDia()), true, true, true);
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
        auto rs = bd.CONSULTA_Carregar(sql, false, true, TempoLimiteConsulta);
        std::string r;
        if (rs && !rs->EOF_()) {
            const Valor& valor = rs->fValor("VALOR");
            const Valor& quantidade = rs->fValor("QUANTIDADE");
            const double qtd = quantidade.IsNull() ? 0.0 : quantidade.fDouble();
            const Moeda total = valor.IsNull() ? Moeda() : valor.fMoeda();
            r += (qtd > 0 ? Format(total.fParaDouble() / qtd, "Standard") : std::string("0")) + ";";
            r += (valor.IsNull() ? std::string("0") : valor.fTexto()) + ";";
            r += LayoutSaldoFinal::fCampo(vCodigoForn) + ";";
            const Valor& nome = rs->fValor("NOMEFOR");
            r += (nome.IsNull() ? std::string("NAO ENCONTRADO") : LayoutSaldoFinal::fCampo(nome)) + ";";
            const Valor& nota = rs->fValor("NUMNOTA");
            r += (nota.IsNull() ? std::string("0") : LayoutSaldoFinal::fCampo(nota)) + ";";
        }
        if (rs) rs->Close();
        return r;
    } catch (const ErroTavix& e) {
        std::string msg = fTextoOcorreuErro(e);
        Sub_MsgErr_GravaLog(msg, "Impressao.fBuscaDadosUltimaCompra");
        // O arquivo segue com os campos vazios, mas a execução não se diz limpa.
        ++ErrosInformados;
        return {};
    }
}

namespace {

// Saldo de um produto na data, somado nas unidades pedidas.
struct SaldoProduto {
    double Quantidade = 0;
    Moeda Custo;
    Moeda Valor_;        // soma de quantidade × custo das unidades ("Todas")
    int Unidades = 0;
};

// Estoque atual de cada produto numa unidade (chave sem distinção de maiúsculas, como o Jet).
std::unordered_map<std::string, double> fEstoquesDaUnidade(Camada_BaseDados& bd, long vUnidade) {
    std::unordered_map<std::string, double> r;
    auto rs = bd.CONSULTA_Carregar("SELECT CODIGO, UN_ESTOQUE FROM TABELA_ESTOQUE_UN WHERE UNIDADE_NEGOCIO = " +
                                       std::to_string(vUnidade),
                                   false, true, TempoLimiteConsulta);
    for (; rs && !rs->EOF_(); rs->MoveNext()) {
        const Valor& c = rs->fValor("CODIGO");
        if (c.IsNull()) continue;
        const Valor& e = rs->fValor("UN_ESTOQUE");
        r[UCase(c.fTexto())] += e.IsNull() ? 0.0 : e.fDouble();
    }
    if (rs) rs->Close();
    return r;
}

} // namespace

Impressao::Resultado Impressao::Sub_Rel_Inventario_Saldo_Final() {
    std::string sql;
    std::unique_ptr<SaidaTexto> arquivo;
    std::unique_ptr<Recordset> rs;
    pIniciar();
    ErrosInformados = 0;
    try {
        const PedidoLivro& P = Pedido;
        auto& bd = BaseDados();
        const std::string D = P.fFimDoDia();

        // Unidades: a escolhida; "Todas" (-1) soma as posições de cada unidade, como os totais por grupo.
        const auto unidades = fUnidadesDaApuracao(P.UsaUN, P.UnidadeConfig);
        struct DadosUnidade {
            std::optional<long> Unidade;
            long UnidadeMov = 0;
            EstoquePDO PDO;
            std::unordered_map<std::string, double> Estoques;
        };
        std::vector<DadosUnidade> dados;
        for (const auto& u : unidades) {
            DadosUnidade d;
            d.Unidade = u;
            d.UnidadeMov = P.fUnidadeMovimentos(u);
            d.PDO = fEstoquePDO(D, u ? std::to_string(*u) : std::string());
            if (u) d.Estoques = fEstoquesDaUnidade(bd, *u);
            dados.push_back(std::move(d));
        }

        sql = fSQLSaldoFinal(P);
        // Uma falha da consulta chega a este tratador: não vira "finalizada com sucesso" sem arquivo.
        rs = bd.CONSULTA_Carregar(sql, false, true, TempoLimiteConsulta);
        long total = 0;
        if (rs && !rs->EOF_()) {
            rs->MoveLast();
            rs->MoveFirst();
            total = rs->RecordCount();
        }
        painel_->pLegenda("Gerando estoque final dos produtos");
        painel_->pValor(0);
        painel_->pMaximo(total);

        // O arquivo é sempre substituído: ao menos a linha de cabeçalho, mesmo sem produto com saldo.
        arquivo = FluxoSaida ? std::make_unique<SaidaTexto>(*FluxoSaida) : std::make_unique<SaidaTexto>(NomeArquivo);
        arquivo->pLinha(LayoutSaldoFinal::fCabecalho());
        const bool resumido = P.Opcoes.SaldoFinalResumido;
        PosicoesNaData posicoes(P.Data);
        long progresso = 0, gravados = 0;
        for (; rs && !rs->EOF_(); rs->MoveNext()) {
            painel_->pRepintar();
            const std::string codigo = rs->fValor("CODIGO").fTextoOuVazio();
            const Moeda custoAtual = rs->fValor("CUSTO_MEDIO").fMoeda();
            // A posição na data pela regra do livro (estoque atual lido com três casas), unidade a unidade.
            SaldoProduto saldo;
            for (const auto& d : dados) {
                double atual = 0;
                if (d.Unidade) {
                    auto it = d.Estoques.find(UCase(codigo));
                    if (it == d.Estoques.end()) continue;  // fora do livro desta unidade
                    atual = it->second;
                } else {
                    const Valor& e = rs->fValor("QT_ESTOQUE");
                    atual = e.IsNull() ? 0.0 : e.fDouble();
                }
                atual = Valor(Format(Valor(atual), "0.000")).fDouble();
                const PosicaoProduto pos = posicoes.fPosicao(codigo, d.UnidadeMov, atual, custoAtual, d.PDO);
                if (!pos.fConta()) continue;
                saldo.Quantidade += pos.Quantidade;
                saldo.Custo = pos.Custo;
                saldo.Valor_ += Moeda::fDeDouble(pos.Quantidade) * pos.Custo;
                ++saldo.Unidades;
            }
            // Várias unidades: o custo é a média ponderada pelas quantidades.
            if (saldo.Unidades > 1 && saldo.Quantidade != 0) saldo.Custo = saldo.Valor_ / saldo.Quantidade;
            const double q = saldo.Quantidade;
            if (saldo.Unidades > 0 && q > 0.01) {
                std::string linha;
                const std::string QT = Formata_quantidade(q);
                const Moeda c = saldo.Custo;
                if (resumido) {
                    const Moeda custo3 = Moeda::fDeTextoBR(Format(Valor(c), "##,##0.000"));
                    const Moeda valor = Moeda::fProduto(Moeda::fDeTextoBR(QT), custo3, 3, Arredondamento::LongeDoZero);
                    linha = LayoutSaldoFinal::fLinhaResumida(rs->fValor("CODIGO"), P.Data, QT,
                                                                    Format(Valor(valor), "##,##0.000"),
                                                                    Format(Valor(c), "0.000000"));
                } else {
                    const Valor& dataCompra = rs->fValor("DATA_COMPRA");
                    const std::string compra =
                        dataCompra.IsNull() ? std::string()
                                            : fBuscaDadosUltimaCompra(codigo, dataCompra, rs->fValor("CODIGO_FORN"));
                    linha = LayoutSaldoFinal::fLinhaDetalhada(
                        rs->fValor("CODIGO"), rs->fValor("DESCRICAO"), rs->fValor("NCM"), rs->fValor("GRUPO"),
                        rs->fValor("CATEGORIAS"), QT, !dataCompra.IsNull(), compra);
                }
                arquivo->pLinha(linha);
                ++gravados;
            }
            painel_->pValor(++progresso);
        }
        if (rs) rs->Close();
        posicoes.pGravarCustos();
        arquivo->pFechar();
        if (gravados == 0)
            plataforma().fMensagem("Nenhum produto com saldo na data.", Botoes::OK, Icone::Informacao);
        else if (ErrosInformados > 0)
            plataforma().fMensagem("Operação concluída com erros: " + std::to_string(ErrosInformados) +
                                       " erro(s) na busca da última compra (veja o log de erros). " +
                                       "Os campos da última compra desses produtos ficaram vazios.",
                                   Botoes::OK, Icone::Exclamacao);
        else
            plataforma().fMensagem("Operação finalizada com sucesso.", Botoes::OK, Icone::Informacao);
        return Resultado::Concluido;
    } catch (const ErroTavix& e) {
        return fFalhar(e, "Impressao.Sub_Rel_Inventario_Saldo_Final", sql, rs);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), "Impressao.Sub_Rel_Inventario_Saldo_Final", sql, rs);
    }
}

} // namespace tavix
