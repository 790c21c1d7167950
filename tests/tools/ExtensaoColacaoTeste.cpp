// A extensão carregável abre o Tavix.mdb fora do programa: o sqlite3 ordena e compara os textos como o motor.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "apoio/BaseTeste.h"

namespace {

using tavix::teste::BaseTeste;

const std::string Extensao = std::string(TAVIX_BIN_DIR) + "/tools/tavix_colacao";

std::string fTexto(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return std::string("ERRO ") + sqlite3_errmsg(db);
    std::string r;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        r += std::string(t ? reinterpret_cast<const char*>(t) : "NULL") + ";";
    }
    sqlite3_finalize(st);
    return r;
}

class ExtensaoColacao : public ::testing::Test {
protected:
    void SetUp() override {
        base_.Sql(
            "INSERT INTO TABELA_CATEG (CODIGO, NOME, TIPO) VALUES (1, 'banana', 1), (2, 'Ábaco', 1), "
            "(3, 'abaco', 1), (4, 'Caju', 1), (5, 'ação', 1), (6, 'acai', 1);");
        base_.Fechar();
    }
    BaseTeste base_;
};

TEST_F(ExtensaoColacao, CarregadaNumaConexaoSemAColacao) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(base_.Arquivo().c_str(), &db), SQLITE_OK);
    const std::string ordem = "SELECT NOME FROM TABELA_CATEG ORDER BY NOME";
    EXPECT_NE(fTexto(db, ordem).find("no such collation sequence: JET"), std::string::npos);

    sqlite3_enable_load_extension(db, 1);
    char* erro = nullptr;
    ASSERT_EQ(sqlite3_load_extension(db, Extensao.c_str(), nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
    EXPECT_EQ(fTexto(db, ordem), "abaco;Ábaco;acai;ação;banana;Caju;");
    EXPECT_EQ(fTexto(db, "SELECT CODIGO FROM TABELA_CATEG WHERE NOME = 'CAJU'"), "4;");
    EXPECT_EQ(fTexto(db, "SELECT CODIGO FROM TABELA_CATEG WHERE NOME = 'ABACO' ORDER BY CODIGO"), "3;");
    sqlite3_close(db);
}

TEST_F(ExtensaoColacao, NoSqlite3ComPontoLoad) {
    const std::string cmd = "sqlite3 '" + base_.Arquivo() + "' '.load " + Extensao +
                            "' 'SELECT NOME FROM TABELA_CATEG WHERE NOME < '\\''b'\\'' ORDER BY NOME' 2>&1";
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string saida;
    char buf[256];
    while (fgets(buf, sizeof buf, f)) saida += buf;
    ASSERT_EQ(pclose(f), 0) << saida;
    EXPECT_EQ(saida, "abaco\nÁbaco\nacai\nação\n");
}

}  // namespace
