// Cópia das tabelas locais para o servidor pelo ODBC e a base ligada a elas, com os mesmos valores.
#include <gtest/gtest.h>

#include "apoio/ServidorOdbcTeste.h"
#include "data/Camada_BaseDados.h"
#include "data/odbc/CopiarParaServidor.h"
#include "data/odbc/MotorOdbc.h"
#include "data/odbc/VincularServidor.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

TEST(CopiarParaServidor, TabelasELinhasChegamComOsTiposDoServidor) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    teste::BaseTeste base("cascavel", 2, "9.00.010");
    base.Sql(
        "INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao, Concentrador) VALUES (1, 'Matriz', -1), "
        "(2, 'Filial d''Oeste', 0)");
    base.Sql("INSERT INTO Tabela_Nota1 (Link, Tipo, StatusPDO, Dia, Unidade_Negocio) VALUES (5, 23, 2, " +
             teste::BaseTeste::Dia("31/01/2024 13:45:00") + ", 1)");
    base.Fechar();
    teste::ServidorOdbcTeste servidor;

    const auto r = fCopiarParaServidor(base.Arquivo(), ";pwd=cascavel", servidor.Connect());
    EXPECT_GT(r.Tabelas, 5);
    EXPECT_EQ(servidor.fValor("SELECT count(*) FROM TABELA_UNIDADE_NEGOCIO"), "2");
    EXPECT_EQ(servidor.fValor("SELECT Concentrador FROM TABELA_UNIDADE_NEGOCIO WHERE Codigo = 1"), "1");
    EXPECT_EQ(servidor.fValor("SELECT Descricao FROM TABELA_UNIDADE_NEGOCIO WHERE Codigo = 2"), "Filial d'Oeste");
    EXPECT_EQ(servidor.fValor("SELECT Dia FROM Tabela_Nota1"), "2024-01-31 13:45:00");
    EXPECT_EQ(servidor.fValor("SELECT Versao FROM TABELA_CONFIG"), "9.00.010");
    // A chave primária foi junto.
    EXPECT_EQ(servidor.fValor("SELECT pk FROM pragma_table_info('TABELA_UNIDADE_NEGOCIO') WHERE name = 'Codigo'"), "1");
    // Uma segunda cópia não sobrescreve nada.
    try {
        fCopiarParaServidor(base.Arquivo(), ";pwd=cascavel", servidor.Connect());
        FAIL();
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3010);
    }

    // Ligada ao servidor, a base lê os mesmos valores, agora pela passagem.
    fVincularAoServidor(base.Arquivo(), ";pwd=cascavel", servidor.Connect());
    Camada_BaseDados b;
    std::string local = base.Arquivo();
    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    EXPECT_EQ(b.TipoBancoDados, 1);
    EXPECT_EQ(b.MinhaUN, 2);
    auto rs = b.CONSULTA_Carregar("SELECT Dia, Unidade_Negocio FROM Tabela_Nota1 WHERE Link = 5", false, true, 270);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->fValor("Dia").fTexto(), "31/01/2024 13:45:00");
    rs = b.CONSULTA_Carregar("SELECT Concentrador FROM TABELA_UNIDADE_NEGOCIO WHERE Codigo = 1", true, true, 270);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields("Concentrador").Type(), dao::dbBoolean);
    EXPECT_TRUE(rs->fValor("Concentrador").fBooleano());
    EXPECT_TRUE(fake.Mensagens.empty());
}

}  // namespace
}  // namespace tavix
