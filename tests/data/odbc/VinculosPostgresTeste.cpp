// Tabelas vinculadas por um segundo driver: o psqlODBC num PostgreSQL descartável. Cada driver formata números,
// datas e sim/não do seu jeito; o que a camada lê pelos vínculos tem de ser o mesmo que lê no arquivo local,
// também sob um locale com "," decimal.
#include <gtest/gtest.h>

#include <clocale>

#include "apoio/PlataformaFake.h"
#include "apoio/ServidorOdbcTeste.h"
#include "apoio/ServidorPostgresTeste.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

const std::string Senha = ";pwd=cascavel";

void pPreencher(teste::BaseTeste& b) {
    b.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'Papelaria', 'G1', 1)");
    b.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (2, 'Limpeza São João D''Oeste', 'G2', 1)");
    b.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (3, 'Bebidas', NULL, 2)");
    const char* movimentos[] = {
        "('A1', 1, "
        "%s"
        ", 1, 1, 1, 114.25, 114.25, 114.2575)",
        "('A1', 1, "
        "%s"
        ", 2, 2, 2, -0.5, 113.75, 35.125)",
        "('B2', 2, "
        "%s"
        ", 3, 1, 1, 2000, 2000, 0.0001)",
        "('B2', 1, "
        "%s"
        ", 4, 9, 1, 1234567.875, 1234567.875, 92233720.4775)",
    };
    const char* dias[] = {"31/01/2024 10:20:30", "29/02/2024 23:59:59", "01/03/2024", "30/06/2026 12:00:00"};
    for (int i = 0; i < 4; ++i) {
        char linha[256];
        std::snprintf(linha, sizeof linha, movimentos[i], teste::BaseTeste::Dia(dias[i]).c_str());
        b.Sql(std::string("INSERT INTO TABELA_MOV (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, TIPO, MOVIMENTACAO, "
                          "QUANTIDADE, SALDO_QUANTIDADE, CUSTO_MEDIO) VALUES ") +
              linha);
    }
}

TEST(VinculosPostgres, LeituraPelosVinculosIgualALocalEmQualquerLocale) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    teste::ServidorPostgresTeste pg;
    if (!pg.Falha().empty()) GTEST_SKIP() << pg.Falha();
    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    fake.NomeExecutavel = "livro-inventario";

    teste::BaseTeste local("cascavel", 1, "9.01.002"), vinculada("cascavel", 1, "9.01.002");
    pPreencher(local);
    pPreencher(vinculada);
    // Os dados no PostgreSQL; a configuração (que decide o tipo e recebe os lotes de T-SQL) no servidor de teste.
    teste::pMoverTabelasParaPostgres(vinculada, pg, {"TABELA_CONFIG"});
    teste::ServidorOdbcTeste tsql;
    teste::pMoverTabelasParaServidor(vinculada, tsql);
    local.Fechar();
    vinculada.Fechar();
    EXPECT_EQ(pg.fValor("SELECT \"CUSTO_MEDIO\" FROM \"TABELA_MOV\" WHERE \"CONTADOR\" = 1"), "114.2575");

    Camada_BaseDados a, s;
    std::string ca = local.Arquivo(), cs = vinculada.Arquivo();
    a.BASE_Definir(ca, Senha, true, false, false, false, false, false);
    s.BASE_Definir(cs, Senha, true, false, false, false, false, false);
    ASSERT_EQ(a.TipoBancoDados, 0);
    ASSERT_EQ(s.TipoBancoDados, 1);

    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "pt_BR.UTF-8"}) {
        if (!std::setlocale(LC_NUMERIC, locale)) {
            ADD_FAILURE() << "locale " << locale << " não gerado (scripts/instalar-dependencias.sh gera)";
            continue;
        }
        SCOPED_TRACE(locale);
        // Jet SQL sobre os vínculos (condições simples vão ao servidor com parâmetros).
        const char* consultas[] = {
            "SELECT * FROM TABELA_MOV ORDER BY CONTADOR",
            "SELECT * FROM TABELA_CATEG ORDER BY CODIGO",
            "SELECT CODIGO, SUM(QUANTIDADE * CUSTO_MEDIO) AS V, MAX(DIA) AS D FROM TABELA_MOV GROUP BY CODIGO "
            "ORDER BY CODIGO",
            "SELECT CONTADOR FROM TABELA_MOV WHERE DIA <= CDBL(CVDATE('29/02/2024 23:59:59')) AND CUSTO_MEDIO > 35 "
            "ORDER BY CONTADOR",
            "SELECT NOME FROM TABELA_CATEG WHERE GRUPO IS NULL OR NOME LIKE '*Oeste'",
        };
        for (const char* q : consultas) {
            SCOPED_TRACE(q);
            auto ra = a.CONSULTA_Carregar(q, true, true, 270);
            auto rs = s.CONSULTA_Carregar(q, true, true, 270);
            ASSERT_TRUE(ra && rs);
            int linhas = 0;
            for (; !ra->EOF_(); ra->MoveNext(), rs->MoveNext(), ++linhas) {
                ASSERT_FALSE(rs->EOF_()) << "faltam linhas pelo vínculo";
                for (int k = 0; k < ra->fQuantidadeCampos(); ++k) {
                    const Valor& va = ra->Fields(k).Value();
                    const Valor& vs = rs->Fields(ra->Fields(k).Name()).Value();
                    EXPECT_EQ(va.IsNull(), vs.IsNull()) << ra->Fields(k).Name();
                    EXPECT_EQ(va.fTextoOuVazio(), vs.fTextoOuVazio()) << ra->Fields(k).Name();
                }
            }
            EXPECT_TRUE(rs->EOF_()) << "sobram linhas pelo vínculo";
            EXPECT_GT(linhas, 0);
        }
    }
    std::setlocale(LC_NUMERIC, antes.c_str());
}

}  // namespace
}  // namespace tavix
