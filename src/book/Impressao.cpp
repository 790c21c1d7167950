// O livro de inventário: calculado primeiro (linhas e totais), depois entregue à saída pedida.
#include "book/Impressao.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "book/Livro.h"
#include "book/PainelProgresso.h"
#include "book/PosicoesNaData.h"
#include "book/RenderLivro.h"
#include "book/SaidaTexto.h"
#include "book/Termos.h"
#include "comum/Blocos.h"
#include "comum/Decimal.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/LeituraDeUmaPassada.h"
#include "plataforma/Impressora.h"
#include "plataforma/Plataforma.h"
#include "log/mod_TratamentoErro.h"

namespace tavix {

namespace {

const char* const QuebraLinha = "\r\n";

// Os produtos do livro na ordem da descrição, lidos linha a linha (sem montar um conjunto de registros) direto
// nas linhas do livro: código, NCM, descrição e unidade, com o estoque atual em três casas em Quantidade e o custo
// atual em Custo (a posição na data os troca depois); as alíquotas à parte. A ordem é a da comparação de textos
// da base (a camada de dados decide onde ordenar). Devolve a ordem dos produtos.
std::vector<size_t> fCarregarPorDescricao(Camada_BaseDados& bd, const std::string& vSQL, LinhasLivro& vProdutos,
                                          Blocos<Valor>& vAliquotas) {
    // A leitura passa uma vez por cada página: com o cache pequeno não se aloca memória nova para elas.
    LeituraDeUmaPassada umaPassada(bd);
    // Quantidades iguais se repetem muito: o estoque em três casas é calculado uma vez por número.
    std::unordered_map<std::uint64_t, double> lidos;
    // O estoque em três casas, como o Format o mostra (sem passar por texto).
    auto fTresCasas = [](const Valor& v) {
        if (const Moeda* m = std::get_if<Moeda>(&v.fBruto()))
            return fDecimalParaDouble(fArredondarDecimal(fDecimalDeMoeda(*m), 3, false));
        return fArredondarComoFormat(v.fDouble(), 3);
    };
    return bd.CONSULTA_PercorrerEmOrdem(
        vSQL, "DESCRICAO",
        {"CODIGO", "NCM", "DESCRICAO", "UNIDADE", "QT_ESTOQUE", "CUSTO_MEDIO", "ALIQUOTA_ICM_SAIDA_NE"}, 2,
        [&] {
            vProdutos.clear();
            vAliquotas.clear();
        },
        [&](const auto& vCampo) {
            LinhaLivro& p = vProdutos.fNovoProduto();
            p.Codigo = vCampo(0);
            p.NCM = vCampo(1);
            p.Descricao = vCampo(2);
            p.Unidade = vCampo(3);
            const Valor& estoque = vCampo(4);
            if (const double* d = std::get_if<double>(&estoque.fBruto())) {
                auto [it, novo] = lidos.try_emplace(std::bit_cast<std::uint64_t>(*d));
                if (novo) it->second = fTresCasas(estoque);
                p.Quantidade = it->second;
            } else if (!estoque.IsNull()) {
                p.Quantidade = fTresCasas(estoque);
            }
            p.Custo = vCampo(5).fMoeda();
            vAliquotas.fNovo() = vCampo(6);
        });
}

}  // namespace

Impressao::Impressao() : semPainel_(std::make_unique<PainelProgresso>()) {}
Impressao::~Impressao() = default;

std::unique_ptr<SaidaTexto> Impressao::fNovaSaida(const std::string& vNomeArquivo) const {
    return std::make_unique<SaidaTexto>(vNomeArquivo);
}

PosicoesNaData Impressao::fNovasPosicoes(const std::string& vDataApuracao, double vHoje) const {
    return PosicoesNaData(vDataApuracao, vHoje);
}

Impressao::Resultado Impressao::fExecutar() {
    if (Tarefa) return Tarefa(*this);
    return bSaldoFinal ? Sub_Rel_Inventario_Saldo_Final() : Rel_inventario();
}

std::string Impressao::Formata_quantidade(double vQuantidade) {
    if (std::floor(vQuantidade) != vQuantidade) return Format(vQuantidade, "###,###,##0.0000");
    return Format(vQuantidade, "###,###,##0");
}

std::string Impressao::fMensagemCancelamento() const {
    std::string m = "Impressão cancelada pelo usuário!";
    if (cancelouArquivo_) m += "\nNenhum arquivo foi gravado.";
    return m;
}

void Impressao::pMensagemErro(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL) {
    std::string msg = fTextoOcorreuErro(vErro) + QuebraLinha + vOrigem + QuebraLinha;
    if (vErro.Numero() == 3146) sub_Grava_Log("Err", msg + QuebraLinha + "SQL: " + vSQL, true, true);
    plataforma().fMensagem(msg, Botoes::OK, Icone::Nenhum);
}

std::string Impressao::fSQLProdutosLivro(const PedidoLivro& vPedido) {
    auto& bd = BaseDados();
    const std::string C = "CUSTO_MEDIO";
    const std::string literal = bd.Con_DataHora(Valor(vPedido.fFimDoDia()), true, true, true);
    if (vPedido.UsaUN) {
        return "SELECT TABELA_PRO.CODIGO, NCM, DESCRICAO, UNIDADE, " + C +
               ", PRECO_VENDA, SITUACAO_TRIBUTARIA_ICM_SAIDA_NE, UN_ESTOQUE AS QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE " +
               "FROM TABELA_PRO INNER JOIN TABELA_ESTOQUE_UN ON TABELA_PRO.CODIGO = TABELA_ESTOQUE_UN.CODIGO " +
               "WHERE " + C + " > 0 AND " + " SITUACAO = " + bd.Con_Boolean(true) + " AND " + " (" +
               bd.Con_IsNull("DATA_CADASTRO") + " OR DATA_CADASTRO <= " + literal + " ) AND " +
               " UNIDADE_NEGOCIO = " + std::to_string(vPedido.UnidadeConfig) + " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 ";
    }
    return "SELECT CODIGO,NCM,DESCRICAO,UNIDADE," + C + ",QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE " + " FROM TABELA_PRO " +
           " WHERE " + C + " > 0 AND SITUACAO = " + bd.Con_Boolean(true) + " AND " + " (" +
           bd.Con_IsNull("DATA_CADASTRO") + " OR DATA_CADASTRO <= " + literal + ") " +
           " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 ";
}

void Impressao::pIniciar() {
    painel_ = Painel ? Painel : semPainel_.get();
    saida_ = nullptr;
    cancelouArquivo_ = false;
}

Impressao::Resultado Impressao::fCalcularLivro(CalculoLivro& vCalculo, const std::string& vOrigem) {
    std::string sql;
    pIniciar();
    try {
        return fCalcularLinhas(vCalculo, sql) ? Resultado::Concluido : Resultado::Cancelado;
    } catch (const ErroTavix& e) {
        return fFalhar(e, vOrigem, sql);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), vOrigem, sql);
    }
}

bool Impressao::fCalcularLinhas(CalculoLivro& vCalculo, std::string& sql) {
    const PedidoLivro& P = Pedido;
    auto& bd = BaseDados();
    // 1. Unidade e data.
    const std::string D = P.fFimDoDia();
    const long unidadeMov = P.fUnidadeMovimentos(P.Unidade);

    // 2. Quantidades de PDO em aberto.
    EstoquePDO pdo = fEstoquePDO(D, P.UsaUN ? std::to_string(P.UnidadeConfig) : std::string());

    // 3. Produtos.
    sql = fSQLProdutosLivro(P);
    double& Q = vCalculo.Q;
    Moeda& V = vCalculo.V;
    Q = 0;
    V = Moeda();
    LinhasLivro& linhas = vCalculo.Linhas;
    Blocos<Valor> aliquotas;
    const std::vector<size_t> ordem = fCarregarPorDescricao(bd, sql, linhas, aliquotas);
    const long registros = static_cast<long>(ordem.size());

    // 4. As linhas do livro, calculadas antes de qualquer saída: um erro ou um cancelamento no meio
    // não deixa livro pela metade, e as colunas da página se ajustam aos maiores valores.
    Global_().ContadorProgresso = 0;
    painel_->pValor(0);
    painel_->pMaximo(registros);
    // Primeira fase: as posições de cada produto; a paginação vem depois, com a barra de novo do começo.
    painel_->pLegenda("Registro de Inventário - calculando");
    painel_->pRepintar();
    PosicoesNaData posicoes = fNovasPosicoes(P.Data, P.Hoje);
    // Quantidades e alíquotas se repetem muito: cada número é formatado uma vez.
    struct QuantidadeImpressa {
        std::string Texto;
        std::optional<Moeda> Livro;  // a quantidade como o livro a mostra (quatro casas), só a das linhas
    };
    std::unordered_map<std::uint64_t, QuantidadeImpressa> impressas;
    auto fQuantidade = [&](double vNumero) -> QuantidadeImpressa& {
        auto [it, nova] = impressas.try_emplace(std::bit_cast<std::uint64_t>(vNumero));
        if (nova) it->second.Texto = Formata_quantidade(vNumero);
        return it->second;
    };
    for (size_t i : ordem) {
        LinhaLivro& l = linhas.fDoProduto(i);
        // Quantidade e Custo trazem os valores atuais do produto; a posição na data fica no lugar deles.
        const PosicaoProduto pos = posicoes.fPosicao(l.Codigo.fTextoOuVazio(), unidadeMov, l.Quantidade, l.Custo, pdo);
        const double q = pos.Quantidade;
        const Moeda c = pos.Custo;
        if (pos.fConta()) {
            linhas.pListar(i);
            QuantidadeImpressa& qt = fQuantidade(q);
            l.QT = qt.Texto;
            if (!qt.Livro) qt.Livro = fMoedaComoFormat(q, 4);
            const Valor& aliquota = aliquotas[i];
            l.ICMS = fQuantidade(aliquota.IsNull() ? 0.0 : aliquota.fDouble()).Texto;
            Q += q;
            // O valor da linha sai da quantidade do livro e do custo em centavos; o total soma as linhas.
            l.Custo = fMoedaComoFormat(c, 2);
            l.CU = Format(Valor(l.Custo), "##,##0.00");
            l.QuantidadeLivro = *qt.Livro;
            l.Total = Moeda::fProduto(l.QuantidadeLivro, l.Custo, 2, Arredondamento::LongeDoZero);
            l.VT = Format(Valor(l.Total), "##,##0.00");
            l.Quantidade = q;
            V += l.Total;
        }
        pAvancarProgresso(*painel_);
        if (ImpressaoCancelada.fCancelado()) {
            // Os custos que faltavam, já lidos, ficam gravados como na busca de um em um.
            posicoes.pGravarCustos();
            // Nada saiu ainda: o arquivo não é criado e o trabalho de impressão é abandonado.
            if (!ParaArquivo && ImpressoraLivro) {
                cancelouArquivo_ = ImpressoraLivro->fGravaArquivo();
                ImpressoraLivro->KillDoc();
            } else {
                cancelouArquivo_ = ParaArquivo;
            }
            return false;
        }
    }
    posicoes.pGravarCustos();

    // 5. Totais.
    vCalculo.QTexto = Format(Q, std::floor(Q) != Q ? "###,###,##0.000" : "###,###,##0");
    vCalculo.VTexto = Format(Valor(V), "Standard");
    return true;
}

Impressao::Resultado Impressao::Rel_inventario() {
    const std::string origem = "Impressao.Rel_inventario";
    std::string sql;
    std::unique_ptr<SaidaTexto> arquivo;
    std::unique_ptr<RenderLivro> render;
    pIniciar();
    try {
        // A empresa do cabeçalho e dos termos: sem ela o livro não é impresso.
        const bool precisaEmpresa = !ParaArquivo || Pedido.ComCabecalho;
        if (precisaEmpresa && !Pedido.Empresa && !fCarregarEmpresa(Pedido, Execucao::Livro)) return Resultado::Erro;

        CalculoLivro calculo;
        if (!fCalcularLinhas(calculo, sql)) return Resultado::Cancelado;

        // A saída, escolhida uma vez.
        if (ParaArquivo) {
            arquivo = fNovaSaida(NomeArquivo);
            render = std::make_unique<LivroTexto>(*arquivo, Pedido, arquivo->fNoArquivo());
        } else {
            const std::string uf = TermosLivro::fUF();
            Impressora* impressora = ImpressoraLivro ? ImpressoraLivro : plataforma().fImpressora();
            if (!impressora) throw ErroTavix(482, "Printer error", origem);
            render = std::make_unique<LivroImpresso>(*impressora, Pedido, calculo, uf);
        }
        saida_ = render.get();

        // Segunda fase: as páginas do livro (a primeira é a folha 2), contadas de antemão.
        const long paginas = 1 + static_cast<long>(calculo.Linhas.size()) / std::max(1L, render->fLinhasPorPagina());
        painel_->pValor(0);
        painel_->pMaximo(paginas);
        const long folhas = fPercorrerLivro(
            calculo, *render,
            [this, paginas](long vFolha) {
                painel_->pLegenda("Registro de Inventário - paginando " + std::to_string(vFolha - 1) + " de " +
                                  std::to_string(paginas));
                painel_->pValor(vFolha - 1);
                painel_->pRepintar();
            },
            [this] { return !ImpressaoCancelada.fCancelado(); });
        if (folhas == 0) {
            cancelouArquivo_ = saida_->fAbandonar(true);
            saida_ = nullptr;
            return Resultado::Cancelado;
        }
        render->pFim(folhas);
        saida_ = nullptr;
        if (ParaArquivo)
            plataforma().fMensagem(NomeArquivo + "\n" + "foi salvo com sucesso.", Botoes::OK, Icone::Informacao);
        return Resultado::Concluido;
    } catch (const ErroTavix& e) {
        return fFalhar(e, origem, sql);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), origem, sql);
    }
}

Impressao::Resultado Impressao::fFalhar(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL) {
    // Nada fica aberto depois de um erro, e nenhum arquivo pela metade fica no lugar.
    if (saida_) saida_->fAbandonar(false);
    saida_ = nullptr;
    cancelouArquivo_ = false;
    // Quem já mostrou a falha (a busca da posição) não a vê repetida.
    if (!dynamic_cast<const ErroJaInformado*>(&vErro)) pMensagemErro(vErro, vOrigem, vSQL);
    return Resultado::Erro;
}

}  // namespace tavix
