// ClassINI e as regras das funções de perfil, sobre arquivos em Windows-1252 na pasta C:\Temp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apoio/BaseTeste.h"
#include "comum/Erro.h"
#include "ini/ClassINI.h"
#include "plataforma/Caminhos.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace tavix;

namespace {

class ClassINITeste : public ::testing::Test {
protected:
    // Members are built in declaration order, so fake_ exists before instalada_ installs it, and
    // the temporary folder exists before drive C: is mapped into it. Mapping C: to temp/C and
    // creating Temp below it sends every INI path under C:\Temp into a folder owned by this test.
    ClassINITeste() : instalada_(fake_) {
        pDefinirUnidade('C', temp_.Texto() + "/C");
        temp_dir_ = temp_.Texto() + "/C/Temp";
        fs::create_directories(temp_dir_);
    }
    // An empty folder removes the override for C:, so later tests fall back to the normal drive
    // table.
    ~ClassINITeste() override { pDefinirUnidade('C', ""); }

    // Binary mode writes CR LF pairs and embedded NUL bytes exactly as given. The temporary stream
    // flushes and closes at the end of the statement.
    void pGravar(const std::string& nome, const std::string& bytes) {
        std::ofstream(temp_dir_ + "/" + nome, std::ios::binary) << bytes;
    }
    // Returns the file's raw bytes. If the file cannot be opened, nothing is copied and the result
    // is an empty string.
    std::string fLer(const std::string& nome) {
        std::ifstream f(temp_dir_ + "/" + nome, std::ios::binary);
        std::ostringstream os;
        os << f.rdbuf();
        return os.str();
    }
    // Returns the Numero of an ErroTavix thrown by f, or 0 when f returns normally. Any other
    // exception type propagates and fails the test.
    long fNumeroErro(const std::function<void()>& f) {
        try {
            f();
        } catch (const ErroTavix& e) {
            return e.Numero();
        }
        return 0;
    }

    // Declared before instalada_ so it outlives the installation that points at it.
    PlataformaFake fake_;
    PlataformaInstalada instalada_;
    teste::PastaTemporaria temp_;
    std::string temp_dir_;
    ClassINI ini_;
};

// The INI sits in Temp at the root of the drive that holds the Windows folder. Only the drive
// letter matters, so "F:" and "E:\" both give that drive's Temp.
TEST_F(ClassINITeste, NomeDoArquivoNaRaizDaUnidadeDoWindows) {
    struct Caso {
        std::string windows, esperado;
    } casos[] = {
        {"", "C:\\Temp\\tavix.ini"},  // padrão C:\Windows
        {"C:\\Windows", "C:\\Temp\\tavix.ini"},
        {"D:\\WINNT", "D:\\Temp\\tavix.ini"},
        {"E:\\", "E:\\Temp\\tavix.ini"},
        {"F:", "F:\\Temp\\tavix.ini"},
    };
    for (const auto& c : casos) {
        pDefinirPastaWindows(c.windows);
        EXPECT_EQ(ini_.GetIniFileName("tavix.ini"), c.esperado) << c.windows;
    }
    // Clears the override so the next test sees the default Windows folder again.
    pDefinirPastaWindows("");
}

// Every getter returns its default for a missing file, and reading never creates the file.
TEST_F(ClassINITeste, ArquivoAusenteDaOsPadroes) {
    EXPECT_EQ(ini_.GetString("LivroInventario", "MostrarAliquotaICMS", "0", 10, "tavix.ini"), "0");
    EXPECT_EQ(ini_.GetLong("Operação", "Usuario", -1, 11, "Tavix.ini"), -1);
    EXPECT_EQ(ini_.GetInt("Operação", "Usuario", 7, "Tavix.ini"), 7);
    EXPECT_FALSE(fs::exists(temp_dir_ + "/tavix.ini"));
}

// With Temp removed, the write reports 0 and does not recreate the folder, so the read still gets
// the default.
TEST_F(ClassINITeste, SemPastaTempLeituraDaPadraoEGravacaoFalha) {
    fs::remove_all(temp_dir_);
    EXPECT_EQ(ini_.WriteString("LivroInventario", "MostrarAliquotaICMS", "1", "tavix.ini"), 0);
    EXPECT_EQ(ini_.GetString("LivroInventario", "MostrarAliquotaICMS", "0", 10, "tavix.ini"), "0");
    EXPECT_FALSE(fs::exists(temp_dir_));
}

// The first write creates the file with CR LF lines. A new section is appended at the end of the
// file, and a new key goes at the end of its own section. An existing key is updated in place,
// which is why Outra=x lands after MostrarAliquotaICMS and before the second section.
TEST_F(ClassINITeste, GravacaoCriaArquivoSecaoEChave) {
    EXPECT_NE(ini_.WriteString("LivroInventario", "MostrarAliquotaICMS", "1", "tavix.ini"), 0);
    EXPECT_EQ(fLer("tavix.ini"), "[LivroInventario]\r\nMostrarAliquotaICMS=1\r\n");
    EXPECT_NE(ini_.WriteString("Operação", "Usuario", "12", "tavix.ini"), 0);
    EXPECT_NE(ini_.WriteString("LivroInventario", "Outra", "x", "tavix.ini"), 0);
    EXPECT_NE(ini_.WriteString("LivroInventario", "MostrarAliquotaICMS", "0", "tavix.ini"), 0);
    EXPECT_EQ(fLer("tavix.ini"),
              "[LivroInventario]\r\nMostrarAliquotaICMS=0\r\nOutra=x\r\n[Opera\xE7\xE3o]\r\nUsuario=12\r\n");
    // "Tavix.ini" e "tavix.ini" são o mesmo arquivo.
    EXPECT_EQ(ini_.GetLong("Operação", "Usuario", -1, 11, "Tavix.ini"), 12);
}

// Comments and blank lines survive. B is placed right after A, before the blank line that
// separates sections. The final line, which had no line end, gets CR LF when the file is
// rewritten.
TEST_F(ClassINITeste, GravacaoPreservaORestoDoArquivo) {
    pGravar("tavix.ini",
            "; comentario da suíte\r\n[Geral]\r\nA=1\r\n\r\n[LivroInventario]\r\nMostrarAliquotaICMS=0\r\n"
            "\r\n[Fim]\r\nZ=9");
    ini_.WriteString("LivroInventario", "MostrarAliquotaICMS", "1", "tavix.ini");
    ini_.WriteString("Geral", "B", "2", "tavix.ini");
    EXPECT_EQ(fLer("tavix.ini"),
              "; comentario da suíte\r\n[Geral]\r\nA=1\r\nB=2\r\n\r\n[LivroInventario]\r\nMostrarAliquotaICMS=1\r\n"
              "\r\n[Fim]\r\nZ=9\r\n");
}

// The rewrite keeps mode 0664 and leaves no helper file behind: the folder holds exactly one
// entry.
TEST_F(ClassINITeste, GravacaoMantemAsPermissoesENaoDeixaSobras) {
    pGravar("tavix.ini", "[S]\r\nK=1\r\n");
    fs::permissions(temp_dir_ + "/tavix.ini", fs::perms(0664));
    ASSERT_NE(ini_.WriteString("S", "K", "2", "tavix.ini"), 0);
    EXPECT_EQ(fs::status(temp_dir_ + "/tavix.ini").permissions(), fs::perms(0664));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp_dir_), fs::directory_iterator{}), 1);
}

// Section and key names match regardless of case, including accented capitals. Spaces around the
// key and the value are trimmed on read. The update rewrites the line as name=value with the
// file's spelling of the name.
TEST_F(ClassINITeste, SecoesEChavesSemOlharACaixa) {
    pGravar("tavix.ini", "[livroinventario]\r\n  mostraraliquotaicms =  1  \r\n[OPERA\xC7\xC3O]\r\nusuario=33\r\n");
    EXPECT_EQ(ini_.GetString("LivroInventario", "MostrarAliquotaICMS", "0", 10, "tavix.ini"), "1");
    EXPECT_EQ(ini_.GetLong("Operação", "Usuario", -1, 11, "tavix.ini"), 33);
    ini_.WriteString("LIVROINVENTARIO", "MOSTRARALIQUOTAICMS", "0", "tavix.ini");
    // A linha existente é atualizada, com o nome como estava; nenhuma seção nova.
    EXPECT_EQ(fLer("tavix.ini"), "[livroinventario]\r\nmostraraliquotaicms=0\r\n[OPERA\xC7\xC3O]\r\nusuario=33\r\n");
}

// tamanho works like a buffer size that includes the terminator, so at most tamanho-1 characters
// come back: 10 gives 9, 1 gives none. Surrounding quotes are stripped, but the spaces inside them
// are kept. An empty value beats the default. Comment lines and lines without '=' are not keys. A
// default loses its trailing spaces and is cut to the same limit, so a default of 10 characters
// with tamanho 5 gives 4.
TEST_F(ClassINITeste, LeituraDeTexto) {
    pGravar("tavix.ini",
            "[S]\r\nLonga=0123456789AB\r\nAspas=\" com espa\xE7o \"\r\nVazia=\r\n;Coment=1\r\nSemIgual\r\n"
            "Acento=S\xE3o Jo\xE3o\r\n");
    struct Caso {
        std::string chave, padrao;
        int tamanho;
        std::string esperado;
    } casos[] = {
        {"Longa", "0", 10, "012345678"},  // no máximo tamanho - 1
        {"Longa", "0", 13, "0123456789AB"},
        {"Longa", "0", 1, ""},
        {"Aspas", "", 50, " com espaço "},
        {"Vazia", "padrão", 50, ""},
        {"Coment", "d", 50, "d"},
        {"SemIgual", "d", 50, "d"},
        {"Falta", "padrão com fim   ", 50, "padrão com fim"},
        {"Falta", "0123456789", 5, "0123"},
        {"Acento", "", 50, "São João"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ini_.GetString("S", c.chave, c.padrao, c.tamanho, "tavix.ini"), c.esperado) << c.chave;
}

// In GetLong, an empty value gives the default, letters raise error 13, and a value too large for
// the given size raises 6.
TEST_F(ClassINITeste, LeituraDeInteiros) {
    pGravar("tavix.ini",
            "[Opera\xE7\xE3o]\r\nVazio=\r\nDoze=12\r\nLetras=abc\r\nGrande=99999999999\r\nNeg=-5\r\n"
            "Hex=0x10\r\nMisto=12abc\r\nCurto=40000\r\n");
    EXPECT_EQ(ini_.GetLong("Operação", "Vazio", -1, 11, "tavix.ini"), -1);
    EXPECT_EQ(ini_.GetLong("Operação", "Doze", -1, 11, "tavix.ini"), 12);
    EXPECT_EQ(ini_.GetLong("Operação", "Neg", -1, 11, "tavix.ini"), -5);
    EXPECT_EQ(fNumeroErro([&] { ini_.GetLong("Operação", "Letras", -1, 11, "tavix.ini"); }), 13);
    EXPECT_EQ(fNumeroErro([&] { ini_.GetLong("Operação", "Grande", -1, 12, "tavix.ini"); }), 6);

    struct Caso {
        std::string chave;
        int esperado;
    } casos[] = {{"Doze", 12}, {"Neg", -5}, {"Hex", 16}, {"Misto", 12}, {"Letras", 0}, {"Vazio", 7}, {"Falta", 7}};
    // GetInt reads the 0x prefix as hex (0x10 becomes 16). It keeps the leading digits of 12abc
    // and turns pure letters into 0. An empty or missing value gives the default 7.
    for (const auto& c : casos) EXPECT_EQ(ini_.GetInt("Operação", c.chave, 7, "tavix.ini"), c.esperado) << c.chave;
    EXPECT_EQ(fNumeroErro([&] { ini_.GetInt("Operação", "Curto", 7, "tavix.ini"); }), 6);
    // A default of 40000 raises 6 even though the key exists with 12, so the default is checked
    // whatever the file holds.
    EXPECT_EQ(fNumeroErro([&] { ini_.GetInt("Operação", "Doze", 40000, "tavix.ini"); }), 6);
}

// Every CR and LF is removed, whatever its order, so the value cannot spill onto a new line.
TEST_F(ClassINITeste, GravacaoTiraQuebrasDeLinha) {
    ini_.WriteString("S", "K", "a\r\nb\rc\nd\n\re", "tavix.ini");
    EXPECT_EQ(fLer("tavix.ini"), "[S]\r\nK=abcde\r\n");
    EXPECT_EQ(ini_.GetString("S", "K", "", 50, "tavix.ini"), "abcde");
}

// The file stores single-byte Windows-1252 text, and reading back with the names in capitals
// returns the original text unchanged.
TEST_F(ClassINITeste, IdaEVoltaEmWindows1252) {
    const std::string texto = "Ação €5 ça œ ß ÿ";
    ASSERT_NE(ini_.WriteString("Operação", "Descrição", texto, "tavix.ini"), 0);
    EXPECT_EQ(fLer("tavix.ini"),
              "[Opera\xE7\xE3o]\r\nDescri\xE7\xE3o=A\xE7\xE3o \x80"
              "5 \xE7"
              "a \x9C \xDF \xFF\r\n");
    EXPECT_EQ(ini_.GetString("OPERAÇÃO", "DESCRIÇÃO", "", 100, "tavix.ini"), texto);
}

TEST_F(ClassINITeste, ArquivoComLixoNaoDerrubaALeitura) {
    std::string lixo;
    // Fills the buffer with byte (i*7919+13)&0xFF. For example, i=0 gives 13 and i=1 gives
    // 7932&0xFF=252.
    for (int i = 0; i < 4096; ++i) lixo += static_cast<char>((i * 7919 + 13) & 0xFF);
    const std::string casos[] = {
        lixo,
        "\0\0\0[LivroInventario\0]\r\nMostrarAliquotaICMS=1\r\n=\r\n[[[]]]\n\r\r\n"s,
        "[LivroInventario\r\nMostrarAliquotaICMS=1\r\n",  // cabeçalho sem "]"
        std::string(100000, '['),
        "\xFF\xFE[\0L\0]\0\r\0\n\0"s,
    };
    for (const auto& c : casos) {
        pGravar("tavix.ini", c);
        EXPECT_EQ(ini_.GetString("LivroInventario", "MostrarAliquotaICMS", "0", 10, "tavix.ini"), "0");
        EXPECT_EQ(ini_.GetLong("Operação", "Usuario", -1, 11, "tavix.ini"), -1);
    }
    // O INI é uma pasta: leitura dá o padrão, gravação falha.
    fs::remove(temp_dir_ + "/tavix.ini");
    // With a folder in the file's place, the read falls back to the default and the write reports
    // 0.
    fs::create_directory(temp_dir_ + "/tavix.ini");
    EXPECT_EQ(ini_.GetString("LivroInventario", "MostrarAliquotaICMS", "0", 10, "tavix.ini"), "0");
    EXPECT_EQ(ini_.WriteString("LivroInventario", "MostrarAliquotaICMS", "1", "tavix.ini"), 0);
}

}  // namespace
