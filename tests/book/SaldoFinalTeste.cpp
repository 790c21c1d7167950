// Arquivo de saldo final: os dois layouts byte a byte, última compra, PDO e o arquivo que não é gravado.
#include <gtest/gtest.h>

#include <filesystem>

#include "apoio/EmFluxo.h"
#include "book/Impressao.h"
#include "book/LayoutSaldoFinal.h"
#include "book/SaidasApoio.h"
#include "comum/Texto.h"

namespace tavix {
namespace {

using teste::BaseTeste;
using teste::Mov;
using teste::PDO;
using teste::Produto;

class SaldoFinal : public teste::BaseSaidas {
protected:
    void pProdutos() {
        auto& b = base_;
        b.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'PAPELARIA', 'ESCRITÓRIO', 1);");
        b.Sql("INSERT INTO TABELA_FOR (CODIGO, NOME) VALUES (5, 'DISTRIBUIDORA SUL');");
        b.Sql(Produto("'P001'", "'8471.30.12'", "'CANETA AZUL'", "'UN'", "1.5", "120", "18", "1", "1", "NULL", "0",
                      BaseTeste::Dia("10/12/2024"), "'FC-01'"));
        b.Sql(Mov("P001", 1, "05/12/2024 10:00:00", 1, 1, 1, "20", "100", "1.4"));
        b.Sql("INSERT INTO Tabela_Nota1 (Link, Tipo, StatusPDO, Dia, FORNECEDOR) VALUES (10, 5, 0, " +
              BaseTeste::Dia("10/12/2024") + ", 5);");
        b.Sql(
            "INSERT INTO Tabela_Nota2 (Link, Codigo, Quantidade, situacao, NUMERO, VALOR, DIA, TIPO) VALUES (10, "
            "'P001', 100, 0, 4567, 150, " +
            BaseTeste::Dia("10/12/2024") + ", 5);");
        b.Sql(Produto("'P002'", "'6109.10.00'", "'CAMISETA BRANCA'", "'PC'", "25.3333", "3.5", "7"));
        b.Sql(Produto("'P003'", "NULL", "'ARROZ 5KG'", "NULL", "22.9", "12", "NULL", "1", "1", "NULL", "0",
                      BaseTeste::Dia("05/11/2024")));
        b.Sql(Produto("'P004'", "'2203.00.00'", "'CERVEJA'", "'CX'", "48.6", "0", "25"));
        b.Sql(PDO(1, "20/12/2024 10:00:00", "NULL", "P004", "2"));
        b.Sql(Produto("'P005'", "'1905.31.00'", "'BISCOITO'", "'PCT'", "2.35", "10", "12", "1", "1", "NULL", "0",
                      BaseTeste::Dia("10/01/2025"), "NULL"));
        b.Sql("INSERT INTO Tabela_Nota1 (Link, Tipo, StatusPDO, Dia, FORNECEDOR) VALUES (11, 6, 0, " +
              BaseTeste::Dia("20/12/2024") + ", NULL);");
        b.Sql(
            "INSERT INTO Tabela_Nota2 (Link, Codigo, Quantidade, situacao, NUMERO, VALOR, DIA, TIPO) VALUES (11, "
            "'P005', 0, 0, 77, NULL, " +
            BaseTeste::Dia("20/12/2024") + ", 6);");
        b.Sql(Produto("'P006'", "'0901.21.00'", "'CAFÉ 500G'", "'UN'", "0.3333", "5", "12"));
        b.Sql(PDO(2, "20/12/2024 10:00:00", "NULL", "P006", "1.5"));
    }

    std::string fExportar(Impressao::Resultado vEsperado = Impressao::Resultado::Concluido) {
        std::ostringstream fluxo;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido("31/12/2024");
        imp.bSaldoFinal = true;
        imp.ParaArquivo = true;
        imp.NomeArquivo = "estoque.csv";
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), vEsperado) << fMensagens();
        return fluxo.str();
    }
};

TEST_F(SaldoFinal, LayoutDetalhado) {
    pProdutos();
    pAbrir();
    const std::string t = fExportar();
    teste::pConferirEsperado("saldo_final_detalhado.csv", t);
    const std::string u = fDeCp1252(t);
    EXPECT_NE(u.find("P001;CANETA AZUL;8471.30.12;ESCRITÓRIO;PAPELARIA;100;1,50;150;FC-01;DISTRIBUIDORA SUL;4567;\r\n"),
              std::string::npos);
    EXPECT_NE(u.find("P002;CAMISETA BRANCA;6109.10.00;;;3,5000;;;;;;\r\n"), std::string::npos);
    EXPECT_NE(u.find("P003;ARROZ 5KG;;ESCRITÓRIO;PAPELARIA;12;0;0;;;;\r\n"), std::string::npos);
    EXPECT_NE(u.find("P005;BISCOITO;1905.31.00;ESCRITÓRIO;PAPELARIA;10;0;0;;NAO ENCONTRADO;77;\r\n"),
              std::string::npos);
    EXPECT_NE(u.find("P006;CAFÉ 500G;0901.21.00;;;6,5000;;;;;;\r\n"), std::string::npos);
    // Estoque 0 na data mais 2 em PDO aberto: como no livro, entra com 2.
    EXPECT_NE(u.find("P004;CERVEJA;2203.00.00;;;2;;;;;;\r\n"), std::string::npos);
    ASSERT_FALSE(fake_.Mensagens.empty());
    EXPECT_EQ(fake_.Mensagens.back().Texto, "Operação finalizada com sucesso.");
}

TEST_F(SaldoFinal, LayoutResumidoMantemOCabecalho) {
    pProdutos();
    pAbrir();
    teste::Opcoes().SaldoFinalResumido = true;
    const std::string t = fExportar();
    teste::pConferirEsperado("saldo_final_resumido.csv", t);
    const std::string u = fDeCp1252(t);
    EXPECT_EQ(u.rfind("CÓDIGO;DESCRIÇÃO;NCM;GRUPO;CATEGORIA;ESTOQUE;PREÇO COMPRA;TOTAL COMPRA;CÓD. FORNECEDOR;"
                      "FORNECEDOR;NF DE COMPRA;\r\n",
                      0),
              0u);
    EXPECT_EQ(u.find("CÓDIGO", 1), std::string::npos);
    // 100 × 1,400 e o custo com seis casas.
    EXPECT_NE(u.find("P001;31/12/2024;100;140,000;1,400000;\r\n"), std::string::npos);
    // 6,5 × 0,333 = 2,1645 -> 2,165.
    EXPECT_NE(u.find("P006;31/12/2024;6,5000;2,165;0,333300;\r\n"), std::string::npos);
}

TEST_F(SaldoFinal, SemProdutosGravaSoOCabecalhoEAvisa) {
    base_.Sql(Produto("'P1'", "'1'", "'X'", "'UN'", "1", "0", "0"));
    pAbrir();
    const std::string caminho = base_.Pasta() + "/vazio.csv";
    Impressao imp;
    imp.Pedido = teste::fPedido("31/12/2024");
    imp.bSaldoFinal = true;
    imp.ParaArquivo = true;
    imp.NomeArquivo = caminho;
    EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido);
    EXPECT_EQ(fDeCp1252(teste::fLerArquivo(caminho)), LayoutSaldoFinal::fCabecalho() + "\r\n");
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto, "Nenhum produto com saldo na data.");
}

TEST_F(SaldoFinal, GravaOArquivoNoCaminhoPedido) {
    pProdutos();
    pAbrir();
    const std::string caminho = base_.Pasta() + "/estoque.csv";
    Impressao imp;
    imp.Pedido = teste::fPedido("31/12/2024");
    imp.bSaldoFinal = true;
    imp.ParaArquivo = true;
    imp.NomeArquivo = caminho;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_EQ(teste::fLerArquivo(caminho), fExportar());
}

TEST_F(SaldoFinal, TodasAsUnidadesSomaAsPosicoesDasUnidades) {
    base_.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (1, 'UM'), (2, 'DOIS');");
    base_.Sql(Produto("'P1'", "'1'", "'X'", "'UN'", "2", "0", "0"));
    base_.Sql("INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('P1', 1, 3), ('P1', 2, 7);");
    base_.Sql(Mov("P1", 1, "05/12/2024 10:00:00", 1, 1, 1, "1", "1", "2"));
    pAbrir(true);
    std::ostringstream fluxo;
    teste::EmFluxo<Impressao> imp;
    imp.Pedido = teste::fPedido("31/12/2024", -1);
    imp.bSaldoFinal = true;
    imp.ParaArquivo = true;
    imp.Fluxo = &fluxo;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    // Unidade 1: saldo 1 do movimento até a data; unidade 2: sem movimento, o estoque atual 7.
    EXPECT_NE(fluxo.str().find("\r\nP1;X;1;;;8;;;;;;\r\n"), std::string::npos) << fluxo.str();
}

}  // namespace
}  // namespace tavix
