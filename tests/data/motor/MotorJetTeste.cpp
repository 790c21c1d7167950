// Motor Jet: abertura e senha, comandos, conjuntos de registros, edição, Seek, colação e transações.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "MotorJetApoio.h"
#include "data/motor/MotorJet.h"
#include "data/motor/TradutorJet.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

const char* SqlProdutos =
    "CREATE TABLE TABELA_PRO (Codigo_Contador INTEGER PRIMARY KEY AUTOINCREMENT,"
    " CODIGO TEXT(20) COLLATE JET NOT NULL, DESCRICAO TEXT(50) COLLATE JET, PRECO CURRENCY, QT DOUBLE,"
    " ATIVO YESNO DEFAULT 1, CADASTRO DATETIME, CATEGORIA LONG, TIPO SHORT, NIVEL BYTE, OBS LONGTEXT COLLATE JET);"
    "CREATE UNIQUE INDEX TABELA_PRO_CODIGO ON TABELA_PRO (CODIGO);"
    "INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, PRECO, QT, ATIVO, CADASTRO, CATEGORIA, TIPO, NIVEL, OBS) VALUES"
    " ('ABC', 'Feijão', 1.23456, 2.5, 5, 45651.75, 7, 2, 200, 'obs'),"
    " ('B2', 'arroz', 10, 0, 0, NULL, NULL, NULL, NULL, NULL),"
    " ('C3', 'Éclair', NULL, 1, 1, 45000, 1, 1, 1, NULL),"
    " ('D4', 'Banana', 3.5, 4, 1, 45001, 1, 1, 1, NULL);";

class MotorJetTeste : public ::testing::Test {
protected:
    PastaTemporaria pasta;
    std::string arquivo;
    MotorJet motor;
    void SetUp() override {
        arquivo = fCriarArquivo(pasta, SqlProdutos);
        motor.pAbrir(arquivo, false, false, ";pwd=cascavel");
    }
};

}  // namespace

// ---------- abertura e senha ----------

TEST(MotorJetAbertura, SenhaCertaErradaEAusente) {
    PastaTemporaria pasta;
    std::string com = fCriarArquivo(pasta, "CREATE TABLE T (A LONG)", "cascavel", "com.mdb");
    std::string sem = fCriarArquivo(pasta, "CREATE TABLE T (A LONG)", {}, "sem.mdb");
    MotorJet m;
    m.pAbrir(com, false, false, ";pwd=cascavel");
    EXPECT_TRUE(m.fAberto());
    m.pFechar();
    std::string desc;
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(com, false, false, ";pwd=girassol"); }, &desc), 3031);
    EXPECT_EQ(desc, "Not a valid password.");
    EXPECT_FALSE(m.fAberto());
    ASSERT_EQ(m.fErros().size(), 1u);
    EXPECT_EQ(m.fErros()[0].Numero, 3031);
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(com, false, false, ""); }), 3031);
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(com, false, false, ";PWD=Cascavel"); }), 3031);  // a senha distingue caixa
    // Sem senha gravada qualquer texto de conexão abre.
    m.pAbrir(sem, false, false, ";pwd=qualquer");
    EXPECT_TRUE(m.fAberto());
    EXPECT_TRUE(m.fErros().empty());
}

TEST(MotorJetAbertura, ArquivoAusenteCorrompidoOuVazio) {
    PastaTemporaria pasta;
    MotorJet m;
    std::string ausente = pasta.Texto() + "/nada.mdb", desc;
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(ausente, false, false, ""); }, &desc), 3024);
    EXPECT_EQ(desc, "Could not find file '" + ausente + "'.");

    std::string lixo = pasta.Texto() + "/lixo.mdb";
    {
        std::ofstream f(lixo, std::ios::binary);
        std::mt19937 g(7);
        for (int i = 0; i < 8192; ++i) f.put(static_cast<char>(g() & 0xFF));
    }
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(lixo, false, false, ""); }, &desc), 3343);
    EXPECT_EQ(desc, "Unrecognized database format '" + lixo + "'.");
    // Falha na abertura não deixa o .ldb para trás.
    EXPECT_FALSE(std::filesystem::exists(pasta.Caminho() / "lixo.ldb"));

    std::string vazio = pasta.Texto() + "/vazio.mdb";
    std::ofstream(vazio).close();
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(vazio, false, false, ""); }), 3343);
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(pasta.Texto(), false, false, ""); }), 3051);
}

TEST(MotorJetAbertura, NovaSenhaSoEmExclusivoEComASenhaAntiga) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(pasta, "CREATE TABLE T (A LONG)", "girassol");
    MotorJet m;
    m.pAbrir(arq, false, false, ";pwd=girassol");
    EXPECT_EQ(fNumeroErro([&] { m.pNovaSenha("girassol", "cascavel"); }), 3621);
    m.pAbrir(arq, true, false, ";pwd=girassol");
    EXPECT_EQ(fNumeroErro([&] { m.pNovaSenha("errada", "cascavel"); }), 3031);
    m.pNovaSenha("girassol", "cascavel");
    m.pFechar();
    EXPECT_EQ(fNumeroErro([&] { m.pAbrir(arq, false, false, ";pwd=girassol"); }), 3031);
    m.pAbrir(arq, false, false, ";pwd=cascavel");
    EXPECT_TRUE(m.fAberto());
}

TEST(MotorJetAbertura, ArquivoLdbExisteEnquantoHaConexao) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(pasta, "CREATE TABLE T (A LONG)");
    auto ldb = pasta.Caminho() / "Tavix.ldb";
    MotorJet a, b, c;
    EXPECT_FALSE(std::filesystem::exists(ldb));
    a.pAbrir(arq, false, false, "");
    b.pAbrir(arq, false, false, "");
    EXPECT_TRUE(std::filesystem::exists(ldb));
    EXPECT_EQ(fNumeroErro([&] { c.pAbrir(arq, true, false, ""); }), 3356);
    a.pFechar();
    EXPECT_TRUE(std::filesystem::exists(ldb));
    b.pFechar();
    EXPECT_FALSE(std::filesystem::exists(ldb));
    c.pAbrir(arq, true, false, "");
    std::string desc;
    EXPECT_EQ(fNumeroErro([&] { a.pAbrir(arq, false, false, ""); }, &desc), 3356);
    EXPECT_NE(desc.find("already opened exclusively"), std::string::npos);
}

// ---------- comandos ----------

TEST_F(MotorJetTeste, ExecutarDevolveLinhasAfetadas) {
    EXPECT_EQ(motor.fExecutar("UPDATE TABELA_PRO SET QT = QT + 1 WHERE ATIVO <> 0"), 3);
    EXPECT_EQ(motor.fExecutar("INSERT INTO TABELA_PRO (CODIGO) VALUES ('E5')"), 1);
    EXPECT_EQ(motor.fExecutar("DELETE FROM TABELA_PRO WHERE CODIGO = 'nada'"), 0);
    EXPECT_EQ(motor.fExecutar("CREATE TABLE OUTRA (X LONG)"), 0);
    EXPECT_EQ(motor.fExecutar("DELETE FROM TABELA_PRO"), 5);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("SELECT * FROM TABELA_PRO"); }), 3065);
}

TEST_F(MotorJetTeste, ErrosDoMotorNosNumerosDoDao) {
    std::string desc;
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("INSERT INTO TABELA_PRO (CODIGO) VALUES ('abc')"); }, &desc), 3022);
    EXPECT_EQ(desc.rfind("The changes you requested to the table were not successful because they would create "
                         "duplicate values",
                         0),
              0u);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("INSERT INTO TABELA_PRO (DESCRICAO) VALUES ('x')"); }, &desc), 3314);
    EXPECT_NE(desc.find("'CODIGO'"), std::string::npos);
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("SELECT * FROM NAO_HA", 4); }, &desc), 3078);
    EXPECT_NE(desc.find("'NAO_HA'"), std::string::npos);
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("SELECT NAO_HA FROM TABELA_PRO", 4); }), 3061);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("INSERT INTO TABELA_PRO (NAO_HA) VALUES (1)"); }), 3127);
    // Erro de sintaxe do tradutor chega com o número dele.
    long doTradutor = fNumeroErro([&] { fTraduzirJet("UPDATE TABELA_PRO SETT QT = 1"); });
    EXPECT_NE(doTradutor, 0);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("UPDATE TABELA_PRO SETT QT = 1"); }), doTradutor);
    ASSERT_EQ(motor.fErros().size(), 1u);
    EXPECT_EQ(motor.fErros()[0].Numero, doTradutor);
    // O que só o SQLite recusa vira 3075 com o texto do motor.
    EXPECT_EQ(fNumeroErro(
                  [&] {
                      motor.fAbrirRecordset(
                          "SELECT * FROM TABELA_PRO WHERE CODIGO IN (SELECT CODIGO, DESCRICAO FROM TABELA_PRO)", 4);
                  },
                  &desc),
              3075);
    EXPECT_NE(desc.find("sub-select returns 2 columns"), std::string::npos) << desc;
    motor.fExecutar("UPDATE TABELA_PRO SET QT = 0");
    EXPECT_TRUE(motor.fErros().empty());
}

// Consulta salva citada por outra (no FROM, numa junção, em cadeia): lida por dentro como no Jet, com os literais
// de cada uma; alterada, quem a cita vê o SQL novo. Ciclo, nome ausente e parâmetro dão os erros do Jet.
TEST_F(MotorJetTeste, ConsultaSalvaSobreOutrasConsultasSalvas) {
    auto fCriar = [&](const char* n, const char* sql) { motor.pCriarConsulta({n, sql, "", true, 60}); };
    fCriar("Caros",
           "SELECT CODIGO, PRECO FROM TABELA_PRO WHERE PRECO > 2 AND DESCRICAO <> 'it''s' "
           "AND CADASTRO >= #1/1/2023#");
    fCriar("Caros com nome",
           "SELECT c.CODIGO, p.DESCRICAO, c.PRECO FROM [Caros] AS c INNER JOIN TABELA_PRO AS p "
           "ON c.CODIGO = p.CODIGO WHERE p.DESCRICAO <> '?1' ORDER BY c.CODIGO");
    fCriar("Quantos caros", "SELECT COUNT(*) AS N, SUM(PRECO) AS S FROM [Caros com nome]");
    auto fLinhas = [&](const std::string& sql) {
        std::string r;
        auto rs = motor.fAbrirRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            for (int k = 0; k < rs->fQuantidadeCampos(); ++k)
                r += (k ? ";" : "") + rs->Fields(k).Value().fTextoOuVazio();
            r += "|";
        }
        return r;
    };
    // D4 (3,5, cadastrado em 2023) passa; B2 (10) não tem data; ABC (1,23) é barato; C3 não tem preço.
    EXPECT_EQ(fLinhas("[Caros com nome]"), "D4;Banana;3,5|");
    EXPECT_EQ(fLinhas("[Quantos caros]"), "1;3,5|");
    EXPECT_EQ(fLinhas("SELECT q.N FROM [Quantos caros] AS q WHERE q.N = 1"), "1|");
    EXPECT_EQ(fLinhas("SELECT CODIGO FROM Caros WHERE CODIGO = 'D4' UNION SELECT CODIGO FROM Caros"), "D4|");
    motor.pAlterarConsulta({"Caros", "SELECT CODIGO, PRECO FROM TABELA_PRO WHERE PRECO > 1", "", true, 60});
    EXPECT_EQ(fLinhas("[Quantos caros]"), "3;14,73456|");
    fCriar("Com parametro", "SELECT CODIGO FROM TABELA_PRO WHERE PRECO > [Preço mínimo:]");
    fCriar("Sobre parametro", "SELECT * FROM [Com parametro]");
    fCriar("Ida", "SELECT * FROM Volta");
    fCriar("Volta", "SELECT * FROM Ida");
    fCriar("Orfa", "SELECT * FROM Caros INNER JOIN NAO_HA ON Caros.CODIGO = NAO_HA.CODIGO");
    struct Caso {
        const char* Sql;
        long Erro;
        const char* Trecho;
    } casos[] = {
        {"[Sobre parametro]", 3061, "Too few parameters"},
        {"SELECT * FROM Ida", 3102, "Circular reference caused by 'Ida'"},
        {"SELECT * FROM [Orfa]", 3078, "'NAO_HA'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Sql);
        std::string desc;
        EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset(c.Sql, dao::dbOpenSnapshot); }, &desc), c.Erro);
        EXPECT_NE(desc.find(c.Trecho), std::string::npos) << desc;
    }
    // Uma falha no meio não deixa o motor preso: a consulta certa continua abrindo.
    EXPECT_EQ(fLinhas("[Quantos caros]"), "3;14,73456|");
    // Num comando também, e o INSERT continua gravando só valores do tipo da coluna (3464 no texto em LONG).
    motor.fExecutar("CREATE TABLE COPIA (CODIGO TEXT(20), PRECO CURRENCY, N LONG)");
    EXPECT_EQ(motor.fExecutar("INSERT INTO COPIA (CODIGO, PRECO) SELECT CODIGO, PRECO FROM Caros"), 3);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("INSERT INTO COPIA (N) SELECT CODIGO FROM Caros"); }), 3464);
    EXPECT_EQ(motor.fExecutar("UPDATE COPIA SET N = 1 WHERE CODIGO IN (SELECT CODIGO FROM [Caros com nome])"), 3);
}

// "!" separa como o ponto (tabela!campo); referência a formulário que não é coluna é um parâmetro (3061), nunca
// erro de sintaxe.
TEST_F(MotorJetTeste, ReferenciaComExclamacaoEParametro) {
    auto rs = motor.fAbrirRecordset("SELECT TABELA_PRO!CODIGO FROM TABELA_PRO WHERE [TABELA_PRO]![PRECO] > 3",
                                    dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields(0).Value().fTexto(), "B2");
    for (const char* sql : {"SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = [Forms]![Pedidos]![Codigo]",
                            "SELECT [Forms]![Pedidos]![Codigo] AS X FROM TABELA_PRO",
                            "SELECT CODIGO FROM TABELA_PRO WHERE PRECO > Forms!Pedidos!Minimo"}) {
        SCOPED_TRACE(sql);
        std::string desc;
        EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset(sql, dao::dbOpenSnapshot); }, &desc), 3061) << desc;
    }
}

// ---------- conjuntos de registros ----------

// Soma e média de moeda exatas como no Jet (inteiros de décimos de milésimo), não o ruído do binário.
TEST_F(MotorJetTeste, SomaEMediaDeMoedaExatas) {
    motor.fExecutar("CREATE TABLE CAIXA (C CURRENCY, L LONG, D DOUBLE)");
    for (int i = 0; i < 10; ++i) motor.fExecutar("INSERT INTO CAIXA (C, L, D) VALUES (0.1, 2, 0.1)");
    motor.fExecutar("INSERT INTO CAIXA (C, L, D) VALUES (64942.59, NULL, NULL)");
    motor.fExecutar("INSERT INTO CAIXA (C) VALUES (NULL)");
    auto rs = motor.fAbrirRecordset(
        "SELECT Sum(C) AS S, Avg(C) AS M, Sum(L) AS SL, Avg(L) AS ML, Sum(D) AS SD, Sum(D / 3) AS ST FROM CAIXA",
        dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    // 10 × 0,1 + 64942,59: a soma do binário dá 64943.590000000004.
    EXPECT_EQ(std::get<double>(rs->Fields("S").Value().fBruto()), 64943.59);
    EXPECT_EQ(rs->Fields("SL").Value().fTextoOuVazio(), "20");
    EXPECT_EQ(std::get<double>(rs->Fields("ML").Value().fBruto()), 2.0);
    EXPECT_EQ(std::get<double>(rs->Fields("SD").Value().fBruto()), 1.0);
    // Valores com mais de quatro casas: a soma de sempre, em binário.
    double soma = 0;
    for (int i = 0; i < 10; ++i) soma += 0.1 / 3;
    EXPECT_EQ(std::get<double>(rs->Fields("ST").Value().fBruto()), soma);
    // Média de 10 × 0,1: o binário dá 0.09999999999999999.
    auto media = motor.fAbrirRecordset("SELECT Avg(C) AS M FROM CAIXA WHERE L = 2", dao::dbOpenSnapshot);
    EXPECT_EQ(std::get<double>(media->Fields("M").Value().fBruto()), 0.1);
    // Sem linhas: Null.
    auto vazio = motor.fAbrirRecordset("SELECT Sum(C) AS S, Avg(C) AS M FROM CAIXA WHERE L = 99", dao::dbOpenSnapshot);
    EXPECT_TRUE(vazio->Fields("S").Value().IsNull());
    EXPECT_TRUE(vazio->Fields("M").Value().IsNull());
}

// "+", "-" e "*" com moeda exatos como no Jet (inteiros de décimos de milésimo); o double com mais casas segue o
// binário de sempre.
TEST_F(MotorJetTeste, ContasDeMoedaExatas) {
    motor.fExecutar("CREATE TABLE CONTA (A CURRENCY, B CURRENCY, N LONG, D DOUBLE)");
    motor.fExecutar("INSERT INTO CONTA (A, B, N, D) VALUES (0.1, 0.2, 3, 0.5)");
    motor.fExecutar("INSERT INTO CONTA (A, B, N, D) VALUES (64900.09, 42.6, 2, NULL)");
    struct Caso {
        const char* Expr;
        double Linha1, Linha2;  // 0 na linha 2 = Null esperado
    } casos[] = {
        {"A + B", 0.3, 64942.69},  // o binário dá 0.30000000000000004 e 64942.689999999995
        {"B - A", 0.1, -64857.49},      {"(A + B) - A", 0.2, 42.6},           // 0.30000000000000004 - 0.1 no binário
        {"A * N", 0.3, 129800.18},                                            // 0.30000000000000004
        {"A * B", 0.02, 2764743.834},                                         // 0.020000000000000004
        {"A + 1", 1.1, 64901.09},                                             // com inteiro escrito no comando
        {"A + 0.2 - B", 0.1, 64857.69}, {"D * 3 + 1 / 3", 1.5 + 1.0 / 3, 0},  // com mais de quatro casas: o binário
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Expr);
        auto rs = motor.fAbrirRecordset(std::string("SELECT ") + c.Expr + " AS R FROM CONTA ORDER BY N DESC",
                                        dao::dbOpenSnapshot);
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields("R").Value().fDouble(), c.Linha1);
        rs->MoveNext();
        ASSERT_FALSE(rs->EOF_());
        if (c.Linha2 == 0)
            EXPECT_TRUE(rs->Fields("R").Value().IsNull());
        else
            EXPECT_EQ(rs->Fields("R").Value().fDouble(), c.Linha2);
    }
    // Gravada numa coluna de moeda, a conta chega exata; somas parciais também.
    motor.fExecutar("UPDATE CONTA SET B = A + B WHERE N = 2");
    auto rs = motor.fAbrirRecordset("SELECT B, B - 0.01 AS M FROM CONTA WHERE N = 2", dao::dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("B").Value().fMoeda().Bruto(), 649426900);
    EXPECT_EQ(rs->Fields("M").Value().fDouble(), 64942.68);
}

TEST_F(MotorJetTeste, SnapshotTipaOsValoresPeloTipoDeclarado) {
    auto rs = motor.fAbrirRecordset("SELECT * FROM TABELA_PRO WHERE CODIGO = 'ABC'", dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_FALSE(rs->fEditavel());
    struct Caso {
        const char* Campo;
        int Tipo;
        long Tamanho;
        Valor Esperado;
    } casos[] = {
        {"CODIGO", dao::dbText, 20, Valor("ABC")},
        {"DESCRICAO", dao::dbText, 50, Valor("Feijão")},
        {"PRECO", dao::dbCurrency, 8, Valor(Moeda::fDeBruto(12346))},
        {"QT", dao::dbDouble, 8, Valor(2.5)},
        {"ATIVO", dao::dbBoolean, 1, Valor(true)},
        {"CADASTRO", dao::dbDate, 8, Valor::fData(45651.75)},
        {"CATEGORIA", dao::dbLong, 4, Valor(7)},
        {"TIPO", dao::dbInteger, 2, Valor(2)},
        {"NIVEL", dao::dbByte, 1, Valor(200)},
        {"OBS", dao::dbMemo, 0, Valor("obs")},
        {"Codigo_Contador", dao::dbLong, 4, Valor(1)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Campo);
        Campo f = rs->Fields(c.Campo);
        EXPECT_EQ(f.Type(), c.Tipo);
        EXPECT_EQ(f.Size(), c.Tamanho);
        EXPECT_TRUE(f.Value() == c.Esperado) << f.Value().fTextoOuVazio();
    }
    // Nulos continuam Null em qualquer tipo.
    auto r2 = motor.fAbrirRecordset("SELECT PRECO, CADASTRO, OBS FROM TABELA_PRO WHERE CODIGO = 'B2'", 4);
    EXPECT_TRUE(r2->fValor("CADASTRO").IsNull());
    EXPECT_TRUE(r2->fValor("OBS").IsNull());
    EXPECT_TRUE(r2->fValor("PRECO") == Valor(Moeda::fDeInteiro(10)));
    // Expressões: pelo tipo do valor.
    auto r3 = motor.fAbrirRecordset("SELECT COUNT(*) AS N, SUM(QT) AS S, MAX(DESCRICAO) AS D FROM TABELA_PRO", 4);
    EXPECT_TRUE(r3->fValor("N") == Valor(4));
    EXPECT_EQ(r3->Fields("N").Type(), dao::dbLong);
    EXPECT_EQ(r3->Fields("S").Type(), dao::dbDouble);
    EXPECT_TRUE(r3->fValor("D") == Valor("Feijão"));  // MAX de texto pela ordem do Jet
}

TEST_F(MotorJetTeste, NavegacaoECamposComoNoDao) {
    auto rs = motor.fAbrirRecordset("SELECT CODIGO, QT FROM TABELA_PRO ORDER BY CODIGO", 4);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_TRUE(rs->fValor("codigo") == Valor("ABC"));  // nome sem distinguir caixa
    EXPECT_EQ(fNumeroErro([&] { rs->Fields("NAO_HA"); }), 3265);
    EXPECT_EQ(rs->fIndiceCampo("qt"), 1);
    rs->MoveLast();
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor("D4"));
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(fNumeroErro([&] { rs->fValor("CODIGO"); }), 3021);
    EXPECT_EQ(fNumeroErro([&] { rs->MoveNext(); }), 3021);
    rs->MoveFirst();
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor("ABC"));
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF_());
    rs->Close();
    EXPECT_EQ(fNumeroErro([&] { rs->MoveFirst(); }), 3420);

    auto vazio = motor.fAbrirRecordset("SELECT * FROM TABELA_PRO WHERE 1 = 0", 4);
    EXPECT_TRUE(vazio->EOF_());
    EXPECT_TRUE(vazio->BOF_());
    EXPECT_EQ(vazio->RecordCount(), 0);
    EXPECT_EQ(fNumeroErro([&] { vazio->MoveFirst(); }), 3021);
}

TEST_F(MotorJetTeste, EdicaoGravaNaTabela) {
    auto rs = motor.fAbrirRecordset("SELECT * FROM TABELA_PRO WHERE CATEGORIA = 1 ORDER BY CODIGO", 0);
    ASSERT_TRUE(rs->fEditavel());
    EXPECT_EQ(rs->fTipo(), dao::dbOpenDynaset);
    // Edição
    rs->Edit();
    rs->Fields("PRECO").Value(Valor("2,5"));
    rs->Fields("CADASTRO").Value(Valor("01/02/2024"));
    rs->Fields("ATIVO").Value(Valor(false));
    rs->Update();
    EXPECT_TRUE(rs->fValor("PRECO") == Valor(Moeda::fDeTexto("2,5")));
    // Inclusão: padrão da coluna e auto-incremento voltam na linha.
    rs->AddNew();
    rs->Fields("CODIGO").Value(Valor("Z9"));
    rs->Fields("QT").Value(Valor(3));
    EXPECT_EQ(fNumeroErro([&] { rs->Fields("Codigo_Contador").Value(Valor(99)); }), 3164);
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->MoveLast();
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor("Z9"));
    EXPECT_TRUE(rs->fValor("ATIVO") == Valor(true));
    EXPECT_TRUE(rs->fValor("Codigo_Contador") == Valor(5));
    // Exclusão
    rs->MoveFirst();
    rs->MoveNext();
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor("D4"));
    rs->Delete();
    rs->MoveNext();
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor("Z9"));

    auto conf = motor.fAbrirRecordset(
        "SELECT CODIGO, PRECO, CADASTRO, ATIVO FROM TABELA_PRO WHERE CATEGORIA = 1 OR CODIGO = 'Z9' ORDER BY CODIGO",
        4);
    ASSERT_EQ(conf->RecordCount(), 2);
    EXPECT_TRUE(conf->fValor("CODIGO") == Valor("C3"));
    EXPECT_TRUE(conf->fValor("PRECO") == Valor(Moeda::fDeTexto("2,5")));
    EXPECT_TRUE(conf->fValor("CADASTRO") == Valor::fData(45323));
    EXPECT_TRUE(conf->fValor("ATIVO") == Valor(false));
    conf->MoveNext();
    EXPECT_TRUE(conf->fValor("CODIGO") == Valor("Z9"));
}

TEST_F(MotorJetTeste, EdicaoRecusadaOndeODaoRecusa) {
    auto snap = motor.fAbrirRecordset("SELECT * FROM TABELA_PRO", 4);
    EXPECT_EQ(fNumeroErro([&] { snap->AddNew(); }), 3027);
    EXPECT_EQ(fNumeroErro([&] { snap->Edit(); }), 3027);
    auto agrupado = motor.fAbrirRecordset("SELECT ATIVO, COUNT(*) AS N FROM TABELA_PRO GROUP BY ATIVO", 2);
    EXPECT_EQ(fNumeroErro([&] { agrupado->Edit(); }), 3027);
    auto rs = motor.fAbrirRecordset("SELECT * FROM TABELA_PRO", 2);
    EXPECT_EQ(fNumeroErro([&] { rs->Update(); }), 3020);
    EXPECT_EQ(fNumeroErro([&] { rs->Fields("QT").Value(Valor(1)); }), 3020);
    rs->Edit();
    EXPECT_EQ(fNumeroErro([&] { rs->Fields("DESCRICAO").Value(Valor(std::string(51, 'x'))); }), 3163);
    EXPECT_EQ(fNumeroErro([&] { rs->Fields("CADASTRO").Value(Valor("ontem")); }), 3421);
    rs->Fields("CODIGO").Value(Valor("b2"));
    EXPECT_EQ(fNumeroErro([&] { rs->Update(); }), 3022);  // índice único sem caixa
    rs->CancelUpdate();
    // Conjunto aberto sobrevive ao fechamento do motor, mas não grava mais.
    motor.pFechar();
    rs->Edit();
    rs->Fields("QT").Value(Valor(9));
    EXPECT_EQ(fNumeroErro([&] { rs->Update(); }), 3420);
}

TEST_F(MotorJetTeste, TabelaPeloNomeSeekComIndice) {
    auto rs = motor.fAbrirRecordset("TABELA_PRO", 0);
    EXPECT_EQ(rs->fTipo(), dao::dbOpenTable);
    rs->Index("CODIGO");
    rs->Seek("=", {Valor("c3")});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->fValor("DESCRICAO") == Valor("Éclair"));
    rs->Seek("=", {Valor("ZZ")});
    EXPECT_TRUE(rs->NoMatch());
    rs->Index("PrimaryKey");  // o auto-incremento
    rs->Seek("=", {Valor(2)});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor("B2"));
    rs->Index("NAO_HA");
    EXPECT_EQ(fNumeroErro([&] { rs->Seek("=", {Valor(1)}); }), 3800);
    auto dyn = motor.fAbrirRecordset("SELECT * FROM TABELA_PRO", 2);
    dyn->Index("CODIGO");
    EXPECT_EQ(fNumeroErro([&] { dyn->Seek("=", {Valor("ABC")}); }), 3251);
    // Pelo nome, em snapshot, só leitura.
    auto snap = motor.fAbrirRecordset("tabela_pro", 4);
    EXPECT_EQ(snap->RecordCount(), 4);
    EXPECT_FALSE(snap->fEditavel());
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("SELECT * FROM TABELA_PRO", dao::dbOpenTable); }), 3219);
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("NAO_HA", 0); }), 3078);
}

TEST_F(MotorJetTeste, TextoComparaComoOJet) {
    auto rs = motor.fAbrirRecordset("SELECT DESCRICAO FROM TABELA_PRO ORDER BY DESCRICAO", 4);
    std::vector<std::string> ordem;
    for (; !rs->EOF_(); rs->MoveNext()) ordem.push_back(rs->fValor("DESCRICAO").fTexto());
    EXPECT_EQ(ordem, (std::vector<std::string>{"arroz", "Banana", "Éclair", "Feijão"}));
    auto r2 = motor.fAbrirRecordset("SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = 'abc'", 4);
    ASSERT_EQ(r2->RecordCount(), 1);
    EXPECT_TRUE(r2->fValor("CODIGO") == Valor("ABC"));
    // Acento não é a mesma letra.
    auto r3 = motor.fAbrirRecordset("SELECT CODIGO FROM TABELA_PRO WHERE DESCRICAO = 'eclair'", 4);
    EXPECT_EQ(r3->RecordCount(), 0);
}

TEST_F(MotorJetTeste, TransacoesAninhadasComoNoDao) {
    EXPECT_EQ(fNumeroErro([&] { motor.pConfirmarTransacao(); }), 3034);
    motor.pIniciarTransacao();
    motor.fExecutar("DELETE FROM TABELA_PRO WHERE CODIGO = 'ABC'");
    motor.pIniciarTransacao();
    motor.fExecutar("DELETE FROM TABELA_PRO WHERE CODIGO = 'B2'");
    motor.pDesfazerTransacao();  // só a interna
    motor.pIniciarTransacao();
    motor.fExecutar("DELETE FROM TABELA_PRO WHERE CODIGO = 'C3'");
    motor.pConfirmarTransacao();  // a interna vai para a externa
    EXPECT_EQ(motor.fAbrirRecordset("SELECT * FROM TABELA_PRO", 4)->RecordCount(), 2);
    motor.pDesfazerTransacao();
    EXPECT_EQ(motor.fAbrirRecordset("SELECT * FROM TABELA_PRO", 4)->RecordCount(), 4);
    for (int i = 0; i < 5; ++i) motor.pIniciarTransacao();
    EXPECT_EQ(fNumeroErro([&] { motor.pIniciarTransacao(); }), 3003);
    for (int i = 0; i < 5; ++i) motor.pConfirmarTransacao();
    EXPECT_EQ(motor.fNivelTransacao(), 0);
}

TEST_F(MotorJetTeste, CacheDeComandosTemLimite) {
    for (int i = 0; i < 300; ++i) motor.fAbrirRecordset("SELECT QT + " + std::to_string(i) + " FROM TABELA_PRO", 4);
    EXPECT_LE(motor.fComandosEmCache(), 256u);
    motor.fExecutar("UPDATE TABELA_PRO SET QT = 299");
    size_t antes = motor.fComandosEmCache();
    for (int i = 0; i < 50; ++i) motor.fAbrirRecordset("SELECT QT FROM TABELA_PRO WHERE CODIGO = 'ABC'", 4);
    EXPECT_LE(motor.fComandosEmCache(), antes + 1);
    EXPECT_TRUE(motor.fAbrirRecordset("SELECT QT FROM TABELA_PRO WHERE CODIGO = 'ABC'", 4)->fValor("QT") ==
                Valor(299.0));
}

TEST_F(MotorJetTeste, ComandosQueSoMudamNosLiteraisUsamUmComandoPreparado) {
    size_t antes = motor.fComandosEmCache();
    for (const char* codigo : {"ABC", "B2", "C3", "D4", "nada"}) {
        auto rs =
            motor.fAbrirRecordset(std::string("SELECT TOP 1 QT FROM TABELA_PRO WHERE CODIGO = '") + codigo +
                                      "' AND CADASTRO <= CDBL(CVDATE('31/12/2024 23:59:59')) ORDER BY CODIGO DESC",
                                  4);
        EXPECT_EQ(rs->RecordCount(),
                  std::string(codigo) == "ABC" || std::string(codigo) == "C3" || std::string(codigo) == "D4" ? 1 : 0)
            << codigo;
    }
    EXPECT_EQ(motor.fComandosEmCache(), antes + 1);
    // Literais com apóstrofo ou parecendo SQL não mudam o comando.
    auto rs = motor.fAbrirRecordset("SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = 'X'' OR ''1''=''1'", 4);
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(MotorJetTeste, DdlDoJetPeloExecutar) {
    EXPECT_EQ(motor.fExecutar("CREATE TABLE TABELA_X (ID COUNTER, COD TEXT(10) NOT NULL, VALOR CURRENCY, "
                              "CONSTRAINT PK_X PRIMARY KEY (COD))"),
              0);
    motor.fExecutar("CREATE INDEX IX_VALOR ON TABELA_X (VALOR DESC) WITH IGNORE NULL");
    motor.fExecutar("INSERT INTO TABELA_X (COD, VALOR) VALUES ('a', 1.5)");
    motor.fExecutar("ALTER TABLE TABELA_X ALTER COLUMN COD TEXT(30)");
    motor.fExecutar("ALTER TABLE TABELA_X ADD COLUMN OBS MEMO");
    auto t = motor.fTabela("TABELA_X");
    ASSERT_TRUE(t);
    bool pk = false, ix = false;
    for (const auto& i : t->Indices) {
        if (i.Nome == "PK_X") pk = i.Primario && i.Unico && i.Campos == std::vector<std::string>{"COD"};
        if (i.Nome == "IX_VALOR") ix = i.IgnorarNulos && !i.Unico;
    }
    EXPECT_TRUE(pk);
    EXPECT_TRUE(ix);
    EXPECT_EQ(t->Campos[1].Tamanho, 30);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("INSERT INTO TABELA_X (COD) VALUES ('A')"); }), 3022);
    motor.fExecutar("DROP INDEX IX_VALOR ON TABELA_X");
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("DROP INDEX IX_VALOR ON TABELA_X"); }), 3372);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("ALTER TABLE TABELA_X ADD COLUMN OBS TEXT(5)"); }), 3380);
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("CREATE TABLE TABELA_X (A LONG)"); }), 3010);
    motor.fExecutar("DROP TABLE TABELA_X");
    EXPECT_FALSE(motor.fTabela("TABELA_X"));
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("DROP TABLE TABELA_X"); }), 3376);
}

TEST_F(MotorJetTeste, ComandoEmOutraBaseCitadaPeloCaminho) {
    std::string outra =
        fCriarArquivo(pasta, "CREATE TABLE TABELA_GRADE (CODIGO TEXT(20) COLLATE JET, TAMANHO TEXT(10))", {},
                      "Outra.mdb");
    long n = motor.fExecutar("INSERT INTO [MS ACCESS;DATABASE=" + outra +
                             "].TABELA_GRADE (CODIGO, TAMANHO) SELECT CODIGO, 'G' FROM TABELA_PRO WHERE ATIVO <> 0");
    EXPECT_EQ(n, 3);
    MotorJet m;
    m.pAbrir(outra, false, false, "");
    EXPECT_EQ(m.fAbrirRecordset("SELECT * FROM TABELA_GRADE WHERE TAMANHO = 'G'", 4)->RecordCount(), 3);
    EXPECT_EQ(fNumeroErro([&] {
                  motor.fExecutar("INSERT INTO [MS ACCESS;DATABASE=" + pasta.Texto() +
                                  "/naoha.mdb].TABELA_GRADE (CODIGO) SELECT CODIGO FROM TABELA_PRO");
              }),
              3024);
}

TEST(MotorJetPlano, MovimentacaoPorProdutoEDataUsaOIndice) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(
        pasta,
        "CREATE TABLE TABELA_MOV (Codigo_Contador INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO TEXT(20) COLLATE JET,"
        " DIA DATETIME, CONTADOR LONG, SALDO_QUANTIDADE DOUBLE);"
        "CREATE INDEX TABELA_MOV_CODIGO_DIA ON TABELA_MOV (CODIGO, DIA, CONTADOR);");
    MotorJet m;
    m.pAbrir(arq, false, false, "");
    auto plano = m.fPlanoConsulta(
        "SELECT TOP 1 SALDO_QUANTIDADE FROM TABELA_MOV WHERE CODIGO = 'P1' AND DIA <= CDBL(CVDATE('25/12/2024 "
        "23:59:59')) "
        "ORDER BY DIA DESC, CONTADOR DESC");
    std::string tudo;
    for (const auto& p : plano) tudo += p + "\n";
    EXPECT_NE(tudo.find("USING INDEX TABELA_MOV_CODIGO_DIA"), std::string::npos) << tudo;
    // Sem ordenar à parte as linhas do produto: a janela do TOP lê na ordem do índice; só as linhas escolhidas
    // (a primeira e as empatadas com ela) são ordenadas no fim.
    const std::string fim = "SCAN (subquery-1)\nUSE TEMP B-TREE FOR ORDER BY\n";
    EXPECT_EQ(tudo.find("TEMP B-TREE"), tudo.size() - fim.size() + fim.find("TEMP B-TREE")) << tudo;
    EXPECT_EQ(tudo.rfind(fim), tudo.size() - fim.size()) << tudo;
}

// Produtos e movimentos com o índice por produto e dia, como na base da suíte.
const std::string EsquemaProdutosMovimentos =
    "CREATE TABLE TABELA_PRO (CODIGO TEXT(20) COLLATE JET);"
    "CREATE TABLE TABELA_MOV (Codigo_Contador INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO TEXT(20) COLLATE JET,"
    " DIA DATETIME, CONTADOR LONG, SALDO_QUANTIDADE DOUBLE);"
    "CREATE INDEX TABELA_MOV_CODIGO_DIA ON TABELA_MOV (CODIGO, DIA, CONTADOR);";

// TOP 1 usado como valor, um por produto: a subconsulta lê pelo índice só as duas primeiras linhas na ordem (a
// segunda diz se há empate); o que se ordena à parte são essas duas, não as linhas do produto.
TEST(MotorJetPlano, SubconsultaTop1PorProdutoLeSoODoIndice) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(pasta, EsquemaProdutosMovimentos);
    MotorJet m;
    m.pAbrir(arq, false, false, "");
    auto plano = m.fPlanoConsulta(
        "SELECT TABELA_PRO.CODIGO, (SELECT TOP 1 M.SALDO_QUANTIDADE FROM TABELA_MOV AS M WHERE M.CODIGO = "
        "TABELA_PRO.CODIGO AND M.DIA <= CDBL(CVDATE('25/12/2024 23:59:59')) ORDER BY M.DIA DESC, M.CONTADOR DESC) "
        "AS SALDO FROM TABELA_PRO");
    std::string tudo;
    size_t busca = 0;
    for (size_t k = 0; k < plano.size(); ++k) {
        tudo += plano[k] + "\n";
        if (plano[k].find("USING INDEX TABELA_MOV_CODIGO_DIA (CODIGO=? AND DIA<?)") != std::string::npos) busca = k;
    }
    ASSERT_GT(busca, 0u) << tudo;
    ASSERT_LT(busca + 1, plano.size()) << tudo;
    // Logo depois da busca vem a leitura das linhas dela, sem ordenar o que a busca achou.
    EXPECT_EQ(plano[busca + 1].find("TEMP B-TREE"), std::string::npos) << tudo;
}

// Ordem que termina no contador da tabela: não há empate possível, a subconsulta lê uma linha só pelo índice.
// A mesma ordem sem o contador continua conferindo o empate; e uma troca do catálogo não deixa tradução velha.
TEST(MotorJetPlano, SubconsultaTop1PeloContadorNaoConfereEmpate) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(
        pasta, EsquemaProdutosMovimentos +
                   "INSERT INTO TABELA_PRO VALUES ('P1');"
                   "INSERT INTO TABELA_MOV (Codigo_Contador, CODIGO, DIA, CONTADOR, SALDO_QUANTIDADE) VALUES"
                   " (1, 'P1', 45000, 1, 5), (2, 'P1', 45001, 2, 7), (3, 'p1', 45001, 2, 9), (4, 'P1', 45900, 3, 11);");
    MotorJet m;
    m.pAbrir(arq, false, false, "");
    const std::string fim =
        " FROM TABELA_MOV AS M WHERE M.CODIGO = TABELA_PRO.CODIGO AND "
        "M.DIA <= CDBL(CVDATE('25/12/2024 23:59:59')) ORDER BY M.DIA DESC, M.CONTADOR DESC";
    const std::string comContador = "SELECT TABELA_PRO.CODIGO, (SELECT TOP 1 M.SALDO_QUANTIDADE" + fim +
                                    ", M.Codigo_Contador DESC) AS SALDO FROM TABELA_PRO";
    const std::string semContador =
        "SELECT TABELA_PRO.CODIGO, (SELECT TOP 1 M.SALDO_QUANTIDADE" + fim + ") AS SALDO FROM TABELA_PRO";
    std::string plano;
    for (const auto& p : m.fPlanoConsulta(comContador)) plano += p + "\n";
    EXPECT_EQ(plano.find("TEMP B-TREE"), std::string::npos) << plano;
    EXPECT_EQ(plano.find("JetSegunda"), std::string::npos) << plano;
    EXPECT_NE(plano.find("USING INDEX TABELA_MOV_CODIGO_DIA"), std::string::npos) << plano;
    // Dia 45001 com o mesmo contador duas vezes: vale o registro de contador maior.
    auto rs = m.fAbrirRecordset(comContador, dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->fValor("SALDO").fDouble(), 9.0);
    EXPECT_EQ(fNumeroErro([&] { m.fAbrirRecordset(semContador, dao::dbOpenSnapshot); }), 3354);

    // O contador deixa de ser a chave (e repete): a mesma consulta volta a conferir o empate.
    m.fExecutar("DROP TABLE TABELA_MOV");
    m.fExecutar(
        "CREATE TABLE TABELA_MOV (Codigo_Contador LONG, CODIGO TEXT(20), DIA DATETIME, CONTADOR LONG, "
        "SALDO_QUANTIDADE DOUBLE)");
    for (const char* v : {"(3, 'P1', #12/20/2024#, 2, 7)", "(3, 'P1', #12/20/2024#, 2, 9)"})
        m.fExecutar(std::string("INSERT INTO TABELA_MOV (Codigo_Contador, CODIGO, DIA, CONTADOR, SALDO_QUANTIDADE) "
                                "VALUES ") +
                    v);
    EXPECT_EQ(fNumeroErro([&] { m.fAbrirRecordset(comContador, dao::dbOpenSnapshot); }), 3354);
}

// Outra base com senha: [MS ACCESS;DATABASE=...;PWD=...] pede a senha dela (3031 sem ela ou errada).
TEST_F(MotorJetTeste, OutraBaseComSenhaPedeASenha) {
    std::string outra =
        fCriarArquivo(pasta, "CREATE TABLE TABELA_GRADE (CODIGO TEXT(20) COLLATE JET)", "girassol", "Senha.mdb");
    auto fInserir = [&](const std::string& vConexao) {
        return fNumeroErro([&] {
            motor.fExecutar("INSERT INTO [MS ACCESS;DATABASE=" + outra + vConexao +
                            "].TABELA_GRADE (CODIGO) SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = 'ABC'");
        });
    };
    EXPECT_EQ(fInserir(""), 3031);
    EXPECT_EQ(fInserir(";PWD=errada"), 3031);
    EXPECT_EQ(fInserir(";PWD=girassol"), 0);
    MotorJet m;
    m.pAbrir(outra, false, false, ";pwd=girassol");
    EXPECT_EQ(m.fAbrirRecordset("SELECT * FROM TABELA_GRADE", 4)->RecordCount(), 1);
}

// ---------- cache de páginas ----------

TEST_F(MotorJetTeste, CacheReduzidoVoltaAoTamanhoDeAntesMesmoAninhado) {
    EXPECT_EQ(motor.fTamanhoCache(), MotorJet::CachePadraoKiB);
    {
        CacheReduzido fora(&motor);
        EXPECT_EQ(motor.fTamanhoCache(), 2048);
        {
            // Um pedido maior dentro de um menor não aumenta o cache; ao sair, volta ao de fora.
            CacheReduzido dentro(&motor, 4096);
            EXPECT_EQ(motor.fTamanhoCache(), 2048);
            CacheReduzido menor(&motor, 512);
            EXPECT_EQ(motor.fTamanhoCache(), 512);
            auto rs = motor.fAbrirRecordset("SELECT CODIGO FROM TABELA_PRO ORDER BY CODIGO", dao::dbOpenSnapshot);
            EXPECT_EQ(rs->RecordCount(), 4);
        }
        EXPECT_EQ(motor.fTamanhoCache(), 2048);
    }
    EXPECT_EQ(motor.fTamanhoCache(), MotorJet::CachePadraoKiB);
    // Sem motor do Jet (ou com a base fechada) nada acontece.
    CacheReduzido nenhum(nullptr);
    motor.pFechar();
    CacheReduzido fechado(&motor);
    EXPECT_FALSE(motor.fAberto());
}

TEST_F(MotorJetTeste, PercorrerDaOsMesmosValoresDoConjuntoEOsMesmosErros) {
    // Colunas de tabela de vários tipos, nulos e uma expressão de data.
    const std::string sql =
        "SELECT CODIGO, PRECO, QT, ATIVO, CADASTRO, OBS, DATEADD('d', 1, CADASTRO) AS DEPOIS "
        "FROM TABELA_PRO ORDER BY CODIGO";
    auto rs = motor.fAbrirRecordset(sql, dao::dbOpenSnapshot);
    std::vector<std::string> nomes;
    size_t linhas = 0;
    motor.pPercorrer(
        sql, [&](const std::vector<std::string>& vNomes) { nomes = vNomes; },
        [&](const MotorJet::ValorDaColuna& vLinha) {
            if (rs->EOF_()) {
                ADD_FAILURE() << "linha a mais";
                return false;
            }
            // De trás para a frente e duas vezes: a conversão sob pedido não depende da ordem.
            for (size_t k = nomes.size(); k-- > 0;) {
                const Valor& esperado = rs->fValor(nomes[k]);
                EXPECT_TRUE(vLinha(k) == esperado && vLinha(k).fTipo() == esperado.fTipo()) << nomes[k];
            }
            EXPECT_TRUE(vLinha(0) == rs->fValor(nomes[0]));
            EXPECT_EQ(fNumeroErro([&] { vLinha(nomes.size()); }), 3265);  // coluna que não existe
            rs->MoveNext();
            ++linhas;
            return true;
        });
    EXPECT_EQ(linhas, 4u);
    EXPECT_TRUE(rs->EOF_());
    ASSERT_EQ(nomes.size(), 7u);
    EXPECT_EQ(nomes[6], "DEPOIS");
    // Tabela inexistente: o mesmo erro da abertura do conjunto.
    const int esperado = fNumeroErro([&] { motor.fAbrirRecordset("SELECT X FROM NAO_EXISTE", dao::dbOpenSnapshot); });
    EXPECT_EQ(fNumeroErro([&] {
                  motor.pPercorrer(
                      "SELECT X FROM NAO_EXISTE", [](auto&) {}, [](auto&) { return true; });
              }),
              esperado);
}

TEST_F(MotorJetTeste, PercorrerParaQuandoALinhaPedeEDepoisRecomecaDoInicio) {
    const std::string sql = "SELECT CODIGO FROM TABELA_PRO ORDER BY CODIGO";
    std::vector<std::string> lidos;
    auto ler = [&](size_t vAte) {
        lidos.clear();
        motor.pPercorrer(
            sql, [](auto&) {},
            [&](const MotorJet::ValorDaColuna& vLinha) {
                lidos.push_back(vLinha(0).fTexto());
                return lidos.size() < vAte;
            });
    };
    ler(1);
    ASSERT_EQ(lidos.size(), 1u);
    const std::string primeiro = lidos[0];
    // O comando guardado no cache volta ao começo: a leitura seguinte traz todas as linhas.
    ler(100);
    ASSERT_EQ(lidos.size(), 4u);
    EXPECT_EQ(lidos[0], primeiro);
}
