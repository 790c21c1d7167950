// O pedido de uma execução: data, unidade, opções e a escolha do combo gravada na configuração.
#include <gtest/gtest.h>

#include "SaidasApoio.h"
#include "book/PedidoLivro.h"
#include "comum/Erro.h"

namespace tavix {
namespace {

using teste::BaseSaidas;

class Pedido : public BaseSaidas {};

TEST_F(Pedido, UnidadeDoComboVaiParaAConfiguracaoSoOndeOLivroAGrava) {
    struct Caso {
        bool UsaUN;
        std::optional<long> Combo;
        Execucao Exec;
        std::optional<long> Unidade;  // a do pedido
        long MinhaUN;                 // a da configuração depois
        long Movimentos;              // unidade da busca de movimentos
    } casos[] = {
        {true, 3, Execucao::Livro, 3, 3, 3},
        {true, 3, Execucao::SaldoFinal, 3, 3, 3},
        {true, 3, Execucao::EFD, 3, 3, 3},
        {true, 3, Execucao::Grupos, 3, 5, 3},  // os totais não mexem na configuração
        {true, -1, Execucao::Livro, -1, -1, -1},
        {true, std::nullopt, Execucao::Livro, std::nullopt, 5, 7},  // sem escolha: fica a da configuração
        {false, 3, Execucao::Livro, std::nullopt, 5, 7},            // sem unidades o combo não vale
    };
    pAbrir();
    BaseDados().MinhaUN = 7;
    for (const auto& c : casos) {
        ConfigBase().UsaUN = c.UsaUN;
        ConfigBase().MinhaUN = 5;
        EntradaPedido e;
        e.Data = "31/12/2024";
        e.Unidade = c.Combo;
        const PedidoLivro p = fMontarPedido(e, c.Exec, ConfigBase(), BaseDados(), 45823);
        EXPECT_EQ(p.Unidade, c.Unidade);
        EXPECT_EQ(ConfigBase().MinhaUN, c.MinhaUN);
        EXPECT_EQ(p.UnidadeConfig, c.MinhaUN);
        EXPECT_EQ(p.fUnidadeMovimentos(p.Unidade), c.Movimentos);
        EXPECT_EQ(p.fUnidadeLivro(), c.UsaUN ? c.MinhaUN : 7);
    }
}

TEST_F(Pedido, DataNormalizadaEDataDosTermos) {
    pAbrir();
    EntradaPedido e;
    e.Data = "5/3/2024";
    PedidoLivro p = fMontarPedido(e, Execucao::Livro, ConfigBase(), BaseDados(), 45823);
    EXPECT_EQ(p.Data, "05/03/2024");
    EXPECT_EQ(p.fFimDoDia(), "05/03/2024 23:59:59");
    EXPECT_EQ(p.DiaTermos, 45823);  // hoje
    e.Opcoes.TermosNaDataApuracao = true;
    p = fMontarPedido(e, Execucao::Livro, ConfigBase(), BaseDados(), 45823);
    EXPECT_EQ(p.DiaTermos, p.Dia);
    EXPECT_LT(p.Dia, 45823);

    e.Data = "31/02/2024";
    try {
        fMontarPedido(e, Execucao::Livro, ConfigBase(), BaseDados(), 45823);
        ADD_FAILURE() << "data inválida aceita";
    } catch (const ErroTavix& erro) {
        EXPECT_EQ(erro.Numero(), erros::TipoIncompativel);
    }
}

TEST_F(Pedido, EmpresaDosTotaisEDoLivro) {
    pAbrir(true);
    BaseDados().MinhaUN = 1;
    PedidoLivro p;
    p.UsaUN = true;
    p.UnidadeBase = 1;
    p.UnidadeConfig = -1;
    p.Unidade = -1;
    EXPECT_EQ(fUnidadeEmpresa(p, Execucao::Grupos), 1);
    EXPECT_EQ(fUnidadeEmpresa(p, Execucao::Livro), -1);
    p.Unidade = 2;
    p.UnidadeConfig = 2;
    EXPECT_EQ(fUnidadeEmpresa(p, Execucao::Grupos), 2);
    EXPECT_EQ(fUnidadeEmpresa(p, Execucao::Livro), 2);
}

}  // namespace
}  // namespace tavix
