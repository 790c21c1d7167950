// O arquivo de saldo final: posição na data calculada numa só consulta, mais o PDO e a última compra.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "book/Impressao.h"
#include "book/LayoutSaldoFinal.h"
#include "book/Livro.h"
#include "book/PainelProgresso.h"
#include "book/PosicoesNaData.h"
#include "book/SaidaTexto.h"
#include "comum/Blocos.h"
#include "comum/Data.h"
#include "comum/Decimal.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/MapaTexto.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/LeituraDeUmaPassada.h"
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
           "WHERE TABELA_PRO.CUSTO_MEDIO > 0 AND TABELA_PRO.SITUACAO = " +
           bd.Con_Boolean(true) + " AND (" + bd.Con_IsNull("TABELA_PRO.DATA_CADASTRO") +
           " OR TABELA_PRO.DATA_CADASTRO <= " + L + " ) " +
           " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 ORDER BY TABELA_PRO.CODIGO";
}

std::optional<CompraSaldoFinal> Impressao::fBuscaDadosUltimaCompra(const std::string& vCodigo, const Valor& vDataCompra,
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
        std::optional<CompraSaldoFinal> r;
        if (rs && !rs->EOF_())
            r = CompraSaldoFinal{rs->fValor("VALOR"), rs->fValor("QUANTIDADE"), rs->fValor("NOMEFOR"),
                                 rs->fValor("NUMNOTA")};
        if (rs) rs->Close();
        return r;
    } catch (const ErroTavix& e) {
        std::string msg = fTextoOcorreuErro(e);
        Sub_MsgErr_GravaLog(msg, "Impressao.fBuscaDadosUltimaCompra");
        // O arquivo segue com os campos vazios, mas a execução não se diz limpa.
        ++ErrosInformados;
        return std::nullopt;
    }
}

namespace {

// Saldo de um produto na data, somado nas unidades pedidas.
struct SaldoProduto {
    double Quantidade = 0;
    Moeda Custo;
    Moeda Valor_;  // soma de quantidade × custo das unidades ("Todas")
    int Unidades = 0;
};

// Estoque atual de cada produto numa unidade (chave sem distinção de maiúsculas, como o Jet).
MapaTexto<double> fEstoquesDaUnidade(Camada_BaseDados& bd, long vUnidade) {
    MapaTexto<double> r;
    LeituraDeUmaPassada umaPassada(bd);
    auto rs = bd.CONSULTA_Carregar("SELECT CODIGO, UN_ESTOQUE FROM TABELA_ESTOQUE_UN WHERE UNIDADE_NEGOCIO = " +
                                       std::to_string(vUnidade),
                                   false, true, TempoLimiteConsulta);
    for (; rs && !rs->EOF_(); rs->MoveNext()) {
        const Valor& c = rs->fValor("CODIGO");
        if (c.IsNull()) continue;
        const Valor& e = rs->fValor("UN_ESTOQUE");
        *r.fInserir(UCase(c.fTexto()), 0.0).first += e.IsNull() ? 0.0 : e.fDouble();
    }
    if (rs) rs->Close();
    return r;
}

// Um produto do saldo final como a consulta o traz: só os campos que o arquivo e a posição usam.
struct ProdutoSaldo {
    Valor Codigo, Descricao, NCM, Grupo, Categorias, DataCompra, CodigoForn, Estoque;
    Moeda CustoAtual;
};

// A última compra de todos os produtos do arquivo numa consulta só: as notas dos tipos 5 e 6 lidas de uma vez
// e, para cada produto, a mesma escolha da busca de um em um (fBuscaDadosUltimaCompra): o dia mais recente
// entre as notas do código (mesma comparação do Jet) até o fim da data, ou do dia da compra; no empate, a
// primeira na ordem do índice (tipo, depois ordem de gravação). Uma nota por produto, na ordem deles (nenhuma
// quando não há). Falha: nada (cada produto segue pela busca de um em um).
std::optional<std::vector<std::optional<CompraSaldoFinal>>> fUltimasCompras(Camada_BaseDados& bd,
                                                                            const Blocos<ProdutoSaldo>& vProdutos,
                                                                            const std::string& vDataApuracao) {
    struct Produto {
        bool AteAData = false;  // compra depois da data: vale a nota mais recente até ela
        double Dia = 0;         // senão, só as notas do dia da compra
        bool Achou = false;
        double MelhorDia = 0;
        long MelhorTipo = 0;
        CompraSaldoFinal Nota;      // a melhor nota até aqui
        size_t Proximo = SIZE_MAX;  // outro produto com a mesma chave
    };
    std::vector<Produto> produtos(vProdutos.size());
    std::vector<std::string> codigos(vProdutos.size());
    // Chave do código -> um dos produtos com ela; os demais seguem por Proximo (sem uma lista alocada por chave).
    MapaTexto<size_t> porChave;
    porChave.pReservar(vProdutos.size());
    try {
        const double apuracao = *fLerData(vDataApuracao);
        const std::string apuracaoTexto = Format(Valor::fData(apuracao), "yyyy/mm/dd");
        for (size_t indice = 0; indice < vProdutos.size(); ++indice) {
            const ProdutoSaldo& ps = vProdutos[indice];
            Produto& p = produtos[indice];
            const Valor& dataCompra = ps.DataCompra;
            if (dataCompra.IsNull()) continue;
            codigos[indice] = ps.Codigo.fTextoOuVazio();
            if (dataCompra.fTipo() == Valor::Tipo::Data) {
                // O dia de uma data é a parte inteira do número (para trás de 1899 também, como no Format):
                // comparar os dias é comparar os textos "aaaa/mm/dd".
                const double dia = std::trunc(dataCompra.fDataSerial());
                p.AteAData = dia > apuracao;
                if (!p.AteAData) p.Dia = dia;
            } else {
                p.AteAData = Format(dataCompra, "yyyy/mm/dd") > apuracaoTexto;
                if (!p.AteAData) {
                    const auto dia = fLerData(Format(dataCompra, "dd/mm/yyyy"));
                    if (!dia) return std::nullopt;
                    p.Dia = *dia;
                }
            }
            auto [pos, novo] = porChave.fInserir(codigos[indice], indice);
            if (!novo) {
                p.Proximo = *pos;
                *pos = indice;
            }
        }
        if (produtos.empty()) return std::vector<std::optional<CompraSaldoFinal>>();
        // A condição "até o fim da data" sai da própria consulta, com o mesmo literal da busca de um em um. A
        // junção com os produtos só descarta notas que nenhuma das duas escolhas pode achar: as do dia da
        // compra estão entre ela menos um dia e ela; a escolha até a data vale só para compra depois do dia.
        const std::string sql =
            "SELECT TABELA_PRO.CODIGO, TABELA_NOTA2.DIA, TABELA_NOTA2.TIPO, " +
            bd.Con_IIf("TABELA_NOTA2.DIA <= " + bd.Con_DataHora(Valor(fFimDoDia(vDataApuracao)), true, true, true), "1",
                       "0") +
            " AS ATE, TABELA_FOR.NOME AS NOMEFOR, TABELA_NOTA2.NUMERO AS NUMNOTA, TABELA_NOTA2.VALOR, "
            "TABELA_NOTA2.QUANTIDADE"
            " FROM ((TABELA_NOTA2 INNER JOIN TABELA_PRO ON TABELA_NOTA2.CODIGO = TABELA_PRO.CODIGO)"
            " LEFT JOIN TABELA_NOTA1 ON TABELA_NOTA2.LINK = TABELA_NOTA1.LINK)"
            " LEFT JOIN TABELA_FOR ON TABELA_NOTA1.FORNECEDOR = TABELA_FOR.CODIGO"
            " WHERE TABELA_NOTA2.TIPO IN (5,6) AND ((TABELA_NOTA2.DIA >= " +
            bd.Con_DateAdd(0, "-1", "TABELA_PRO.DATA_COMPRA") +
            " AND TABELA_NOTA2.DIA <= TABELA_PRO.DATA_COMPRA) OR TABELA_PRO.DATA_COMPRA > " +
            bd.Con_DataHora(Valor(vDataApuracao), false, true, true) + " OR TABELA_PRO.DATA_COMPRA < " +
            bd.Con_DataHora(Valor("30/12/1899"), false, true, true) + ")";
        // Uma linha da consulta, com vCampo(k) = valor da coluna Colunas[k].
        static const char* const Colunas[] = {"CODIGO", "DIA",        "TIPO",    "ATE",
                                              "VALOR",  "QUANTIDADE", "NOMEFOR", "NUMNOTA"};
        auto linha = [&](const auto& vCampo) {
            const Valor& codigo = vCampo(0);
            const Valor& dia = vCampo(1);
            if (codigo.IsNull() || dia.IsNull()) return;
            // O código é o do produto a que a base juntou a nota (com a comparação dela).
            const size_t* primeiro = porChave.fAchar(codigo.fTexto());
            if (!primeiro) return;
            const double d = dia.fDataSerial();
            const long tipo = static_cast<long>(vCampo(2).fLong());
            const bool ate = vCampo(3).fLong() != 0;
            for (size_t i = *primeiro; i != SIZE_MAX; i = produtos[i].Proximo) {
                Produto& p = produtos[i];
                if (p.AteAData ? !ate : d != p.Dia) continue;
                // Mais recente primeiro; no empate fica a primeira lida do menor tipo.
                if (p.Achou && (d < p.MelhorDia || (d == p.MelhorDia && tipo >= p.MelhorTipo))) continue;
                p.Achou = true;
                p.MelhorDia = d;
                p.MelhorTipo = tipo;
                p.Nota = {vCampo(4), vCampo(5), vCampo(6), vCampo(7)};
            }
        };
        bd.CONSULTA_Percorrer(sql, {std::begin(Colunas), std::end(Colunas)}, linha);
    } catch (const ErroTavix&) {
        return std::nullopt;
    }
    std::vector<std::optional<CompraSaldoFinal>> r(produtos.size());
    for (size_t i = 0; i < produtos.size(); ++i)
        if (produtos[i].Achou) r[i] = std::move(produtos[i].Nota);
    return r;
}

}  // namespace

void Impressao::pCalcularSaldoFinal(SaldoFinal& vSaldo, std::string& vSQL) {
    const PedidoLivro& P = Pedido;
    auto& bd = BaseDados();
    // Cada consulta daqui passa uma vez pelas páginas que lê: cache pequeno (veja PosicoesNaData).
    LeituraDeUmaPassada umaPassada(bd);
    const std::string D = P.fFimDoDia();

    // Unidades: a escolhida; "Todas" (-1) soma as posições de cada unidade, como os totais por grupo.
    const auto unidades = fUnidadesDaApuracao(P.UsaUN, P.UnidadeConfig);
    struct DadosUnidade {
        std::optional<long> Unidade;
        long UnidadeMov = 0;
        EstoquePDO PDO;
        MapaTexto<double> Estoques;
    };
    // "Todas": as notas de PDO sem unidade contam uma vez por produto, não uma vez por unidade.
    const bool todas = P.UsaUN && P.UnidadeConfig == -1;
    std::optional<EstoquePDOTodas> pdoTodas;
    if (todas) pdoTodas = fEstoquePDOTodas(D);
    std::vector<DadosUnidade> dados;
    for (const auto& u : unidades) {
        DadosUnidade d;
        d.Unidade = u;
        d.UnidadeMov = P.fUnidadeMovimentos(u);
        d.PDO = todas ? pdoTodas->fDaUnidade(u.value_or(-1)) : fEstoquePDO(D, u ? std::to_string(*u) : std::string());
        if (u) d.Estoques = fEstoquesDaUnidade(bd, *u);
        dados.push_back(std::move(d));
    }

    vSQL = fSQLSaldoFinal(P);
    // Uma falha da consulta chega a este tratador: não vira "finalizada com sucesso" sem arquivo. Os
    // produtos são lidos linha a linha, só com os campos usados (sem montar um conjunto de registros).
    Blocos<ProdutoSaldo> produtos;
    {
        LeituraDeUmaPassada leitura(bd);  // uma passada pelas páginas (veja PosicoesNaData)
        static const char* const Colunas[] = {"CODIGO",      "DESCRICAO",   "NCM",        "GRUPO",      "CATEGORIAS",
                                              "DATA_COMPRA", "CODIGO_FORN", "QT_ESTOQUE", "CUSTO_MEDIO"};
        bd.CONSULTA_Percorrer(vSQL, {std::begin(Colunas), std::end(Colunas)}, [&](const auto& vCampo) {
            ProdutoSaldo& p = produtos.fNovo();
            p.Codigo = vCampo(0);
            p.Descricao = vCampo(1);
            p.NCM = vCampo(2);
            p.Grupo = vCampo(3);
            p.Categorias = vCampo(4);
            p.DataCompra = vCampo(5);
            p.CodigoForn = vCampo(6);
            p.Estoque = vCampo(7);
            p.CustoAtual = vCampo(8).fMoeda();
        });
    }
    const long total = static_cast<long>(produtos.size());
    painel_->pLegenda("Gerando estoque final dos produtos");
    painel_->pValor(0);
    painel_->pMaximo(total);

    const bool resumido = P.Opcoes.SaldoFinalResumido;
    PosicoesNaData posicoes = fNovasPosicoes(P.Data, P.Hoje);
    // Com as posições em lote, as últimas compras também vêm numa consulta só (no Access: o texto dela é
    // do Jet; no SQL Server cada uma segue pela busca de um em um).
    {
        std::vector<long> mov;
        for (const auto& d : dados) mov.push_back(d.UnidadeMov);
        posicoes.pPreparar(mov);
    }
    std::optional<std::vector<std::optional<CompraSaldoFinal>>> compras;
    if (!resumido && posicoes.fEmLote()) compras = fUltimasCompras(bd, produtos, P.Data);
    long progresso = 0;
    for (size_t indice = 0; indice < produtos.size(); ++indice) {
        const ProdutoSaldo& produto = produtos[indice];
        painel_->pRepintar();
        const std::string codigo = produto.Codigo.fTextoOuVazio();
        const Moeda custoAtual = produto.CustoAtual;
        // A posição na data pela regra do livro (estoque atual lido com três casas), unidade a unidade.
        SaldoProduto saldo;
        for (const auto& d : dados) {
            double atual = 0;
            if (d.Unidade) {
                const double* estoque = d.Estoques.fAchar(UCase(codigo));
                if (!estoque) continue;  // fora do livro desta unidade
                atual = *estoque;
            } else {
                const Valor& e = produto.Estoque;
                atual = e.IsNull() ? 0.0 : e.fDouble();
            }
            atual = fArredondarComoFormat(atual, 3);
            PosicaoProduto pos = posicoes.fPosicao(codigo, d.UnidadeMov, atual, custoAtual, d.PDO);
            if (todas) pos.Quantidade += pdoTodas->SemUnidade.fRetirar(codigo);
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
            LinhaSaldoFinal& l = vSaldo.Linhas.emplace_back();
            l.Codigo = produto.Codigo;
            l.Quantidade = q;
            l.Custo = saldo.Custo;
            if (!resumido) {
                l.Descricao = produto.Descricao;
                l.NCM = produto.NCM;
                l.Grupo = produto.Grupo;
                l.Categoria = produto.Categorias;
                l.CodigoForn = produto.CodigoForn;
                l.TemDataCompra = !produto.DataCompra.IsNull();
                if (l.TemDataCompra)
                    l.Compra = compras ? (*compras)[indice]
                                       : fBuscaDadosUltimaCompra(codigo, produto.DataCompra, produto.CodigoForn);
            }
        }
        painel_->pValor(++progresso);
    }
    produtos.clear();
    umaPassada.pTerminar();  // a gravação dos custos volta ao cache normal
    posicoes.pGravarCustos();
}

Impressao::Resultado Impressao::Sub_Rel_Inventario_Saldo_Final() {
    std::string sql;
    pIniciar();
    ErrosInformados = 0;
    try {
        const PedidoLivro& P = Pedido;
        SaldoFinal calculado;
        pCalcularSaldoFinal(calculado, sql);
        // O arquivo sai do saldo calculado; é sempre substituído: ao menos a linha de cabeçalho, mesmo sem
        // produto com saldo.
        const bool resumido = P.Opcoes.SaldoFinalResumido;
        const std::unique_ptr<SaidaTexto> arquivo = fNovaSaida(NomeArquivo);
        arquivo->pLinha(LayoutSaldoFinal::fCabecalho());
        for (const auto& l : calculado.Linhas) arquivo->pLinha(LayoutSaldoFinal::fLinha(l, resumido, P.Data));
        arquivo->pFechar();
        if (calculado.Linhas.empty())
            plataforma().fMensagem("Nenhum produto com saldo na data.", Botoes::OK, Icone::Informacao);
        else if (ErrosInformados > 0)
            plataforma().fMensagem("Operação concluída com erros: " + std::to_string(ErrosInformados) +
                                       " erro(s) na busca da última compra (veja o log de erros). " +
                                       "Os campos da última compra desses produtos ficaram vazios.",
                                   Botoes::OK, Icone::Exclamacao);
        else
            // Num arquivo, a mensagem diz qual (o operador pode ter mudado a pasta no diálogo).
            plataforma().fMensagem(std::string("Operação finalizada com sucesso.") +
                                       (arquivo->fNoArquivo() ? "\n" + NomeArquivo + "\n" + "foi salvo."
                                                              : std::string()),
                                   Botoes::OK, Icone::Informacao);
        return Resultado::Concluido;
    } catch (const ErroTavix& e) {
        return fFalhar(e, "Impressao.Sub_Rel_Inventario_Saldo_Final", sql);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), "Impressao.Sub_Rel_Inventario_Saldo_Final", sql);
    }
}

}  // namespace tavix
