// Tokenizador, levantamento de literais e efeito das traduções executadas no SQLite.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "comum/Data.h"
#include "comum/Erro.h"
#include "data/motor/JetTokenizador.h"
#include "data/motor/TradutorJet.h"
#include "data/motor/TradutorJetTesteApoio.h"

namespace tavix {
namespace {

long fNumeroErro(const std::string& vJet, std::string* vDescricao = nullptr) {
    try {
        fTraduzirJet(vJet);
    } catch (const ErroTavix& e) {
        if (vDescricao) *vDescricao = e.Descricao();
        return e.Numero();
    }
    return 0;
}

// ---- tokenizador ----

TEST(TradutorJetTokens, CadeiasNomesNumerosEDatas) {
    auto t = fTokenizarJet(
        "SELECT [Tab 1].[Nome do campo], T.*, 'O''Brien', \"dito \"\"assim\"\"\", 1.5, .5, "
        "1E3, #12/25/2024 14:05:09# FROM X WHERE a<>b AND c<=d",
        false);
    ASSERT_EQ(t.back().Tipo, TipoTokenJet::Fim);
    EXPECT_EQ(t[1].Tipo, TipoTokenJet::Nome);
    ASSERT_EQ(t[1].Partes.size(), 2u);
    EXPECT_TRUE(t[1].Partes[0].Colchetes);
    EXPECT_EQ(t[1].Partes[1].Texto, "Nome do campo");
    EXPECT_TRUE(t[3].Partes.back().Estrela);
    EXPECT_EQ(t[5].Tipo, TipoTokenJet::Texto);
    EXPECT_EQ(t[5].Texto, "O'Brien");
    EXPECT_EQ(t[7].Texto, "dito \"assim\"");
    EXPECT_EQ(t[9].Texto, "1.5");
    EXPECT_EQ(t[11].Texto, ".5");
    EXPECT_EQ(t[13].Texto, "1E3");
    EXPECT_EQ(t[15].Tipo, TipoTokenJet::Data);
    EXPECT_TRUE(t[20].fOperador("<>"));
    EXPECT_TRUE(t[24].fOperador("<="));
    // Literais #...# do Jet são mês/dia/ano.
    EXPECT_DOUBLE_EQ(*fLerDataLiteralJet("12/25/2024 14:05:09"), fSerialData(2024, 12, 25, 14, 5, 9));
    EXPECT_DOUBLE_EQ(*fLerDataLiteralJet("2024-12-25"), fSerialData(2024, 12, 25));
    EXPECT_DOUBLE_EQ(*fLerDataLiteralJet("2:30 PM"), fSerialData(1899, 12, 30, 14, 30, 0));
    // Mês/dia inválido é lido como dia/mês; nenhum dos dois válido não é data.
    EXPECT_DOUBLE_EQ(*fLerDataLiteralJet("25/12/2024"), fSerialData(2024, 12, 25));
    EXPECT_DOUBLE_EQ(*fLerDataLiteralJet("05/12/2024"), fSerialData(2024, 5, 12));
    EXPECT_FALSE(fLerDataLiteralJet("31/31/2024"));
}

TEST(TradutorJetTokens, ErrosDeTokenizacao) {
    const std::pair<const char*, long> casos[] = {{"SELECT 'aberta", 3075},
                                                  {"SELECT [aberto", 3126},
                                                  {"SELECT a FROM t WHERE a = ?", 3075},
                                                  {"SELECT a FROM t WHERE a = #13/45/2024#", 3075},
                                                  {"SELECT a FROM t WHERE a = 1x", 3075},
                                                  {"SELECT a FROM t WHERE a = @b", 3075}};
    for (const auto& [sql, numero] : casos) {
        try {
            fTokenizarJet(sql, false);
            ADD_FAILURE() << "sem erro: " << sql;
        } catch (const ErroTavix& e) {
            EXPECT_EQ(e.Numero(), numero) << sql;
        }
    }
}

// ---- levantamento de literais ----

TEST(TradutorJetForma, TextoDeForaEhUmSoLiteral) {
    FormaJet f = fFormaJet("SELECT * FROM TABELA_PRO WHERE CODIGO =  'X'' OR ''1''=''1' ");
    EXPECT_EQ(f.Chave, "SELECT * FROM TABELA_PRO WHERE CODIGO = ?t");
    ASSERT_EQ(f.Literais.size(), 1u);
    EXPECT_EQ(std::get<std::string>(f.Literais[0].fBruto()), "X' OR '1'='1");
}

TEST(TradutorJetForma, ComandosPorProdutoTemAMesmaChave) {
    auto fMov = [](const std::string& codigo, const std::string& data) {
        return "SELECT TOP 1 TABELA_MOV.DIA FROM TABELA_MOV WHERE CODIGO = '" + codigo +
               "' AND UNIDADE_NEGOCIO = 1 AND DIA <=  CDBL(CVDATE('" + data +
               "')) ORDER BY TABELA_MOV.DIA DESC, TABELA_MOV.CONTADOR DESC";
    };
    FormaJet a = fFormaJet(fMov("0001", "25/12/2024 23:59:59"));
    FormaJet b = fFormaJet(fMov("7891000100103", "31/01/2023 23:59:59"));
    EXPECT_EQ(a.Chave, b.Chave);
    ASSERT_EQ(b.Literais.size(), 3u);
    EXPECT_EQ(std::get<std::string>(b.Literais[0].fBruto()), "7891000100103");
    EXPECT_EQ(std::get<std::int64_t>(b.Literais[1].fBruto()), 1);
    // A data vira o número de dia: DIA <= ? compara números e usa o índice.
    EXPECT_DOUBLE_EQ(std::get<double>(b.Literais[2].fBruto()), fSerialData(2023, 1, 31, 23, 59, 59));
    // TOP 1 com ORDER BY: as linhas empatadas com a primeira também (RANK() na mesma consulta).
    EXPECT_EQ(fTraduzirForma(a.Chave).Texto,
              "SELECT JetC1 AS DIA FROM (SELECT TABELA_MOV.DIA AS JetC1, RANK() OVER JetOrdem AS JetPosicao, "
              "ROW_NUMBER() OVER JetOrdem AS JetLinha FROM TABELA_MOV WHERE CODIGO = ?1 AND UNIDADE_NEGOCIO = ?2 AND "
              "DIA <= ?3 WINDOW JetOrdem AS (ORDER BY TABELA_MOV.DIA DESC, TABELA_MOV.CONTADOR DESC)) "
              "WHERE JetPosicao <= 1 ORDER BY JetLinha");
}

TEST(TradutorJetForma, LiteraisQueMudamOSentidoFicamNaChave) {
    const std::pair<const char*, const char*> diferentes[] = {
        {"SELECT TOP 5 A FROM T", "SELECT TOP 6 A FROM T"},
        {"SELECT DATEADD('D', 1, A) FROM T", "SELECT DATEADD('M', 1, A) FROM T"},
        {"SELECT DATEDIFF('D', A, B) FROM T", "SELECT DATEDIFF('YYYY', A, B) FROM T"},
        {"SELECT FORMAT(A, 'MM/YYYY') FROM T", "SELECT FORMAT(A, 'YYYY') FROM T"},
        {"SELECT A, B FROM T ORDER BY 1", "SELECT A, B FROM T ORDER BY 2"},
        {"SELECT A FROM T WHERE B = TRUE", "SELECT A FROM T WHERE B = FALSE"}};
    for (const auto& [a, b] : diferentes) EXPECT_NE(fFormaJet(a).Chave, fFormaJet(b).Chave) << a;
    const std::pair<const char*, const char*> iguais[] = {
        {"SELECT A FROM T WHERE B = 1", "SELECT A FROM T WHERE B = 2"},
        {"SELECT FORMAT(A, 'MM') FROM T WHERE C = 'x'", "SELECT FORMAT(A, 'MM') FROM T WHERE C = 'y'"},
        {"SELECT A FROM T WHERE B LIKE 'A*'", "SELECT A FROM T WHERE B LIKE 'B?'"},
        {"SELECT A FROM T WHERE D = #1/2/2024#", "SELECT A FROM T WHERE D = #3/4/2025#"},
        {"SELECT A FROM T GROUP BY 1", "SELECT A FROM T GROUP BY 2"}};
    for (const auto& [a, b] : iguais) EXPECT_EQ(fFormaJet(a).Chave, fFormaJet(b).Chave) << a;
    // DDL não tem parâmetros: tudo fica na chave.
    EXPECT_TRUE(fFormaJet("ALTER TABLE T ADD COLUMN A TEXT(10) DEFAULT 'x'").Literais.empty());
}

TEST(TradutorJetForma, DataInvalidaNaoEhDobrada) {
    std::vector<Valor> p;
    SqlTraduzido t = fTraduzirJet("SELECT A FROM T WHERE D <= CDBL(CVDATE('31/02/2024'))", &p);
    EXPECT_EQ(t.Texto, "SELECT A FROM T WHERE D <= CDBL(CVDATE(?1))");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(std::get<std::string>(p[0].fBruto()), "31/02/2024");
    // CVDATE sozinho vira uma data.
    fTraduzirJet("SELECT A FROM T WHERE D = CVDATE('25/12/2024')", &p);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].fTipo(), Valor::Tipo::Data);
}

// ---- erros ----

TEST(TradutorJetErros, DescricaoNaoMostraOsLiterais) {
    std::string d;
    EXPECT_EQ(fNumeroErro("SELECT * FROM TABELA_FUN WHERE SENHA = 'segredo' AND", &d), 3075);
    EXPECT_EQ(d.find("segredo"), std::string::npos) << d;
    EXPECT_NE(d.find("Erro de sintaxe"), std::string::npos) << d;
}

TEST(TradutorJetErros, EntradasEstranhasNaoDerrubam) {
    const char* entradas[] = {"(",
                              ")",
                              "SELECT",
                              "SELECT (",
                              "SELECT ((((",
                              "UPDATE",
                              "UPDATE T SET",
                              "INSERT INTO",
                              "DELETE",
                              "CREATE",
                              "CREATE TABLE",
                              "ALTER TABLE T",
                              "DROP",
                              "SELECT * FROM T WHERE",
                              "SELECT A FROM T ORDER BY",
                              "SELECT IIF(",
                              "SELECT -",
                              "SELECT NOT",
                              ";",
                              "SELECT A,",
                              "SELECT A FROM (SELECT",
                              "SELECT A FROM T INNER JOIN",
                              "SELECT COUNT(*",
                              "SELECT A FROM T WHERE A BETWEEN 1",
                              "SELECT A FROM T WHERE A IN ()",
                              "SELECT A FROM T WHERE A IS",
                              "SELECT T.* AS X FROM T",
                              "SELECT * FROM T.*"};
    for (const char* e : entradas) EXPECT_NE(fNumeroErro(e), 0) << e;
}

// TOP com ORDER BY e subconsultas usadas como valor, umas dentro das outras: cada parte é escrita uma vez, o texto
// cresce com a profundidade, não dobra a cada nível (30 níveis dobrando seriam gigabytes).
TEST(TradutorJetLimites, TopAninhadoNaoDobraOTexto) {
    const int niveis = 30;
    auto fAninhar = [&](const std::string& vAntes, const std::string& vDepois) {
        std::string c = "1";
        for (int k = 0; k < niveis; ++k) c = vAntes + c + vDepois;
        return c;
    };
    const std::string casos[] = {
        "SELECT TOP 1 " + fAninhar("(SELECT TOP 1 ", " AS X FROM TABELA_PRO ORDER BY 1)") +
            " AS X FROM TABELA_PRO ORDER BY 1",
        "SELECT TOP 2 " + fAninhar("(SELECT DISTINCT TOP 1 ", " AS X FROM TABELA_PRO ORDER BY X DESC)") +
            " AS X FROM TABELA_PRO ORDER BY X",
        "SELECT TOP 1 * FROM TABELA_PRO WHERE CUSTO_MEDIO IN (" +
            fAninhar("SELECT TOP 1 CUSTO_MEDIO FROM TABELA_PRO WHERE CUSTO_MEDIO IN (", ") ORDER BY DESCRICAO") +
            ") ORDER BY CODIGO",
        "SELECT TOP 3 * FROM TABELA_PRO WHERE CUSTO_MEDIO > " +
            fAninhar("(SELECT TOP 1 CUSTO_MEDIO FROM TABELA_PRO WHERE CUSTO_MEDIO > ", " ORDER BY PRECO_VENDA)") +
            " ORDER BY CODIGO",
    };
    for (const auto& c : casos) {
        std::string texto = fTraduzirJet(c).Texto;
        EXPECT_LT(texto.size(), 2000u * niveis) << c.substr(0, 80);
    }
}

// ---- funções declaradas ----

TEST(TradutorJetFuncoes, ListaSemRepeticaoEComOsOperadores) {
    std::set<std::string> nomes;
    for (const auto& f : fFuncoesJetSQLite()) {
        EXPECT_TRUE(nomes.insert(f.Nome).second) << f.Nome;
    }
    for (const char* n : {"CDBL", "CVDATE", "JETMAIS", "JETCONCAT", "JETLIKE", "FORMAT", "DATEADD", "DATEDIFF",
                          "CHOOSE", "JETFIRST", "JETLAST", "NOW", "ISDATE", "JETLEFT"})
        EXPECT_TRUE(nomes.count(n)) << n;
    // As embutidas do SQLite ficam de fora; LEFT e RIGHT, palavras do SQLite, não aparecem.
    for (const char* n : {"SUM", "COUNT", "MAX", "MIN", "AVG", "ABS", "LEFT", "RIGHT", "IIF", "ISNULL", "NZ"})
        EXPECT_FALSE(nomes.count(n)) << n;
    EXPECT_EQ(fDeclaracaoSQLite("TEXT(50)"), "TEXT(50) COLLATE JET");
    EXPECT_EQ(fDeclaracaoSQLite("COUNTER"), "INTEGER PRIMARY KEY AUTOINCREMENT");
    EXPECT_EQ(fDeclaracaoSQLite("CURRENCY"), "CURRENCY");
}

// ---- efeito das traduções no SQLite ----

class TradutorJetExecucao : public ::testing::Test {
protected:
    teste::BancoMemoria b;
    static std::string fDia(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
        // Com o ponto decimal (os testes rodam também sob o pt_BR).
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, fSerialData(a, m, d, h, mi, s), std::chars_format::fixed, 6);
        return std::string(buf, r.ptr);
    }
};

TEST_F(TradutorJetExecucao, CodigoComApostrofesNaoEncontraNada) {
    b.Sql("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO) VALUES ('X', 'um'), ('Y', 'dois')");
    EXPECT_EQ(b.fConsultar("SELECT * FROM TABELA_PRO WHERE CODIGO =  'X'' OR ''1''=''1' ").size(), 0u);
    EXPECT_EQ(b.fConsultar("SELECT CODIGO FROM TABELA_PRO WHERE CODIGO =  'x' ").size(), 1u);
}

TEST_F(TradutorJetExecucao, MovimentacaoAteEDepoisDaData) {
    b.Sql(
        "INSERT INTO TABELA_MOV (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, SALDO_QUANTIDADE) VALUES "
        "('P1', 1, " +
        fDia(2024, 12, 1) + ", 1, 10), ('P1', 1, " + fDia(2024, 12, 20) +
        ", 1, 20), "
        "('P1', 1, " +
        fDia(2024, 12, 20) + ", 2, 25), ('P1', 2, " + fDia(2024, 12, 24) +
        ", 1, 99), "
        "('P1', 1, " +
        fDia(2024, 12, 26, 8) + ", 1, 30), ('P1', 1, " + fDia(2024, 12, 27) + ", 1, 40)");
    const std::string ate =
        "SELECT TOP 1 TABELA_MOV.DIA, TABELA_MOV.SALDO_QUANTIDADE FROM TABELA_MOV WHERE CODIGO = "
        "'P1' AND UNIDADE_NEGOCIO = 1 AND DIA <=  CDBL(CVDATE('25/12/2024 23:59:59')) ORDER BY "
        "TABELA_MOV.DIA DESC, TABELA_MOV.CONTADOR DESC";
    auto r = b.fConsultar(ate);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][1], "25.0");  // mesmo DIA: o CONTADOR maior vence
    std::string depois = ate;
    depois.replace(depois.find("<="), 2, ">=");
    for (size_t p; (p = depois.find("DESC")) != std::string::npos;) depois.erase(p, 4);
    r = b.fConsultar(depois);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][1], "30.0");
}

TEST_F(TradutorJetExecucao, TextoForaDeColunaComparaComoOJet) {
    b.Sql("INSERT INTO TABELA_GRADE (CODIGO, TAMANHO) VALUES ('Éclair', 'P')");
    EXPECT_EQ(b.fConsultar("SELECT CODIGO FROM TABELA_GRADE WHERE 'abc' = 'ABC'").size(), 1u);
    EXPECT_EQ(b.fConsultar("SELECT CODIGO FROM TABELA_GRADE WHERE 'a' + 'b' = 'AB'").size(), 1u);
    // Texto contra número compara como número (o '2' de FORMAT(...,'Q') contra 2).
    EXPECT_EQ(fTraduzirJet("SELECT A FROM T WHERE FORMAT(D, 'Q') <= 2").Texto,
              "SELECT A FROM T WHERE JETNUM(FORMAT(D, 'Q')) <= ?1");
}

TEST_F(TradutorJetExecucao, UpdateComJuncaoAlteraSoAsLinhasDaJuncao) {
    b.Sql("INSERT INTO TABELA_PRO (CODIGO, GRADE, SERIE, TAPETES) VALUES ('A', 0, 0, 0), ('B', 1, 0, 0)");
    b.Sql(
        "INSERT INTO TABELA_MOV (CODIGO, DIA, TIPO, QUANTIDADE, SALDO_QUANTIDADE) VALUES "
        "('A', " +
        fDia(2013, 1, 1) + ", 9, 5, 1), ('B', " + fDia(2013, 1, 1) +
        ", 9, 5, 1), "
        "('A', " +
        fDia(2011, 1, 1) + ", 9, 5, 1), ('A', " + fDia(2013, 1, 1) + ", 1, 5, 1)");
    int n = b.fExecutar(
        "UPDATE TABELA_MOV  INNER JOIN TABELA_PRO ON TABELA_MOV.CODIGO = TABELA_PRO.CODIGO  SET "
        "TABELA_MOV.SALDO_QUANTIDADE = TABELA_MOV.QUANTIDADE  WHERE TABELA_MOV.TIPO = 9  AND "
        "TABELA_MOV.DIA >=   CDBL(CVDATE('20/10/2012'))  AND TABELA_PRO.GRADE =  FALSE  AND "
        "TABELA_PRO.SERIE =  FALSE  AND TABELA_PRO.TAPETES =  FALSE ");
    EXPECT_EQ(n, 1);
    auto r = b.fConsultar("SELECT CODIGO, SALDO_QUANTIDADE FROM TABELA_MOV WHERE SALDO_QUANTIDADE = 5");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], "A");
}

TEST_F(TradutorJetExecucao, DeleteComJuncaoApagaSoDaTabelaIndicada) {
    b.Sql("INSERT INTO TABELA_PRO (CODIGO, TIPO_DO_PRODUTO) VALUES ('A', 0), ('B', 1)");
    b.Sql("INSERT INTO TABELA_MOV (CODIGO) VALUES ('A'), ('B'), ('B')");
    EXPECT_EQ(b.fExecutar("DELETE TABELA_MOV.* FROM TABELA_MOV INNER JOIN TABELA_PRO ON TABELA_MOV.CODIGO = "
                          "TABELA_PRO.CODIGO WHERE TABELA_PRO.TIPO_DO_PRODUTO = 1"),
              2);
    EXPECT_EQ(b.fConsultar("TABELA_PRO").size(), 2u);
    EXPECT_EQ(b.fConsultar("TABELA_MOV").size(), 1u);
}

// Primeiro comando do corpus que começa com vInicio e não contém vSem.
std::string fComandoDoCorpus(const std::string& vInicio, const std::string& vSem) {
    std::ifstream f(std::string(TAVIX_PASTA_TESTES) + "/data/motor/corpus_jet.txt");
    std::string linha;
    while (std::getline(f, linha)) {
        std::string cmd = linha.substr(0, linha.find(" ==> "));
        if (cmd.rfind(vInicio, 0) == 0 && cmd.find(vSem) == std::string::npos) return cmd;
    }
    return {};
}

TEST_F(TradutorJetExecucao, SaldoFinalUsaOUltimoMovimentoAteAData) {
    b.Sql(
        "INSERT INTO TABELA_PRO (CODIGO, CUSTO_MEDIO, QT_ESTOQUE, SITUACAO, TIPO_DO_PRODUTO) VALUES "
        "('A', 10, 100, -1, 0), ('B', 4, 5, -1, 0), ('C', 2, 50, -1, 0), ('D', 0, 9, -1, 0)");
    b.Sql(
        "INSERT INTO TABELA_MOV (CODIGO, DIA, CONTADOR, SALDO_QUANTIDADE, CUSTO_MEDIO) VALUES "
        "('A', " +
        fDia(2024, 12, 20) + ", 1, 7, 3), ('A', " + fDia(2024, 12, 20) +
        ", 2, 8, 3.5), "
        "('A', " +
        fDia(2024, 12, 26) + ", 1, 99, 9), ('C', " + fDia(2024, 12, 1) + ", 1, 0, 1)");
    std::string cmd = fComandoDoCorpus("SELECT TABELA_PRO.CODIGO,   MAX(", "UNIDADE_NEGOCIO IN");
    ASSERT_FALSE(cmd.empty());
    auto r = b.fConsultar(cmd + " ORDER BY TABELA_PRO.CODIGO");
    ASSERT_EQ(r.size(), 2u);  // C tem saldo 0 na data; D não tem custo
    EXPECT_EQ(r[0][0], "A");
    EXPECT_EQ(r[0][11], "3.5");
    EXPECT_EQ(r[0][12], "8.0");
    EXPECT_EQ(r[1][0], "B");  // sem movimento: estoque e custo atuais
    EXPECT_EQ(r[1][11], "4");
    EXPECT_EQ(r[1][12], "5.0");
}

// A busca por produto e data usa o índice (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR) também para a
// ordem: a data levantada como número deixa DIA <= ? ser um intervalo do índice. Com os empates do TOP, a
// janela lê na ordem do índice; só as linhas escolhidas são ordenadas por fora (a última linha do plano).
TEST_F(TradutorJetExecucao, MovimentacaoPorProdutoEDataUsaOIndice) {
    for (const char* un : {"AND UNIDADE_NEGOCIO = 1 ", ""}) {
        std::string jet = std::string(
                              "SELECT TOP 1 TABELA_MOV.DIA, TABELA_MOV.SALDO_QUANTIDADE FROM TABELA_MOV WHERE "
                              "CODIGO = '7891000100103' ") +
                          un +
                          "AND DIA <=  CDBL(CVDATE('25/12/2024 23:59:59')) ORDER BY TABELA_MOV.DIA DESC, "
                          "TABELA_MOV.CONTADOR DESC";
        sqlite3_stmt* st = nullptr;
        std::string sql = "EXPLAIN QUERY PLAN " + fTraduzirJet(jet).Texto;
        ASSERT_EQ(sqlite3_prepare_v2(b.Banco(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        std::string texto;
        while (sqlite3_step(st) == SQLITE_ROW)
            texto += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
        sqlite3_finalize(st);
        EXPECT_NE(texto.find("USING INDEX"), std::string::npos) << texto;
        EXPECT_NE(texto.find("DIA<?"), std::string::npos) << texto;
        const std::string fim = "SCAN (subquery-1)\nUSE TEMP B-TREE FOR ORDER BY\n";
        EXPECT_EQ(texto.find("TEMP B-TREE"), texto.size() - fim.size() + fim.find("TEMP B-TREE")) << texto;
        EXPECT_EQ(texto.rfind(fim), texto.size() - fim.size()) << texto;
    }
}

TEST_F(TradutorJetExecucao, TopDentroDeUniaoValeSoParaOMembro) {
    b.Sql("INSERT INTO TABELA_PRO (CODIGO) VALUES ('A'), ('B'), ('C')");
    b.Sql("INSERT INTO TABELA_GRADE (CODIGO) VALUES ('X'), ('Y')");
    auto r = b.fConsultar("SELECT TOP 1 CODIGO FROM TABELA_PRO UNION ALL SELECT CODIGO FROM TABELA_GRADE ORDER BY 1");
    EXPECT_EQ(r.size(), 3u);
}

TEST(TradutorJetErros, CadeiaAbertaNaoVaiParaAMensagem) {
    std::string d;
    EXPECT_EQ(fNumeroErro("SELECT * FROM TABELA_FUN WHERE SENHA = 'segredo", &d), 3075);
    EXPECT_EQ(d.find("segredo"), std::string::npos) << d;
    EXPECT_EQ(fNumeroErro("SELECT * FROM TABELA_FUN WHERE NOME = 'outro' AND SENHA = @", &d), 3075);
    EXPECT_EQ(d.find("outro"), std::string::npos) << d;
}

TEST(TradutorJetExterna, PrefixoDeOutraBaseVaiParaAsBasesExternas) {
    SqlTraduzido t = fTraduzirJet(
        "INSERT INTO [MS ACCESS;DATABASE=/tmp/x.mdb].TABELA_GRADE (CODIGO) "
        "SELECT CODIGO FROM TABELA_GRADE");
    ASSERT_EQ(t.BasesExternas.size(), 1u);
    EXPECT_EQ(t.BasesExternas[0], "MS ACCESS;DATABASE=/tmp/x.mdb");
    EXPECT_TRUE(fTraduzirJet("SELECT * FROM TABELA_GRADE").BasesExternas.empty());
}

}  // namespace
}  // namespace tavix
