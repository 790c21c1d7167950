// Números do livro, dos totais por grupo e do CSV conferidos com contas feitas à mão: nada cortado, nada
// encostado, quantidade sem arredondar no valor do grupo, PDO sem unidade contado uma vez em "Todas".
#include <gtest/gtest.h>

#include <sstream>

#include "apoio/EmFluxo.h"
#include "book/Impressao.h"
#include "book/LayoutLivroTexto.h"
#include "book/SaidasApoio.h"
#include "book/TotalizacaoGrupos.h"
#include "comum/Texto.h"

namespace tavix {
namespace {

using teste::Empresa;
using teste::PDO;
using teste::Produto;

std::string S(long n) { return std::string(static_cast<size_t>(n), ' '); }

// Linhas montadas direto pelo layout: cada caso com a linha esperada escrita campo a campo.
TEST(NumerosDoLivro, CamposCheiosNuncaEncostamNemPerdemAlgarismos) {
    const OpcoesLivroTexto sem{false, false}, com{false, true};
    struct Caso {
        const char* Nome;
        std::string Linha, Esperada;
    };
    const Caso casos[] = {
        // Unidade de 5 ao lado de uma quantidade de 10: um branco entre as duas, a linha cresce um.
        {"unidade cheia e quantidade cheia",
         LayoutLivroTexto::fLinhaProduto(Valor("P"), Valor("1"), Valor("FIO"), Valor("METRO"), "1.234,5680", "0",
                                         "0,33", "407,41", sem),
         " 1" + S(8) + "FIO" + S(48) + "METRO" + " 1.234,5680" + S(8) + "0,33" + S(6) + "407,41"},
        // Alíquota 12,25 (nunca "12,2"), unitário e total de 12 caracteres: cada um depois de um branco.
        {"alíquota com casas e valores de 12",
         LayoutLivroTexto::fLinhaProduto(Valor("P"), Valor("2"), Valor("GERADOR"), Valor("UN"), "3", "12,2500",
                                         "1.000.000,00", "3.000.000,00", com),
         " 2" + S(8) + "GERADOR" + S(40) + "UN" + S(3) + S(9) + "3" + " 12,2500" + " 1.000.000,00" + " 3.000.000,00"},
        // Os mesmos valores sem a coluna do ICMS: o unitário de 12 depois de uma quantidade alinhada.
        {"valor de 3.000.000,00 sem ICMS",
         LayoutLivroTexto::fLinhaProduto(Valor("P"), Valor("2"), Valor("GERADOR"), Valor("UN"), "3", "0",
                                         "1.000.000,00", "3.000.000,00", sem),
         " 2" + S(8) + "GERADOR" + S(44) + "UN" + S(3) + S(9) + "3" + " 1.000.000,00" + " 3.000.000,00"},
        // Campos com brancos sobrando: a linha de sempre, 101 caracteres.
        {"campos que cabem",
         LayoutLivroTexto::fLinhaProduto(Valor("P"), Valor("3"), Valor("CANETA"), Valor("UN"), "120", "18", "1,50",
                                         "180,00", com),
         " 3" + S(8) + "CANETA" + S(41) + "UN" + S(3) + S(7) + "120" + S(2) + "18" + S(8) + "1,50" + S(6) + "180,00"},
        // Total acima de 100 milhões com casas: inteiro, tirando um dos brancos antes dele.
        {"total de 110.000.000,750", LayoutLivroTexto::fLinhaTotais("110.000.000,750", "1.234.567.890,12", sem),
         "Valoracao total de estoque:" + S(35) + "110.000.000,750" + S(8) + "1.234.567.890,12"},
        {"total com ICMS e código", LayoutLivroTexto::fLinhaTotais("999.999.999.999,999", "2,00", {true, true}),
         "Valoracao total de estoque:" + S(47) + "999.999.999.999,999" + S(24) + "2,00"},
        {"total que cabe", LayoutLivroTexto::fLinhaTotais("12,500", "30,00", sem),
         "Valoracao total de estoque:" + S(36) + S(8) + "12,500" + S(19) + "30,00"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.Linha, c.Esperada) << c.Nome;
    EXPECT_EQ(Len(casos[3].Linha), 100);
    EXPECT_EQ(Len(casos[6].Linha), 101);
}

class NumerosDoLivroBase : public teste::BaseSaidas {
protected:
    std::string fLivroTexto() {
        std::ostringstream fluxo;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido("31/12/2024", std::nullopt, true, false);
        imp.ParaArquivo = true;
        imp.NomeArquivo = "livro.txt";
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
        return fluxo.str();
    }
    std::vector<std::string> fGrupos(std::optional<long> vUnidade) {
        TotalizacaoGrupos t;
        t.Pedido = teste::fPedido("31/12/2024", vUnidade, false, true, Execucao::Grupos);
        EXPECT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
        return TotalizacaoGrupos::fLinhasLista(t.Totais);
    }
    std::string fCSV(std::optional<long> vUnidade) {
        std::ostringstream fluxo;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido("31/12/2024", vUnidade);
        imp.bSaldoFinal = true;
        imp.ParaArquivo = true;
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
        return fluxo.str();
    }
};

// O livro em texto de ponta a ponta, com as contas de cada linha e dos totais feitas à mão.
TEST_F(NumerosDoLivroBase, LivroEmTextoComCamposCheiosETotalGrande) {
    auto& b = base_;
    b.Sql(Produto("'P1'", "'1'", "'FIO'", "'METRO'", "0.33", "1234.568", "18"));
    b.Sql(Produto("'P2'", "'2'", "'GERADOR'", "'UN'", "1000000", "3", "12.25"));
    b.Sql(Produto("'P3'", "'3'", "'GRAO'", "'KG'", "1", "110000000.75", "0"));
    pAbrir();
    const std::string t = fLivroTexto();
    std::vector<std::string> linhas;
    for (size_t i = 0, f; (f = t.find("\r\n", i)) != std::string::npos; i = f + 2) linhas.push_back(t.substr(i, f - i));
    ASSERT_EQ(linhas.size(), 6u) << t;
    // 1.234,568 × 0,33 = 407,40744 -> 407,41.
    EXPECT_EQ(linhas[1],
              " 1" + S(8) + "FIO" + S(44) + "METRO" + " 1.234,5680" + S(2) + "18" + S(8) + "0,33" + S(6) + "407,41");
    // 3 × 1.000.000,00 = 3.000.000,00; alíquota 12,25 inteira.
    EXPECT_EQ(linhas[2], " 2" + S(8) + "GERADOR" + S(40) + "UN" + S(3) + S(9) + "3" + " 12,2500" + " 1.000.000,00" +
                             " 3.000.000,00");
    // 110.000.000,75 × 1,00: a quantidade toma dois brancos da unidade (fica um), o total vem depois de um branco.
    EXPECT_EQ(linhas[3], " 3" + S(8) + "GRAO" + S(43) + "KG " + "110.000.000,7500" + S(3) + "0" + S(8) + "1,00" + " " +
                             "110.000.000,75");
    EXPECT_EQ(linhas[4], "");
    // Q = 1.234,568 + 3 + 110.000.000,75 = 110.001.238,318; V = 407,41 + 3.000.000,00 + 110.000.000,75.
    EXPECT_EQ(linhas[5], "Valoracao total de estoque:" + S(31) + "110.001.238,318" + S(14) + "113.000.408,16");
}

// Valor do grupo: quantidade com cinco casas × custo, arredondado a centavos só no fim.
TEST_F(NumerosDoLivroBase, GrupoUsaAQuantidadeSemArredondar) {
    auto& b = base_;
    b.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'C', 'G', 1), (2, 'D', 'H', 1);");
    struct Caso {
        const char *Codigo, *Custo, *Quantidade, *Categoria;
    };
    // Grupo G: 2,12345 × 1.000,00 = 2.123,45 (com a quantidade em 4 casas seria 2.123,50);
    //          1,00049 × 10,00 = 10,0049 -> 10,00 (com 1,0005 seria 10,01). Soma 2.133,45; quantidade 3,12394.
    // Grupo H: 0,33335 × 3,0001 = 1,000083335 -> 1,00.
    const Caso casos[] = {{"A", "1000", "2.12345", "1"}, {"B", "10", "1.00049", "1"}, {"C", "3.0001", "0.33335", "2"}};
    for (const auto& c : casos)
        b.Sql(
            Produto(std::string("'") + c.Codigo + "'", "'1'", "'X'", "'UN'", c.Custo, c.Quantidade, "0", c.Categoria));
    pAbrir();
    const auto l = fGrupos(std::nullopt);
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[2], "G" + S(30) + S(9) + "3,124" + S(7) + "R$ 2.133,45");
    EXPECT_EQ(l[3], "H" + S(30) + S(9) + "0,333" + S(11) + "R$ 1,00");
    EXPECT_EQ(l[5], "TOTAL" + S(26) + S(9) + "3,457" + S(7) + "R$ 2.134,45");
}

// PDO em aberto sem unidade: o livro (e os totais) de cada unidade o incluem; "Todas" o conta uma vez.
TEST_F(NumerosDoLivroBase, TodasContaOPDOSemUnidadeUmaVez) {
    auto& b = base_;
    b.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'C', 'G', 1);");
    b.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (1, 'UM'), (2, 'DOIS');");
    b.Sql(Produto("'A1'", "'1'", "'X'", "'UN'", "2", "0", "0", "1"));
    b.Sql(Produto("'B1'", "'1'", "'Y'", "'UN'", "3", "0", "0", "1"));
    b.Sql(
        "INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('A1', 1, 0), ('A1', 2, 0), "
        "('B1', 2, 4);");
    // A1: 5 sem unidade e 1 da unidade 2. B1: 2 sem unidade, só na unidade 2.
    b.Sql(PDO(1, "20/12/2024 10:00:00", "NULL", "A1", "5"));
    b.Sql(PDO(2, "20/12/2024 10:00:00", "2", "A1", "1"));
    b.Sql(PDO(3, "20/12/2024 10:00:00", "NULL", "B1", "2"));
    // Um PDO de depois da data não conta.
    b.Sql(PDO(4, "05/01/2025 10:00:00", "NULL", "A1", "100"));
    pAbrir(true);
    struct Caso {
        std::optional<long> Unidade;
        std::string Grupo, CSVA1, CSVB1;
    };
    const Caso casos[] = {
        // Unidade 1: A1 = 0 + 5. B1 não está na unidade.
        {1, "G" + S(30) + S(13) + "5" + S(10) + "R$ 10,00", "A1;X;1;G;C;5;;;;;;", ""},
        // Unidade 2: A1 = 0 + 1 + 5 = 6 (R$ 12,00); B1 = 4 + 2 = 6 (R$ 18,00).
        {2, "G" + S(30) + S(12) + "12" + S(10) + "R$ 30,00", "A1;X;1;G;C;6;;;;;;", "B1;Y;1;G;C;6;;;;;;"},
        // Todas: A1 = 5 (unidade 1, com o sem unidade) + 1 (unidade 2) = 6, não 11; B1 = 4 + 2 = 6, não 8.
        {-1, "G" + S(30) + S(12) + "12" + S(10) + "R$ 30,00", "A1;X;1;G;C;6;;;;;;", "B1;Y;1;G;C;6;;;;;;"},
    };
    for (const auto& c : casos) {
        const auto l = fGrupos(c.Unidade);
        ASSERT_EQ(l.size(), 5u) << *c.Unidade;
        EXPECT_EQ(l[2], c.Grupo) << *c.Unidade;
        const std::string csv = fCSV(c.Unidade);
        EXPECT_NE(csv.find("\r\n" + c.CSVA1 + "\r\n"), std::string::npos) << *c.Unidade << "\n" << csv;
        if (c.CSVB1.empty())
            EXPECT_EQ(csv.find("\r\nB1;"), std::string::npos) << *c.Unidade << "\n" << csv;
        else
            EXPECT_NE(csv.find("\r\n" + c.CSVB1 + "\r\n"), std::string::npos) << *c.Unidade << "\n" << csv;
    }
}

// Unidade sem registro próprio na TABELA_EMPRESA: avisada, com quem emprestou os dados; o livro sai igual.
TEST_F(NumerosDoLivroBase, UnidadeSemRegistroProprioEAvisada) {
    auto& b = base_;
    b.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (1, 'MATRIZ'), (2, 'FILIAL');");
    b.Sql(Empresa("NULL", "MATRIZ LTDA"));
    b.Sql(Empresa("1", "MATRIZ UNIDADE UM"));
    b.Sql(Produto("'A1'", "'1'", "'X'", "'UN'", "2", "0", "0"));
    b.Sql("INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('A1', 1, 1), ('A1', 2, 1);");
    pAbrir(true);
    std::string livro[3];
    for (long u : {1L, 2L}) {
        fake_.Mensagens.clear();
        std::ostringstream fluxo;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido("31/12/2024", u);
        imp.ParaArquivo = true;
        imp.NomeArquivo = "livro.txt";
        imp.Fluxo = &fluxo;
        ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
        livro[u] = fluxo.str();
        const std::string aviso =
            "A unidade de negócio 2 não tem registro próprio na TABELA_EMPRESA: foram usados os dados do registro "
            "sem unidade de negócio (MATRIZ LTDA, CNPJ 12.345.678/0001-90, IE 096/1234567).";
        bool avisou = false;
        for (const auto& m : fake_.Mensagens)
            if (m.Texto == aviso) {
                avisou = true;
                EXPECT_EQ(m.Icone_, Icone::Exclamacao);
            }
        EXPECT_EQ(avisou, u == 2) << fMensagens();
    }
    EXPECT_EQ(livro[1].rfind("EMPRESA  : MATRIZ UNIDADE UM ", 0), 0u);
    // O conteúdo impresso é o de sempre: o registro sem unidade.
    EXPECT_EQ(livro[2].rfind("EMPRESA  : MATRIZ LTDA ", 0), 0u);
}

}  // namespace
}  // namespace tavix
