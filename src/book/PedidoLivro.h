// O pedido de uma execução (livro, totais por grupo, saldo final, arquivo da EFD): montado uma vez, pela
// janela a partir dos controles ou pelo lote a partir dos argumentos, e passado adiante. Nada abaixo dele
// lê a data, a unidade, as opções ou a empresa de um estado global.
#pragma once
#include <optional>
#include <string>

#include "book/OpcoesLivro.h"
#include "comum/Globais.h"

namespace tavix {

class Camada_BaseDados;
class configBASE;

// O que se executa: decide a unidade da empresa e se a escolha do combo vai para a configuração.
enum class Execucao { Livro, Grupos, SaldoFinal, EFD };

struct PedidoLivro {
    double Dia = 0;               // data da apuração (número de dia)
    std::string Data;             // a mesma, "dd/mm/aaaa", como sai nos cabeçalhos
    bool UsaUN = false;           // instalação com unidades de negócio
    std::optional<long> Unidade;  // a do combo (-1 = "Todas"); nula sem unidades ou sem escolha
    long UnidadeConfig = 0;       // a unidade da configuração, já com a escolhida
    long UnidadeBase = 0;         // a unidade da base (a da instalação sem unidades)
    bool MostrarICMS = false;
    bool ComCabecalho = true;  // livro em texto: cabeçalho em cada página
    OpcoesLivro Opcoes;
    double DiaTermos = 0;                     // data impressa nos termos
    double Hoje = 0;                          // o dia de hoje da execução (número de dia), lido uma vez
    std::optional<TipoDadosEmpresa> Empresa;  // carregada quando a saída a imprime
    std::string NomeUnidade;                  // a unidade da apuração como a página a nomeia (vazio sem unidades)

    // "dd/mm/aaaa 23:59:59": o fim do dia da apuração.
    std::string fFimDoDia() const;
    // Unidade da busca de movimentos de uma unidade da apuração (sem unidade: a da base).
    long fUnidadeMovimentos(std::optional<long> vUnidade) const { return vUnidade ? *vUnidade : UnidadeBase; }
    // A unidade do livro e do seu PDO.
    long fUnidadeLivro() const { return UsaUN ? UnidadeConfig : UnidadeBase; }
};

// O que quem pede informa.
struct EntradaPedido {
    std::string Data;             // como digitada
    std::optional<long> Unidade;  // valor do combo
    bool MostrarICMS = false;
    bool ComCabecalho = true;
    OpcoesLivro Opcoes;
};

// Monta o pedido. A escolha do combo vai para a configuração (MinhaUN) aqui, e só aqui, nas execuções que a
// gravam (livro, saldo final, EFD). Data inválida: erro 13. vHoje: o dia de hoje da execução (a data dos termos
// sem a opção; na data de hoje ou depois a posição é o estoque atual).
PedidoLivro fMontarPedido(const EntradaPedido& vEntrada, Execucao vExecucao, configBASE& vConfig,
                          const Camada_BaseDados& vBase, double vHoje);

// A unidade cujos dados da empresa a execução imprime.
long fUnidadeEmpresa(const PedidoLivro& vPedido, Execucao vExecucao);

// O nome da unidade da apuração: a descrição cadastrada, "Todas as unidades" para -1, vazio sem unidades.
std::string fNomeUnidadeApuracao(const PedidoLivro& vPedido);

// Carrega a empresa no pedido; sem registro (ou com erro do banco) mostra a mensagem e devolve falso.
bool fCarregarEmpresa(PedidoLivro& vPedido, Execucao vExecucao);

}  // namespace tavix
