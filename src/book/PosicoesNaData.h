// Posições na data de todos os produtos de uma execução (livro, totais por grupo, saldo final), lidas de uma vez.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "book/Livro.h"
#include "comum/MapaTexto.h"
#include "comum/Moeda.h"
#include "comum/Valor.h"

namespace tavix {

// Uma consulta para até quatro unidades traz, para cada produto, o último movimento até o fim do dia e o
// primeiro depois dele (no SQL Server, o mesmo texto em T-SQL, de passagem); a regra de
// pBuscaUltimaMovimentacao é aplicada a essas linhas aqui, em memória. Quando pedido, cada produto segue pela
// busca de um em um (fDeUmEmUm). Os custos que faltavam nos movimentos usados são gravados juntos por
// pGravarCustos.
class PosicoesNaData {
public:
    // vDataApuracao: "dd/mm/yyyy"; vHoje: o dia de hoje do pedido (número de dia).
    PosicoesNaData(const std::string& vDataApuracao, double vHoje);
    // Cada produto pela busca de um em um (fPosicaoProduto): a referência com que as comparações e a medição de
    // desempenho conferem a busca de uma vez.
    static PosicoesNaData fDeUmEmUm(const std::string& vDataApuracao, double vHoje);

    // Mesma regra e mesmos argumentos de fPosicaoProduto.
    PosicaoProduto fPosicao(const std::string& vCodigo, long vUnidadeMov, double vQuantidadeAtual, Moeda vCustoAtual,
                            const EstoquePDO& vPDO);

    // Grava os custos pendentes numa só transação (no servidor, em poucos comandos). Falha: desfeita, mostrada
    // como na busca da posição e relançada como ErroJaInformado.
    void pGravarCustos();
    size_t fCustosPendentes() const { return custos_.size(); }

    bool fEmLote() const { return emLote_; }

    // Lê de uma vez as posições das unidades que a execução vai pedir (evita uma consulta por unidade), até
    // UnidadesPorConsulta por consulta.
    static constexpr size_t UnidadesPorConsulta = 4;
    void pPreparar(const std::vector<long>& vUnidades);
    // Tira da memória as posições lidas de uma unidade (os custos pendentes ficam).
    void pDescartar(long vUnidade) { tabelas_.erase(vUnidade); }

    // Texto da consulta das posições de uma unidade (-1 = todas), no dialeto da base.
    static std::string fSQLPosicoes(const Camada_BaseDados& vBase, long vUnidade, const std::string& vData);
    static std::string fSQLPosicoes(const Camada_BaseDados& vBase, const std::vector<long>& vUnidades,
                                    const std::string& vData);

private:
    // Do movimento até a data bastam saldo e custo; o de depois dela (raro) vem inteiro, à parte: a tabela
    // de um livro grande fica com um terço da memória.
    struct Movimento {
        bool Existe = false;
        long long Contador = 0;
        Valor Saldo, Custo;
    };
    struct MovimentoDepois : Movimento {
        Valor Tipo, Movimentacao, Quantidade;
    };
    struct Linha {
        std::string Codigo;
        bool Ambiguo = false;
        Movimento Antes;
        std::unique_ptr<MovimentoDepois> Depois;
    };
    using Tabela = MapaTexto<Linha>;

    Tabela& fTabela(long vUnidade);
    void pCarregar(const std::vector<long>& vUnidades);
    void pCustoDoMovimento(Movimento& vMov, Moeda& vCusto);

    std::string dataApuracao_;
    std::string fimDoDia_;
    double hoje_ = 0;
    bool hojeOuDepois_ = false;
    bool emLote_ = true;
    std::map<long, Tabela> tabelas_;
    std::vector<std::pair<long long, Moeda>> custos_;
};

}  // namespace tavix
