// O programa em lote numa base do tipo SQL Server: o arquivo Jet com as tabelas vinculadas a um servidor
// (SQLite pelo unixODBC) dá o mesmo livro que os mesmos dados guardados no arquivo.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const std::string cmd = "cd '" + vPasta + "' && USERPROFILE='" + vPerfil + "' TAVIX_SENHA=1234 timeout 600 '" +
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

    const std::string args = "--lote --usuario 1 --data 30/06/2026 --unidade 1 --texto livro.txt";
    std::string erro;
    ASSERT_EQ(fRodarLivro(local.Texto(), perfil.Texto(), args, erro), 0) << erro;
    ASSERT_EQ(fRodarLivro(vinculada.Texto(), perfil.Texto(), args, erro), 0) << erro;

    const std::string esperado = fConteudo(local.Texto() + "/livro.txt");
    ASSERT_FALSE(esperado.empty());
    EXPECT_NE(esperado.find("Valoracao total de estoque:"), std::string::npos);
    EXPECT_EQ(fConteudo(vinculada.Texto() + "/livro.txt"), esperado);

    // O saldo final em CSV e os totais por grupo também saem iguais, byte a byte, em qualquer locale (a rodada
    // do ctest com LANG=pt_BR.UTF-8 roda este mesmo teste): os números do servidor não passam pelo locale.
    const std::string base = "--lote --usuario 1 --data 30/06/2026 --unidade 1 ";
    ASSERT_EQ(fRodarLivro(local.Texto(), perfil.Texto(), base + "--csv estoque.csv", erro), 0) << erro;
    ASSERT_EQ(fRodarLivro(vinculada.Texto(), perfil.Texto(), base + "--csv estoque.csv", erro), 0) << erro;
    const std::string csv = fConteudo(local.Texto() + "/estoque.csv");
    ASSERT_FALSE(csv.empty());
    EXPECT_NE(csv.find(','), std::string::npos) << "o CSV tem valores com centavos";
    EXPECT_EQ(fConteudo(vinculada.Texto() + "/estoque.csv"), csv);
    for (const char* unidade : {"1", "-1"}) {
        const std::string args = "--lote --usuario 1 --data 30/06/2026 --unidade " + std::string(unidade) + " --grupos";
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

// Base de demonstração pequena, com o reparo marcado como feito (o UPDATE ... FROM do T-SQL não roda no SQLite).
void pCriarDemo(const std::string& vPasta, int vProdutos) {
    const std::string demo = "'" + std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo' '" + vPasta + "' --produtos " +
                             std::to_string(vProdutos) + " --unidades 1 --anos 1 > /dev/null";
    ASSERT_EQ(std::system(demo.c_str()), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((vPasta + "/Tavix.mdb").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "DELETE FROM TABELA_HABILITA WHERE CODIGO = 9137 AND FUNCIONARIO = 0; "
                           "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9137, 0, -1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Uma loja do tipo SQL Server: a demonstração de vModelo copiada para vPasta e ligada a vServidor.
void pLojaVinculada(const std::string& vModelo, const std::string& vPasta, teste::ServidorOdbcTeste& vServidor) {
    for (const auto& e : fs::directory_iterator(vModelo))
        fs::copy(e.path(), fs::path(vPasta) / e.path().filename(), fs::copy_options::recursive);
    teste::pMoverTabelasParaServidor(vPasta + "/Tavix.mdb", vServidor);
}

// Depois de uma queda, a cópia local de uma loja (com o .ldb que ficou) não serve à outra loja do mesmo usuário:
// é refeita, e o livro sai com a empresa certa. Uma cópia que um processo vivo usa não é tocada.
TEST(LoteSQLServer, CopiaLocalDeOutraLojaNuncaDaOLivro) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    teste::PastaTemporaria modelo, lojaA, lojaB, perfil;
    pCriarDemo(modelo.Texto(), 20);
    teste::ServidorOdbcTeste servidorA, servidorB;
    pLojaVinculada(modelo.Texto(), lojaA.Texto(), servidorA);
    pLojaVinculada(modelo.Texto(), lojaB.Texto(), servidorB);
    servidorA.Sql("UPDATE TABELA_EMPRESA SET CNPJ = '11.111.111/0001-11'");
    servidorB.Sql("UPDATE TABELA_EMPRESA SET CNPJ = '22.222.222/0001-22'");

    const std::string args = "--lote --usuario 1 --data 30/06/2026 --texto livro.txt";
    std::string erro;
    ASSERT_EQ(fRodarLivro(lojaA.Texto(), perfil.Texto(), args, erro), 0) << erro;
    ASSERT_NE(fConteudo(lojaA.Texto() + "/livro.txt").find("11.111.111/0001-11"), std::string::npos);
    // A queda: o .ldb da cópia da loja A ficou para trás.
    const std::string pastaLocal = perfil.Texto() + "/Temp/livro-inventario";
    std::ofstream(pastaLocal + "/Tavix.ldb") << "";

    ASSERT_EQ(fRodarLivro(lojaB.Texto(), perfil.Texto(), args, erro), 0) << erro;
    const std::string livroB = fConteudo(lojaB.Texto() + "/livro.txt");
    EXPECT_NE(livroB.find("22.222.222/0001-22"), std::string::npos);
    EXPECT_EQ(livroB.find("11.111.111/0001-11"), std::string::npos);

    // A cópia (agora da loja B) em uso por um processo vivo: a loja A trabalha numa pasta só dela.
    const int fd = ::open((pastaLocal + "/Tavix.ldb").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    const auto antes = fConteudo(pastaLocal + "/Tavix.mdb");
    const int r = fRodarLivro(lojaA.Texto(), perfil.Texto(), args, erro);
    ::close(fd);
    ASSERT_EQ(r, 0) << erro;
    const std::string livroA = fConteudo(lojaA.Texto() + "/livro.txt");
    EXPECT_NE(livroA.find("11.111.111/0001-11"), std::string::npos);
    EXPECT_EQ(livroA.find("22.222.222/0001-22"), std::string::npos);
    EXPECT_EQ(fConteudo(pastaLocal + "/Tavix.mdb"), antes);
    bool propria = false;
    for (const auto& e : fs::directory_iterator(pastaLocal))
        propria = propria || (e.is_directory() && e.path().filename().string().rfind("base-", 0) == 0 &&
                              fs::exists(e.path() / "Tavix.mdb"));
    EXPECT_TRUE(propria);
}

// Duas instâncias do mesmo usuário ao mesmo tempo na mesma base vinculada (o CSV e os totais por grupo): as
// duas certas, sem 3265 nem 3260.
TEST(LoteSQLServer, DuasInstanciasAoMesmoTempoNaMesmaBase) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    teste::PastaTemporaria modelo, loja, perfil;
    pCriarDemo(modelo.Texto(), 150);
    teste::ServidorOdbcTeste servidor;
    pLojaVinculada(modelo.Texto(), loja.Texto(), servidor);
    const std::string csv = "--lote --usuario 1 --data 30/06/2026 --csv saldo.csv";
    const std::string grupos = "--lote --usuario 1 --data 30/06/2026 --grupos";
    // Sozinhas, uma de cada vez: o resultado esperado.
    std::string erro;
    ASSERT_EQ(fRodarLivro(loja.Texto(), perfil.Texto(), csv, erro), 0) << erro;
    ASSERT_EQ(fRodarLivro(loja.Texto(), perfil.Texto(), grupos, erro, loja.Texto() + "/grupos.txt"), 0) << erro;
    const std::string csvEsperado = fConteudo(loja.Texto() + "/saldo.csv");
    const std::string gruposEsperados = fConteudo(loja.Texto() + "/grupos.txt");
    ASSERT_FALSE(csvEsperado.empty());
    ASSERT_FALSE(gruposEsperados.empty());

    for (int rodada = 0; rodada < 3; ++rodada) {
        fs::remove(loja.Caminho() / "saldo.csv");
        fs::remove(loja.Caminho() / "grupos.txt");
        const std::string bin = "timeout 600 '" + std::string(TAVIX_BIN_DIR) + "/src/livro-inventario' ";
        const std::string cmd = "cd '" + loja.Texto() + "' && export USERPROFILE='" + perfil.Texto() +
                                "' TAVIX_SENHA=1234 && { (" + bin + csv +
                                " > /dev/null 2> erro1.txt; echo $? > rc1) & (" + bin + grupos +
                                " > grupos.txt 2> erro2.txt; echo $? > rc2) & wait; }";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string erros = fConteudo(loja.Texto() + "/erro1.txt") + fConteudo(loja.Texto() + "/erro2.txt");
        EXPECT_EQ(fConteudo(loja.Texto() + "/rc1"), "0\n") << erros;
        EXPECT_EQ(fConteudo(loja.Texto() + "/rc2"), "0\n") << erros;
        EXPECT_EQ(erros.find("3265"), std::string::npos) << erros;
        EXPECT_EQ(erros.find("3260"), std::string::npos) << erros;
        EXPECT_EQ(fConteudo(loja.Texto() + "/saldo.csv"), csvEsperado) << "rodada " << rodada;
        EXPECT_EQ(fConteudo(loja.Texto() + "/grupos.txt"), gruposEsperados) << "rodada " << rodada;
    }
}

// tavix-demo --odbc grava a base no servidor de teste (T-SQL pelo driver de teste, sem visões feitas à mão) e o
// livro dessa base vinculada é o da mesma demonstração no arquivo, byte a byte (a ordem da descrição é a da
// colação do servidor, que compara sem caixa e sem acento como o Jet).
TEST(LoteSQLServer, DemoNoServidorDaOMesmoLivroDaDemoLocal) {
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
    const std::string args = "--lote --usuario 1 --data 30/06/2026 --unidade 1 --texto livro.txt";
    std::string erro;
    ASSERT_EQ(fRodarLivro(local.Texto(), perfil.Texto(), args, erro), 0) << erro;
    ASSERT_EQ(fRodarLivro(vinculada.Texto(), perfil.Texto(), args, erro), 0) << erro;
    const std::string esperado = fConteudo(local.Texto() + "/livro.txt");
    ASSERT_FALSE(esperado.empty());
    const std::string livro = fConteudo(vinculada.Texto() + "/livro.txt");
    EXPECT_NE(livro.find("Valoracao total de estoque:"), std::string::npos);
    EXPECT_EQ(livro, esperado);
}

}  // namespace
}  // namespace tavix
