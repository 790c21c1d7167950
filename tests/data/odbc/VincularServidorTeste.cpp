// Passagem de uma base local para o tipo SQL Server: vínculos novos, tabelas locais postas de lado.
#include <gtest/gtest.h>

#include <filesystem>

#include "apoio/ServidorOdbcTeste.h"
#include "data/Camada_BaseDados.h"
#include "data/odbc/MotorOdbc.h"
#include "data/odbc/VincularServidor.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

TEST(VincularServidor, BaseLocalPassaATerAsTabelasDoServidor) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    // O servidor recebe as tabelas de uma base; a outra (cópia, com dados próprios) é a que se liga a ele.
    teste::BaseTeste origem("cascavel", 4, "9.02.000");
    origem.Fechar();
    teste::PastaTemporaria pasta;
    const std::string alvo = pasta.Texto() + "/Tavix.mdb";
    std::filesystem::copy_file(origem.Arquivo(), alvo);
    teste::ServidorOdbcTeste servidor;
    teste::pMoverTabelasParaServidor(origem, servidor);
    origem.Fechar();
    servidor.Sql("UPDATE TABELA_CONFIG SET MINHA_UN = 6");

    const auto r = fVincularAoServidor(alvo, ";pwd=cascavel", servidor.Connect());
    EXPECT_EQ(r.Vinculadas.front(), "TABELA_CONFIG");
    EXPECT_EQ(r.Vinculadas.size(), r.Renomeadas.size());
    ASSERT_FALSE(r.Renomeadas.empty());
    EXPECT_EQ(r.Renomeadas.front(), std::make_pair(std::string("TABELA_CONFIG"), std::string("Local_TABELA_CONFIG")));

    Camada_BaseDados b;
    std::string local = alvo;
    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    EXPECT_EQ(b.TipoBancoDados, 1);
    EXPECT_EQ(b.MinhaUN, 6);  // lida no servidor
    // Os dados locais ficaram, de lado.
    auto rs = b.CONSULTA_Carregar("SELECT MINHA_UN FROM Local_TABELA_CONFIG", true, true, 270);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->fValor("MINHA_UN").fLong(), 4);
    EXPECT_TRUE(fake.Mensagens.empty());

    // Outra vez: os vínculos já existem e só são conferidos; nada mais é renomeado.
    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    const auto r2 = fVincularAoServidor(alvo, ";pwd=cascavel", servidor.Connect());
    EXPECT_TRUE(r2.Renomeadas.empty());
}

TEST(VincularServidor, ServidorSemConfiguracaoOuForaDoAr) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP();
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    teste::BaseTeste base;
    base.Fechar();
    teste::ServidorOdbcTeste vazio;
    try {
        fVincularAoServidor(base.Arquivo(), ";pwd=cascavel", vazio.Connect());
        FAIL();
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3011);
    }
    try {
        fVincularAoServidor(base.Arquivo(), ";pwd=cascavel", "ODBC;DRIVER={Driver Ausente};SERVER=s1;PWD=x");
        FAIL();
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3151);
    }
    // A base não foi tocada.
    Camada_BaseDados b;
    std::string local = base.Arquivo();
    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    EXPECT_EQ(b.TipoBancoDados, 0);
}

}  // namespace
}  // namespace tavix
