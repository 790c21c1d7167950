// Edição de registros: literais dos dois dialetos, INSERT/UPDATE/cópia no motor e a troca dos códigos dos contadores.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "apoio/BaseTeste.h"
#include "comum/Data.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"
#include "plataforma/PlataformaPosix.h"

namespace tavix {
namespace {

using teste::BaseTeste;

// ---------------------------------------------------------------- literais

struct CasoLiteral {
    const char* Nome;
    Valor Entrada;
    long Tipo;
    const char* Access;
    const char* SQLServer;
};

TEST(EdicaoLiterais, CadaTipoNosDoisDialetos) {
    const std::vector<CasoLiteral> casos = {
        {"texto aparado e apóstrofo dobrado", Valor("  O'Brien "), 0, " 'O''Brien' ", " 'O''Brien' "},
        {"cru", Valor(" QUANTIDADE + 1 "), 1, "QUANTIDADE + 1", "QUANTIDADE + 1"},
        {"cru do tipo 6", Valor(" ABC "), 6, "ABC", "ABC"},
        {"número brasileiro", Valor("1.234,56"), 2, "1234.56", "(1234.56)"},
        {"número negativo é expressão", Valor("-5"), 2, "-5", "(-5)"},
        {"expressão", Valor(" CUSTO * 2 "), 2, "CUSTO * 2", "(CUSTO * 2)"},
        {"número com quatro casas, metade para o par", Valor("0,12345"), 2, "0.1234", "(0.1234)"},
        {"número com quatro casas", Valor("0,12346"), 2, "0.1235", "(0.1235)"},
        {"número inteiro", Valor(10), 2, "10", "(10)"},
        {"data sem hora", Valor("05/03/2026 10:11:12"), 3, " CDBL(CVDATE('05/03/2026')) ", " '20260305' "},
        {"data e hora", Valor("05/03/2026 10:11:12"), 4, " CDBL(CVDATE('05/03/2026 10:11:12')) ",
         " '20260305 10:11:12' "},
        {"sim", Valor(true), 5, " TRUE ", " 1 "},
        {"não", Valor(0), 5, " FALSE ", " 0 "},
        {"sim do Jet", Valor(-1), 5, " TRUE ", " 1 "},
    };
    // Both dialects run the same table. The layer object is rebuilt for each dialect so that
    // TipoBancoDados is set before any value is formatted.
    for (int tipoBase : {0, 1}) {
        Camada_BaseDados b;
        b.TipoBancoDados = tipoBase;
        for (const auto& c : casos) {
            // The pending list is cleared before each case, so the size check of exactly one pair
            // holds. It also makes sure the pair being compared is the one just added.
            b.EDITAR_Limpar();
            b.EDITAR_CampoValor("C", c.Entrada, c.Tipo);
            ASSERT_EQ(b.EditarCampoValor.size(), 1u);
            EXPECT_EQ(b.EditarCampoValor[0].first, "C");
            // Column 0 of each pair keeps the name as given, and column 1 holds the finished
            // literal. TipoBancoDados 0 is checked against the Access column and 1 against the
            // SQLServer column. For example, "1.234,56" of kind 2 becomes 1234.56 in the first
            // dialect and (1234.56) in the second.
            EXPECT_EQ(b.EditarCampoValor[0].second, tipoBase ? c.SQLServer : c.Access)
                << c.Nome << " base " << tipoBase;
        }
        // A null input gives NULL for every kind from 0 through 7 in both dialects. Neither
        // trimming, quoting nor parenthesising is applied to it.
        for (long tipo = 0; tipo <= 7; ++tipo) {
            b.EDITAR_Limpar();
            b.EDITAR_CampoValor("C", Valor::fNull(), tipo);
            EXPECT_EQ(b.EditarCampoValor[0].second, "NULL") << "tipo " << tipo;
        }
    }
}

// ---------------------------------------------------------------- textos dos comandos

TEST(EdicaoTextos, InsertComIdentidadeSoNoSQLServer) {
    // With TipoBancoDados left at its default, the insert text carries no IDENTITY_INSERT
    // wrapping, even for tabela_oper.
    Camada_BaseDados b;
    b.EDITAR_CampoValor("CODIGO", Valor(7), 1);
    b.EDITAR_CampoValor("NOME", Valor("Caixa"), 0);
    EXPECT_EQ(b.fComandoInsert("tabela_oper", false), "INSERT INTO tabela_oper (CODIGO, NOME) VALUES (7,  'Caixa' )");
    // Under SQL Server, tabela_oper is wrapped in IDENTITY_INSERT ON/OFF even though the second
    // argument is false. @@ROWCOUNT is saved into @RegistrosInseridos before the OFF statement,
    // and the final SELECT reports it only when a row went in.
    b.TipoBancoDados = 1;
    EXPECT_EQ(b.fComandoInsert("tabela_oper", false),
              "SET IDENTITY_INSERT tabela_oper ON\r\nINSERT INTO tabela_oper (CODIGO, NOME) VALUES (7,  'Caixa' )"
              "\r\nDECLARE @RegistrosInseridos INT = @@ROWCOUNT\r\nSET IDENTITY_INSERT tabela_oper OFF"
              "\r\nSELECT @RegistrosInseridos = @RegistrosInseridos WHERE @RegistrosInseridos > 0");
    // TABELA_PRO gets the wrapping only when the second argument is true. Call 81 checks just the
    // start of that text, which keeps the table name's case.
    EXPECT_EQ(b.fComandoInsert("TABELA_PRO", false), "INSERT INTO TABELA_PRO (CODIGO, NOME) VALUES (7,  'Caixa' )");
    EXPECT_EQ(b.fComandoInsert("TABELA_PRO", true).rfind("SET IDENTITY_INSERT TABELA_PRO ON\r\n", 0), 0u);
}

TEST(EdicaoTextos, UpdateSemCondicaoSoNaConfiguracaoENaNota) {
    PlataformaFake fake;
    // While `instalada` exists, messages, the clock and random draws come from `fake`, so the test
    // can read Mensagens and set Agora and Aleatorios.
    PlataformaInstalada instalada{fake};
    Camada_BaseDados b;
    b.EDITAR_CampoValor("A", Valor(1), 1);
    b.EDITAR_CampoValor("B", Valor("x"), 0);
    EXPECT_EQ(b.Func_Get_SQL_EDITAR_Executar_UPDATE("TABELA_PRO", "CODIGO = 1"),
              "UPDATE TABELA_PRO SET A = 1, B =  'x'  WHERE CODIGO = 1");
    // A condition that is only spaces counts as empty and produces no WHERE clause. The SET list
    // keeps its trailing space from the quoted text literal.
    EXPECT_EQ(b.Func_Get_SQL_EDITAR_Executar_UPDATE("TABELA_PRO", "  "), "UPDATE TABELA_PRO SET A = 1, B =  'x' ");
    EXPECT_EQ(b.EditarCampoValor.size(), 2u);  // o texto não descarta as pendências

    // Executing the same blank-condition UPDATE on TABELA_PRO is refused with one critical
    // message. Nothing is run, and the pending pairs are kept, as checked below.
    b.EDITAR_Executar_UPDATE("TABELA_PRO", " ");
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.Mensagens[0].Texto, "Erro catastrófico: UPDATE SEM TABELA!\r\nO comando não foi executado!");
    EXPECT_EQ(fake.Mensagens[0].Titulo, "ATENÇÃO!");
    EXPECT_EQ(fake.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_EQ(b.EditarCampoValor.size(), 2u);  // recusado: as pendências ficam
}

TEST(EdicaoTextos, CodigoTemporarioDaHoraDoSorteioEDaMaquina) {
    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    // Each Editar_Buscar_Codigo* call takes the next value from Aleatorios in order. The three
    // draws below serve the mov, cupom and fluxo calls in that sequence.
    fake.Agora = fSerialData(2026, 3, 5, 12, 5, 9);
    Camada_BaseDados b;
    b.MinhaMaquina = "99";
    fake.Aleatorios = {44.5 / 987, 0.0, 0.99999};
    // The expected values fit this layout: two-digit minute, two-digit second, a three-digit draw
    // of Int(r*987)+1, and then MinhaMaquina. For the first draw that is "05"+"09"+"045" = 509045,
    // and appending "99" with the minus sign gives -50904599. A draw of 0.0 gives 001, and 0.99999
    // gives 987.
    EXPECT_EQ(b.Editar_Buscar_CodigoMov(), "-50904599");
    // Each finder also stores its result in the matching *Temp field. The later INSERT replaces
    // that field with the final code.
    EXPECT_EQ(b.CodigoMovTemp, "-50904599");
    EXPECT_EQ(b.Editar_Buscar_CodigoCupom(), "-50900199");
    EXPECT_EQ(b.CodigoCupomTemp, "-50900199");
    EXPECT_EQ(b.Editar_Buscar_CodigoFluxo(), "-50998799");
    fake.Agora = fSerialData(2026, 3, 5, 12, 0, 3);
    fake.Aleatorios = {0.0};
    EXPECT_EQ(b.Editar_Buscar_CodigoCheque(), "-300199");  // 0003001: os zeros da esquerda somem no número
}

// ---------------------------------------------------------------- no motor

class EdicaoAccess : public ::testing::Test {
protected:
    // The clock is fixed before any insert so that the DATA_INCLUSAO checks in the counter tests
    // have a known day.
    void SetUp() override {
        fake.Agora = fSerialData(2026, 3, 5, 12, 5, 9);
        base.Sql(
            "INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, CUSTO_MEDIO, SITUACAO, DATA_CADASTRO, CATEGORIA, "
            "PRECO_VENDA) VALUES ('ABC', 'Arroz ''tipo 1''', 12.3456, -1, " +
            BaseTeste::Dia("02/01/2026 08:30:00") + ", 4, 20)");
        // The fixture's own handle is closed after seeding the 'ABC' row and before the layer
        // opens the same file with the password.
        base.Fechar();
        std::string local = base.Arquivo();
        b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    }
    // fValor returns an empty Valor when the query gives no recordset or no rows. Otherwise it
    // returns the first column of the first row.
    Valor fValor(const std::string& vSQL) {
        auto rs = b.CONSULTA_Carregar(vSQL, false, true);
        if (!rs || rs->EOF_()) return Valor();
        return rs->Fields(0).Value();
    }
    // TABELA_MOV com o contador do banco em CONTADOR e o código final em CODIGO_CONTADOR (chave única).
    void pTabelaMovComContador(Camada_BaseDados& vBase) {
        // The table is dropped and recreated with a COUNTER column for the database's numbering.
        // The unique index makes two rows with the same temporary CODIGO_CONTADOR collide.
        vBase.COMANDO_Executar("DROP TABLE TABELA_MOV", true);
        vBase.COMANDO_Executar(
            "CREATE TABLE TABELA_MOV (CODIGO_CONTADOR LONG, CODIGO TEXT(20), UNIDADE_NEGOCIO "
            "LONG, DIA DATETIME, CONTADOR COUNTER, QUANTIDADE DOUBLE, DATA_INCLUSAO DATETIME)",
            true);
        vBase.COMANDO_Executar("CREATE UNIQUE INDEX CODIGO_CONTADOR ON TABELA_MOV (CODIGO_CONTADOR)", true);
    }

    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    BaseTeste base;
    Camada_BaseDados b;
};

TEST_F(EdicaoAccess, InsertEUpdateLidosDeVoltaPeloJet) {
    b.EDITAR_CampoValor("CODIGO", Valor("N'1"), 0);
    b.EDITAR_CampoValor("DESCRICAO", Valor("Feijão"), 0);
    b.EDITAR_CampoValor("CUSTO_MEDIO", Valor("1.234,5678"), 2);
    b.EDITAR_CampoValor("SITUACAO", Valor(true), 5);
    b.EDITAR_CampoValor("DATA_CADASTRO", Valor("07/08/2025 13:14:15"), 4);
    b.EDITAR_CampoValor("DATA_COMPRA", Valor("07/08/2025 13:14:15"), 3);
    b.EDITAR_CampoValor("CATEGORIA", Valor("3"), 1);
    b.EDITAR_CampoValor("NCM", Valor::fNull(), 0);
    // The mix of kinds covers the cases read back below. DATA_COMPRA uses kind 3 and so loses its
    // time, and NCM is stored as a real null.
    b.EDITAR_Executar_INSERT("TABELA_PRO", true);
    EXPECT_TRUE(b.EditarCampoValor.empty());
    EXPECT_EQ(b.RegistrosAfetados, 1);

    // The apostrophe in N'1 was doubled by the text literal, so the WHERE clause must double it
    // too.
    const std::string onde = " FROM TABELA_PRO WHERE CODIGO = 'N''1'";
    EXPECT_EQ(fValor("SELECT DESCRICAO" + onde).fTexto(), "Feijão");
    EXPECT_EQ(fValor("SELECT CUSTO_MEDIO" + onde).fMoeda(), Moeda::fDeTexto("1234.5678"));
    EXPECT_TRUE(fValor("SELECT SITUACAO" + onde).fBooleano());
    EXPECT_EQ(fValor("SELECT DATA_CADASTRO" + onde).fTexto(), "07/08/2025 13:14:15");
    EXPECT_EQ(fValor("SELECT DATA_COMPRA" + onde).fTexto(), "07/08/2025");
    EXPECT_EQ(fValor("SELECT CATEGORIA" + onde).fLong(), 3);
    EXPECT_TRUE(fValor("SELECT NCM" + onde).IsNull());

    // Kind 2 lets an expression through unquoted. The stored 1234.5678 doubles to 2469.1356, while
    // the 'ABC' row, outside the condition, keeps 12.3456.
    b.EDITAR_CampoValor("CUSTO_MEDIO", Valor("CUSTO_MEDIO * 2"), 2);
    b.EDITAR_CampoValor("SITUACAO", Valor(false), 5);
    b.EDITAR_Executar_UPDATE("TABELA_PRO", "CODIGO = 'N''1'", true);
    EXPECT_TRUE(b.EditarCampoValor.empty());
    EXPECT_EQ(fValor("SELECT CUSTO_MEDIO" + onde).fMoeda(), Moeda::fDeTexto("2469.1356"));
    EXPECT_FALSE(fValor("SELECT SITUACAO" + onde).fBooleano());
    EXPECT_EQ(fValor("SELECT CUSTO_MEDIO FROM TABELA_PRO WHERE CODIGO = 'ABC'").fMoeda(), Moeda::fDeTexto("12.3456"));

    // A configuração é a única linha: o UPDATE sem condição roda.
    b.EDITAR_CampoValor("UF", Valor("SC"), 0);
    // TABELA_CONFIG is accepted with an empty condition. No message is raised, unlike the refusal
    // for TABELA_PRO in the earlier test.
    b.EDITAR_Executar_UPDATE("TABELA_CONFIG", "", true);
    EXPECT_EQ(fValor("SELECT UF FROM TABELA_CONFIG").fTexto(), "SC");
    EXPECT_TRUE(fake.Mensagens.empty());
}

TEST_F(EdicaoAccess, CopiaDeLinhaComRestricoesENaoNulos) {
    b.COMANDO_Executar(
        "CREATE TABLE TABELA_PRO_COPIA (CODIGO TEXT(20), DESCRICAO TEXT(120), CUSTO_MEDIO CURRENCY, "
        "SITUACAO YESNO, DATA_CADASTRO DATETIME, CATEGORIA LONG, PRECO_VENDA CURRENCY)",
        true);
    auto rs = b.CONSULTA_Carregar("SELECT * FROM TABELA_PRO WHERE CODIGO = 'ABC'", false, true);
    ASSERT_TRUE(rs);
    // Sem destino dado: a tabela sai do texto da consulta.
    ASSERT_TRUE(b.EDITAR_CopiarRegistros(*rs, "", ""));
    std::vector<std::string> colunas;
    for (const auto& [c, v] : b.EditarCampoValor) colunas.push_back(c);
    EXPECT_EQ(colunas.size(), 19u);  // todas as colunas de TABELA_PRO
    b.EDITAR_Limpar();

    // The lists are comma-delimited and matched regardless of case against the source columns.
    // PRECO_VENDA is restricted and is dropped. CATEGORIA is both restricted and listed as
    // not-null, so it is queued as 0.
    ASSERT_TRUE(b.EDITAR_CopiarRegistros(*rs, ",categoria,PRECO_VENDA,", ",CATEGORIA,", "tabela_pro_copia"));
    // Só as colunas que existem no destino; PRECO_VENDA restrita some, CATEGORIA restrita e não nula vira 0.
    colunas.clear();
    for (const auto& [c, v] : b.EditarCampoValor) colunas.push_back(c);
    EXPECT_EQ(colunas, (std::vector<std::string>{"CODIGO", "DESCRICAO", "CUSTO_MEDIO", "SITUACAO", "DATA_CADASTRO",
                                                 "CATEGORIA"}));
    // The third argument marks the insert as a copy. The destination schema matters here: the copy
    // table lacks the other twelve source columns, so they were left out.
    b.EDITAR_Executar_INSERT("TABELA_PRO_COPIA", true, true);
    const std::string de = " FROM TABELA_PRO_COPIA WHERE CODIGO = 'ABC'";
    EXPECT_EQ(fValor("SELECT DESCRICAO" + de).fTexto(), "Arroz 'tipo 1'");
    EXPECT_EQ(fValor("SELECT CUSTO_MEDIO" + de).fMoeda(), Moeda::fDeTexto("12.3456"));
    EXPECT_TRUE(fValor("SELECT SITUACAO" + de).fBooleano());
    // Copied dates keep both date and time, unlike the kind 3 literal, which drops the time.
    EXPECT_EQ(fValor("SELECT DATA_CADASTRO" + de).fTexto(), "02/01/2026 08:30:00");
    EXPECT_EQ(fValor("SELECT CATEGORIA" + de).fLong(), 0);
    EXPECT_TRUE(fValor("SELECT PRECO_VENDA" + de).IsNull());
}

TEST(EdicaoCopia, OrigemSemTabelaNoTextoFalha) {
    Camada_BaseDados b;
    Recordset rs({CampoDef{"X", dao::dbLong}}, {{Valor(1)}});
    rs.Name("SELECT 1 AS X FROM PRODUTOS");
    // For this in-memory recordset named by a query text, with no destination given, the copy
    // reports failure by returning false.
    EXPECT_FALSE(b.EDITAR_CopiarRegistros(rs, "", ""));
}

TEST_F(EdicaoAccess, InsertDeContadorTrocaOCodigoTemporario) {
    pTabelaMovComContador(b);
    fake.Aleatorios = {44.5 / 987};
    b.MinhaUN = 3;
    // The temporary code is produced first and stored in CodigoMovTemp, then queued as a raw value
    // of kind 1.
    b.EDITAR_CampoValor("CODIGO_CONTADOR", Valor(b.Editar_Buscar_CodigoMov()), 1);
    EXPECT_EQ(b.CodigoMovTemp, "-50904599");
    b.EDITAR_CampoValor("CODIGO", Valor("ABC"), 0);
    b.EDITAR_Executar_INSERT("TABELA_MOV", true);
    // After the insert, the temporary code is swapped for the final one. That is MinhaUN 3
    // followed by the row's CONTADOR 1, padded to eight digits: 3 and 00000001 give 300000001.
    // DATA_INCLUSAO was not queued, yet it reads as the fake's day.
    EXPECT_EQ(b.CodigoMovTemp, "300000001");
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_MOV").fLong(), 1);
    EXPECT_EQ(fValor("SELECT CODIGO_CONTADOR FROM TABELA_MOV").fLong(), 300000001);
    EXPECT_EQ(fValor("SELECT DATA_INCLUSAO FROM TABELA_MOV").fTexto(), "05/03/2026");

    // Copiando, o código vem da origem e não há troca.
    b.EDITAR_CampoValor("CODIGO_CONTADOR", Valor(-77), 1);
    // In copy mode, -77 is stored as given, and CodigoMovTemp keeps the previous final code.
    b.EDITAR_Executar_INSERT("TABELA_MOV", true, true);
    EXPECT_EQ(b.CodigoMovTemp, "300000001");
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_MOV WHERE CODIGO_CONTADOR = -77").fLong(), 1);
    EXPECT_TRUE(fake.Mensagens.empty());
}

TEST_F(EdicaoAccess, InsertQueFalhaNaoTrocaALinhaDeOutraEstacao) {
    pTabelaMovComContador(b);
    // Outra estação acabou de incluir com o mesmo código temporário e ainda não trocou.
    const std::string temporario = b.Editar_Buscar_CodigoMov();
    b.COMANDO_Executar("INSERT INTO TABELA_MOV (CODIGO_CONTADOR, CODIGO) VALUES (" + temporario + ", 'OUTRA')", true);
    b.EDITAR_CampoValor("CODIGO_CONTADOR", Valor(temporario), 1);
    b.EDITAR_CampoValor("CODIGO", Valor("MINHA"), 0);
    // With false, the duplicate-key failure (3022) is reported through ErroNumero and one message,
    // with no waiting. The pending pairs are still cleared. The other station's row keeps its
    // temporary code because the swap never runs.
    b.EDITAR_Executar_INSERT("TABELA_MOV", false);
    EXPECT_EQ(b.ErroNumero, 3022);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.TotalEsperadoMs, 0);
    EXPECT_EQ(b.CodigoMovTemp, temporario);
    EXPECT_TRUE(b.EditarCampoValor.empty());
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_MOV").fLong(), 1);
    EXPECT_EQ(fValor("SELECT CODIGO_CONTADOR FROM TABELA_MOV WHERE CODIGO = 'OUTRA'").fTexto(), temporario);
}

TEST_F(EdicaoAccess, CodigoFinalForaDos32BitsNaoDeixaALinha) {
    pTabelaMovComContador(b);
    b.MinhaUN = 22;  // 22 + oito dígitos passa de 2147483647
    const std::string temporario = b.Editar_Buscar_CodigoMov();
    b.EDITAR_CampoValor("CODIGO_CONTADOR", Valor(temporario), 1);
    // Building the final code fails with error 6, and the row already inserted is removed, so the
    // table stays empty. With true at 280, the same failure is thrown as ErroTavix instead of
    // being shown.
    b.EDITAR_Executar_INSERT("TABELA_MOV", false);
    EXPECT_EQ(b.ErroNumero, 6);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_NE(fake.Mensagens[0].Texto.find("Ocorreu o erro 6"), std::string::npos);
    EXPECT_EQ(b.CodigoMovTemp, temporario);
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_MOV").fLong(), 0);

    b.EDITAR_CampoValor("CODIGO_CONTADOR", Valor(b.Editar_Buscar_CodigoMov()), 1);
    EXPECT_THROW(b.EDITAR_Executar_INSERT("TABELA_MOV", true), ErroTavix);
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_MOV").fLong(), 0);
}

TEST_F(EdicaoAccess, SemContadorEsperaDezVezesEFicaComOTemporario) {
    // CONTADOR sem numeração automática: a linha entra com 0 e a troca desiste.
    b.COMANDO_Executar("CREATE TABLE TABELA_CHEQUE (CODIGO LONG, CONTADOR LONG, DATA_INCLUSAO DATETIME)", true);
    const std::string temporario = b.Editar_Buscar_CodigoCheque();
    b.EDITAR_CampoValor("CODIGO", Valor(temporario), 1);
    // CONTADOR is a plain LONG here, so it stays 0 and no final code can be read. The swap retries
    // ten times, with 5000 ms of waiting in total and events processed between tries, and then
    // gives up, keeping the temporary code.
    b.EDITAR_CampoValor("CONTADOR", Valor(0), 1);
    b.EDITAR_Executar_INSERT("TABELA_CHEQUE", true);
    EXPECT_EQ(fake.TotalEsperadoMs, 5000);
    EXPECT_GE(fake.ChamadasProcessarEventos, 10);
    EXPECT_EQ(b.CodigoChequeTemp, temporario);
    EXPECT_EQ(fValor("SELECT CODIGO FROM TABELA_CHEQUE").fTexto(), temporario);
}

// Relógio e ambiente reais, sorteio sempre 0: duas estações no mesmo segundo geram o mesmo código temporário.
class PlataformaMesmoSorteio : public PlataformaPosix {
public:
    // Every draw is 0, so the draw digits are always 001. Two processes in the same second then
    // produce the same temporary code, which forces the unique index to arbitrate.
    double fAleatorio() override { return 0; }
};

TEST(EdicaoContadores, DoisProcessosNuncaRepetemNemDeixamTemporario) {
    BaseTeste base;
    base.Fechar();
    {
        PlataformaFake fake;
        PlataformaInstalada instalada{fake};
        Camada_BaseDados b;
        std::string local = base.Arquivo();
        b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
        b.COMANDO_Executar("DROP TABLE TABELA_MOV", true);
        b.COMANDO_Executar(
            "CREATE TABLE TABELA_MOV (CODIGO_CONTADOR LONG, CODIGO TEXT(20), CONTADOR COUNTER, "
            "QUANTIDADE DOUBLE, DATA_INCLUSAO DATETIME)",
            true);
        b.COMANDO_Executar("CREATE UNIQUE INDEX CODIGO_CONTADOR ON TABELA_MOV (CODIGO_CONTADOR)", true);
    }
    constexpr int Linhas = 200;
    std::vector<pid_t> filhos;
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child's exit status is the result: 0 means every insert was swapped, 2 means an
        // exception escaped, and 3 means at least one temporary code stayed negative or empty.
        if (pid == 0) {
            int codigo = 0;
            {
                PlataformaMesmoSorteio plataformaFilho;
                pDefinirPlataforma(&plataformaFilho);
                try {
                    Camada_BaseDados b;
                    std::string local = base.Arquivo();
                    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
                    for (int i = 0; i < Linhas; ++i) {
                        b.EDITAR_CampoValor("CODIGO_CONTADOR", Valor(b.Editar_Buscar_CodigoMov()), 1);
                        b.EDITAR_CampoValor("CODIGO", Valor("P" + std::to_string(p)), 0);
                        b.EDITAR_CampoValor("QUANTIDADE", Valor(i), 2);
                        b.EDITAR_Executar_INSERT("TABELA_MOV", true);
                        if (b.CodigoMovTemp.empty() || b.CodigoMovTemp[0] == '-') codigo = 3;
                    }
                } catch (...) {
                    codigo = 2;
                }
                // The platform is uninstalled before plataformaFilho goes out of scope. _exit then
                // ends the child without running atexit handlers or flushing buffers shared with
                // the parent's test runner.
                pDefinirPlataforma(nullptr);
            }
            _exit(codigo);
        }
        filhos.push_back(pid);
    }
    for (pid_t f : filhos) {
        int estado = 0;
        // Each child must have exited normally with status 0. A crash or signal fails at
        // WIFEXITED, before the rows are examined.
        ASSERT_EQ(waitpid(f, &estado, 0), f);
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0);
    }

    // The rows are read through the fixture's direct sqlite3 connection rather than the layer.
    sqlite3* db = base.Conexao();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT CODIGO_CONTADOR, CONTADOR, CODIGO FROM TABELA_MOV", -1, &st, nullptr),
              SQLITE_OK);
    std::set<long long> codigos;
    int linhas = 0, negativos = 0, doP0 = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++linhas;
        const long long c = sqlite3_column_int64(st, 0);
        if (c <= 0) ++negativos;
        // Unidade 01 e o contador da própria linha.
        EXPECT_EQ(c, 100000000LL + sqlite3_column_int64(st, 1));
        codigos.insert(c);
        if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) == "P0") ++doP0;
    }
    sqlite3_finalize(st);
    EXPECT_EQ(linhas, 2 * Linhas);
    // Both 400 rows and 400 distinct codes are required. Together with the per-row check against
    // 100000000 + CONTADOR, this shows that no two inserts shared a final code and that no
    // temporary code was left in the table.
    EXPECT_EQ(codigos.size(), static_cast<size_t>(2 * Linhas));
    EXPECT_EQ(negativos, 0);
    EXPECT_EQ(doP0, Linhas);
}

}  // namespace
}  // namespace tavix
