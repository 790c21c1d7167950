// Textos exatos das consultas e comandos do livro, nos dois dialetos.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/Livro.h"
#include "book/PosicoesNaData.h"
#include "comum/Erro.h"
#include "data/Camada_BaseDados.h"

namespace tavix {
namespace {

const std::string CamposMov =
    "SELECT TOP 1 TABELA_MOV.DIA, TABELA_MOV.SALDO_QUANTIDADE, TABELA_MOV.CUSTO_MEDIO, TABELA_MOV.TIPO, "
    "TABELA_MOV.MOVIMENTACAO, TABELA_MOV.QUANTIDADE, TABELA_MOV.Codigo_Contador ";

TEST(LivroTextosSQL, UltimaMovimentacao) {
    Camada_BaseDados access;
    Camada_BaseDados servidor;
    servidor.TipoBancoDados = 1;
    const std::string data = "10/03/2024 23:59:59";

    EXPECT_EQ(fSQLUltimaMovimentacao(access, "P1", 3, data, false),
              CamposMov + "FROM TABELA_MOV " + "WHERE CODIGO = " + " 'P1' " + "AND UNIDADE_NEGOCIO = 3 " +
                  "AND DIA <= " + " CDBL(CVDATE('10/03/2024 23:59:59')) " +
                  "ORDER BY TABELA_MOV.DIA DESC, TABELA_MOV.CONTADOR DESC");
    // Depois da data: "<=" vira ">=" e os "DESC" saem; o código não é tocado pela troca.
    EXPECT_EQ(fSQLUltimaMovimentacao(access, "DESC<=", 3, data, true),
              CamposMov + "FROM TABELA_MOV " + "WHERE CODIGO = " + " 'DESC<=' " + "AND UNIDADE_NEGOCIO = 3 " +
                  "AND DIA >= " + " CDBL(CVDATE('10/03/2024 23:59:59')) " +
                  "ORDER BY TABELA_MOV.DIA , TABELA_MOV.CONTADOR ");
    // Unidade -1: sem condição de unidade. Apóstrofo dobrado.
    EXPECT_EQ(fSQLUltimaMovimentacao(servidor, "O'BRIEN", -1, data, false),
              CamposMov + "FROM TABELA_MOV " + "WHERE CODIGO = " + " 'O''BRIEN' " +
                  "AND DIA <= " + " '20240310 23:59:59' " + "ORDER BY TABELA_MOV.DIA DESC, TABELA_MOV.CONTADOR DESC");
}

TEST(LivroTextosSQL, EstoquePDO) {
    Camada_BaseDados access;
    Camada_BaseDados servidor;
    servidor.TipoBancoDados = 1;
    const std::string inicio =
        "SELECT Tabela_Nota2.Codigo, SUM(Tabela_Nota2.Quantidade) AS Estoque FROM Tabela_Nota2 "
        "INNER JOIN Tabela_Nota1 ON Tabela_Nota2.Link = Tabela_Nota1.Link "
        "WHERE Tabela_Nota1.Tipo = 23 And Tabela_Nota1.StatusPDO = 2 AND Tabela_Nota1.Dia <= ";
    EXPECT_EQ(fSQLEstoquePDO(access, access, "10/03/2024 23:59:59", "2"),
              inicio + " CDBL(CVDATE('10/03/2024 23:59:59')) " +
                  " AND (Tabela_Nota1.Unidade_Negocio = 2 OR Tabela_Nota1.Unidade_Negocio IS NULL)" +
                  " AND Tabela_Nota2.situacao = " + " FALSE " + " GROUP BY Tabela_Nota2.Codigo ");
    // Data pela base principal, falso pela base onde a consulta roda.
    EXPECT_EQ(fSQLEstoquePDO(servidor, access, "10/03/2024 23:59:59", ""),
              inicio + " '20240310 23:59:59' " + " AND Tabela_Nota2.situacao = " + " FALSE " +
                  " GROUP BY Tabela_Nota2.Codigo ");
    EXPECT_EQ(fSQLEstoquePDO(access, servidor, "10/03/2024 23:59:59", ""),
              inicio + " CDBL(CVDATE('10/03/2024 23:59:59')) " + " AND Tabela_Nota2.situacao = " + " 0 " +
                  " GROUP BY Tabela_Nota2.Codigo ");
    EXPECT_THROW(fSQLEstoquePDO(access, access, "10/03/2024 23:59:59", "2) OR (1=1"), ErroTavix);
}

TEST(LivroTextosSQL, ReparoDosSaldos) {
    Camada_BaseDados access;
    Camada_BaseDados servidor;
    servidor.TipoBancoDados = 1;
    EXPECT_EQ(fSQLVerificaSaldoInventario(access),
              std::string("SELECT TABELA_MOV.CODIGO ") +
                  " FROM TABELA_MOV INNER JOIN TABELA_PRO ON TABELA_MOV.CODIGO = TABELA_PRO.CODIGO " + " WHERE " +
                  " TABELA_MOV.SALDO_QUANTIDADE <> TABELA_MOV.QUANTIDADE " + " AND TABELA_MOV.TIPO = 9 " +
                  " AND TABELA_MOV.DIA >=  " + " CDBL(CVDATE('20/10/2012')) " + " AND TABELA_PRO.GRADE = " + " FALSE " +
                  " AND TABELA_PRO.SERIE = " + " FALSE " + " AND TABELA_PRO.TAPETES = " + " FALSE " +
                  " AND TABELA_PRO.TIPO_DO_PRODUTO = 0");
    EXPECT_EQ(fSQLArrumaSaldoInventario(access),
              "UPDATE TABELA_MOV INNER JOIN TABELA_PRO ON TABELA_MOV.CODIGO = TABELA_PRO.CODIGO SET "
              "TABELA_MOV.SALDO_QUANTIDADE = TABELA_MOV.QUANTIDADE WHERE TABELA_MOV.TIPO = 9 AND TABELA_MOV.DIA >=  "
              "CDBL(CVDATE('20/10/2012'))  AND TABELA_PRO.GRADE =  FALSE  AND TABELA_PRO.SERIE =  FALSE  AND "
              "TABELA_PRO.TAPETES =  FALSE ");
    // No T-SQL a junção vai no FROM.
    EXPECT_EQ(fSQLArrumaSaldoInventario(servidor),
              "UPDATE TABELA_MOV SET TABELA_MOV.SALDO_QUANTIDADE = TABELA_MOV.QUANTIDADE FROM TABELA_MOV INNER JOIN "
              "TABELA_PRO ON TABELA_MOV.CODIGO = TABELA_PRO.CODIGO WHERE TABELA_MOV.TIPO = 9 AND TABELA_MOV.DIA >=  "
              "'20121020'  AND TABELA_PRO.GRADE =  0  AND TABELA_PRO.SERIE =  0  AND TABELA_PRO.TAPETES =  0 ");
}

// O texto das posições de uma vez que o SQL Server recebe: TOP nas subconsultas (com ORDER BY), CASE no lugar
// do IIf, booleano 1, teste de nulo e data do dialeto do servidor; nenhum LIMIT.
TEST(LivroTextosSQL, PosicoesNoServidor) {
    Camada_BaseDados servidor;
    servidor.TipoBancoDados = 1;
    const std::string data = "30/06/2026 23:59:59";
    EXPECT_EQ(
        PosicoesNaData::fSQLPosicoes(servidor, 1, data),
        "SELECT TABELA_PRO.CODIGO, A1.Codigo_Contador AS ANTES1, D1.Codigo_Contador AS DEPOIS1, "
        "A1.SALDO_QUANTIDADE AS A_SALDO1, A1.CUSTO_MEDIO AS A_CUSTO1, D1.TIPO AS D_TIPO1, "
        "D1.MOVIMENTACAO AS D_MOVIMENTACAO1, D1.QUANTIDADE AS D_QUANTIDADE1, D1.SALDO_QUANTIDADE AS D_SALDO1, "
        "D1.CUSTO_MEDIO AS D_CUSTO1 "
        "FROM (TABELA_PRO LEFT JOIN TABELA_MOV AS A1 ON A1.Codigo_Contador = (SELECT TOP 1 M.Codigo_Contador "
        "FROM TABELA_MOV AS M WHERE M.CODIGO = TABELA_PRO.CODIGO AND M.UNIDADE_NEGOCIO = 1 "
        "AND M.DIA <=  '20260630 23:59:59'  ORDER BY M.DIA DESC, M.CONTADOR DESC, M.Codigo_Contador DESC)) "
        "LEFT JOIN TABELA_MOV AS D1 ON D1.Codigo_Contador =  (CASE WHEN  A1.Codigo_Contador IS  NULL  THEN "
        "(SELECT TOP 1 M.Codigo_Contador FROM TABELA_MOV AS M WHERE M.CODIGO = TABELA_PRO.CODIGO "
        "AND M.UNIDADE_NEGOCIO = 1 AND M.DIA >=  '20260630 23:59:59'  ORDER BY M.DIA, M.CONTADOR, "
        "M.Codigo_Contador) ELSE NULL END) "
        " WHERE TABELA_PRO.CUSTO_MEDIO > 0 AND TABELA_PRO.SITUACAO =  1  AND ( TABELA_PRO.DATA_CADASTRO IS  NULL  "
        "OR TABELA_PRO.DATA_CADASTRO <=  '20260630 23:59:59' ) AND TABELA_PRO.TIPO_DO_PRODUTO = 0");

    // Duas unidades (a segunda sem condição de unidade): as junções se aninham entre parênteses, cada
    // subconsulta com o seu TOP; as colunas levam o número da unidade na lista.
    const std::string antes =
        "(SELECT TOP 1 M.Codigo_Contador FROM TABELA_MOV AS M WHERE M.CODIGO = "
        "TABELA_PRO.CODIGO AND M.DIA <=  '20260630 23:59:59'  ORDER BY M.DIA DESC, "
        "M.CONTADOR DESC, M.Codigo_Contador DESC)";
    const std::string depois =
        "(SELECT TOP 1 M.Codigo_Contador FROM TABELA_MOV AS M WHERE M.CODIGO = "
        "TABELA_PRO.CODIGO AND M.DIA >=  '20260630 23:59:59'  ORDER BY M.DIA, M.CONTADOR, "
        "M.Codigo_Contador)";
    const std::string duas = PosicoesNaData::fSQLPosicoes(servidor, std::vector<long>{7, -1}, data);
    EXPECT_EQ(
        duas,
        "SELECT TABELA_PRO.CODIGO, A1.Codigo_Contador AS ANTES1, D1.Codigo_Contador AS DEPOIS1, "
        "A1.SALDO_QUANTIDADE AS A_SALDO1, A1.CUSTO_MEDIO AS A_CUSTO1, D1.TIPO AS D_TIPO1, "
        "D1.MOVIMENTACAO AS D_MOVIMENTACAO1, D1.QUANTIDADE AS D_QUANTIDADE1, D1.SALDO_QUANTIDADE AS D_SALDO1, "
        "D1.CUSTO_MEDIO AS D_CUSTO1, "
        "A2.Codigo_Contador AS ANTES2, D2.Codigo_Contador AS DEPOIS2, "
        "A2.SALDO_QUANTIDADE AS A_SALDO2, A2.CUSTO_MEDIO AS A_CUSTO2, D2.TIPO AS D_TIPO2, "
        "D2.MOVIMENTACAO AS D_MOVIMENTACAO2, D2.QUANTIDADE AS D_QUANTIDADE2, D2.SALDO_QUANTIDADE AS D_SALDO2, "
        "D2.CUSTO_MEDIO AS D_CUSTO2 "
        "FROM (((TABELA_PRO LEFT JOIN TABELA_MOV AS A1 ON A1.Codigo_Contador = (SELECT TOP 1 M.Codigo_Contador "
        "FROM TABELA_MOV AS M WHERE M.CODIGO = TABELA_PRO.CODIGO AND M.UNIDADE_NEGOCIO = 7 "
        "AND M.DIA <=  '20260630 23:59:59'  ORDER BY M.DIA DESC, M.CONTADOR DESC, M.Codigo_Contador DESC)) "
        "LEFT JOIN TABELA_MOV AS D1 ON D1.Codigo_Contador =  (CASE WHEN  A1.Codigo_Contador IS  NULL  THEN "
        "(SELECT TOP 1 M.Codigo_Contador FROM TABELA_MOV AS M WHERE M.CODIGO = TABELA_PRO.CODIGO "
        "AND M.UNIDADE_NEGOCIO = 7 AND M.DIA >=  '20260630 23:59:59'  ORDER BY M.DIA, M.CONTADOR, "
        "M.Codigo_Contador) ELSE NULL END) ) "
        "LEFT JOIN TABELA_MOV AS A2 ON A2.Codigo_Contador = " +
            antes +
            ") "
            "LEFT JOIN TABELA_MOV AS D2 ON D2.Codigo_Contador =  (CASE WHEN  A2.Codigo_Contador IS  NULL  THEN " +
            depois +
            " ELSE NULL END) "
            " WHERE TABELA_PRO.CUSTO_MEDIO > 0 AND TABELA_PRO.SITUACAO =  1  AND ( TABELA_PRO.DATA_CADASTRO IS  NULL  "
            "OR TABELA_PRO.DATA_CADASTRO <=  '20260630 23:59:59' ) AND TABELA_PRO.TIPO_DO_PRODUTO = 0");
    // Nada do Jet nem do SQLite chega ao servidor.
    for (const char* jet : {"IIf", "IIF", "LIMIT", "CDBL", "CVDATE", "TRUE", "ISNULL(", "Is Null"})
        EXPECT_EQ(duas.find(jet), std::string::npos) << jet;
}

// Valores gravados por chave: no servidor, um UPDATE com CASE para até 200 linhas; no arquivo, um comando por
// linha. A mesma chave duas vezes fica com o último valor.
TEST(LivroTextosSQL, AtualizarPorChave) {
    Camada_BaseDados access;
    Camada_BaseDados servidor;
    servidor.TipoBancoDados = 1;
    std::vector<std::pair<long long, std::string>> custos = {{30, "2.5"}, {7, "10"}, {30, "3.1234"}};
    EXPECT_EQ(servidor.Con_AtualizarPorChave("TABELA_MOV", "CUSTO_MEDIO", "Codigo_Contador", custos),
              std::vector<std::string>{"UPDATE TABELA_MOV SET CUSTO_MEDIO = CASE Codigo_Contador WHEN 7 THEN 10 "
                                       "WHEN 30 THEN 3.1234 END WHERE Codigo_Contador IN (7, 30)"});
    EXPECT_EQ(access.Con_AtualizarPorChave("TABELA_MOV", "CUSTO_MEDIO", "Codigo_Contador", custos),
              (std::vector<std::string>{"UPDATE TABELA_MOV SET CUSTO_MEDIO = 10 WHERE Codigo_Contador = 7",
                                        "UPDATE TABELA_MOV SET CUSTO_MEDIO = 3.1234 WHERE Codigo_Contador = 30"}));
    custos.clear();
    for (long long i = 1; i <= 401; ++i) custos.emplace_back(i, "1");
    const auto comandos = servidor.Con_AtualizarPorChave("TABELA_MOV", "CUSTO_MEDIO", "Codigo_Contador", custos);
    ASSERT_EQ(comandos.size(), 3u);
    EXPECT_NE(comandos[1].find("CASE Codigo_Contador WHEN 201 THEN 1 WHEN 202 "), std::string::npos);
    EXPECT_NE(comandos[1].find(" WHEN 400 THEN 1 END WHERE Codigo_Contador IN (201, 202, "), std::string::npos);
    EXPECT_EQ(comandos[2],
              "UPDATE TABELA_MOV SET CUSTO_MEDIO = CASE Codigo_Contador WHEN 401 THEN 1 END WHERE "
              "Codigo_Contador IN (401)");
    EXPECT_TRUE(servidor.Con_AtualizarPorChave("TABELA_MOV", "CUSTO_MEDIO", "Codigo_Contador", {}).empty());
}

}  // namespace
}  // namespace tavix
