// A camada no tipo SQL Server contra um servidor SQLite alcançado pelo unixODBC: tabelas vinculadas pelo Jet,
// leituras e comandos de passagem, edição pelos vínculos e os erros do servidor como o operador os vê.
#include <gtest/gtest.h>

#include "apoio/ServidorOdbcTeste.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/MotorJet.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

const std::string Senha = ";pwd=cascavel";

class CamadaSQLServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
        fake.NomeExecutavel = "livro-inventario";
        base = std::make_unique<teste::BaseTeste>("cascavel", 3, "9.01.002");
        base->Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'Papelaria', 'G1', 1)");
        base->Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (2, 'Limpeza', 'G2', 1)");
        base->Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (3, 'Bebidas', NULL, 2)");
        servidor = std::make_unique<teste::ServidorOdbcTeste>();
        teste::pMoverTabelasParaServidor(*base, *servidor);
        base->Fechar();
        std::string local = base->Arquivo();
        b.BASE_Definir(local, Senha, true, false, false, false, false, false);
    }

    std::string fNoServidor(const std::string& vSql) { return servidor->fValor(vSql); }

    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    std::unique_ptr<teste::BaseTeste> base;
    std::unique_ptr<teste::ServidorOdbcTeste> servidor;
    Camada_BaseDados b;
};

TEST_F(CamadaSQLServer, ConfiguracaoVinculadaDaOTipoVersaoEUnidade) {
    EXPECT_EQ(b.TipoBancoDados, 1);
    EXPECT_EQ(b.VersaoBase, "9");
    EXPECT_EQ(b.VersaoCompletaBase, "9.01.002");
    EXPECT_EQ(b.MinhaUN, 3);
    EXPECT_TRUE(b.Existe_Campo("TABELA_CONFIG", "VERSAO"));
    EXPECT_TRUE(b.Existe_Indice("TABELA_CATEG", "PrimaryKey") || b.Existe_Campo("TABELA_CATEG", "CODIGO"));
    EXPECT_EQ(b.Tipo_Campo_Tabela("TABELA_CATEG", "NOME"), dao::dbText);
    EXPECT_EQ(b.Tamanho_Campo("TABELA_CATEG", "NOME"), 50);
    EXPECT_TRUE(fake.Mensagens.empty());
}

TEST_F(CamadaSQLServer, LeituraEComandoDePassagem) {
    auto rs = b.CONSULTA_Carregar("SELECT NOME FROM TABELA_CATEG WHERE TIPO = 1 ORDER BY CODIGO", false, true, 270);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->fValor("NOME").fTexto(), "Papelaria");
    // O lote vai direto pela conexão da consulta de passagem guardada: o texto guardado não muda.
    auto q = b.fMotor()->fConsulta("ConsultaPadraolivro-inventario");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->SQL, "SELECT VERSAO FROM TABELA_CONFIG");
    EXPECT_EQ(q->Connect, servidor->Connect());

    b.COMANDO_Executar("UPDATE TABELA_CATEG SET GRUPO = 'GX' WHERE TIPO = 1", true, false, true, 270);
    EXPECT_EQ(b.RegistrosAfetados, 2);
    EXPECT_EQ(fNoServidor("SELECT count(*) FROM TABELA_CATEG WHERE GRUPO = 'GX'"), "2");
    EXPECT_EQ(b.fMotor()->fConsulta("ConsultaExecutarlivro-inventario")->SQL, "SELECT VERSAO FROM TABELA_CONFIG");
}

TEST_F(CamadaSQLServer, JetSobreVinculosJuntaComTabelaLocalEGrava) {
    // Tabela local no arquivo Jet, junta com a vinculada.
    b.COMANDO_Executar("CREATE TABLE LOCAL_X (CODIGO LONG, PESO DOUBLE)", true, true, true, 270);
    b.COMANDO_Executar("INSERT INTO LOCAL_X (CODIGO, PESO) VALUES (2, 1.5)", true, true, true, 270);
    auto rs = b.CONSULTA_Carregar(
        "SELECT TABELA_CATEG.NOME, LOCAL_X.PESO FROM TABELA_CATEG INNER JOIN LOCAL_X ON "
        "TABELA_CATEG.CODIGO = LOCAL_X.CODIGO",
        true, true, 270);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->fValor("NOME").fTexto(), "Limpeza");

    // UPDATE, INSERT e DELETE do Jet numa tabela vinculada vão ao servidor pela chave.
    b.COMANDO_Executar("UPDATE TABELA_CATEG SET NOME = 'Faxina' WHERE CODIGO IN (2, 9)", true, true, true, 270);
    EXPECT_EQ(b.RegistrosAfetados, 1);
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 2"), "Faxina");
    b.COMANDO_Executar("INSERT INTO TABELA_CATEG (CODIGO, NOME, TIPO) VALUES (7, 'O''Brien', 1)", true, true, true,
                       270);
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 7"), "O'Brien");
    b.COMANDO_Executar("DELETE FROM TABELA_CATEG WHERE CODIGO > 2 AND TIPO = 2", true, true, true, 270);
    EXPECT_EQ(b.RegistrosAfetados, 1);
    EXPECT_EQ(fNoServidor("SELECT count(*) FROM TABELA_CATEG"), "3");
}

TEST_F(CamadaSQLServer, ConjuntoEditavelGravaPelaChaveDoServidor) {
    auto rs = b.CONSULTA_Carregar("SELECT * FROM TABELA_CATEG WHERE CODIGO = 1", true, true, 270);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->EOF_());
    rs->Edit();
    rs->Fields("NOME").Value(Valor("Escritório"));
    rs->Update();
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 1"), "Escritório");
    rs->AddNew();
    rs->Fields("CODIGO").Value(Valor(10L));
    rs->Fields("NOME").Value(Valor("Nova"));
    rs->Fields("TIPO").Value(Valor(1L));
    rs->Update();
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 10"), "Nova");

    // Busca por chave no SQL Server: um SELECT editável com a condição montada.
    std::unique_ptr<Recordset> achado;
    EXPECT_FALSE(b.CONSULTA_Seek(achado, "TABELA_CATEG", "PrimaryKey", "CODIGO", "10", "0", true));
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->fValor("NOME").fTexto(), "Nova");
    achado->Delete();
    EXPECT_EQ(fNoServidor("SELECT count(*) FROM TABELA_CATEG WHERE CODIGO = 10"), "0");
    EXPECT_TRUE(b.CONSULTA_Seek(achado, "TABELA_CATEG", "PrimaryKey", "CODIGO|GRUPO", "1|null", "0|1", true));
}

TEST_F(CamadaSQLServer, ErroDoServidorNoLoteChegaAoOperadorComONumeroDoServidor) {
    auto rs = b.CONSULTA_Carregar("SELECT * FROM TABELA_NAO_HA", false, false, 270);
    EXPECT_FALSE(rs);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    const std::string& m = fake.Mensagens[0].Texto;
    // 3146 vira o erro do servidor (o primeiro da coleção): o SQLite dá 1 a "no such table".
    EXPECT_EQ(m.rfind("Ocorreu o erro 1 na base de dados (SQL Server). ", 0), 0u) << m;
    EXPECT_NE(m.find("no such table: TABELA_NAO_HA"), std::string::npos);
    EXPECT_NE(m.find("\r\n\r\nA movimentação não foi efetuada. Você deve refazer a operação.\r\n"
                     "(Camada_BaseDados.CONSULTA_Carregar)"),
              std::string::npos);
    EXPECT_EQ(b.ErroNumero, 1);

    // Comando: a lista de erros do DAO vai no detalhe, com o 3146 do ODBC por último.
    b.COMANDO_Executar("DELETE FROM TABELA_NAO_HA", false, false, true, 270);
    ASSERT_EQ(fake.Mensagens.size(), 2u);
    EXPECT_NE(fake.Mensagens[1].Texto.find("(3146-ODBC--call failed.)"), std::string::npos) << fake.Mensagens[1].Texto;
    EXPECT_EQ(b.RegistrosAfetados, 0);

    // Com o tratamento no chamador o erro chega como o ODBC o deu.
    try {
        b.CONSULTA_Carregar("SELECT * FROM TABELA_NAO_HA", false, true, 270);
        FAIL();
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3146);
        // As palavras do driver primeiro (SQLSTATE, erro nativo, texto), o texto do DAO no fim.
        EXPECT_EQ(e.Descricao().rfind("[HY000] (", 0), 0u) << e.Descricao();
        EXPECT_NE(e.Descricao().find("no such table: TABELA_NAO_HA"), std::string::npos) << e.Descricao();
        EXPECT_NE(e.Descricao().find("(ODBC--call failed.)"), std::string::npos) << e.Descricao();
    }
}

// Servidor que cai no meio do trabalho: a pessoa lê o que o driver disse e "conexão perdida"; a operação não se
// repete; a próxima reabre a conexão e funciona.
TEST_F(CamadaSQLServer, ConexaoPerdidaAvisaEAProximaOperacaoReconecta) {
    ASSERT_TRUE(b.CONSULTA_Carregar("TABELA_CONFIG", false, true, 270));
    auto& conexoes = dynamic_cast<MotorJet&>(*b.fMotor()).fConexoesOdbc();
    auto* m = conexoes.fAberta(servidor->Connect());
    ASSERT_TRUE(m);
    conexoes.pDerrubar();
    EXPECT_FALSE(b.CONSULTA_Carregar("TABELA_CONFIG", false, false, 270));
    EXPECT_EQ(b.ErroNumero, 10054);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_TRUE(fake.Encerramentos.empty());
    const auto& msg = fake.Mensagens[0];
    EXPECT_EQ(msg.Titulo, "A T E N Ç Ã O");
    EXPECT_EQ(msg.Texto.rfind("Ocorreu o erro 10054 na base de dados (SQL Server). ", 0), 0u) << msg.Texto;
    EXPECT_NE(msg.Texto.find("Conexão perdida com o SQL Server: a próxima operação reabre a conexão."),
              std::string::npos)
        << msg.Texto;
    EXPECT_EQ(msg.Texto.find("SELECT"), std::string::npos) << "o SQL vai ao log, não à caixa: " << msg.Texto;
    EXPECT_EQ(m->fReconexoes(), 0);

    auto rs = b.CONSULTA_Carregar("TABELA_CONFIG", false, true, 270);
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(m->fReconexoes(), 1);
}

TEST_F(CamadaSQLServer, ServidorForaDoArNaPartidaEncerraOPrograma) {
    // Os campos do vínculo ficaram guardados no arquivo na primeira leitura (SetUp).
    // O vínculo passa a apontar para um driver que esta máquina não tem: a conexão não se faz.
    const std::string ausente = "'ODBC;DRIVER={Driver Ausente};SERVER=srv09;UID=sa;PWD=segredo'";
    base->Sql("UPDATE MSysTavixVinculos SET Connect = " + ausente);
    base->Sql("UPDATE MSysTavixConsultas SET Connect = " + ausente);
    base->Fechar();
    Camada_BaseDados partida;
    std::string local = base->Arquivo();
    EXPECT_THROW(partida.BASE_Definir(local, Senha, false, false, false, false, false, false), FimPrograma);
    EXPECT_EQ(partida.TipoBancoDados, 1);
    EXPECT_TRUE(partida.Existe_Campo("TABELA_CONFIG", "VERSAO"));  // guardado, como no Jet
    ASSERT_FALSE(fake.Mensagens.empty());
    const std::string& m = fake.Mensagens.back().Texto;
    // O que o driver (ou o gerenciador) disse vem primeiro; o texto do DAO no fim.
    EXPECT_EQ(m.rfind("Ocorreu o erro 3151 na base de dados (SQL Server). [", 0), 0u) << m;
    EXPECT_NE(m.find("(ODBC--connection to 'srv09' failed.)"), std::string::npos) << m;
    EXPECT_NE(m.find("Não foi possível se conectar ao SQL Server."), std::string::npos);
    EXPECT_NE(m.find("(Camada_BaseDados.BASE_Definir)"), std::string::npos);
    EXPECT_EQ(fake.Mensagens.back().Titulo, "A T E N Ç Ã O");
    EXPECT_EQ(m.find("segredo"), std::string::npos);
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

TEST_F(CamadaSQLServer, VinculoNovoLevaCondicoesAoServidorComoParametros) {
    servidor->Sql("CREATE TABLE TABELA_Z (COD NVARCHAR(10) PRIMARY KEY, NOME NVARCHAR(30), QTD INT)");
    servidor->Sql("INSERT INTO TABELA_Z VALUES ('a''b', 'Apóstrofo', 1), ('c', 'Cê', 2), ('d', 'Dê', 3)");
    b.Est_Tabela_Vincular("TABELA_Z");
    ASSERT_TRUE(b.Existe_Campo("TABELA_Z", "NOME"));
    EXPECT_EQ(b.fMotor()->fTabela("TABELA_Z")->Connect, servidor->Connect());

    auto& conexoes = dynamic_cast<MotorJet&>(*b.fMotor()).fConexoesOdbc();
    // Igualdade na chave: vai como parâmetro, e o apóstrofo do valor nunca entra no texto do comando.
    b.COMANDO_Executar("UPDATE TABELA_Z SET QTD = 10 WHERE COD = 'a''b'", true, true, true, 270);
    EXPECT_EQ(b.RegistrosAfetados, 1);
    EXPECT_EQ(fNoServidor("SELECT QTD FROM TABELA_Z WHERE COD = 'a''b'"), "10");
    auto* m = conexoes.fAberta(servidor->Connect());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->fUltimoTexto(), "UPDATE \"TABELA_Z\" SET \"QTD\" = ? WHERE \"COD\" = ?");

    // IN e comparação na chave vão ao servidor; a coluna sem índice fica para o Jet.
    auto rs =
        b.CONSULTA_Carregar("SELECT NOME FROM TABELA_Z WHERE COD IN ('c', 'd', 'x') AND NOME <> 'Dê'", true, true, 270);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->fValor("NOME").fTexto(), "Cê");
    EXPECT_EQ(m->fUltimoTexto(), "SELECT \"COD\", \"NOME\", \"QTD\" FROM \"TABELA_Z\" WHERE \"COD\" IN (?, ?, ?)");
    rs = b.CONSULTA_Carregar("SELECT COD FROM TABELA_Z WHERE COD > 'b' ORDER BY COD", true, true, 270);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(m->fUltimoTexto(), "SELECT \"COD\", \"NOME\", \"QTD\" FROM \"TABELA_Z\" WHERE \"COD\" > ?");
}

TEST_F(CamadaSQLServer, AtualizarVinculosNaCopiaLocalVoltaAoArquivoCompartilhado) {
    teste::PastaTemporaria perfil;
    fake.Ambiente["USERPROFILE"] = perfil.Texto();
    std::string local = base->Arquivo();
    b.BASE_Definir(local, Senha, true, true, false, false, false, false);
    ASSERT_NE(b.BancoDados_Local.find(perfil.Texto()), std::string::npos) << b.BancoDados_Local;

    servidor->Sql("CREATE TABLE TABELA_NOVA (CODIGO INT PRIMARY KEY, NOME NVARCHAR(20))");
    servidor->Sql("DROP TABLE TABELA_GRADE");
    b.Est_Tabela_AtualizarVinculos();
    EXPECT_TRUE(fake.Mensagens.empty()) << (fake.Mensagens.empty() ? "" : fake.Mensagens[0].Texto);
    EXPECT_TRUE(b.Existe_Campo("TABELA_NOVA", "NOME"));
    EXPECT_FALSE(b.Existe_Tabela("TABELA_GRADE"));
    EXPECT_NE(b.BancoDados_Local.find(perfil.Texto()), std::string::npos);

    // O arquivo compartilhado recebeu a cópia com os vínculos novos.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(base->Arquivo().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM MSysTavixVinculos WHERE Nome IN ('TABELA_NOVA', 'TABELA_GRADE')", -1,
                       &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

TEST_F(CamadaSQLServer, TransacaoDoJetValeNoServidor) {
    b.BeginTrans();
    b.COMANDO_Executar("UPDATE TABELA_CATEG SET NOME = 'Desfeito' WHERE CODIGO = 1", true, true, true, 270);
    b.Rollback();
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 1"), "Papelaria");
    b.BeginTrans();
    b.COMANDO_Executar("UPDATE TABELA_CATEG SET NOME = 'Feito' WHERE CODIGO = 1", true, true, true, 270);
    b.CommitTrans();
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 1"), "Feito");
}

TEST_F(CamadaSQLServer, InclusaoRecusadaPeloServidorEh3155ComOErroDoServidor) {
    b.COMANDO_Executar("INSERT INTO TABELA_CATEG (CODIGO, NOME, TIPO) VALUES (1, 'Repetido', 1)", false, true, true,
                       270);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    const std::string& m = fake.Mensagens[0].Texto;
    // O que o driver disse primeiro, o texto do DAO no fim.
    EXPECT_EQ(m.rfind("Ocorreu o erro 3155 na base de dados (SQL Server). [", 0), 0u) << m;
    EXPECT_NE(m.find("UNIQUE constraint failed"), std::string::npos) << m;
    EXPECT_NE(m.find("(ODBC--insert on a linked table 'TABELA_CATEG' failed.)"), std::string::npos) << m;
    // A coleção de erros traz o do servidor antes do 3155.
    EXPECT_NE(m.find("UNIQUE constraint failed"), std::string::npos) << m;
    EXPECT_NE(m.find(")(3155-ODBC--insert on a linked table 'TABELA_CATEG' failed.)"), std::string::npos) << m;
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

TEST_F(CamadaSQLServer, EstruturaNoServidorCriaEVinculaATabela) {
    b.Est_Tabela_Criar("TABELA_ESTR", "CODIGO LONG, NOME TEXT(20), ATIVO YESNO");
    b.Est_Campo_Criar("TABELA_ESTR", "OBS TEXT(40)");
    b.ESTRUTURA_Executar(true);
    EXPECT_TRUE(fake.Mensagens.empty()) << (fake.Mensagens.empty() ? "" : fake.Mensagens[0].Texto);
    // Criada no servidor pela passagem (T-SQL), vinculada no arquivo e relida na atualização final.
    EXPECT_EQ(fNoServidor("SELECT type FROM pragma_table_info('TABELA_ESTR') WHERE name = 'NOME'"), "NVARCHAR(20)");
    EXPECT_EQ(fNoServidor("SELECT type FROM pragma_table_info('TABELA_ESTR') WHERE name = 'ATIVO'"), "BIT");
    EXPECT_TRUE(b.Existe_Campo("TABELA_ESTR", "OBS"));
    EXPECT_EQ(b.Tipo_Campo_Tabela("TABELA_ESTR", "ATIVO"), dao::dbBoolean);
    EXPECT_EQ(b.fMotor()->fTabela("TABELA_ESTR")->Connect, servidor->Connect());
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

// Uma gravação que a queda interrompeu não é refeita em silêncio: a pessoa é avisada, o programa segue e a linha
// fica como estava.
TEST_F(CamadaSQLServer, QuedaNumaGravacaoPeloVinculoNaoRepeteAGravacao) {
    auto rs = b.CONSULTA_Carregar("SELECT * FROM TABELA_CATEG WHERE CODIGO = 1", true, true, 270);
    ASSERT_TRUE(rs && !rs->EOF_());
    dynamic_cast<MotorJet&>(*b.fMotor()).fConexoesOdbc().pDerrubar();
    b.COMANDO_Executar("UPDATE TABELA_CATEG SET NOME = 'x' WHERE CODIGO = 1", false, true, true, 270);
    EXPECT_EQ(b.ErroNumero, 10054);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.Mensagens[0].Texto.rfind("Ocorreu o erro 10054 na base de dados (SQL Server). ", 0), 0u)
        << fake.Mensagens[0].Texto;
    EXPECT_TRUE(fake.Encerramentos.empty());
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 1"), "Papelaria");
    // A gravação seguinte pelo vínculo reabre a conexão, uma vez, e grava.
    fake.Mensagens.clear();
    b.COMANDO_Executar("UPDATE TABELA_CATEG SET NOME = 'Papelaria e Escritorio' WHERE CODIGO = 1", false, true, true,
                       270);
    EXPECT_EQ(b.ErroNumero, 0);
    EXPECT_TRUE(fake.Mensagens.empty()) << (fake.Mensagens.empty() ? "" : fake.Mensagens[0].Texto);
    EXPECT_EQ(fNoServidor("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 1"), "Papelaria e Escritorio");
    auto* m = dynamic_cast<MotorJet&>(*b.fMotor()).fConexoesOdbc().fAberta(servidor->Connect());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->fReconexoes(), 1);
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

TEST_F(CamadaSQLServer, TempoLimiteDaConsultaGuardadaVaiParaOComando) {
    ASSERT_TRUE(b.CONSULTA_Carregar("TABELA_CONFIG", false, true, 270));
    auto* m = dynamic_cast<MotorJet&>(*b.fMotor()).fConexoesOdbc().fAberta(servidor->Connect());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->fTempoLimite(), 270);
    b.EmTransacao = true;
    ASSERT_TRUE(b.CONSULTA_Carregar("TABELA_CONFIG", false, true, 270));
    EXPECT_EQ(m->fTempoLimite(), 3);
    b.EmTransacao = false;
    b.COMANDO_Executar("UPDATE TABELA_CONFIG SET UF = 'SC'", true, false, true, 45);
    EXPECT_EQ(m->fTempoLimite(), 45);
    EXPECT_EQ(b.RegistrosAfetados, 1);
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

// As comparações do Jet sobre um vínculo seguem os tipos do servidor, como numa tabela local.
TEST_F(CamadaSQLServer, ComparacoesDoJetNoVinculoUsamOsTiposDoServidor) {
    auto rs = b.CONSULTA_Carregar("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = '2'", true, true, 270);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->fValor("NOME").fTexto(), "Limpeza");
    try {
        b.CONSULTA_Carregar("SELECT CODIGO FROM TABELA_CATEG WHERE NOME = 5", true, true, 270);
        FAIL() << "texto comparado com número";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3464);
    }
}

}  // namespace
}  // namespace tavix
