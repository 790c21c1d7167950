// Caminhos da suíte no sistema de arquivos: barras, letras de unidade e nomes sem olhar a caixa.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apoio/BaseTeste.h"
#include "plataforma/Caminhos.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace fs = std::filesystem;
using namespace tavix;

namespace {

// Creates any missing parent folders, then a one-byte file.
void pCriarArquivo(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

class CaminhosTeste : public ::testing::Test {
protected:
    // The files are created with mixed-case names (Temp as temp, Tavix.INI, upper-case DLL), so
    // each lookup must match the existing spelling regardless of case.
    CaminhosTeste() : instalada_(fake_) {
        raiz_ = temp_.Texto();
        pDefinirUnidade('C', raiz_ + "/C");
        pCriarArquivo(raiz_ + "/C/temp/Tavix.INI");
        pCriarArquivo(raiz_ + "/trabalho/tavix.mdb");
        pCriarArquivo(raiz_ + "/trabalho/pdo.mdb");
        pCriarArquivo(raiz_ + "/trabalho/dlls/OFFICE2013.DLL");
        pCriarArquivo(raiz_ + "/trabalho/Operação/Relatório.txt");
    }
    ~CaminhosTeste() override { pDefinirUnidade('C', ""); }

    teste::PastaTemporaria temp_;
    PlataformaFake fake_;
    PlataformaInstalada instalada_;
    std::string raiz_;
};

// Backslashes, forward slashes and doubled separators all act as one separator. Each existing part
// is replaced by its spelling on disk. From the first missing part onward, the text stays as
// written. "C:" alone gives the drive folder with a trailing slash.
TEST_F(CaminhosTeste, TraduzBarrasUnidadesECaixa) {
    struct Caso {
        std::string suite, real;
    } casos[] = {
        {"C:\\Temp\\tavix.ini", "/C/temp/Tavix.INI"},
        {"c:\\TEMP\\TAVIX.ini", "/C/temp/Tavix.INI"},
        {"C:/Temp/tavix.ini", "/C/temp/Tavix.INI"},
        {"C:\\Temp\\", "/C/temp/"},
        {"C:", "/C/"},
        // o que não existe fica como escrito, depois da última parte achada
        {"C:\\Temp\\novo.ini", "/C/temp/novo.ini"},
        {"C:\\Nada\\Sub\\x.txt", "/C/Nada/Sub/x.txt"},
        {"@\\trabalho\\Tavix.mdb", "/trabalho/tavix.mdb"},
        {"@\\trabalho\\PDO.MDB", "/trabalho/pdo.mdb"},
        {"@\\trabalho\\Dlls\\Office2013.dll", "/trabalho/dlls/OFFICE2013.DLL"},
        {"@/TRABALHO//dlls\\\\office2013.dll", "/trabalho/dlls/OFFICE2013.DLL"},
        {"@\\trabalho\\OPERAÇÃO\\relatório.TXT", "/trabalho/Operação/Relatório.txt"},
    };
    for (const auto& c : casos) {
        std::string entrada = c.suite;
        // A leading '@' is replaced by the temporary root so cases can name files outside drive
        // C:.
        if (entrada[0] == '@') entrada = raiz_ + entrada.substr(1);
        EXPECT_EQ(fCaminhoReal(entrada), raiz_ + c.real) << c.suite;
    }
}

// An exact match wins. Otherwise the first name in byte order wins, so "A.TXT" beats "a.txt"
// because 'A' (0x41) sorts before 'a' (0x61).
TEST_F(CaminhosTeste, NomeExatoTemPreferencia) {
    pCriarArquivo(raiz_ + "/dois/a.txt");
    pCriarArquivo(raiz_ + "/dois/A.TXT");
    EXPECT_EQ(fCaminhoReal(raiz_ + "\\dois\\A.TXT"), raiz_ + "/dois/A.TXT");
    EXPECT_EQ(fCaminhoReal(raiz_ + "\\dois\\a.txt"), raiz_ + "/dois/a.txt");
    // Sem o nome exato, o primeiro em ordem.
    EXPECT_EQ(fCaminhoReal(raiz_ + "\\dois\\A.txt"), raiz_ + "/dois/A.TXT");
}

// A relative path is resolved against the current folder but comes back relative. A missing last
// part keeps the caller's spelling.
TEST_F(CaminhosTeste, RelativoFicaRelativoAPastaCorrente) {
    const fs::path antes = fs::current_path();
    fs::current_path(raiz_ + "/trabalho");
    EXPECT_EQ(fCaminhoReal("Tavix.mdb"), "tavix.mdb");
    EXPECT_EQ(fCaminhoReal("Dlls\\Office2013.dll"), "dlls/OFFICE2013.DLL");
    EXPECT_EQ(fCaminhoReal("Dlls\\Office2010.dll"), "dlls/Office2010.dll");
    // EXPECT failures do not stop the test, so the current folder is always restored here.
    fs::current_path(antes);
}

// Order of precedence: the pDefinirUnidade override, then TAVIX_UNIDADE_<letter>, then an absolute
// XDG_DATA_HOME plus tavix/<LETTER>, then HOME/.local/share/tavix/<LETTER>. A lower-case letter
// maps to the upper-case folder. Clearing the override brings back the environment setting.
TEST(TabelaUnidades, PastaDeCadaLetra) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    fake.Ambiente["HOME"] = "/home/ana";
    EXPECT_EQ(fPastaUnidade('C'), "/home/ana/.local/share/tavix/C");
    EXPECT_EQ(fPastaUnidade('d'), "/home/ana/.local/share/tavix/D");
    fake.Ambiente["XDG_DATA_HOME"] = "relativa/ignorada";
    EXPECT_EQ(fPastaUnidade('C'), "/home/ana/.local/share/tavix/C");
    fake.Ambiente["XDG_DATA_HOME"] = "/dados";
    EXPECT_EQ(fPastaUnidade('C'), "/dados/tavix/C");
    fake.Ambiente["TAVIX_UNIDADE_C"] = "/srv/tavix";
    EXPECT_EQ(fPastaUnidade('c'), "/srv/tavix");
    EXPECT_EQ(fCaminhoReal("C:\\Temp\\tavix.ini"), "/srv/tavix/Temp/tavix.ini");
    pDefinirUnidade('c', "/mnt/c");
    EXPECT_EQ(fPastaUnidade('C'), "/mnt/c");
    pDefinirUnidade('C', "");
    EXPECT_EQ(fPastaUnidade('C'), "/srv/tavix");
}

// The Windows folder is C:\Windows unless TAVIX_PASTA_WINDOWS sets it, and pDefinirPastaWindows
// overrides both. USERPROFILE takes precedence over HOME for the profile.
TEST(TabelaUnidades, PastaDoWindowsEPerfil) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    EXPECT_EQ(fPastaWindows(), "C:\\Windows");
    fake.Ambiente["TAVIX_PASTA_WINDOWS"] = "D:\\WINNT";
    EXPECT_EQ(fPastaWindows(), "D:\\WINNT");
    pDefinirPastaWindows("E:\\Win");
    EXPECT_EQ(fPastaWindows(), "E:\\Win");
    pDefinirPastaWindows("");

    fake.Ambiente["HOME"] = "/home/ana";
    EXPECT_EQ(fPerfilUsuario(), "/home/ana");
    fake.Ambiente["USERPROFILE"] = "/perfis/ana";
    EXPECT_EQ(fPerfilUsuario(), "/perfis/ana");
}

}  // namespace
