// O executor da janela de relatório: o livro (impressora ou arquivo texto) e o arquivo de saldo final.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "comum/Moeda.h"
#include "comum/Valor.h"

namespace tavix {

class Impressora;
class PainelProgresso;
class Recordset;
class SaidaTexto;
class EstoquePDO;
class ErroTavix;

// Uma linha de produto do livro, já calculada e formatada (a mesma para o texto e para a impressora).
struct LinhaLivro {
    Valor Codigo, NCM, Descricao, Unidade;
    std::string QT, ICMS, CU, VT;
    // Os mesmos números sem formato: quantidade, custo em centavos e valor da linha (CU e VT lidos de volta).
    double Quantidade = 0;
    Moeda Custo, Total;
};

// O livro calculado: as linhas na ordem do livro e os totais (V = soma dos valores impressos).
struct CalculoLivro {
    std::vector<LinhaLivro> Linhas;
    double Q = 0;
    Moeda V;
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
    // Outro trabalho sobre o cálculo do livro (o arquivo da EFD): roda no lugar do livro e do saldo final.
    std::function<Resultado(Impressao&)> Tarefa;

    // ---- estado da execução ----
    bool ImpressaoCancelada = false;
    long NumeroFolha = 0;
    long LinhasPorPagina = 0;
    std::string LinhaArquivo;

    // Ao ativar a janela: o saldo final quando bSaldoFinal, senão o livro.
    Resultado fExecutar();
    Resultado Rel_inventario();
    // As linhas e os totais do livro para DataApuracao e UnidadeSelecionada, sem saída nenhuma. O livro e o
    // arquivo da EFD usam este mesmo cálculo. Erros mostrados como os do livro, com o local vOrigem.
    Resultado fCalcularLivro(CalculoLivro& vCalculo, const std::string& vOrigem = "Impressao.Rel_inventario");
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

    // Colunas da página para estas linhas e totais: nenhum texto a menos de FolgaColunas de outro.
    static constexpr double FolgaColunas = 120;
    static ColunasLivro fColunasLivro(Impressora& vImpressora, bool vICMS, const std::vector<LinhaLivro>& vLinhas,
                                      const std::string& vQ, const std::string& vV);
    // "Impressão cancelada pelo usuário!", dizendo quando nenhum arquivo foi gravado.
    std::string fMensagemCancelamento() const;
    // Erros mostrados que não pararam a execução (a última compra do saldo final).
    long ErrosInformados = 0;

    // Consultas montadas (expostas para conferência do texto SQL).
    std::string fSQLProdutosLivro(const std::string& vDataFim, long vUnidade) const;
    std::string fSQLSaldoFinal(const std::string& vDataFim) const;

private:
    // O cálculo em si; falhas sobem com a consulta e o texto SQL em vSQL e vConsulta.
    bool fCalcularLinhas(CalculoLivro& vCalculo, std::string& vSQL, std::unique_ptr<Recordset>& vConsulta);
    void pImprimirLinhaProduto(const LinhaLivro& vLinha);
    void pImprimirTotais(const std::string& vQ, const std::string& vV);
    void pMensagemErro(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL);
    // Cancelamento: o arquivo (texto ou PDF) não fica; numa impressora de verdade o que saiu é enviado.
    void pFecharSaidas(bool vAbandonar);
    // Página nova com o cabeçalho, quando a linha i + 1 completou a página.
    void pQuebrarPagina(long& i);
    // Falha no meio da execução: fecha o que estava aberto e mostra o erro com o local.
    Resultado fFalhar(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL,
                      std::unique_ptr<Recordset>& vConsulta);

    ColunasLivro colunas_;
    bool cancelouArquivo_ = false;
    Impressora* impressora_ = nullptr;
    SaidaTexto* saida_ = nullptr;
    PainelProgresso* painel_ = nullptr;
    std::unique_ptr<PainelProgresso> semPainel_;
};

} // namespace tavix
