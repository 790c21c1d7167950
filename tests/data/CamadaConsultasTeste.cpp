// Consultas e comandos pela camada: conjuntos do DAO, o INSERT que não inseriu, busca por chave e lotes do SQL Server.
#include <gtest/gtest.h>

#include "Camada_MotorFalso.h"
#include "apoio/BaseTeste.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::BaseTeste;

const std::string Duplicado =
    "As alterações solicitadas para a tabela não tiveram êxito porque criariam valores duplicados no índice, "
    "chave primária ou relação.";

// Builds a Jet file with two products, one whose code holds an apostrophe, closes the builder's
// handle so the layer is the only one with the file open, then defines the layer on it. With the
// third flag true, definition errors are thrown to the test rather than shown.
class ConsultasAccess : public ::testing::Test {
protected:
    void SetUp() override {
        base.Sql("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, CATEGORIA) VALUES ('ABC', 'Arroz', 1)");
        base.Sql("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, CATEGORIA) VALUES ('O''B', 'Feijao', 2)");
        base.Fechar();
        std::string local = base.Arquivo();
        b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    }
    // Counts rows by walking a read-only set to EOF. The third argument true makes a failing query
    // throw, so a bad SELECT fails the test instead of counting zero.
    size_t fContar(const std::string& vSQL) {
        auto rs = b.CONSULTA_Carregar(vSQL, false, true);
        size_t n = 0;
        for (; !rs->EOF_(); rs->MoveNext()) ++n;
        return n;
    }

    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    BaseTeste base;
    Camada_BaseDados b;
};

// Con_Texto turns outside text into one literal with doubled apostrophes. The injection attempt
// becomes a single code that matches nothing, and "O'B" finds its row only because the apostrophe
// is doubled.
TEST_F(ConsultasAccess, TextoDeForaNaoMudaOSentidoDoComando) {
    const std::string sql = "SELECT * FROM TABELA_PRO WHERE CODIGO = ";
    EXPECT_EQ(fContar(sql + b.Con_Texto("X' OR '1'='1")), 0u);
    EXPECT_EQ(fContar(sql + b.Con_Texto("O'B")), 1u);
    EXPECT_EQ(fContar(sql + b.Con_Texto("abc")), 1u);  // o Jet compara sem caixa
    EXPECT_EQ(b.ErroNumero, 0);
    EXPECT_TRUE(fake.Mensagens.empty());
}

// The second argument picks the kind of set: false gives a snapshot that cannot be edited; true,
// given a bare table name, gives a set that accepts AddNew and Update.
TEST_F(ConsultasAccess, SnapshotSoLeEdicaoGrava) {
    auto leitura = b.CONSULTA_Carregar("SELECT * FROM TABELA_PRO ORDER BY CODIGO", false, true);
    ASSERT_TRUE(leitura);
    EXPECT_EQ(leitura->fTipo(), dao::dbOpenSnapshot);
    EXPECT_FALSE(leitura->fEditavel());
    leitura->Close();

    auto edicao = b.CONSULTA_Carregar("TABELA_PRO", true, true);
    ASSERT_TRUE(edicao);
    ASSERT_TRUE(edicao->fEditavel());
    edicao->AddNew();
    edicao->Fields("CODIGO").Value(Valor("NOVO"));
    edicao->Fields("DESCRICAO").Value(Valor("Novo produto"));
    edicao->Update();
    edicao->Close();
    EXPECT_EQ(fContar("SELECT * FROM TABELA_PRO WHERE CODIGO = 'NOVO'"), 1u);
}

// RegistrosAfetados holds the engine's count from the last command: 2 when both rows change, and
// 0, with no error, when the WHERE matches nothing.
TEST_F(ConsultasAccess, ComandoContaRegistrosAfetados) {
    b.COMANDO_Executar("UPDATE TABELA_PRO SET CATEGORIA = 9", true, false, true, 270);
    EXPECT_EQ(b.RegistrosAfetados, 2);
    b.COMANDO_Executar("UPDATE TABELA_PRO SET CATEGORIA = 9 WHERE CODIGO = 'ZZZ'", true, false, true, 270);
    EXPECT_EQ(b.RegistrosAfetados, 0);
}

// An INSERT that ends with zero rows affected is reported as a duplicate key (3022). Its
// description is the engine's duplicate text, the affected count and the command.
TEST_F(ConsultasAccess, InsertQueNaoInseriuEhChaveDuplicada) {
    const std::string insert =
        "INSERT INTO TABELA_PRO (CODIGO, DESCRICAO) SELECT CODIGO, DESCRICAO FROM TABELA_PRO WHERE CODIGO = 'ZZZ'";
    // Shows that EditarCampoValor is emptied after the command, even when the command throws.
    b.EditarCampoValor.push_back({"CODIGO", "'ZZZ'"});
    try {
        b.COMANDO_Executar(insert, true, false, true, 270);
        FAIL() << "deveria lançar 3022";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3022);
        EXPECT_EQ(e.Descricao(), Duplicado + "\r\n\r\nRecordsAffected = 0\r\nComando: " + insert);
    }
    // With the second argument true the error is thrown, ErroNumero stays 0 and no message is
    // shown, so the caller owns the handling.
    EXPECT_EQ(b.ErroNumero, 0);  // o chamador trata: o estado fica limpo
    EXPECT_TRUE(b.EditarCampoValor.empty());

    // Pelo tratamento da própria camada: mensagem, número registrado e nenhuma exceção.
    b.COMANDO_Executar(insert, false, false, true, 270);
    EXPECT_EQ(b.ErroNumero, 3022);
    EXPECT_EQ(b.RegistrosAfetados, 0);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    // With the second argument false the layer shows the message and records the number. The
    // message is the "Ocorreu o erro N na base de dados (Access). " prefix, the description, an
    // advice line, then the method name in parentheses.
    EXPECT_EQ(fake.Mensagens[0].Texto, "Ocorreu o erro 3022 na base de dados (Access). " + Duplicado +
                                           "\r\n\r\nRecordsAffected = 0\r\nComando: " + insert +
                                           "\r\n\r\nA movimentação não foi efetuada. Você deve refazer a operação."
                                           "\r\n(Camada_BaseDados.COMANDO_Executar)");
}

// A real key clash raised by the engine on INSERT ... VALUES goes through the same handling, with
// the same prefix and a critical icon.
TEST_F(ConsultasAccess, ChaveDuplicadaDoMotorPeloTratamentoDaCamada) {
    b.COMANDO_Executar("INSERT INTO TABELA_PRO (CODIGO) VALUES ('ABC')", false, false, true, 270);
    EXPECT_EQ(b.ErroNumero, 3022);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.Mensagens[0].Texto.rfind("Ocorreu o erro 3022 na base de dados (Access). ", 0), 0u);
    EXPECT_EQ(fake.Mensagens[0].Icone_, Icone::Critico);
}

// Same split for queries. With the third argument true the error is thrown and nothing is
// recorded; with false the call returns an empty pointer, sets ErroNumero and shows one message
// that is also kept in ErroDescricao.
TEST_F(ConsultasAccess, ConsultaComErroSobeOuEhTratada) {
    EXPECT_THROW(b.CONSULTA_Carregar("SELECT * FROM TABELA_QUE_NAO_HA", false, true), ErroTavix);
    EXPECT_EQ(b.ErroNumero, 0);
    EXPECT_TRUE(fake.Mensagens.empty());

    auto rs = b.CONSULTA_Carregar("SELECT * FROM TABELA_QUE_NAO_HA", false, false);
    EXPECT_FALSE(rs);
    EXPECT_NE(b.ErroNumero, 0);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    const std::string& m = fake.Mensagens[0].Texto;
    // 38 is the length of the closing text: 2 for "\r\n" plus 36 for
    // "(Camada_BaseDados.CONSULTA_Carregar)".
    EXPECT_EQ(m.substr(m.size() - 38), "\r\n(Camada_BaseDados.CONSULTA_Carregar)");
    EXPECT_EQ(b.ErroDescricao, m);
}

// CONSULTA_TemLinha answers true or false, and gives nullopt on failure. The failure message names
// CONSULTA_Carregar, so the lookup loads its set through that method with the layer's own
// handling.
TEST_F(ConsultasAccess, TemLinhaRespondeEFalhaComoACargaDoConjunto) {
    EXPECT_EQ(b.CONSULTA_TemLinha("SELECT CODIGO FROM TABELA_PRO WHERE CATEGORIA = 2"), std::optional<bool>(true));
    EXPECT_EQ(b.CONSULTA_TemLinha("SELECT CODIGO FROM TABELA_PRO WHERE CATEGORIA = 7"), std::optional<bool>(false));
    EXPECT_TRUE(fake.Mensagens.empty());

    EXPECT_EQ(b.CONSULTA_TemLinha("SELECT * FROM TABELA_QUE_NAO_HA"), std::nullopt);
    EXPECT_NE(b.ErroNumero, 0);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    const std::string& m = fake.Mensagens[0].Texto;
    EXPECT_EQ(m.substr(m.size() - 38), "\r\n(Camada_BaseDados.CONSULTA_Carregar)");
}

// CONSULTA_Seek returns false when the key is found and leaves the set on that row. It returns
// true when there is no match. The last-but-one argument "1" marks the value as text.
TEST_F(ConsultasAccess, SeekPelaChavePrimaria) {
    auto rs = b.CONSULTA_Carregar("TABELA_PRO", true, true);
    ASSERT_TRUE(rs);
    EXPECT_FALSE(b.CONSULTA_Seek(rs, "TABELA_PRO", "PrimaryKey", "CODIGO", "O'B", "1", true));
    EXPECT_EQ(rs->fValor("DESCRICAO").fTexto(), "Feijao");
    EXPECT_TRUE(b.CONSULTA_Seek(rs, "TABELA_PRO", "PrimaryKey", "CODIGO", "NAO_HA", "1", true));
    // Índice numérico: o texto do valor vai no tipo do campo.
    EXPECT_FALSE(b.CONSULTA_Seek(rs, "TABELA_PRO", "CATEGORIA", "CATEGORIA", "2", "0", true));
    EXPECT_EQ(rs->fValor("CODIGO").fTexto(), "O'B");
}

// A missing table or field gives -1 from CONSULTA_TamanhoCampo but 0 from Tamanho_Campo and
// Tipo_Campo_Tabela, so callers must test the right sentinel for each.
TEST_F(ConsultasAccess, TamanhoEEstrutura) {
    EXPECT_EQ(b.CONSULTA_TamanhoCampo("TABELA_PRO", "DESCRICAO"), 120);
    EXPECT_EQ(b.CONSULTA_TamanhoCampo("TABELA_PRO", "NAO_HA"), -1);
    EXPECT_EQ(b.CONSULTA_TamanhoCampo("TABELA_NAO_HA", "X"), -1);
    EXPECT_EQ(b.Tamanho_Campo("TABELA_PRO", "CODIGO"), 20);
    EXPECT_EQ(b.Tamanho_Campo("TABELA_PRO", "NAO_HA"), 0);
    EXPECT_EQ(b.Tipo_Campo_Tabela("TABELA_PRO", "CUSTO_MEDIO"), dao::dbCurrency);
    EXPECT_EQ(b.Tipo_Campo_Tabela("TABELA_PRO", "NAO_HA"), 0);
    EXPECT_TRUE(b.Existe_Indice("TABELA_PRO", "PrimaryKey"));
    EXPECT_TRUE(b.Existe_Indice_PrimarioExclusivo("TABELA_PRO", "PrimaryKey"));
    EXPECT_FALSE(b.Existe_Indice_PrimarioExclusivo("TABELA_PRO", "CATEGORIA"));
    EXPECT_FALSE(b.Existe_Indice("TABELA_PRO", "NAO_HA"));
}

// Without BASE_Definir nothing reaches an engine. The query returns empty, the command does not
// throw even with the throw flag, existence checks are false and the size is -1.
TEST(ConsultasSemBase, NadaAcontece) {
    Camada_BaseDados b;
    EXPECT_FALSE(b.CONSULTA_Carregar("SELECT 1", false, true));
    EXPECT_NO_THROW(b.COMANDO_Executar("DELETE FROM TABELA_PRO", true));
    EXPECT_FALSE(b.Existe_Tabela("TABELA_PRO"));
    EXPECT_FALSE(b.Existe_Campo("TABELA_PRO", "CODIGO"));
    EXPECT_EQ(b.Tipo_Campo_Tabela("TABELA_PRO", "CODIGO"), 0);
    EXPECT_EQ(b.CONSULTA_TamanhoCampo("TABELA_PRO", "CODIGO"), -1);
}

// ---- Motor falso ----

TEST(ComandoAccess, InsertNoutraBaseMsAccessNaoViraDuplicado) {
    // The engine reports 0 rows for every command, which isolates the zero-row INSERT rule.
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    auto motor = std::make_unique<teste::MotorFalso>();
    motor->e->Aberto = true;
    motor->e->AoExecutar = [](const std::string&) { return 0L; };
    Camada_BaseDados b;
    b.pUsarMotor(std::move(motor));
    // An INSERT whose target is another Access file, named by an IN clause, is allowed to affect 0
    // rows. A plain INSERT, even with a lowercase keyword, throws. An UPDATE with 0 rows is never
    // an error.
    EXPECT_NO_THROW(b.COMANDO_Executar("INSERT INTO T IN '' [MS Access;DATABASE=/x/PDO.MDB] SELECT * FROM T", true));
    EXPECT_EQ(b.RegistrosAfetados, 0);
    EXPECT_THROW(b.COMANDO_Executar("insert INTO T SELECT * FROM T", true), ErroTavix);
    EXPECT_NO_THROW(b.COMANDO_Executar("UPDATE T SET A = 1", true));
}

// Opens a MotorFalso engine bound to a linked connection and sets TipoBancoDados to 1 after
// handing it over. The executable name becomes the suffix of the saved pass-through query names.
class ConsultasSQLServer : public ::testing::Test {
protected:
    void SetUp() override {
        fake.NomeExecutavel = "livro-inventario";
        auto motor = std::make_unique<teste::MotorFalso>();
        e = motor->e;
        e->Aberto = true;
        e->pVincularConfig("ODBC;SERVER=s;DATABASE=d");
        b.pUsarMotor(std::move(motor));
        b.TipoBancoDados = 1;
    }
    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    std::shared_ptr<teste::EstadoMotorFalso> e;
    Camada_BaseDados b;
};

// On this path the saved query "ConsultaPadrao<exe>" is created once with a fixed first text and
// used only for its connection. Each batch is sent as a temporary pass-through under that name.
TEST_F(ConsultasSQLServer, ConsultaMontaOLoteDePassagemEOMandaPelaConexaoDaConsultaGuardada) {
    e->AoAbrirRecordset = [](const std::string&, int) {
        return std::make_unique<Recordset>(std::vector<CampoDef>{{"VERSAO", dao::dbText, 10}},
                                           std::vector<std::vector<Valor>>{{Valor("9.00")}});
    };
    b.EmTransacao = true;
    auto rs = b.CONSULTA_Carregar("tabela_config", false, true, 270);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->fValor("VERSAO").fTexto(), "9.00");
    EXPECT_EQ(rs->Name(), "tabela_config");
    // A consulta guardada é criada com o texto inicial e só dá a conexão; o lote vai numa passagem temporária.
    ASSERT_TRUE(e->Consultas.count("ConsultaPadraolivro-inventario"));
    const ConsultaDef& guardada = e->Consultas["ConsultaPadraolivro-inventario"];
    EXPECT_EQ(guardada.SQL, "SELECT VERSAO FROM TABELA_CONFIG");
    EXPECT_EQ(guardada.Connect, "ODBC;SERVER=s;DATABASE=d");
    EXPECT_TRUE(guardada.ReturnsRecords);
    ASSERT_EQ(e->Passagens.size(), 1u);
    const ConsultaDef& q = e->Passagens.back();
    EXPECT_EQ(q.Nome, "ConsultaPadraolivro-inventario");
    EXPECT_EQ(q.SQL,
              " SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\n"
              "SELECT * FROM tabela_config");
    EXPECT_EQ(q.ODBCTimeout, 3);  // em transação
    EXPECT_EQ(q.Connect, "ODBC;SERVER=s;DATABASE=d");
    EXPECT_TRUE(e->RecordsetsAbertos.empty());
    // Para editar: pelo Jet nas tabelas vinculadas, dynaset.
    rs = b.CONSULTA_Carregar("TABELA_CONFIG", true, true, 270);
    EXPECT_EQ(e->RecordsetsAbertos.back(), std::make_pair(std::string("SELECT * FROM TABELA_CONFIG"), 2));
}

// A command batch wraps the text in SET NOCOUNT ON and a SELECT of @@RowCount, and passes the
// given timeout (120) through. No set comes back here, so the count stays 0 and the layer shows an
// "(SQL Server)" message.
TEST_F(ConsultasSQLServer, ComandoMontaOLoteComContagem) {
    b.COMANDO_Executar("UPDATE TABELA_PRO SET A = 1", false, false, false, 120);
    ASSERT_EQ(e->Passagens.size(), 1u);
    const ConsultaDef& q = e->Passagens.back();
    EXPECT_EQ(q.Nome, "ConsultaExecutarlivro-inventario");
    EXPECT_EQ(q.SQL, " SET NOCOUNT ON \r\nUPDATE TABELA_PRO SET A = 1\r\n SELECT @@RowCount AS RegistroAfetados ");
    EXPECT_EQ(q.ODBCTimeout, 120);
    EXPECT_EQ(b.RegistrosAfetados, 0);
    ASSERT_EQ(fake.Mensagens.size(), 1u);  // tratado pela camada
    EXPECT_NE(fake.Mensagens[0].Texto.find("(SQL Server)"), std::string::npos);
    EXPECT_EQ(b.fLoteComando("X", true),
              " SET LANGUAGE 'English' \r\n SET NOCOUNT ON \r\nX\r\n SELECT @@RowCount AS RegistroAfetados ");
    // Pelo Jet mesmo no SQL Server.
    b.COMANDO_Executar("UPDATE TABELA_CONFIG SET A = 1", true, true, true, 270);
    EXPECT_EQ(e->Executados.back(), "UPDATE TABELA_CONFIG SET A = 1");
    EXPECT_EQ(b.RegistrosAfetados, 1);
}

// Muitos comandos de passagem: as consultas guardadas são criadas uma vez e nunca regravadas por comando; apagadas
// por outro programa no meio tempo, são criadas de novo (uma vez) e o comando desta instância não muda.
TEST_F(ConsultasSQLServer, ComandosDePassagemNaoGravamNadaNoArquivo) {
    // Commands and queries are told apart by the saved name's prefix, so a command reads 7 from
    // RegistroAfetados.
    e->AoAbrirRecordset = [](const std::string& vNome, int) {
        const bool executar = vNome.rfind("ConsultaExecutar", 0) == 0;
        return std::make_unique<Recordset>(std::vector<CampoDef>{{executar ? "RegistroAfetados" : "N", dao::dbLong, 4}},
                                           std::vector<std::vector<Valor>>{{Valor(7L)}});
    };
    // Each pass sends one query and one command, so 50 passes make 100 pass-throughs. Clearing the
    // saved queries at pass 10 stands for their deletion by another program.
    for (int i = 0; i < 50; ++i) {
        auto rs = b.CONSULTA_Carregar("SELECT N FROM T WHERE K = " + std::to_string(i), false, true, 270);
        ASSERT_TRUE(rs);
        b.COMANDO_Executar("UPDATE T SET N = " + std::to_string(i), true, false, true, 270);
        EXPECT_EQ(b.RegistrosAfetados, 7);
        if (i == 10) {
            e->Consultas.clear();
        }
    }
    // 4 saved-query writes: the two first creations and the two recreations after the clear.
    // Passing commands never rewrite them.
    EXPECT_EQ(e->ConsultasAlteradas, 4);  // a criação das duas, e a recriação depois de apagadas
    ASSERT_EQ(e->Passagens.size(), 100u);
    // Index 98 is the query of the last pass (2 × 49) and index 99 its command.
    EXPECT_EQ(e->Passagens[98].SQL,
              " SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\n"
              "SELECT N FROM T WHERE K = 49");
    EXPECT_EQ(e->Passagens[99].Connect, "ODBC;SERVER=s;DATABASE=d");
    EXPECT_TRUE(fake.Mensagens.empty());
}

// An existing saved query is used as it is: its old connection is not replaced and no message is
// shown.
TEST_F(ConsultasSQLServer, ConsultaJaCriadaPorOutroProgramaGanhaAConexao) {
    e->Consultas["ConsultaPadraolivro-inventario"] =
        ConsultaDef{"ConsultaPadraolivro-inventario", "X", "ODBC;velha", false, 60};
    b.CONSULTA_CriarConsultaPassagem(false);
    // Existente é usada como está.
    EXPECT_EQ(e->Consultas["ConsultaPadraolivro-inventario"].Connect, "ODBC;velha");
    EXPECT_TRUE(fake.Mensagens.empty());
}

// CONSULTA_Limpar removes only this program's pass-through query. Another program's query and a
// local query that only shares the suffix both stay.
TEST_F(ConsultasSQLServer, LimparTiraSoAsConsultasDePassagemDestePrograma) {
    e->Consultas["ConsultaPadraolivro-inventario"] =
        ConsultaDef{"ConsultaPadraolivro-inventario", "X", "ODBC;a", true, 60};
    e->Consultas["ConsultaPadraooutro"] = ConsultaDef{"ConsultaPadraooutro", "X", "ODBC;a", true, 60};
    e->Consultas["Localivro-inventario"] = ConsultaDef{"Localivro-inventario", "SELECT 1", "", true, 60};
    b.CONSULTA_Limpar();
    EXPECT_FALSE(e->Consultas.count("ConsultaPadraolivro-inventario"));
    EXPECT_TRUE(e->Consultas.count("ConsultaPadraooutro"));
    EXPECT_TRUE(e->Consultas.count("Localivro-inventario"));
}

// "null" becomes IS NULL, text flagged "1" is quoted with doubled apostrophes, numbers go in bare,
// and field names keep their spaces. A value flagged "0" that is not a number throws instead of
// going into the command.
TEST_F(ConsultasSQLServer, SeekMontaACondicaoComIsNullEApostrofosDobrados) {
    EXPECT_EQ(b.fComandoSeekSQLServer("TABELA_PRO", {"CODIGO", " UN ", "QT"}, {"A'B", "null", "5"}, {"1", "0", "0"}),
              "SELECT * FROM TABELA_PRO WHERE CODIGO = 'A''B' AND  UN IS  NULL  AND QT = 5");
    // Sem apóstrofos só número: texto de fora não entra cru no comando.
    EXPECT_THROW(b.fComandoSeekSQLServer("T", {"QT"}, {"1 OR 1=1"}, {"0"}), ErroTavix);
    // A bare table name is expanded to SELECT * FROM and a full statement is left as it is.
    EXPECT_EQ(Camada_BaseDados::fComandoConsultaSQLServer("Tabela_Pro"), "SELECT * FROM Tabela_Pro");
    EXPECT_EQ(Camada_BaseDados::fComandoConsultaSQLServer("SELECT 1"), "SELECT 1");
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

// Comando de passagem que falha com 5701 no topo da coleção do servidor: a descrição vira o texto do limite.
TEST_F(ConsultasSQLServer, ComandoComErro5701MostraOLimiteDoBanco) {
    // The engine's error list has the 5701 entry on top and a 3146 beneath it. Opening the set
    // throws the 3146, yet the message and ErroNumero take the top number, show the size-limit
    // text, and then list each error as (number-description).
    e->Erros = {ErroMotor{5701, "[FreeTDS][SQL Server]Changed database context to 'Tavix'.", "ODBC.01000"},
                ErroMotor{3146, "ODBC--call failed.", "DAO.Database"}};
    e->AoAbrirRecordset = [](const std::string&, int) -> std::unique_ptr<Recordset> {
        throw ErroTavix(3146, "ODBC--call failed.", "DAO.Database");
    };
    b.COMANDO_Executar("INSERT INTO TABELA_X VALUES (1)", false, false, true, 270);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.Mensagens[0].Texto,
              "Ocorreu o erro 5701 na base de dados (SQL Server). (Tamanho do banco de dados atingiu o limite de dados)"
              "\r\n\r\n\r\n(5701-[FreeTDS][SQL Server]Changed database context to 'Tavix'.)(3146-ODBC--call failed.)"
              "\r\n\r\nA movimentação não foi efetuada. Você deve refazer a operação.\r\n"
              "(Camada_BaseDados.COMANDO_Executar)");
    EXPECT_EQ(b.ErroNumero, 5701);
    EXPECT_EQ(b.RegistrosAfetados, 0);
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

// Tamanho de campo no SQL Server: o INFORMATION_SCHEMA pela consulta de passagem; sem linha, -1.
TEST_F(ConsultasSQLServer, TamanhoDoCampoPeloInformationSchema) {
    // The size comes from INFORMATION_SCHEMA through a pass-through with the names quoted. An
    // empty result gives -1 and shows no message.
    e->AoAbrirRecordset = [](const std::string&, int) {
        return std::make_unique<Recordset>(std::vector<CampoDef>{{"CHARACTER_MAXIMUM_LENGTH", dao::dbLong, 4}},
                                           std::vector<std::vector<Valor>>{{Valor(60L)}});
    };
    EXPECT_EQ(b.CONSULTA_TamanhoCampo("TABELA_PRO", "DESCRICAO"), 60);
    ASSERT_FALSE(e->Passagens.empty());
    EXPECT_EQ(e->Passagens.back().SQL,
              " SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\n"
              "SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'TABELA_PRO' AND "
              "COLUMN_NAME = 'DESCRICAO'");
    e->AoAbrirRecordset = [](const std::string&, int) {
        return std::make_unique<Recordset>(std::vector<CampoDef>{{"CHARACTER_MAXIMUM_LENGTH", dao::dbLong, 4}},
                                           std::vector<std::vector<Valor>>{});
    };
    EXPECT_EQ(b.CONSULTA_TamanhoCampo("TABELA_PRO", "NAO_HA"), -1);
    EXPECT_TRUE(fake.Mensagens.empty());
}

}  // namespace
}  // namespace tavix
