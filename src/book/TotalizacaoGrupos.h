// Totalização do estoque na data por grupo de produtos: linhas de largura fixa e a página impressa.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "book/PedidoLivro.h"
#include "comum/Moeda.h"

namespace tavix {

class Impressora;

class TotalizacaoGrupos {
public:
    enum class Resultado { Concluido, Erro };

    // ---- linhas da lista (63 caracteres) ----
    static std::string fLinhaCabecalho();
    static std::string fLinhaSeparador();
    static std::string fLinhaGrupo(const std::string& vGrupo, double vQuantidade, Moeda vValor);
    static std::string fLinhaTotal(double vQuantidade, Moeda vValor);
    // Os três campos de uma linha de grupo ou do total, como a página os imprime.
    struct CamposLinha {
        std::string Grupo, Quantidade, Valor;
    };
    static CamposLinha fCampos(const std::string& vLinha);

    // Data e unidade (nula = sem unidades; -1 = "Todas") da apuração.
    PedidoLivro Pedido;
    // Linhas da lista, preenchidas por fTotalizar (ficam as escritas até um erro).
    std::vector<std::string> Linhas;
    // Última consulta de produtos (para a mensagem de erro).
    std::string UltimaConsulta;

    // Calcula os totais e preenche Linhas; erro = mensagem e Resultado::Erro.
    Resultado fTotalizar();
    // Consulta dos produtos de um grupo (vNulo = o grupo sem nome) numa unidade.
    std::string fSQLProdutosGrupo(const std::string& vGrupo, bool vNulo, long vUnidade) const;

    // Uma página com o cabeçalho da empresa do pedido (carregada aqui quando falta: a da unidade escolhida,
    // senão a sem unidade) e as linhas a partir da terceira; termina o trabalho. Sem os dados da empresa
    // avisa e não imprime. Erros de impressão: 482 pergunta se tenta de novo (até três vezes); os demais
    // avisam e param.
    static Resultado pImprimir(Impressora& vImpressora, const std::vector<std::string>& vLinhas, PedidoLivro vPedido);
};

}  // namespace tavix
