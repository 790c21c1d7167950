// Entrada de menu e ícone que a instalação põe no sistema.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The installation files sit in the "instalacao" folder, one level above the folder named by
// TAVIX_PASTA_TESTES.
const fs::path kPasta = fs::path(TAVIX_PASTA_TESTES) / ".." / "instalacao";

// Splits each line at its first '=', so a value may itself contain '='. Comment lines ('#') and
// group headers ('[') are skipped, and a repeated key keeps its last value. A file that cannot be
// opened gives an empty map.
std::map<std::string, std::string> fChaves(const fs::path& vArquivo) {
    std::map<std::string, std::string> r;
    std::ifstream in(vArquivo);
    for (std::string l; std::getline(in, l);) {
        size_t igual = l.find('=');
        if (igual != std::string::npos && l[0] != '#' && l[0] != '[') r[l.substr(0, igual)] = l.substr(igual + 1);
    }
    return r;
}

TEST(Instalacao, EntradaDeMenuEmPortuguesComIcone) {
    const fs::path desktop = kPasta / "livro-inventario.desktop";
    ASSERT_TRUE(fs::exists(desktop));
    auto c = fChaves(desktop);
    EXPECT_EQ(c["Name"], "Livro de Inventário");
    EXPECT_EQ(c["Comment"], "Emite o livro fiscal Registro de Inventário a partir do estoque da base Tavix");
    EXPECT_EQ(c["Categories"], "Office;Finance;");
    EXPECT_EQ(c["Exec"], "livro-inventario");
    // O ícone tem o nome da entrada e é um SVG.
    std::ifstream svg(kPasta / (c["Icon"] + ".svg"));
    std::stringstream ss;
    ss << svg.rdbuf();
    EXPECT_NE(ss.str().find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    // A non-zero result from "command -v" means the validator is absent. The skip happens only
    // after every field and icon check above has already run.
    if (std::system("command -v desktop-file-validate > /dev/null") != 0)
        GTEST_SKIP() << "desktop-file-validate ausente (pacote desktop-file-utils)";
    // The single quotes keep a folder path with spaces as one argument to the validator.
    std::string cmd = "desktop-file-validate '" + desktop.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace
