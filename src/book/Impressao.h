// O executor da janela de relatório e do lote: o cálculo do livro e as suas saídas, e o arquivo de saldo final.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "book/PedidoLivro.h"
#include "book/SaldoFinal.h"
#include "book/TokenCancelamento.h"
#include "comum/Blocos.h"
#include "comum/Moeda.h"
#include "comum/Valor.h"

namespace tavix {

class Impressora;
class PainelProgresso;
class SaidaTexto;
class EstoquePDO;
class ErroTavix;
class RenderLivro;
class PosicoesNaData;

// Uma linha de produto do livro, já calculada e formatada (a mesma para o texto e para a impressora).
struct LinhaLivro {
    Valor Codigo, NCM, Descricao, Unidade;
    std::string QT, ICMS, CU, VT;
    // Os mesmos números sem formato: a quantidade na data, a do livro (quatro casas), o custo em centavos e o
    // valor da linha (a quantidade do livro × o custo em centavos).
    double Quantidade = 0;
    Moeda QuantidadeLivro, Custo, Total;
};

// As linhas do livro: uma por produto lido, guardadas em blocos na ordem da leitura (nada muda de lugar nem é
// copiado), e a lista das que o livro traz, na ordem do livro. Percorrer dá só as listadas.
class LinhasLivro {
public:
    // A linha de um produto novo, vazia, no fim da leitura.
    LinhaLivro& fNovoProduto() { return produtos_.fNovo(); }
    size_t fProdutos() const { return produtos_.size(); }
    LinhaLivro& fDoProduto(size_t i) { return produtos_[i]; }
    // Põe a linha do produto i no fim do livro.
    void pListar(size_t i) { listadas_.push_back(static_cast<uint32_t>(i)); }

    class Iterador {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LinhaLivro;
        using difference_type = std::ptrdiff_t;
        using pointer = const LinhaLivro*;
        using reference = const LinhaLivro&;
        Iterador() = default;
        Iterador(const LinhasLivro* vDono, size_t vPos) : dono_(vDono), pos_(vPos) {}
        const LinhaLivro& operator*() const { return (*dono_)[pos_]; }
        const LinhaLivro* operator->() const { return &(*dono_)[pos_]; }
        Iterador& operator++() {
            ++pos_;
            return *this;
        }
        Iterador operator++(int) {
            Iterador a = *this;
            ++pos_;
            return a;
        }
        bool operator==(const Iterador& o) const { return pos_ == o.pos_; }

    private:
        const LinhasLivro* dono_ = nullptr;
        size_t pos_ = 0;
    };
    Iterador begin() const { return {this, 0}; }
    Iterador end() const { return {this, listadas_.size()}; }
    size_t size() const { return listadas_.size(); }
    bool empty() const { return listadas_.empty(); }
    const LinhaLivro& operator[](size_t k) const { return produtos_[listadas_[k]]; }
    void clear() {
        produtos_.clear();
        listadas_.clear();
    }

private:
    Blocos<LinhaLivro, 512> produtos_;
    std::vector<uint32_t> listadas_;
};

// O livro calculado: as linhas na ordem do livro e os totais (V = soma dos valores impressos).
struct CalculoLivro {
    LinhasLivro Linhas;
    double Q = 0;
    Moeda V;
    // Os totais como saem no livro.
    std::string QTexto, VTexto;
};

// Posições das colunas da página impressa (twips). As do livro quando os valores cabem; com valores
// largos (ou com a coluna do ICMS) as colunas andam para a esquerda e a descrição cede o espaço.
struct ColunasLivro {
    double Descricao = 1320;
    double LarguraDescricao = 5440;
    double Unidade = 7360;
    double Quantidade = 9000;  // alinhada à direita
    double ICMS = 9800;        // alinhada à direita
    double Unitario = 10200;   // alinhada à direita (10800 com ICMS)
};

// O executor de uma execução da janela de relatório ou do lote: calcula, depois entrega a uma saída
// (o livro em texto ou impresso, o arquivo de saldo final, ou a Tarefa sobre o cálculo).
class Impressao {
public:
    enum class Resultado { Concluido, Cancelado, Erro };

    Impressao();
    virtual ~Impressao();
    Impressao(const Impressao&) = delete;
    Impressao& operator=(const Impressao&) = delete;

    // ---- o pedido e o destino ----
    PedidoLivro Pedido;
    bool ParaArquivo = false;
    bool bSaldoFinal = false;
    // O arquivo escolhido no diálogo de salvar.
    std::string NomeArquivo;
    // Impressora do livro; nula = a impressora padrão da plataforma.
    Impressora* ImpressoraLivro = nullptr;
    // Janela que mostra legenda e progresso (nula = nenhuma).
    PainelProgresso* Painel = nullptr;
    // Outro trabalho sobre o cálculo do livro (o arquivo da EFD): roda no lugar do livro e do saldo final.
    std::function<Resultado(Impressao&)> Tarefa;

    // ---- estado da execução ----
    // O operador confirmou o cancelamento (a janela pede de outra thread; o cálculo confere a cada produto).
    TokenCancelamento ImpressaoCancelada;
    // Erros mostrados que não pararam a execução (a última compra do saldo final).
    long ErrosInformados = 0;

    // Ao ativar a janela: a Tarefa, o saldo final quando bSaldoFinal, senão o livro.
    Resultado fExecutar();
    Resultado Rel_inventario();
    Resultado Sub_Rel_Inventario_Saldo_Final();
    // As linhas e os totais do livro do Pedido, sem saída nenhuma. O livro e o arquivo da EFD usam este
    // mesmo cálculo. Erros mostrados como os do livro, com o local vOrigem.
    Resultado fCalcularLivro(CalculoLivro& vCalculo, const std::string& vOrigem = "Impressao.Rel_inventario");
    // A nota da última compra do produto (nenhuma quando não há, ou depois de um erro já informado).
    std::optional<CompraSaldoFinal> fBuscaDadosUltimaCompra(const std::string& vCodigo, const Valor& vDataCompra,
                                                            const Valor& vCodigoForn);

    // "###,###,##0.0000" com fração, "###,###,##0" inteiro.
    static std::string Formata_quantidade(double vQuantidade);
    // "Impressão cancelada pelo usuário!", dizendo quando nenhum arquivo foi gravado.
    std::string fMensagemCancelamento() const;

    // Consultas montadas (expostas para conferência do texto SQL).
    static std::string fSQLProdutosLivro(const PedidoLivro& vPedido);
    static std::string fSQLSaldoFinal(const PedidoLivro& vPedido);

protected:
    // As posições na data de uma execução: a busca de uma vez. Quem compara ou mede troca pela de um em um.
    virtual PosicoesNaData fNovasPosicoes(const std::string& vDataApuracao, double vHoje) const;
    // O texto do livro ou do CSV: o arquivo vNomeArquivo (gravado num temporário, posto no lugar no fim).
    virtual std::unique_ptr<SaidaTexto> fNovaSaida(const std::string& vNomeArquivo) const;

private:
    // O cálculo em si; falhas sobem com o texto SQL da consulta dos produtos em vSQL.
    bool fCalcularLinhas(CalculoLivro& vCalculo, std::string& vSQL);
    // O saldo final do Pedido, sem saída: uma linha por produto com saldo na data. Falhas sobem com o texto SQL
    // da consulta dos produtos em vSQL.
    void pCalcularSaldoFinal(SaldoFinal& vSaldo, std::string& vSQL);
    void pMensagemErro(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL);
    // Falha no meio da execução: fecha o que estava aberto e mostra o erro com o local.
    Resultado fFalhar(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL);
    void pIniciar();

    bool cancelouArquivo_ = false;
    RenderLivro* saida_ = nullptr;
    PainelProgresso* painel_ = nullptr;
    std::unique_ptr<PainelProgresso> semPainel_;
};

}  // namespace tavix
