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
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/MotorJet.h"
#include "plataforma/Impressora.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

const char* const QuebraLinha = "\r\n";

// No arquivo Jet a ordem por descrição é feita aqui, com a comparação do motor e os empates na ordem lida,
// como no ordenador dele, que copia e decodifica cada linha inteira e custa mais que a própria leitura.
std::unique_ptr<Recordset> fCarregarPorDescricao(Camada_BaseDados& bd, const std::string& vSQL) {
    // A leitura passa uma vez por cada página: com o cache pequeno não se aloca memória nova para elas.
    CacheReduzido cache(bd.fMotor());
    static constexpr std::string_view Ordem = "ORDER BY DESCRICAO";
    const std::string_view sql = vSQL;
    if (!bd.fSQLServer() && sql.size() > Ordem.size() && sql.substr(sql.size() - Ordem.size()) == Ordem) {
        auto rs = bd.CONSULTA_Carregar(std::string(sql.substr(0, sql.size() - Ordem.size())), false, true,
                                       TempoLimiteConsulta);
        if (!rs || rs->fOrdenarComoJet("DESCRICAO")) return rs;
        rs->Close();
    }
    return bd.CONSULTA_Carregar(vSQL, false, true, TempoLimiteConsulta);
}

} // namespace

Impressao::Impressao() : semPainel_(std::make_unique<PainelProgresso>()) {}
Impressao::~Impressao() = default;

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
    if (vErro.Numero() == 3146) msg += std::string(QuebraLinha) + "SQL: " + vSQL;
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
               " UNIDADE_NEGOCIO = " + std::to_string(vPedido.UnidadeConfig) + " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 " +
               " ORDER BY DESCRICAO";
    }
    return "SELECT CODIGO,NCM,DESCRICAO,UNIDADE," + C + ",QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE " + " FROM TABELA_PRO " +
           " WHERE " + C + " > 0 AND SITUACAO = " + bd.Con_Boolean(true) + " AND " + " (" +
           bd.Con_IsNull("DATA_CADASTRO") + " OR DATA_CADASTRO <= " + literal + ") " +
           " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 " + "ORDER BY DESCRICAO";
}

void Impressao::pIniciar() {
    painel_ = Painel ? Painel : semPainel_.get();
    saida_ = nullptr;
    cancelouArquivo_ = false;
}

Impressao::Resultado Impressao::fCalcularLivro(CalculoLivro& vCalculo, const std::string& vOrigem) {
    std::string sql;
    std::unique_ptr<Recordset> rs;
    pIniciar();
    try {
        return fCalcularLinhas(vCalculo, sql, rs) ? Resultado::Concluido : Resultado::Cancelado;
    } catch (const ErroTavix& e) {
        return fFalhar(e, vOrigem, sql, rs);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), vOrigem, sql, rs);
    }
}

bool Impressao::fCalcularLinhas(CalculoLivro& vCalculo, std::string& sql, std::unique_ptr<Recordset>& rs) {
    const PedidoLivro& P = Pedido;
    auto& bd = BaseDados();
    // 1. Unidade e data.
    const std::string D = P.fFimDoDia();
    const long unidadeMov = P.fUnidadeMovimentos(P.Unidade);

    // 2. Quantidades de PDO em aberto.
    EstoquePDO pdo = fEstoquePDO(D, P.UsaUN ? std::to_string(P.UnidadeConfig) : std::string());

    // 3. Produtos.
    sql = fSQLProdutosLivro(P);
    rs = fCarregarPorDescricao(bd, sql);
    long registros = 0;
    if (rs && !rs->EOF_()) {
        rs->MoveLast();
        rs->MoveFirst();
        registros = rs->RecordCount();
    }

    // 4. As linhas do livro, calculadas antes de qualquer saída: um erro ou um cancelamento no meio
    // não deixa livro pela metade, e as colunas da página se ajustam aos maiores valores.
    double& Q = vCalculo.Q;
    Moeda& V = vCalculo.V;
    Q = 0;
    V = Moeda();
    std::vector<LinhaLivro>& linhas = vCalculo.Linhas;
    linhas.clear();
    linhas.reserve(static_cast<size_t>(std::max(0L, registros)));
    Global_().ContadorProgresso = 0;
    painel_->pValor(0);
    painel_->pMaximo(registros);
    PosicoesNaData posicoes(P.Data);
    // Quantidades e alíquotas se repetem muito: cada número é formatado (e lido de volta) uma vez.
    struct QuantidadeImpressa {
        std::string Texto;
        std::optional<Moeda> Lida;  // só a da quantidade é lida de volta
    };
    std::unordered_map<std::uint64_t, QuantidadeImpressa> impressas;
    std::unordered_map<std::uint64_t, double> lidos;  // estoque atual com três casas
    auto fQuantidade = [&](double vNumero) -> QuantidadeImpressa& {
        auto [it, nova] = impressas.try_emplace(std::bit_cast<std::uint64_t>(vNumero));
        if (nova) it->second.Texto = Formata_quantidade(vNumero);
        return it->second;
    };
    while (rs && !rs->EOF_()) {
        const std::string codigo = rs->fValor("CODIGO").fTextoOuVazio();
        const Valor& estoque = rs->fValor("QT_ESTOQUE");
        auto fTresCasas = [](const Valor& v) { return Valor(Format(v, "0.000")).fDouble(); };
        double q = 0;
        if (const double* d = std::get_if<double>(&estoque.fBruto())) {
            auto [it, novo] = lidos.try_emplace(std::bit_cast<std::uint64_t>(*d));
            if (novo) it->second = fTresCasas(estoque);
            q = it->second;
        } else if (!estoque.IsNull()) {
            q = fTresCasas(estoque);
        }
        Moeda c = rs->fValor("CUSTO_MEDIO").fMoeda();
        const PosicaoProduto pos = posicoes.fPosicao(codigo, unidadeMov, q, c, pdo);
        q = pos.Quantidade;
        c = pos.Custo;
        if (pos.fConta()) {
            LinhaLivro& l = linhas.emplace_back();  // montada no lugar
            QuantidadeImpressa& qt = fQuantidade(q);
            l.QT = qt.Texto;
            if (!qt.Lida) qt.Lida = Moeda::fDeTextoBR(qt.Texto);
            const Valor& aliquota = rs->fValor("ALIQUOTA_ICM_SAIDA_NE");
            l.ICMS = fQuantidade(aliquota.IsNull() ? 0.0 : aliquota.fDouble()).Texto;
            Q += q;
            l.CU = Format(Valor(c), "##,##0.00");
            l.Custo = Moeda::fDeTextoBR(l.CU);
            // O valor da linha sai da quantidade impressa e do custo em centavos; o total soma as linhas.
            // Os textos formatados são lidos como no Brasil: "." agrupa milhares.
            const Moeda vt = Moeda::fProduto(*qt.Lida, l.Custo, 2, Arredondamento::LongeDoZero);
            l.VT = Format(Valor(vt), "##,##0.00");
            l.Quantidade = q;
            l.Total = Moeda::fDeTextoBR(l.VT);
            V += l.Total;
            l.Codigo = rs->fValor("CODIGO");
            l.NCM = rs->fValor("NCM");
            l.Descricao = rs->fValor("DESCRICAO");
            l.Unidade = rs->fValor("UNIDADE");
        }
        rs->MoveNext();
        pAvancarProgresso(*painel_);
        plataforma().pProcessarEventos();
        if (ImpressaoCancelada) {
            rs->Close();
            // Os custos que faltavam, já lidos, ficam gravados como na busca de um em um.
            posicoes.pGravarCustos();
            // Nada saiu ainda: o arquivo não é criado e o trabalho de impressão é abandonado.
            if (!ParaArquivo && ImpressoraLivro) {
                cancelouArquivo_ = ImpressoraLivro->fGravaArquivo();
                ImpressoraLivro->KillDoc();
            } else {
                cancelouArquivo_ = ParaArquivo && !FluxoSaida;
            }
            return false;
        }
    }
    rs->Close();
    rs.reset();
    posicoes.pGravarCustos();

    // 5. Totais.
    vCalculo.QTexto = Format(Q, std::floor(Q) != Q ? "###,###,##0.000" : "###,###,##0");
    vCalculo.VTexto = Format(Valor(V), "Standard");
    return true;
}

Impressao::Resultado Impressao::Rel_inventario() {
    const std::string origem = "Impressao.Rel_inventario";
    std::string sql;
    std::unique_ptr<Recordset> rs;
    std::unique_ptr<SaidaTexto> arquivo;
    std::unique_ptr<RenderLivro> render;
    pIniciar();
    try {
        // A empresa do cabeçalho e dos termos: sem ela o livro não é impresso.
        const bool precisaEmpresa = !ParaArquivo || Pedido.ComCabecalho;
        if (precisaEmpresa && !Pedido.Empresa && !fCarregarEmpresa(Pedido, Execucao::Livro)) return Resultado::Erro;

        CalculoLivro calculo;
        if (!fCalcularLinhas(calculo, sql, rs)) return Resultado::Cancelado;

        // A saída, escolhida uma vez.
        if (ParaArquivo) {
            arquivo = FluxoSaida ? std::make_unique<SaidaTexto>(*FluxoSaida) : std::make_unique<SaidaTexto>(NomeArquivo);
            render = std::make_unique<LivroTexto>(*arquivo, Pedido, !FluxoSaida);
        } else {
            const std::string uf = TermosLivro::fUF();
            Impressora* impressora = ImpressoraLivro ? ImpressoraLivro : plataforma().fImpressora();
            if (!impressora) throw ErroTavix(482, "Printer error", origem);
            render = std::make_unique<LivroImpresso>(*impressora, Pedido, calculo, uf);
        }
        saida_ = render.get();

        const long folhas = fPercorrerLivro(
            calculo, *render,
            [this](long vFolha) {
                painel_->pLegenda("Registro de Inventário - Formatando página " +
                                  Format(static_cast<double>(vFolha), "##,#00"));
                painel_->pRepintar();
            },
            [this] {
                plataforma().pProcessarEventos();
                return !ImpressaoCancelada;
            });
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
        return fFalhar(e, origem, sql, rs);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), origem, sql, rs);
    }
}

Impressao::Resultado Impressao::fFalhar(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL,
                                        std::unique_ptr<Recordset>& vConsulta) {
    // Nada fica aberto depois de um erro, e nenhum arquivo pela metade fica no lugar.
    if (saida_) saida_->fAbandonar(false);
    saida_ = nullptr;
    cancelouArquivo_ = false;
    if (vConsulta) vConsulta->Close();
    // Quem já mostrou a falha (a busca da posição) não a vê repetida.
    if (!dynamic_cast<const ErroJaInformado*>(&vErro)) pMensagemErro(vErro, vOrigem, vSQL);
    return Resultado::Erro;
}

} // namespace tavix
