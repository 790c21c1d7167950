// Registro dos temporários vivos, seguro dentro de um manipulador de sinal, e a limpeza dos deixados para trás.
#include "fileops/Temporarios.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <csignal>
#include <cstring>
#include <ctime>

namespace tavix {

namespace {

// Vagas fixas: o manipulador de sinal só lê memória já pronta e chama unlink (seguro num sinal).
constexpr int Vagas = 32;
constexpr size_t TamanhoCaminho = 4096;
enum : int { Livre = 0, Escrevendo = 1, Pronta = 2 };
struct Vaga {
    std::atomic<int> Estado{Livre};
    char Caminho[TamanhoCaminho];
};
Vaga gVagas[Vagas];

// Idade mínima de um temporário sem trava para ser dado por abandonado (entre o mkstemp e a trava de quem o
// criou há um instante sem trava).
constexpr time_t IdadeAbandonoSegundos = 60;

void pAoSinal(int vSinal) {
    const int erro = errno;
    for (auto& v : gVagas)
        if (v.Estado.load() == Pronta) ::unlink(v.Caminho);
    errno = erro;
    // Termina como o sinal terminaria (o manipulador foi instalado para uma vez só).
    std::signal(vSinal, SIG_DFL);
    ::raise(vSinal);
}

bool fTerminaCom(const std::string& vTexto, const char* vFim) {
    const size_t n = std::strlen(vFim);
    if (vTexto.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(vTexto[vTexto.size() - n + i])) != vFim[i]) return false;
    return true;
}

}  // namespace

int fRegistrarTemporario(const std::string& vCaminho) {
    if (vCaminho.size() >= TamanhoCaminho) return -1;
    for (int i = 0; i < Vagas; ++i) {
        int livre = Livre;
        if (!gVagas[i].Estado.compare_exchange_strong(livre, Escrevendo)) continue;
        std::memcpy(gVagas[i].Caminho, vCaminho.c_str(), vCaminho.size() + 1);
        gVagas[i].Estado.store(Pronta);
        return i;
    }
    return -1;
}

void pSoltarTemporario(int vVaga) {
    if (vVaga < 0 || vVaga >= Vagas) return;
    gVagas[vVaga].Estado.store(Livre);
}

void pInstalarLimpezaAoSinal() {
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction atual {};
        // Um sinal ignorado por quem nos iniciou (nohup) continua ignorado.
        if (::sigaction(sinal, nullptr, &atual) == 0 && atual.sa_handler == SIG_IGN) continue;
        struct sigaction a {};
        a.sa_handler = pAoSinal;
        sigemptyset(&a.sa_mask);
        a.sa_flags = SA_RESETHAND;
        ::sigaction(sinal, &a, nullptr);
    }
}

std::string fModeloTemporario(const std::string& vNomeDestino) {
    constexpr size_t Limite = 255 - 8;  // "." + nome + ".XXXXXX"
    std::string nome = vNomeDestino;
    if (nome.size() > Limite) {
        size_t corte = Limite;
        // Não parte um caractere UTF-8: recua até o início de um.
        while (corte > 0 && (static_cast<unsigned char>(nome[corte]) & 0xC0) == 0x80) --corte;
        nome.resize(corte);
    }
    return "." + nome + ".XXXXXX";
}

bool fNomeDeTemporario(const std::string& vNome) {
    if (vNome.size() < 9 || vNome[0] != '.' || vNome[vNome.size() - 7] != '.') return false;
    for (size_t i = vNome.size() - 6; i < vNome.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(vNome[i]))) return false;
    const std::string meio = vNome.substr(1, vNome.size() - 8);
    // Os das saídas do programa; um nome encurtado ao limite também é dos nossos.
    return fTerminaCom(meio, ".txt") || fTerminaCom(meio, ".csv") || fTerminaCom(meio, ".pdf") || vNome.size() >= 250;
}

void pLimparTemporariosVelhos(const std::string& vPasta) {
    DIR* d = ::opendir(vPasta.empty() ? "." : vPasta.c_str());
    if (!d) return;
    const time_t agora = std::time(nullptr);
    while (dirent* e = ::readdir(d)) {
        const std::string nome = e->d_name;
        if (!fNomeDeTemporario(nome)) continue;
        const int fd = ::openat(::dirfd(d), nome.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        // Só um arquivo comum, antigo, que ninguém tem travado (quem grava segura a trava até a troca).
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && agora - st.st_mtime >= IdadeAbandonoSegundos &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat atual {};
            // Ainda é o mesmo arquivo com esse nome.
            if (::fstatat(::dirfd(d), nome.c_str(), &atual, AT_SYMLINK_NOFOLLOW) == 0 && atual.st_ino == st.st_ino &&
                atual.st_dev == st.st_dev)
                ::unlinkat(::dirfd(d), nome.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(d);
}

}  // namespace tavix
