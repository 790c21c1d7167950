// O motor ODBC contra um servidor SQLite pelo driver {SQLite3}: lotes, parâmetros, catálogo e erros.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

#include "apoio/ServidorOdbcTeste.h"
#include "apoio/driver/LoteTSQL.h"
#include "data/odbc/MotorOdbc.h"

namespace tavix {
namespace {

class MotorOdbcTeste : public ::testing::Test {
protected:
    void SetUp() override {
        if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
        servidor = std::make_unique<teste::ServidorOdbcTeste>();
        servidor->Sql(
            "CREATE TABLE TABELA_X (CODIGO NVARCHAR(20) PRIMARY KEY, NOME NVARCHAR(50), QTD INT, "
            "PRECO MONEY, DIA DATETIME, ATIVO BIT, OBS NVARCHAR(4000))");
        servidor->Sql("INSERT INTO TABELA_X VALUES ('A1', 'Caneta', 3, 1.5, '2024-01-31 10:20:30', 1, NULL)");
        servidor->Sql("INSERT INTO TABELA_X VALUES ('B2', 'Lápis', 7, 0.25, '2023-12-01 00:00:00', 0, 'x')");
        motor.pAbrir(servidor->Connect(), false, false, "");
    }
    std::unique_ptr<teste::ServidorOdbcTeste> servidor;
    MotorOdbc motor;
};

TEST_F(MotorOdbcTeste, LoteDevolveOUltimoConjuntoTipadoPeloServidor) {
    auto rs = motor.fAbrirRecordset(
        "UPDATE TABELA_X SET QTD = QTD + 1 WHERE CODIGO = 'A1';\r\n"
        "SELECT CODIGO, NOME, QTD, PRECO, DIA, ATIVO, OBS FROM TABELA_X ORDER BY CODIGO",
        dao::dbOpenSnapshot);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->fValor("CODIGO").fTexto(), "A1");
    EXPECT_EQ(rs->fValor("NOME").fTexto(), "Caneta");
    EXPECT_EQ(rs->fValor("QTD").fLong(), 4);
    EXPECT_EQ(rs->Fields("PRECO").Type(), dao::dbCurrency);
    EXPECT_EQ(rs->fValor("PRECO").fMoeda(), Moeda::fDeTexto("1.5"));
    EXPECT_EQ(rs->Fields("DIA").Type(), dao::dbDate);
    EXPECT_EQ(rs->fValor("DIA").fTexto(), "31/01/2024 10:20:30");
    EXPECT_EQ(rs->Fields("ATIVO").Type(), dao::dbBoolean);
    EXPECT_TRUE(rs->fValor("ATIVO").fBooleano());
    EXPECT_TRUE(rs->fValor("OBS").IsNull());
    rs->MoveNext();
    EXPECT_EQ(rs->fValor("NOME").fTexto(), "Lápis");
    EXPECT_FALSE(rs->fValor("ATIVO").fBooleano());
}

// Sob um locale com "," decimal (o de um desktop brasileiro), os números do servidor chegam inteiros:
// o driver os entrega em binário ou em texto com ponto, que não passa pelo locale do processo.
TEST_F(MotorOdbcTeste, NumerosDoServidorNaoDependemDoLocaleDoProcesso) {
    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"))
        GTEST_SKIP() << "locale pt_BR.UTF-8 não gerado (scripts/instalar-dependencias.sh gera)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    servidor->Sql("CREATE TABLE TABELA_N (ID INT PRIMARY KEY, CUSTO FLOAT, VALOR MONEY, QTD DECIMAL(18,4))");
    servidor->Sql("INSERT INTO TABELA_N VALUES (1, 114.25, 114.2575, 35.125)");
    servidor->Sql("INSERT INTO TABELA_N VALUES (2, -0.5, 123456789.1234, 2)");
    auto rs = motor.fAbrirRecordset(
        "SELECT ID, CUSTO, VALOR, QTD, CUSTO * 2 AS DOBRO, SUM(CUSTO) OVER () AS SOMA FROM TABELA_N ORDER BY ID",
        dao::dbOpenSnapshot);
    std::setlocale(LC_NUMERIC, antes.c_str());
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->fValor("ID").fLong(), 1);
    EXPECT_DOUBLE_EQ(rs->fValor("CUSTO").fDouble(), 114.25);
    EXPECT_EQ(rs->Fields("VALOR").Type(), dao::dbCurrency);
    EXPECT_EQ(rs->fValor("VALOR").fMoeda(), Moeda::fDeBruto(1142575));
    EXPECT_DOUBLE_EQ(rs->fValor("QTD").fDouble(), 35.125);
    EXPECT_DOUBLE_EQ(rs->fValor("DOBRO").fDouble(), 228.5);
    EXPECT_DOUBLE_EQ(rs->fValor("SOMA").fDouble(), 113.75);
    rs->MoveNext();
    EXPECT_DOUBLE_EQ(rs->fValor("CUSTO").fDouble(), -0.5);
    EXPECT_EQ(rs->fValor("VALOR").fMoeda(), Moeda::fDeBruto(1234567891234));
}

TEST(MotorOdbcTextoDoServidor, NumeroComPontoEmQualquerLocale) {
    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    struct Caso {
        std::string Texto;
        std::optional<double> Esperado;
    } casos[] = {{"114.25", 114.25}, {" -3.5 ", -3.5},       {"+2", 2.0}, {"1e3", 1000.0}, {"114,25", std::nullopt},
                 {"", std::nullopt}, {"12abc", std::nullopt}};
    for (const auto& c : casos) EXPECT_EQ(MotorOdbc::fNumeroC(c.Texto), c.Esperado) << c.Texto;
    EXPECT_EQ(MotorOdbc::fValorDoServidor("114.2575", dao::dbCurrency).fMoeda(), Moeda::fDeBruto(1142575));
    // Um driver que formata o DECIMAL pelo locale dele (psqlODBC sob pt_BR) dá a vírgula: o valor é o mesmo.
    EXPECT_EQ(MotorOdbc::fValorDoServidor("114,2575", dao::dbCurrency).fMoeda(), Moeda::fDeBruto(1142575));
    EXPECT_DOUBLE_EQ(MotorOdbc::fValorDoServidor("-35,125", dao::dbDouble).fDouble(), -35.125);
    EXPECT_EQ(MotorOdbc::fNumeroDoDriver("1,234,5"), std::nullopt);
    EXPECT_EQ(MotorOdbc::fNumeroDoDriver("1.234,5"), std::nullopt);
    EXPECT_EQ(MotorOdbc::fValorDoServidor("7.6", dao::dbLong).fLong(), 8);
    std::setlocale(LC_NUMERIC, antes.c_str());
}

// Rodado com LANG=pt_BR.UTF-8 (a segunda rodada do ctest), o locale tem de valer mesmo: sem o locale gerado,
// a rodada brasileira seria uma repetição da do locale C.
TEST(ServidorLocale, LocaleDoAmbienteValeNoProcesso) {
    const char* lang = std::getenv("LC_ALL");
    if (!lang || std::string(lang).rfind("pt_BR", 0) != 0) GTEST_SKIP() << "rodada sem LC_ALL=pt_BR.UTF-8";
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST_F(MotorOdbcTeste, ComandoComParametrosNaoColaTextoNoSQL) {
    const std::string malicioso = "x'); DROP TABLE TABELA_X; --";
    auto r = motor.fComando("INSERT INTO TABELA_X (CODIGO, NOME, QTD, DIA, ATIVO) VALUES (?, ?, ?, ?, ?)",
                            {{Valor("C3"), dao::dbText},
                             {Valor(malicioso), dao::dbText},
                             {Valor(9L), dao::dbLong},
                             {Valor::fData(45322.5), dao::dbDate},
                             {Valor(true), dao::dbBoolean}});
    EXPECT_EQ(r.Afetados, 1);
    auto rs = motor.fAbrirRecordset("SELECT NOME, DIA, ATIVO FROM TABELA_X WHERE CODIGO = 'C3'", dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->fValor("NOME").fTexto(), malicioso);
    EXPECT_EQ(rs->fValor("DIA").fTexto(), "31/01/2024 12:00:00");
    EXPECT_TRUE(rs->fValor("ATIVO").fBooleano());
}

TEST_F(MotorOdbcTeste, CatalogoDoServidorDaCamposEChave) {
    auto t = motor.fTabela("TABELA_X");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Campos.size(), 7u);
    EXPECT_EQ(t->Campos[0].Nome, "CODIGO");
    EXPECT_EQ(t->Campos[0].Tipo, dao::dbText);
    EXPECT_EQ(t->Campos[0].Tamanho, 20);
    EXPECT_EQ(t->Campos[2].Tipo, dao::dbLong);
    EXPECT_EQ(t->Campos[6].Tipo, dao::dbMemo);
    bool primaria = false;
    for (const auto& i : t->Indices)
        if (i.Primario) {
            primaria = true;
            EXPECT_EQ(i.Campos, std::vector<std::string>{"CODIGO"});
        }
    EXPECT_TRUE(primaria);
    EXPECT_FALSE(motor.fTabela("TABELA_NAO_HA"));
}

TEST_F(MotorOdbcTeste, ErroDoServidorViraChamadaOdbcFalhouComAListaDoServidor) {
    try {
        motor.fExecutar("SELECT * FROM TABELA_NAO_HA");
        FAIL() << "devia falhar";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3146);
        // O texto do driver primeiro; o do DAO no fim.
        EXPECT_EQ(e.Descricao().rfind("[HY000] (", 0), 0u) << e.Descricao();
        EXPECT_NE(e.Descricao().find("no such table: TABELA_NAO_HA"), std::string::npos) << e.Descricao();
        EXPECT_NE(e.Descricao().find("(ODBC--call failed.)"), std::string::npos) << e.Descricao();
    }
    const auto& lista = motor.fErros();
    ASSERT_GE(lista.size(), 2u);
    EXPECT_NE(lista.front().Descricao.find("no such table"), std::string::npos);
    EXPECT_EQ(lista.back().Numero, 3146);
}

TEST_F(MotorOdbcTeste, ConexaoDerrubadaEhAQuedaDoServidor) {
    motor.pDerrubarConexao();
    EXPECT_THROW(motor.fExecutar("SELECT 1"), ErroTavix);
    ASSERT_FALSE(motor.fErros().empty());
    EXPECT_EQ(motor.fErros().front().Numero, 10054);
    // A próxima operação reabre a conexão, uma vez.
    auto rs = motor.fAbrirRecordset("SELECT COUNT(*) AS N FROM TABELA_X", dao::dbOpenSnapshot);
    EXPECT_EQ(rs->fValor("N").fLong(), 2);
    EXPECT_EQ(motor.fReconexoes(), 1);
}

// A queda dentro de uma transação não reabre nada por baixo dela: a transação se perdeu e quem a abriu decide.
TEST_F(MotorOdbcTeste, QuedaNaTransacaoNaoReconectaEmSilencio) {
    motor.pIniciarTransacao();
    motor.fExecutar("UPDATE TABELA_X SET QTD = 99 WHERE CODIGO = 'A1'");
    motor.pDerrubarConexao();
    EXPECT_THROW(motor.fExecutar("UPDATE TABELA_X SET QTD = 98 WHERE CODIGO = 'B2'"), ErroTavix);
    EXPECT_THROW(motor.fExecutar("SELECT 1"), ErroTavix);
    EXPECT_EQ(motor.fReconexoes(), 0);
    EXPECT_THROW(motor.pDesfazerTransacao(), ErroTavix);
    auto rs = motor.fAbrirRecordset("SELECT QTD FROM TABELA_X ORDER BY CODIGO", dao::dbOpenSnapshot);
    EXPECT_EQ(motor.fReconexoes(), 1);
    EXPECT_EQ(rs->fValor("QTD").fLong(), 3);
    rs->MoveNext();
    EXPECT_EQ(rs->fValor("QTD").fLong(), 7);
}

// Um texto de conexão não carrega biblioteca nenhuma pelo caminho: só drivers registrados no unixODBC e DSNs.
TEST(MotorOdbcConexao, DriverPorCaminhoEhRecusado) {
    struct Caso {
        std::string Connect;
        bool Recusado;
    } casos[] = {
        {"ODBC;DRIVER={SQLite3};DATABASE=/tmp/x.db", false},
        {"ODBC;driver = sqlite3 ;DATABASE=/tmp/x.db", false},
        {"ODBC;DSN=Tavix;UID=sa;PWD=x", false},
        {"ODBC;DRIVER=/tmp/lib.so;SERVER=x", true},
        {"ODBC;DRIVER={/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so};DATABASE=/tmp/x.db", true},
        {"ODBC;DRIVER={..\\driver.dll};SERVER=x", true},
        {"ODBC;DRIVER={Driver Que Nao Existe};SERVER=x", true},
        {"ODBC;DSN=Tavix;DRIVER=/tmp/lib.so", true},
        {"ODBC;FILEDSN=/tmp/tavix.dsn", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(!MotorOdbc::fDriverRecusado(c.Connect, {"SQLite3"}).empty(), c.Recusado) << c.Connect;
}

TEST(MotorOdbcConexao, DriverRegistradoPeloCaminhoNaoConecta) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    const char* driver = std::getenv("TAVIX_TESTE_DRIVER_SQLITE");
    ASSERT_NE(driver, nullptr);
    teste::ServidorOdbcTeste servidor;
    // O mesmo driver, pelo nome registrado, conecta; pelo caminho da biblioteca, não.
    MotorOdbc pelo_nome;
    EXPECT_NO_THROW(pelo_nome.pAbrir("ODBC;DRIVER={SQLite3};DATABASE=" + servidor.Arquivo(), false, false, ""));
    MotorOdbc m;
    try {
        m.pAbrir("ODBC;DRIVER=" + std::string(driver) + ";DATABASE=" + servidor.Arquivo(), false, false, "");
        FAIL() << "conectou pelo caminho do driver";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3151);
    }
    EXPECT_FALSE(m.fAberto());
    ASSERT_FALSE(m.fErros().empty());
    EXPECT_NE(m.fErros().front().Descricao.find("não está registrado no unixODBC"), std::string::npos);
}

TEST(MotorOdbcConexao, FalhaNaConexaoEh3151SemASenha) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP();
    MotorOdbc m;
    try {
        m.pAbrir("ODBC;DRIVER={Driver Que Nao Existe};SERVER=srv01;UID=sa;PWD=segredo", false, false, "");
        FAIL();
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3151);
        // O motivo do driver primeiro, o texto do DAO no fim.
        EXPECT_NE(e.Descricao().find("(ODBC--connection to 'srv01' failed.)"), std::string::npos) << e.Descricao();
        EXPECT_EQ(e.Descricao().find("segredo"), std::string::npos);
    }
    for (const auto& i : m.fErros()) EXPECT_EQ(i.Descricao.find("segredo"), std::string::npos);
    EXPECT_EQ(m.fCaminho(), "ODBC;DRIVER={Driver Que Nao Existe};SERVER=srv01;UID=sa;PWD=****");
}

TEST(ErrosOdbc, TabelaDeTraducao) {
    struct Caso {
        ErrosOdbc::Operacao Op;
        std::vector<DiagnosticoOdbc> Diag;
        long Numero;
        long Primeiro;
    };
    const std::vector<Caso> casos{
        {ErrosOdbc::Operacao::Comando,
         {{"23000", 2601, "[FreeTDS][SQL Server]Cannot insert duplicate key row"}},
         3146,
         2601},
        {ErrosOdbc::Operacao::Comando, {{"40001", 1205, "deadlock victim"}}, 3146, 1205},
        {ErrosOdbc::Operacao::Comando, {{"08S01", 20004, "Read from the server failed"}}, 3146, 10054},
        {ErrosOdbc::Operacao::Conexao, {{"08001", 20009, "Unable to connect"}}, 3151, 20009},
        {ErrosOdbc::Operacao::Inserir, {{"23000", 2627, "Violation of PRIMARY KEY"}}, 3155, 2627},
        {ErrosOdbc::Operacao::Excluir, {{"HY000", 547, "conflicted"}}, 3156, 547},
        {ErrosOdbc::Operacao::Atualizar, {{"HY000", 515, "Cannot insert the value NULL"}}, 3157, 515},
        {ErrosOdbc::Operacao::Atualizar, {{"08S01", 0, "Communication link failure"}}, 3146, 10054},
    };
    for (const auto& c : casos) {
        std::vector<ErroMotor> lista;
        ErroTavix e = ErrosOdbc::fErro(c.Op, "TABELA_X", c.Diag, lista);
        EXPECT_EQ(e.Numero(), c.Numero);
        ASSERT_EQ(lista.size(), 2u);
        EXPECT_EQ(lista.front().Numero, c.Primeiro);
        EXPECT_EQ(lista.back().Numero, c.Numero);
    }
    std::vector<ErroMotor> lista;
    EXPECT_EQ(ErrosOdbc::fErro(ErrosOdbc::Operacao::Inserir, "TABELA_X", {}, lista).Descricao(),
              "ODBC--insert on a linked table 'TABELA_X' failed.");
}

// O dialeto de teste (o driver ODBC de teste sobre o SQLite) recebe o "TOP n" do T-SQL como LIMIT, também nas subconsultas (um apóstrofo ou parêntese
// num texto não muda onde a subconsulta fecha); as linhas de ajuste do T-SQL não vão.
TEST(LoteParaServidorDeTeste, TopViraLimitNasSubconsultas) {
    struct Caso {
        const char* Lote;
        std::vector<std::string> Esperado;
    };
    const Caso casos[] = {
        {" SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nSELECT TOP 1 A FROM T ORDER "
         "BY A",
         {"SELECT A FROM T ORDER BY A LIMIT 1"}},
        {"SELECT X, (SELECT TOP 1 B FROM U WHERE U.C = T.C ORDER BY B DESC) AS Y FROM T",
         {"SELECT X, (SELECT B FROM U WHERE U.C = T.C ORDER BY B DESC LIMIT 1) AS Y FROM T"}},
        {"SELECT A FROM T LEFT JOIN U ON U.K = (SELECT TOP 1 K FROM U AS M WHERE M.N = ')(' AND M.D <= (1 + 2) "
         "ORDER BY K) LEFT JOIN V ON V.K = (CASE WHEN U.K IS NULL THEN (select top 2 K FROM V ORDER BY K) ELSE NULL "
         "END)",
         {"SELECT A FROM T LEFT JOIN U ON U.K = (SELECT K FROM U AS M WHERE M.N = ')(' AND M.D <= (1 + 2) ORDER BY K "
          "LIMIT 1) LEFT JOIN V ON V.K = (CASE WHEN U.K IS NULL THEN (SELECT K FROM V ORDER BY K LIMIT 2) ELSE NULL "
          "END)"}},
        {"SELECT TOP 1 A, (SELECT TOP 3 B FROM U) FROM T", {"SELECT A, (SELECT B FROM U LIMIT 3) FROM T LIMIT 1"}},
        // Literais de data sem idioma do T-SQL → o texto ISO que o servidor de teste guarda; um texto qualquer fica.
        {"SELECT A FROM T WHERE D <= '20260630 23:59:59' AND E >= '20260101' AND F = '2026063'",
         {"SELECT A FROM T WHERE D <= '2026-06-30 23:59:59' AND E >= '2026-01-01 00:00:00' AND F = '2026063'"}},
        {" SET NOCOUNT ON \r\nUPDATE T SET A = 1\r\n SELECT @@RowCount AS RegistroAfetados ",
         {"UPDATE T SET A = 1", "SELECT changes() AS RegistroAfetados"}},
    };
    for (const auto& c : casos) EXPECT_EQ(teste::fLoteParaSQLite(c.Lote), c.Esperado) << c.Lote;
}

}  // namespace
}  // namespace tavix
