// Dois processos no mesmo arquivo: aberto exclusivo por um recusa o outro; o .ldb some com o último.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "MotorJetApoio.h"
#include "data/motor/MotorJet.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

// Processo filho que abre o arquivo, avisa, espera a ordem de fechar e sai.
class Filho {
public:
    Filho(const std::string& vArquivo, bool vExclusivo) {
        if (pipe(avisa_) != 0 || pipe(ordem_) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            char c = 'x';
            int codigo = 0;
            try {
                MotorJet m;
                m.pAbrir(vArquivo, vExclusivo, false, ";pwd=cascavel");
                c = 'A';
                (void)!write(avisa_[1], &c, 1);
                (void)!read(ordem_[0], &c, 1);
                m.pFechar();
            } catch (const ErroTavix& e) {
                c = 'E';
                (void)!write(avisa_[1], &c, 1);
                codigo = 1;
            }
            _exit(codigo);
        }
        char c = 0;
        (void)!read(avisa_[0], &c, 1);
        aberto_ = c == 'A';
    }
    bool Aberto() const { return aberto_; }
    // Manda fechar e espera o fim.
    int Fechar() {
        char c = 'F';
        (void)!write(ordem_[1], &c, 1);
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    ~Filho() {
        if (pid_ > 0) Fechar();
        for (int fd : {avisa_[0], avisa_[1], ordem_[0], ordem_[1]}) close(fd);
    }

private:
    int avisa_[2]{-1, -1}, ordem_[2]{-1, -1};
    pid_t pid_ = -1;
    bool aberto_ = false;
};

}  // namespace

TEST(MotorJetProcessos, ExclusivoDeUmRecusaOOutro) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(pasta, "CREATE TABLE T (A LONG)", "cascavel");
    auto ldb = pasta.Caminho() / "Tavix.ldb";
    {
        Filho filho(arq, true);
        ASSERT_TRUE(filho.Aberto());
        EXPECT_TRUE(std::filesystem::exists(ldb));
        MotorJet m;
        EXPECT_EQ(fNumeroErro([&] { m.pAbrir(arq, true, false, ";pwd=cascavel"); }), 3356);
        EXPECT_EQ(fNumeroErro([&] { m.pAbrir(arq, false, false, ";pwd=cascavel"); }), 3356);
        EXPECT_EQ(filho.Fechar(), 0);
        EXPECT_FALSE(std::filesystem::exists(ldb));
        m.pAbrir(arq, true, false, ";pwd=cascavel");
        EXPECT_TRUE(m.fAberto());
    }
    EXPECT_FALSE(std::filesystem::exists(ldb));
}

TEST(MotorJetProcessos, CompartilhadoDeixaOLdbAteOUltimoFechar) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(pasta, "CREATE TABLE T (A LONG)", "cascavel");
    auto ldb = pasta.Caminho() / "Tavix.ldb";
    Filho filho(arq, false);
    ASSERT_TRUE(filho.Aberto());
    MotorJet m, outro;
    m.pAbrir(arq, false, false, ";pwd=cascavel");
    m.fExecutar("INSERT INTO T VALUES (1)");
    EXPECT_EQ(fNumeroErro([&] { outro.pAbrir(arq, true, false, ";pwd=cascavel"); }), 3356);
    m.pFechar();
    EXPECT_TRUE(std::filesystem::exists(ldb));  // o filho ainda tem o arquivo
    EXPECT_EQ(filho.Fechar(), 0);
    EXPECT_FALSE(std::filesystem::exists(ldb));
    // O processo que recebe 3356 não fica com nada aberto.
    Filho exclusivo(arq, true);
    EXPECT_TRUE(exclusivo.Aberto());
}

// Outro programa grava (trava o arquivo) por um segundo bem na hora da abertura: a abertura espera com o
// mesmo tempo de espera dos comandos e segue, já vendo o que o outro gravou.
TEST(MotorJetProcessos, AberturaEsperaQuemEstaGravando) {
    PastaTemporaria pasta;
    std::string arq = fCriarArquivo(pasta, "CREATE TABLE T (A LONG)", "cascavel");
    int avisa[2];
    ASSERT_EQ(pipe(avisa), 0);
    pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        int ok = sqlite3_open(arq.c_str(), &db) == SQLITE_OK &&
                 sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO T VALUES (7)", nullptr, nullptr, nullptr) == SQLITE_OK;
        char c = ok ? 'T' : 'E';
        (void)!write(avisa[1], &c, 1);
        usleep(1000 * 1000);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    (void)!read(avisa[0], &c, 1);
    ASSERT_EQ(c, 'T');
    auto inicio = std::chrono::steady_clock::now();
    MotorJet m;
    m.pAbrir(arq, false, false, ";pwd=cascavel");
    auto esperou = std::chrono::steady_clock::now() - inicio;
    auto rs = m.fAbrirRecordset("SELECT A FROM T", dao::dbOpenSnapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields("A").Value().fLong(), 7);
    // A trava estava de pé quando a abertura começou: ela só passou depois do COMMIT do outro.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(esperou).count(), 500);
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    close(avisa[0]);
    close(avisa[1]);
}
