// Versão do formato do arquivo (sim/não de 1 para -1, uma vez) e comandos fundos ou longos demais (3360).
#include <gtest/gtest.h>

#include <string>

#include "MotorJetApoio.h"
#include "data/motor/MotorJet.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

long long fInteiroDireto(const std::string& vArquivo, const std::string& vSql) {
    sqlite3* db = nullptr;
    sqlite3_open(vArquivo.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    long long r = -999;
    if (sqlite3_prepare_v2(db, vSql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        r = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

void pDireto(const std::string& vArquivo, const std::string& vSql) {
    sqlite3* db = nullptr;
    sqlite3_open(vArquivo.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, vSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << vSql;
    sqlite3_close(db);
}

Valor fUm(MotorJet& m, const std::string& vSql) {
    auto rs = m.fAbrirRecordset(vSql, dao::dbOpenSnapshot);
    return rs->EOF_() ? Valor::fNull() : rs->Fields(0).Value();
}

}  // namespace

// Arquivo gravado antes (sim/não verdadeiro = 1): lido como -1 depois da primeira abertura, e só uma vez.
TEST(MotorJetFormato, SimNaoAntigoViraMenosUmUmaVez) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(pasta,
                                    "CREATE TABLE P (C TEXT(5), ATIVO YESNO, OUTRO YESNO, QT LONG);"
                                    "INSERT INTO P VALUES ('a', 1, 0, 1), ('b', 1, 1, 1), ('c', 0, NULL, 1)");
    ASSERT_EQ(fInteiroDireto(arq, "PRAGMA user_version"), 0);
    {
        MotorJet m;
        m.pAbrir(arq, false, false, "");
        EXPECT_EQ(fUm(m, "SELECT SUM(ATIVO) FROM P").fLong(), -2);
        EXPECT_EQ(fUm(m, "SELECT SUM(OUTRO) FROM P").fLong(), -1);
        EXPECT_EQ(fUm(m, "SELECT COUNT(*) FROM P WHERE ATIVO = TRUE").fLong(), 2);
        EXPECT_EQ(fUm(m, "SELECT SUM(QT) FROM P").fLong(), 3);  // colunas que não são sim/não ficam
    }
    EXPECT_EQ(fInteiroDireto(arq, "PRAGMA user_version"), 1);
    EXPECT_EQ(fInteiroDireto(arq, "SELECT ATIVO FROM P WHERE C = 'a'"), -1);
    EXPECT_EQ(fInteiroDireto(arq, "SELECT COUNT(*) FROM P WHERE OUTRO IS NULL"), 1);
    // Um 1 gravado depois por fora não é convertido de novo: a versão já diz que o arquivo está em dia.
    pDireto(arq, "UPDATE P SET ATIVO = 1 WHERE C = 'a'");
    {
        MotorJet m;
        m.pAbrir(arq, false, false, "");
    }
    EXPECT_EQ(fInteiroDireto(arq, "SELECT ATIVO FROM P WHERE C = 'a'"), 1);
    // Aberto só para leitura, um arquivo antigo fica como está.
    std::string outro = fCriarArquivo(pasta, "CREATE TABLE P (ATIVO YESNO); INSERT INTO P VALUES (1)", {}, "b.mdb");
    {
        MotorJet m;
        m.pAbrir(outro, false, true, "");
    }
    EXPECT_EQ(fInteiroDireto(outro, "PRAGMA user_version"), 0);
}

// Comando fundo ou comprido demais: 3360 (consulta complexa demais), sem derrubar o programa.
TEST(MotorJetFormato, ComandoFundoOuLongoDemaisDa3360) {
    PastaTemporaria pasta;
    MotorJet m;
    m.pAbrir(fCriarArquivo(pasta, "CREATE TABLE T (A LONG); INSERT INTO T VALUES (1)"), false, false, "");
    auto fRepetir = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    std::string soma = "SELECT A";
    for (int i = 0; i < 30000; ++i) soma += "+A";
    const std::string casos[] = {
        "SELECT " + fRepetir("(", 3000) + "A" + fRepetir(")", 3000) + " FROM T",
        "SELECT " + fRepetir("CDBL(", 3000) + "A" + fRepetir(")", 3000) + " FROM T",
        soma + " FROM T",
        "SELECT A FROM T WHERE " + fRepetir("NOT ", 3000) + "A = 1",
        "SELECT " + fRepetir("- ", 3000) + "A FROM T",
        "SELECT A FROM T WHERE A IN " + fRepetir("(SELECT A FROM T WHERE A IN ", 300) + "(1)" + fRepetir(")", 300),
        "UPDATE T SET A = " + fRepetir("(", 3000) + "1" + fRepetir(")", 3000),
    };
    for (const auto& c : casos) {
        long n = fNumeroErro([&] { m.fAbrirRecordset(c, dao::dbOpenSnapshot); });
        if (c.rfind("UPDATE", 0) == 0) n = fNumeroErro([&] { m.fExecutar(c); });
        EXPECT_EQ(n, 3360) << c.substr(0, 60);
    }
    // Dentro dos limites, fundo mas razoável, responde.
    EXPECT_EQ(fUm(m, "SELECT " + fRepetir("(", 30) + "A + 1" + fRepetir(")", 30) + " FROM T").fLong(), 2);
    std::string cem = "SELECT A";
    for (int i = 0; i < 100; ++i) cem += " + 1";
    EXPECT_EQ(fUm(m, cem + " FROM T").fLong(), 101);
}
