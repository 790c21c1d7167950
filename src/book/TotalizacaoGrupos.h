// Totalização do estoque na data por grupo de produtos: os totais calculados (números), a lista de largura fixa e
// a página impressa feitas a partir deles.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "book/PedidoLivro.h"
#include "comum/Moeda.h"

namespace tavix {

class Impressora;
class PosicoesNaData;

// O total de um grupo: a quantidade e o valor na data (valor = soma de quantidade × custo em centavos).
struct TotalGrupo {
    std::string Grupo;  // vazio no grupo nulo
    bool Nulo = false;
    double Quantidade = 0;
    Moeda Valor_;
};

// Os totais calculados, na ordem da lista de grupos; o total geral é a soma deles.
struct TotaisGrupos {
    std::vector<TotalGrupo> Grupos;
    double Quantidade = 0;
    Moeda Valor_;

    void pSomar(TotalGrupo vGrupo);
};

class TotalizacaoGrupos {
public:
    enum class Resultado { Concluido, Erro };
    virtual ~TotalizacaoGrupos() = default;

    // ---- linhas da lista (63 caracteres) ----
    static std::string fLinhaCabecalho();
    static std::string fLinhaSeparador();
    static std::string fLinhaGrupo(const std::string& vGrupo, double vQuantidade, Moeda vValor);
    static std::string fLinhaTotal(double vQuantidade, Moeda vValor);
    // A lista inteira: cabeçalho e separador antes do primeiro grupo, um por grupo, separador e total.
    static std::vector<std::string> fLinhasLista(const TotaisGrupos& vTotais);
    // Os números como a lista e a página os mostram.
    static std::string fTextoQuantidade(double vQuantidade);
    static std::string fTextoValor(Moeda vValor);

    // Data e unidade (nula = sem unidades; -1 = "Todas") da apuração.
    PedidoLivro Pedido;
    // Os totais calculados por fTotalizar (vazios depois de um erro).
    TotaisGrupos Totais;
    // Última consulta de produtos (para a mensagem de erro).
    std::string UltimaConsulta;

    // Calcula os totais; erro = mensagem e Resultado::Erro.
    Resultado fTotalizar();
    // Consulta dos produtos de um grupo (vNulo = o grupo sem nome) numa unidade.
    std::string fSQLProdutosGrupo(const std::string& vGrupo, bool vNulo, long vUnidade) const;

    // Uma página com o cabeçalho da empresa do pedido (carregada aqui quando falta: a da unidade escolhida,
    // senão a sem unidade), uma linha por grupo, uma em branco e o total; termina o trabalho. Sem os dados da empresa
    // avisa e não imprime. Erros de impressão: 482 pergunta se tenta de novo (até três vezes); os demais
    // avisam e param.
    static Resultado pImprimir(Impressora& vImpressora, const TotaisGrupos& vTotais, PedidoLivro vPedido);

protected:
    // As posições na data: a busca de uma vez. Quem compara ou mede troca pela de um em um.
    virtual PosicoesNaData fNovasPosicoes(const std::string& vDataApuracao, double vHoje) const;
};

}  // namespace tavix
