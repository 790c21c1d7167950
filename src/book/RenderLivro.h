// Saídas do livro calculado: o arquivo de largura fixa e a página impressa, pelo mesmo percurso de páginas.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "book/Impressao.h"
#include "book/PedidoLivro.h"

namespace tavix {

class Impressora;
class SaidaTexto;

// Desenho na página impressa (twips), comum ao livro, aos termos e à totalização.
struct Pagina {
    // Imprime em vX.
    static void pImprimirEm(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha);
    // Imprime terminando em vX (alinhado à direita).
    static void pImprimirDireita(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha);
    // Corta o texto à largura dada (proporção de caracteres) e imprime em vPosicao.
    static void pImprimeNaEsquerda(Impressora& vImpressora, std::string vTexto, double vPosicao, bool vNovaLinha,
                                   double vLargura);
    // Tira o último caractere até caber na largura; o texto do chamador também muda.
    static std::string Tamanho(Impressora& vImpressora, std::string& vTexto, double vLargura);
};

// Uma saída do livro. O percurso (fPercorrerLivro) decide as páginas; a saída só as desenha.
class RenderLivro {
public:
    virtual ~RenderLivro() = default;
    virtual long fLinhasPorPagina() const = 0;
    virtual void pCabecalho(long vFolha) = 0;
    virtual void pLinha(const LinhaLivro& vLinha) = 0;
    virtual void pNovaPagina() = 0;
    virtual void pTotais(const CalculoLivro& vCalculo) = 0;
    // Fim do livro: vFolhas conta os dois termos.
    virtual void pFim(long vFolhas) = 0;
    // Cancelamento ou erro: nada pela metade fica no lugar. Verdadeiro quando um arquivo deixou de ser gravado.
    virtual bool fAbandonar(bool vCancelado) = 0;
};

// O livro em arquivo texto: cabeçalho de sete linhas em cada página (ou só a linha de títulos), 58 linhas por
// página, salto de página entre elas.
class LivroTexto : public RenderLivro {
public:
    LivroTexto(SaidaTexto& vSaida, const PedidoLivro& vPedido, bool vArquivo);
    long fLinhasPorPagina() const override { return 58; }
    void pCabecalho(long vFolha) override;
    void pLinha(const LinhaLivro& vLinha) override;
    void pNovaPagina() override;
    void pTotais(const CalculoLivro& vCalculo) override;
    void pFim(long vFolhas) override;
    bool fAbandonar(bool vCancelado) override;

private:
    SaidaTexto& saida_;
    const PedidoLivro& pedido_;
    bool arquivo_;
};

// O livro na impressora: colunas ajustadas aos maiores valores, termos de abertura e encerramento.
class LivroImpresso : public RenderLivro {
public:
    // vUF: a UF do local dos termos.
    LivroImpresso(Impressora& vImpressora, const PedidoLivro& vPedido, const CalculoLivro& vCalculo, std::string vUF);
    long fLinhasPorPagina() const override { return linhasPorPagina_; }
    void pCabecalho(long vFolha) override;
    void pLinha(const LinhaLivro& vLinha) override;
    void pNovaPagina() override;
    void pTotais(const CalculoLivro& vCalculo) override;
    void pFim(long vFolhas) override;
    bool fAbandonar(bool vCancelado) override;

    // Colunas da página para estas linhas e totais: nenhum texto a menos de FolgaColunas de outro.
    static constexpr double FolgaColunas = 120;
    static ColunasLivro fColunasLivro(Impressora& vImpressora, bool vICMS, const LinhasLivro& vLinhas,
                                      const std::string& vQ, const std::string& vV);

private:
    Impressora& p_;
    const PedidoLivro& pedido_;
    std::string uf_;
    ColunasLivro colunas_;
    long linhasPorPagina_ = 1;
    long folhasPrevistas_ = 0;  // num arquivo: as folhas do livro com os termos (a abertura sai na frente)
};

// As páginas do livro, a partir da folha 2 (a 1 é o termo de abertura). vAoCabecalho é chamado a cada
// cabeçalho com a folha; vContinuar, a cada página nova, pode parar o percurso (falso = cancelado).
// Devolve o número de folhas com os dois termos, ou 0 quando parou.
long fPercorrerLivro(const CalculoLivro& vCalculo, RenderLivro& vSaida, const std::function<void(long)>& vAoCabecalho,
                     const std::function<bool()>& vContinuar);

}  // namespace tavix
