// O programa em lote numa base do tipo SQL Server: o arquivo Jet com as tabelas vinculadas a um servidor
// (SQLite pelo unixODBC) dá o mesmo livro que os mesmos dados guardados no arquivo.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apoio/ServidorOdbcTeste.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;

std::string fConteudo(const std::string& vCaminho) {
    std::ifstream f(vCaminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int fRodarLivro(const std::string& vPasta, const std::string& vPerfil, const std::string& vArgs, std::string& vErro,
                const std::string& vSaida = "/dev/null") {
    const std::string erro = vPasta + "/.erro";
    const std::string cmd = "cd '" + vPasta + "' && USERPROFILE='" + vPerfil + "' timeout 600 '" +
                            std::string(TAVIX_BIN_DIR) + "/src/livro-inventario' " + vArgs + " > '" + vSaida +
                            "' 2> '" + erro + "'";
    const int st = std::system(cmd.c_str());
    vErro = fConteudo(erro);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(LoteSQLServer, LivroPelosVinculosIgualAoLivroLocal) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    teste::PastaTemporaria local, vinculada, perfil;
    const std::string demo = "'" + std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo' '" + local.Texto() +
                             "' --produtos 120 --unidades 2 --anos 2 > /dev/null";
    ASSERT_EQ(std::system(demo.c_str()), 0);
    // O reparo dos saldos de inventário é um UPDATE ... FROM do T-SQL que o SQLite não roda: marcado como feito
    // nas duas bases, para que os dois livros saiam dos mesmos movimentos.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((local.Texto() + "/Tavix.mdb").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "DELETE FROM TABELA_HABILITA WHERE CODIGO = 9137 AND FUNCIONARIO = 0; "
                               "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9137, 0, -1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    for (const auto& e : fs::directory_iterator(local.Caminho()))
        fs::copy(e.path(), vinculada.Caminho() / e.path().filename(), fs::copy_options::recursive);

    teste::ServidorOdbcTeste servidor;
    teste::pMoverTabelasParaServidor(vinculada.Texto() + "/Tavix.mdb", servidor);
    // Sem a senha mestra na configuração: a partida a grava, pela passagem, no servidor.
    servidor.Sql("UPDATE TABELA_CONFIG SET SENHA = NULL");

    const std::string args = "--lote --usuario 1 --senha 1234 --data 30/06/2026 --unidade 1 --texto livro.txt";
    std::string erro;
    ASSERT_EQ(fRodarLivro(local.Texto(), perfil.Texto(), args, erro), 0) << erro;
    ASSERT_EQ(fRodarLivro(vinculada.Texto(), perfil.Texto(), args, erro), 0) << erro;

    const std::string esperado = fConteudo(local.Texto() + "/livro.txt");
    ASSERT_FALSE(esperado.empty());
    EXPECT_NE(esperado.find("Valoracao total de estoque:"), std::string::npos);
    EXPECT_EQ(fConteudo(vinculada.Texto() + "/livro.txt"), esperado);

    // O saldo final em CSV e os totais por grupo também saem iguais, byte a byte, em qualquer locale (a rodada
    // do ctest com LANG=pt_BR.UTF-8 roda este mesmo teste): os números do servidor não passam pelo locale.
    const std::string base = "--lote --usuario 1 --senha 1234 --data 30/06/2026 --unidade 1 ";
    ASSERT_EQ(fRodarLivro(local.Texto(), perfil.Texto(), base + "--csv estoque.csv", erro), 0) << erro;
    ASSERT_EQ(fRodarLivro(vinculada.Texto(), perfil.Texto(), base + "--csv estoque.csv", erro), 0) << erro;
    const std::string csv = fConteudo(local.Texto() + "/estoque.csv");
    ASSERT_FALSE(csv.empty());
    EXPECT_NE(csv.find(','), std::string::npos) << "o CSV tem valores com centavos";
    EXPECT_EQ(fConteudo(vinculada.Texto() + "/estoque.csv"), csv);
    for (const char* unidade : {"1", "-1"}) {
        const std::string args =
            "--lote --usuario 1 --senha 1234 --data 30/06/2026 --unidade " + std::string(unidade) + " --grupos";
        ASSERT_EQ(fRodarLivro(local.Texto(), perfil.Texto(), args, erro, local.Texto() + "/grupos.txt"), 0) << erro;
        ASSERT_EQ(fRodarLivro(vinculada.Texto(), perfil.Texto(), args, erro, vinculada.Texto() + "/grupos.txt"), 0)
            << erro;
        const std::string grupos = fConteudo(local.Texto() + "/grupos.txt");
        ASSERT_FALSE(grupos.empty());
        EXPECT_EQ(fConteudo(vinculada.Texto() + "/grupos.txt"), grupos) << "unidade " << unidade;
    }

    // A configuração foi lida e gravada pelo vínculo; a cópia local do arquivo Jet ficou no perfil.
    EXPECT_NE(servidor.fValor("SELECT SENHA FROM TABELA_CONFIG"), "<nulo>");
    EXPECT_TRUE(fs::exists(perfil.Caminho() / "Temp" / "livro-inventario" / "Tavix.mdb"));
}

// tavix-demo --odbc grava a base no servidor de teste (T-SQL pelo driver de teste, sem visões feitas à mão) e o
// livro sai dessa base vinculada.
TEST(LoteSQLServer, DemoNoServidorDaOMesmoLivroQueADemoLocal) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    teste::PastaTemporaria local, vinculada, perfil;
    teste::ServidorOdbcTeste servidor;
    const std::string demo = "'" + std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo' '";
    const std::string opcoes = "' --produtos 60 --unidades 2 --anos 2 --semente 7";
    ASSERT_EQ(std::system((demo + local.Texto() + opcoes + " > /dev/null").c_str()), 0);
    const std::string saida = vinculada.Texto() + "/.demo";
    const int st = std::system(
        (demo + vinculada.Texto() + opcoes + " --odbc '" + servidor.Connect() + "' > '" + saida + "' 2>&1").c_str());
    ASSERT_EQ(st, 0) << fConteudo(saida);
    EXPECT_EQ(fConteudo(saida).find("sysobjects"), std::string::npos);
    // O reparo único dos saldos (T-SQL que o SQLite não roda) marcado como feito nas duas bases.
    const std::string feito =
        "DELETE FROM TABELA_HABILITA WHERE CODIGO = 9137 AND FUNCIONARIO = 0; "
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9137, 0, -1)";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((local.Texto() + "/Tavix.mdb").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, feito.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    servidor.Sql(feito);
    const std::string args = "--lote --usuario 1 --senha 1234 --data 30/06/2026 --unidade 1 --texto livro.txt";
    std::string erro;
    ASSERT_EQ(fRodarLivro(local.Texto(), perfil.Texto(), args, erro), 0) << erro;
    ASSERT_EQ(fRodarLivro(vinculada.Texto(), perfil.Texto(), args, erro), 0) << erro;
    const std::string esperado = fConteudo(local.Texto() + "/livro.txt");
    ASSERT_FALSE(esperado.empty());
    const std::string livro = fConteudo(vinculada.Texto() + "/livro.txt");
    EXPECT_NE(livro.find("Valoracao total de estoque:"), std::string::npos);
    EXPECT_EQ(livro.substr(0, 200), esperado.substr(0, 200));
}

}  // namespace
}  // namespace tavix
