// Dois usuários na mesma pasta de loja: o .ldb de um não tranca o outro (grupo e gravação pelo grupo da base) e
// um .ldb deixado por um processo morto, que o outro nem consegue ler, é dado por abandonado.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "MotorJetApoio.h"
#include "data/motor/MotorJet.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

constexpr gid_t GrupoLoja = 4242;
constexpr uid_t OutroUsuario = 65534;

// Abre e fecha a base como outro usuário, membro só do grupo da loja; devolve o número do erro (0 = abriu).
int fAbrirComoOutro(const std::string& vArquivo) {
    const pid_t filho = ::fork();
    if (filho == 0) {
        const gid_t grupos[] = {GrupoLoja};
        if (::setgroups(1, grupos) != 0 || ::setresgid(OutroUsuario, OutroUsuario, OutroUsuario) != 0 ||
            ::setresuid(OutroUsuario, OutroUsuario, OutroUsuario) != 0)
            ::_exit(250);
        ::umask(022);
        int r = 0;
        try {
            MotorJet m;
            m.pAbrir(vArquivo, false, false, ";pwd=cascavel");
            m.pFechar();
        } catch (const ErroTavix& e) {
            r = static_cast<int>(e.Numero() % 250);
        }
        ::_exit(r);
    }
    int st = 0;
    ::waitpid(filho, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class MotorJetUsuarios : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "precisa de root para trocar de usuário";
        arquivo_ = fCriarArquivo(pasta_, "CREATE TABLE T (A LONG);", "cascavel");
        // A pasta e a base da loja: do grupo da loja, graváveis pelo grupo.
        ASSERT_EQ(::chown(pasta_.Texto().c_str(), 0, GrupoLoja), 0);
        ASSERT_EQ(::chmod(pasta_.Texto().c_str(), 02775), 0);
        ASSERT_EQ(::chown(arquivo_.c_str(), 0, GrupoLoja), 0);
        ASSERT_EQ(::chmod(arquivo_.c_str(), 0664), 0);
        mascara_ = ::umask(022);
    }
    void TearDown() override {
        if (::geteuid() == 0) ::umask(mascara_);
    }

    PastaTemporaria pasta_;
    std::string arquivo_;
    mode_t mascara_ = 022;
};

TEST_F(MotorJetUsuarios, LdbDeUmUsuarioNaoTrancaOOutro) {
    const std::string ldb = pasta_.Texto() + "/Tavix.ldb";
    MotorJet m;
    m.pAbrir(arquivo_, false, false, ";pwd=cascavel");
    struct stat st {};
    ASSERT_EQ(::stat(ldb.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, GrupoLoja);
    // Gravação pelo grupo vinda da base; os outros só leem (a umask 022 vale para eles).
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    // Com o .ldb aberto pelo primeiro, o segundo usuário abre a base.
    EXPECT_EQ(fAbrirComoOutro(arquivo_), 0);
    m.pFechar();
    EXPECT_FALSE(std::filesystem::exists(ldb));

    // Uma base sem gravação pelo grupo: o .ldb sai como a umask manda, mas com o grupo da base.
    ASSERT_EQ(::chmod(arquivo_.c_str(), 0644), 0);
    m.pAbrir(arquivo_, false, false, ";pwd=cascavel");
    ASSERT_EQ(::stat(ldb.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_gid, GrupoLoja);
    m.pFechar();
}

TEST_F(MotorJetUsuarios, LdbIlegivelDeUmProcessoMortoEAbandonado) {
    const std::string ldb = pasta_.Texto() + "/Tavix.ldb";
    // Deixado por um processo que morreu: só do dono, ninguém o tem travado.
    std::ofstream(ldb) << "";
    ASSERT_EQ(::chmod(ldb.c_str(), 0600), 0);
    EXPECT_EQ(fAbrirComoOutro(arquivo_), 0);
    EXPECT_FALSE(std::filesystem::exists(ldb));

    // O mesmo arquivo, mas travado por um processo vivo: não é tocado, e o outro usuário é recusado.
    std::ofstream(ldb) << "";
    ASSERT_EQ(::chmod(ldb.c_str(), 0600), 0);
    const int fd = ::open(ldb.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_NE(fAbrirComoOutro(arquivo_), 0);
    EXPECT_TRUE(std::filesystem::exists(ldb));
    ::close(fd);
}

}  // namespace
