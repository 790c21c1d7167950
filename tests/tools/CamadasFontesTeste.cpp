// A organização do código: dependências só para baixo, SQL fora das janelas, o livro sem estado global e o
// programa entregue sem a condução roteirizada das capturas de tela.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tavix {
namespace {

namespace fs = std::filesystem;

const fs::path Fontes = fs::path(TAVIX_PASTA_TESTES) / ".." / "src";

// Da camada mais baixa para a mais alta; cada uma inclui só as de baixo (e a si mesma).
const std::vector<std::string> Camadas = {"comum", "plataforma", "fileops", "ini", "data",
                                          "log",   "config",     "book",    "ui",  "app"};

std::string fLer(const fs::path& vArquivo) {
    std::ifstream f(vArquivo);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Arquivos .h/.cpp de uma pasta de src (com subpastas).
std::vector<fs::path> fArquivos(const std::string& vPasta) {
    std::vector<fs::path> r;
    for (const auto& e : fs::recursive_directory_iterator(Fontes / vPasta)) {
        const auto ext = e.path().extension();
        if (ext == ".h" || ext == ".cpp" || ext == ".inc") r.push_back(e.path());
    }
    return r;
}

// O texto sem os comentários de linha (o que importa é o código).
std::string fSemComentarios(const std::string& vTexto) {
    std::string r;
    std::istringstream in(vTexto);
    for (std::string l; std::getline(in, l);) {
        const auto p = l.find("//");
        r += (p == std::string::npos ? l : l.substr(0, p)) + "\n";
    }
    return r;
}

TEST(CamadasFontes, IncludesSoParaBaixo) {
    std::map<std::string, size_t> nivel;
    for (size_t i = 0; i < Camadas.size(); ++i) nivel[Camadas[i]] = i;
    const std::regex inclusao(R"re(#include "([a-z]+)/)re");
    size_t arquivos = 0;
    for (const auto& camada : Camadas) {
        for (const auto& a : fArquivos(camada)) {
            ++arquivos;
            const std::string t = fLer(a);
            for (std::sregex_iterator it(t.begin(), t.end(), inclusao), fim; it != fim; ++it) {
                const std::string alvo = (*it)[1];
                ASSERT_TRUE(nivel.count(alvo)) << a << " inclui a pasta desconhecida " << alvo;
                EXPECT_LE(nivel[alvo], nivel[camada]) << a << " (" << camada << ") inclui " << alvo;
            }
        }
    }
    EXPECT_GT(arquivos, 100u);
}

TEST(CamadasFontes, SemSQLNasJanelasENoPrograma) {
    const std::regex sql(R"(\b(SELECT|INSERT INTO|UPDATE|DELETE FROM|ORDER BY|WHERE)\b)", std::regex::icase);
    for (const char* pasta : {"ui", "app"})
        for (const auto& a : fArquivos(pasta)) {
            const std::string t = fSemComentarios(fLer(a));
            // Só o texto entre aspas conta: é o que iria para a base.
            const std::regex literal(R"("([^"\\]|\\.)*")");
            for (std::sregex_iterator it(t.begin(), t.end(), literal), fim; it != fim; ++it)
                EXPECT_FALSE(std::regex_search(it->str(), sql)) << a << ": " << it->str();
        }
}

TEST(CamadasFontes, LivroNaoLeEntradasDeEstadoGlobal) {
    // A data, a unidade, as opções e a empresa chegam no pedido; a configuração e o estado do programa não.
    const std::regex global(
        R"(\b(ConfigBase\(\)|Global_\(\)\.(DadosEmpresa|b[A-Z]\w*|CodigoCustomizacao)|MinhaUN\s*=[^=]))");
    for (const auto& a : fArquivos("book")) {
        if (a.filename() == "PedidoLivro.cpp") continue;  // o construtor do pedido recebe a configuração
        const std::string t = fSemComentarios(fLer(a));
        std::smatch m;
        EXPECT_FALSE(std::regex_search(t, m, global)) << a << ": " << m.str();
    }
}

TEST(CamadasFontes, ProgramaSemVariaveisDeConducaoRoteirizada) {
    for (const auto& camada : Camadas)
        for (const auto& a : fArquivos(camada)) {
            const std::string t = fLer(a);
            for (const char* v : {"TAVIX_ROTEIRO", "TAVIX_RESPOSTAS", "TAVIX_SALVAR", "TAVIX_CAPTURAS"})
                EXPECT_EQ(t.find(v), std::string::npos) << a << " lê " << v;
        }
}

}  // namespace
}  // namespace tavix
