// Temporários das saídas: apagados por um sinal de término, os abandonados limpos na próxima saída, nomes longos.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "apoio/BaseTeste.h"
#include "apoio/PlataformaFake.h"
#include "comum/Erro.h"
#include "fileops/ArquivoSaida.h"
#include "fileops/Temporarios.h"
#include "plataforma/PlataformaInstalada.h"

namespace fs = std::filesystem;
using namespace tavix;

namespace {

class Temporarios : public ::testing::Test {
protected:
    void SetUp() override {
        fake_.PastaAtual = pasta_.Texto();
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);
    }
    void TearDown() override { instalada_.reset(); }
    std::vector<std::string> fOcultos() const {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(pasta_.Caminho()))
            if (e.path().filename().string().rfind('.', 0) == 0) r.push_back(e.path().filename().string());
        return r;
    }

    teste::PastaTemporaria pasta_;
    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
};

// Um processo que grava uma saída e recebe SIGTERM, SIGINT ou SIGHUP: termina pelo sinal sem deixar o temporário.
TEST_F(Temporarios, SinalDeTerminoApagaOTemporario) {
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        const std::string destino = pasta_.Texto() + "/livro.txt";
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            ::close(tubo[0]);
            try {
                pInstalarLimpezaAoSinal();
                ArquivoSaida saida(destino);
                std::ofstream(saida.fTemporario()) << "meio livro";
                const std::string t = saida.fTemporario() + "\n";
                if (::write(tubo[1], t.data(), t.size()) < 0) ::_exit(3);
                for (;;) ::pause();
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(tubo[1]);
        std::string temporario;
        char c;
        while (::read(tubo[0], &c, 1) == 1 && c != '\n') temporario += c;
        ::close(tubo[0]);
        ASSERT_FALSE(temporario.empty());
        EXPECT_TRUE(fs::exists(temporario)) << temporario;
        ASSERT_EQ(::kill(filho, sinal), 0);
        int st = 0;
        ASSERT_EQ(::waitpid(filho, &st, 0), filho);
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sinal) << sinal << " " << st;
        EXPECT_FALSE(fs::exists(temporario)) << sinal;
        EXPECT_FALSE(fs::exists(destino)) << sinal;
        EXPECT_TRUE(fOcultos().empty()) << sinal;
    }
}

// Na próxima saída na pasta, só sai o temporário com a nossa forma, antigo e que ninguém tem travado.
TEST_F(Temporarios, AbandonadoSaiNaProximaSaidaDaPasta) {
    const fs::path p = pasta_.Caminho();
    auto criar = [&](const std::string& vNome, bool vVelho) {
        std::ofstream(p / vNome) << "x";
        if (vVelho) {
            const time_t antigo = ::time(nullptr) - 300;
            utimbuf t{antigo, antigo};
            ::utime((p / vNome).c_str(), &t);
        }
    };
    criar(".livro.txt.AbC123", true);    // abandonado: sai
    criar(".Estoque.CSV.q1W2e3", true);  // abandonado: sai
    criar(".g.pdf.Zz9Yy8", false);       // recente: fica (pode ser de quem acabou de criá-lo)
    criar(".travado.txt.Aa1Bb2", true);  // travado por quem grava: fica
    criar(".bashrc.abc123", true);       // não é dos nossos: fica
    criar("livro.txt.AbC123", true);     // não oculto: fica
    criar(".livro.txt.AbC12", true);     // sufixo de 5: fica
    const int trava = ::open((p / ".travado.txt.Aa1Bb2").c_str(), O_RDONLY);
    ASSERT_GE(trava, 0);
    ASSERT_EQ(::flock(trava, LOCK_EX), 0);
    {
        ArquivoSaida saida((p / "novo.txt").string());
        std::ofstream(saida.fTemporario()) << "ok";
        saida.pConfirmar();
    }
    ::close(trava);
    EXPECT_FALSE(fs::exists(p / ".livro.txt.AbC123"));
    EXPECT_FALSE(fs::exists(p / ".Estoque.CSV.q1W2e3"));
    for (const char* fica :
         {".g.pdf.Zz9Yy8", ".travado.txt.Aa1Bb2", ".bashrc.abc123", "livro.txt.AbC123", ".livro.txt.AbC12", "novo.txt"})
        EXPECT_TRUE(fs::exists(p / fica)) << fica;
}

// Nomes de 249 a 255 bytes: o temporário é encurtado e a saída é gravada; acima do limite, a mensagem diz o motivo.
TEST_F(Temporarios, NomeNoLimiteDoSistemaDeArquivos) {
    struct Caso {
        std::string Nome;
    };
    std::vector<Caso> casos;
    for (size_t n : {249u, 250u, 254u, 255u}) casos.push_back({std::string(n - 4, 'a') + ".txt"});
    // Acentos (dois bytes em UTF-8): o corte não parte um caractere.
    std::string acentos;
    while (acentos.size() + 2 <= 251) acentos += "ç";
    casos.push_back({acentos + ".txt"});
    for (const auto& c : casos) {
        const std::string destino = pasta_.Texto() + "/" + c.Nome;
        {
            ArquivoSaida saida(destino);
            const std::string nome = fs::path(saida.fTemporario()).filename().string();
            EXPECT_LE(nome.size(), 255u) << c.Nome.size();
            EXPECT_TRUE(fNomeDeTemporario(nome)) << nome;
            std::ofstream(saida.fTemporario()) << "conteúdo";
            saida.pConfirmar();
        }
        EXPECT_TRUE(fs::exists(destino)) << c.Nome.size();
        EXPECT_TRUE(fOcultos().empty()) << c.Nome.size();
        fs::remove(destino);
    }
    try {
        ArquivoSaida saida(pasta_.Texto() + "/" + std::string(252, 'b') + ".txt");
        FAIL() << "nome de 256 bytes aceito";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), erros::NomeOuNumeroArquivoInvalido);
        EXPECT_NE(e.Descricao().find("Nome de arquivo longo demais"), std::string::npos) << e.Descricao();
    }
}

}  // namespace
