// O executor da janela de relatório: o livro (impressora ou arquivo texto) e o arquivo de saldo final.
#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "comum/Moeda.h"
#include "comum/Valor.h"

namespace tavix {

class Impressora;
class PainelProgresso;
class Recordset;
class SaidaTexto;
class EstoquePDO;
class ErroTavix;

class Impressao {
public:
    enum class Resultado { Concluido, Cancelado, Erro };

    Impressao();
    ~Impressao();
    Impressao(const Impressao&) = delete;
    Impressao& operator=(const Impressao&) = delete;

    // ---- membros públicos que os comandos da janela principal ajustam ----
    bool ParaArquivo = false;
    bool ComCabecalho = false;
    bool bMostrarICMS = false;
    bool bSaldoFinal = false;
    // O que vem da janela principal: a data como digitada (dd/mm/yyyy), o valor do combo de unidades
    // (nulo = sem valor) e o arquivo escolhido no diálogo de salvar.
    std::string DataApuracao;
    std::optional<long> UnidadeSelecionada;
    std::string NomeArquivo;
    // Testes: escreve o livro ou o CSV neste fluxo em vez do arquivo.
    std::ostream* FluxoSaida = nullptr;
    // Impressora do livro; nula = a impressora padrão da plataforma.
    Impressora* ImpressoraLivro = nullptr;
    // Janela que mostra legenda e progresso (nula = nenhuma).
    PainelProgresso* Painel = nullptr;

    // ---- estado da execução ----
    bool ImpressaoCancelada = false;
    long NumeroFolha = 0;
    long LinhasPorPagina = 0;
    std::string LinhaArquivo;

    // Ao ativar a janela: o saldo final quando bSaldoFinal, senão o livro.
    Resultado fExecutar();
    Resultado Rel_inventario();
    Resultado Sub_Rel_Inventario_Saldo_Final();
    // Cinco campos da última compra, cada um seguido de ";", ou vazio.
    std::string fBuscaDadosUltimaCompra(const std::string& vCodigo, const Valor& vDataCompra, const Valor& vCodigoForn);

    void pImprimirCabecalho();
    void pMostrarPagina(const std::string& vTexto);

    // "###,###,##0.0000" com fração, "###,###,##0" inteiro.
    static std::string Formata_quantidade(double vQuantidade);
    // Corta o texto à largura dada (proporção de caracteres) e imprime em vPosicao.
    static void pImprimeNaEsquerda(Impressora& vImpressora, std::string vTexto, double vPosicao, bool vNovaLinha,
                                   double vLargura);
    // Tira o último caractere até caber na largura; o texto do chamador também muda.
    static std::string Tamanho(Impressora& vImpressora, std::string& vTexto, double vLargura);
    // Imprime terminando em vX (alinhado à direita).
    static void pImprimirDireita(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha);
    // Imprime em vX.
    static void pImprimirEm(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha);
    // Valor de uma linha: quantidade × custo, arredondado a vCasas decimais (metade longe do zero), exato.
    static Moeda fValorLinha(Moeda vQuantidade, Moeda vCusto, int vCasas = 2);

    // Consultas montadas (expostas para conferência do texto SQL).
    std::string fSQLProdutosLivro(const std::string& vDataFim, long vUnidade) const;
    std::string fSQLSaldoFinal(const std::string& vDataFim) const;

private:
    void pImprimirLinhaProduto(const Valor& vCodigo, const Valor& vNCM, const Valor& vDescricao,
                               const Valor& vUnidade, const std::string& vQT, const std::string& vICMS,
                               const std::string& vCU, const std::string& vVT);
    void pImprimirTotais(const std::string& vQ, const std::string& vV);
    void pMensagemErro(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL);
    void pFecharSaidas(bool vAbandonarImpressao);
    // Falha no meio da execução: fecha o que estava aberto e mostra o erro com o local.
    Resultado fFalhar(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL,
                      std::unique_ptr<Recordset>& vConsulta);

    Impressora* impressora_ = nullptr;
    SaidaTexto* saida_ = nullptr;
    PainelProgresso* painel_ = nullptr;
    std::unique_ptr<PainelProgresso> semPainel_;
};

} // namespace tavix
