// Passagem de uma base local para o tipo SQL Server: vínculos novos, tabelas locais postas de lado.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "apoio/ServidorOdbcTeste.h"
#include "data/Camada_BaseDados.h"
#include "data/odbc/MotorOdbc.h"
#include "data/odbc/VincularServidor.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

// Uma cópia de vOrigem em vPasta (a base que se liga ao servidor) e as tabelas de vOrigem no servidor.
std::string fCopiaComAsTabelasNoServidor(teste::BaseTeste& vOrigem, teste::PastaTemporaria& vPasta,
                                         teste::ServidorOdbcTeste& vServidor) {
    vOrigem.Fechar();
    const std::string alvo = vPasta.Texto() + "/Tavix.mdb";
    std::filesystem::copy_file(vOrigem.Arquivo(), alvo);
    teste::pMoverTabelasParaServidor(vOrigem, vServidor);
    vOrigem.Fechar();
    return alvo;
}

TEST(VincularServidor, BaseLocalPassaATerAsTabelasDoServidor) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    // O servidor recebe as tabelas de uma base; a outra (cópia, com dados próprios) é a que se liga a ele.
    teste::BaseTeste origem("cascavel", 4, "9.02.000");
    teste::PastaTemporaria pasta;
    teste::ServidorOdbcTeste servidor;
    const std::string alvo = fCopiaComAsTabelasNoServidor(origem, pasta, servidor);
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

// Religar a um servidor novo: as consultas guardadas que iam ao servidor antigo (a de passagem deste programa e
// as dos outros da suíte) passam a ir ao novo, e a leitura de passagem traz os dados do novo.
TEST(VincularServidor, ReligarApontaAsConsultasGuardadasParaOServidorNovo) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    PlataformaFake fake;
    fake.NomeExecutavel = "livro-inventario";
    PlataformaInstalada instalada(fake);
    teste::BaseTeste origem("cascavel", 4, "9.02.000");
    origem.Fechar();
    teste::PastaTemporaria pasta;
    const std::string alvo = pasta.Texto() + "/Tavix.mdb";
    std::filesystem::copy_file(origem.Arquivo(), alvo);
    teste::ServidorOdbcTeste antigo, novo;
    // Cada servidor recebe as tabelas de uma cópia da base de origem (a mudança troca as tabelas por vínculos).
    for (auto* servidor : {&antigo, &novo}) {
        teste::PastaTemporaria p;
        std::filesystem::copy_file(origem.Arquivo(), p.Texto() + "/Tavix.mdb");
        teste::pMoverTabelasParaServidor(p.Texto() + "/Tavix.mdb", *servidor);
    }
    antigo.Sql("UPDATE TABELA_CONFIG SET MINHA_UN = 6");
    novo.Sql("UPDATE TABELA_CONFIG SET MINHA_UN = 8");

    fVincularAoServidor(alvo, ";pwd=cascavel", antigo.Connect());
    {
        Camada_BaseDados b;
        std::string local = alvo;
        b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
        ASSERT_EQ(b.MinhaUN, 6);  // a leitura de passagem criou a consulta deste programa no servidor antigo
        b.COMANDO_Executar("UPDATE TABELA_CATEG SET TIPO = 1 WHERE CODIGO = 0", true, false, true, 270);
        ASSERT_TRUE(b.fMotor()->fConsulta("ConsultaPadraolivro-inventario"));
        // A de outro programa da suíte, uma local e uma de um terceiro servidor.
        b.fMotor()->pCriarConsulta(ConsultaDef{"ConsultaPadraoTavix", "SELECT 1", antigo.Connect(), true, 60});
        b.fMotor()->pCriarConsulta(ConsultaDef{"Local", "SELECT * FROM TABELA_CATEG", "", true, 60});
        b.fMotor()->pCriarConsulta(ConsultaDef{"Outro", "SELECT 1", "ODBC;DSN=outro", true, 60});
    }

    const auto r = fVincularAoServidor(alvo, ";pwd=cascavel", novo.Connect());
    std::vector<std::string> apontadas = r.ConsultasApontadas;
    std::sort(apontadas.begin(), apontadas.end());
    EXPECT_EQ(apontadas, (std::vector<std::string>{"ConsultaExecutarlivro-inventario", "ConsultaPadraoTavix",
                                                   "ConsultaPadraolivro-inventario"}));
    Camada_BaseDados b;
    std::string local = alvo;
    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    EXPECT_EQ(b.MinhaUN, 8);
    EXPECT_EQ(b.fMotor()->fConsulta("ConsultaPadraolivro-inventario")->Connect, novo.Connect());
    EXPECT_EQ(b.fMotor()->fConsulta("ConsultaPadraoTavix")->Connect, novo.Connect());
    EXPECT_EQ(b.fMotor()->fConsulta("Local")->Connect, "");
    EXPECT_EQ(b.fMotor()->fConsulta("Outro")->Connect, "ODBC;DSN=outro");
    EXPECT_TRUE(fake.Mensagens.empty());
}

// Uma junção de duas tabelas vinculadas: a de dentro é lida inteira uma vez depois de poucas buscas, em vez de
// uma consulta ao servidor por linha de fora; as linhas achadas são as mesmas (códigos comparados como no Jet).
TEST(VincularServidor, JuncaoDeTabelasVinculadasNaoFazUmaConsultaPorLinha) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    teste::BaseTeste origem("cascavel", 1, "9.02.000");
    teste::PastaTemporaria pasta;
    teste::ServidorOdbcTeste servidor;
    const std::string alvo = fCopiaComAsTabelasNoServidor(origem, pasta, servidor);
    servidor.Sql("DELETE FROM TABELA_PRO; DELETE FROM TABELA_MOV");
    servidor.Sql(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO TABELA_PRO (CODIGO, DESCRICAO) SELECT printf('P%03d', i), 'Produto ' || i FROM n");
    servidor.Sql(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
        "INSERT INTO TABELA_MOV (Codigo_Contador, CODIGO, UNIDADE_NEGOCIO, CONTADOR, TIPO) "
        "SELECT i + 1, printf('P%03d', i / 3 + 1), 1, i, 1 FROM n");
    // Um movimento com o código em minúsculas: o Jet o junta ao produto P007.
    servidor.Sql(
        "INSERT INTO TABELA_MOV (Codigo_Contador, CODIGO, UNIDADE_NEGOCIO, CONTADOR, TIPO) "
        "VALUES (1000, 'p007', 1, 1000, 1)");
    fVincularAoServidor(alvo, ";pwd=cascavel", servidor.Connect());

    Camada_BaseDados b;
    std::string local = alvo;
    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    ASSERT_EQ(b.TipoBancoDados, 1);
    const long long antes = MotorOdbc::fComandosEnviados();
    auto rs = b.fMotor()->fAbrirRecordset(
        "SELECT P.CODIGO, COUNT(*) AS N FROM TABELA_PRO AS P INNER JOIN TABELA_MOV AS M ON M.CODIGO = P.CODIGO "
        "GROUP BY P.CODIGO ORDER BY P.CODIGO",
        dao::dbOpenSnapshot);
    const long long consultas = MotorOdbc::fComandosEnviados() - antes;
    ASSERT_TRUE(rs);
    int linhas = 0;
    for (; !rs->EOF_(); rs->MoveNext(), ++linhas) {
        const std::string codigo = rs->fValor("CODIGO").fTexto();
        EXPECT_EQ(rs->fValor("N").fLong(), codigo == "P007" ? 4 : 3) << codigo;
    }
    EXPECT_EQ(linhas, 200);
    EXPECT_LT(consultas, 40) << "consultas ao servidor numa junção de 200 linhas";
}

}  // namespace
}  // namespace tavix
