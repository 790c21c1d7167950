// Posição de estoque numa data: quantidade e custo de cada produto no fim do dia, PDO em aberto, reparo único.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "comum/Moeda.h"

namespace tavix {

class Camada_BaseDados;

// Tabela em memória das quantidades de PDO em aberto, por código de produto.
// A chave ignora maiúsculas/minúsculas, como o filtro por código e o agrupamento do Jet.
class EstoquePDO {
public:
    void pSomar(const std::string& vCodigo, double vQuantidade) { mapa_[fChave(vCodigo)] += vQuantidade; }
    double fEstoque(const std::string& vCodigo) const {
        auto it = mapa_.find(fChave(vCodigo));
        return it == mapa_.end() ? 0.0 : it->second;
    }
    // Quantidade do produto, que sai da tabela: a próxima consulta dele dá 0.
    double fRetirar(const std::string& vCodigo) {
        auto it = mapa_.find(fChave(vCodigo));
        if (it == mapa_.end()) return 0.0;
        const double q = it->second;
        mapa_.erase(it);
        return q;
    }
    size_t fQuantidade() const { return mapa_.size(); }
    const std::unordered_map<std::string, double>& fMapa() const { return mapa_; }

private:
    static std::string fChave(const std::string& vCodigo);
    std::unordered_map<std::string, double> mapa_;
};

// PDO em aberto de "Todas" as unidades: o de cada unidade só com as notas dela; as notas sem unidade, que o
// livro de cada unidade inclui, ficam à parte para entrar uma vez por produto (fRetirar na primeira unidade em
// que o produto é somado), e não uma vez por unidade.
struct EstoquePDOTodas {
    std::unordered_map<long, EstoquePDO> PorUnidade;
    EstoquePDO SemUnidade;
    const EstoquePDO& fDaUnidade(long vUnidade) const;
};

// Quantidade e custo de um produto na data.
struct PosicaoProduto {
    double Quantidade = 0;
    Moeda Custo;
    bool fConta() const { return Quantidade > 0.01; }
};

// vData: "dd/mm/yyyy hh:mm:ss". vUnidade -1 = todas. Quantidade e custo entram com os valores atuais. vHoje: o dia
// de hoje do pedido (número de dia); na data de hoje ou depois os valores atuais já são a resposta.
// Uma falha é mostrada aqui (base ocupada: pergunta se tenta de novo) e sobe como ErroJaInformado:
// quem chama não segue com o estoque de hoje no lugar da posição na data.
void pBuscaUltimaMovimentacao(const std::string& vCodigo, long vUnidade, const std::string& vData, double& vQuantidade,
                              Moeda& vCusto, double vHoje);
// vUnidade vazia = todas.
EstoquePDO fEstoquePDO(const std::string& vData, const std::string& vUnidade);
// O PDO em aberto de todas as unidades numa consulta, separado por unidade (veja EstoquePDOTodas).
EstoquePDOTodas fEstoquePDOTodas(const std::string& vData);
void pArrumarSaldoQuantidadeErrados();
// O mesmo reparo; falso quando ele falhou (a falha já foi mostrada e a marca não foi gravada).
bool fArrumarSaldoQuantidadeErrados();
std::string fApenasDigitos(const std::string& vTexto);
std::string fFormatarNumero(double vValor);
// Valor de um produto nos totais: quantidade (sem arredondar) × custo, arredondado a centavos com a metade
// longe do zero, como o número formatado "##,##0.00" e lido de volta. Estouro = erro 6.
Moeda fValorQuantidadeCusto(double vQuantidade, Moeda vCusto);

// A regra de posição de um produto que o livro e os totais por grupo aplicam.
// vDataApuracao: "dd/mm/yyyy"; vUnidadeMov: unidade da busca de movimentos (combo, ou MinhaUN sem unidades);
// vQuantidadeAtual/vCustoAtual: estoque atual (UN_ESTOQUE da unidade ou QT_ESTOQUE) e CUSTO_MEDIO atual; vHoje: o
// dia de hoje do pedido.
PosicaoProduto fPosicaoProduto(const std::string& vCodigo, const std::string& vDataApuracao, long vUnidadeMov,
                               double vQuantidadeAtual, Moeda vCustoAtual, const EstoquePDO& vPDO, double vHoje);

// Fim do dia de apuração: "DD/MM/YYYY 23:59:59" (erro 13 quando a data não é válida).
std::string fFimDoDia(const std::string& vDataApuracao);
// As unidades cujas posições uma apuração soma: sem unidades, uma só (nula); "Todas" (-1), cada unidade
// cadastrada; senão, a escolhida.
std::vector<std::optional<long>> fUnidadesDaApuracao(bool vUsaUN, long vUnidade);
// A origem do combo de unidades da janela principal (tabela e ordem).
inline constexpr const char* OrigemComboUnidades = "Tabela_Unidade_negocio order by Descricao";
// Verdadeiro quando a unidade de negócio está cadastrada.
bool fUnidadeCadastrada(long vCodigo);

// Textos dos comandos, no dialeto do tipo da base dada.
// vDepois: primeiro movimento depois da data; senão, o último até ela.
std::string fSQLUltimaMovimentacao(const Camada_BaseDados& vBase, const std::string& vCodigo, long vUnidade,
                                   const std::string& vData, bool vDepois);
// vPrincipal escreve a data; vBase (onde a consulta roda) o falso. Unidade só como número inteiro (erro 13).
std::string fSQLEstoquePDO(const Camada_BaseDados& vPrincipal, const Camada_BaseDados& vBase, const std::string& vData,
                           const std::string& vUnidade);
// A mesma consulta do PDO sem condição de unidade, somada por produto e unidade.
std::string fSQLEstoquePDOPorUnidade(const Camada_BaseDados& vPrincipal, const Camada_BaseDados& vBase,
                                     const std::string& vData);
std::string fSQLVerificaSaldoInventario(const Camada_BaseDados& vBase);
std::string fSQLArrumaSaldoInventario(const Camada_BaseDados& vBase);

// Barra de progresso da janela de impressão, vista pelo código do livro.
class BarraProgresso {
public:
    virtual ~BarraProgresso() = default;
    virtual long fMaximo() const = 0;
    virtual void pValor(long vValor) = 0;
};
// Avança ContadorProgresso e a barra enquanto o contador está abaixo do máximo.
void pAvancarProgresso(BarraProgresso& vBarra);

// Painel "Status da Operação" da janela principal. A janela instala as funções; sem elas nada aparece.
struct PainelStatus {
    std::function<void(const std::string& vTexto)> pMostrarStatus;
    std::function<void()> pEsconderStatus;
};
void pDefinirPainelStatus(PainelStatus vPainel);

}  // namespace tavix
