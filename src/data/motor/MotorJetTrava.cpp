// Arquivo de bloqueio ".ldb" com flock: compartilhado por conexão, exclusivo para quem abre exclusivo.
#include "data/motor/MotorJetTrava.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <thread>

#include "plataforma/PermissoesCompartilhadas.h"

namespace tavix {

namespace {

// Alguém (qualquer processo) segura um flock no arquivo: a tabela de travas do núcleo lista o nó dele. Só o
// número do nó é comparado (o dispositivo pode sair diferente numa montagem sobreposta): na dúvida, travado.
bool fTravadoPorAlguem(const std::string& vCaminho) {
    struct stat st {};
    if (::stat(vCaminho.c_str(), &st) != 0) return false;
    std::ifstream travas("/proc/locks");
    if (!travas) return true;
    char no[32];
    std::snprintf(no, sizeof no, ":%llu ", static_cast<unsigned long long>(st.st_ino));
    std::string linha;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
    while (std::getline(travas, linha))
        if (linha.find(no) != std::string::npos) return true;
    return false;
}

}  // namespace

MotorJetTrava::~MotorJetTrava() { pSoltar(); }

std::string MotorJetTrava::fCaminhoTrava(const std::string& vArquivo) {
    size_t barra = vArquivo.find_last_of('/');
    size_t ponto = vArquivo.find_last_of('.');
    if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra)) return vArquivo + ".ldb";
    return vArquivo.substr(0, ponto) + ".ldb";
}

MotorJetTrava::Resultado MotorJetTrava::fTravar(const std::string& vArquivo, bool vExclusivo) {
    pSoltar();
    std::string caminho = fCaminhoTrava(vArquivo);
    // Poucas tentativas: um último que está fechando segura o exclusivo só por um instante.
    bool limpou = false;
    for (int tentativa = 0; tentativa < 40; ++tentativa) {
        int fd = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Criado agora: com o grupo da base e, se ela o tem, a gravação pelo grupo (outro usuário da loja
            // abre a base depois deste).
            pCompartilharComoBase(fd, vArquivo);
        } else if (errno == EEXIST) {
            fd = ::open(caminho.c_str(), O_RDWR | O_CLOEXEC);
            // De outro usuário e sem gravação para nós: a trava (flock) vale com o arquivo aberto só para leitura.
            if (fd < 0 && errno == EACCES) fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;  // o último que fechou acabou de apagá-lo
            // Nem para leitura: se ninguém o tem travado, é de um processo que morreu; sai, e recomeça.
            if (fd < 0 && errno == EACCES && !limpou && !fTravadoPorAlguem(caminho)) {
                limpou = true;
                if (::unlink(caminho.c_str()) == 0) continue;
            }
        }
        if (fd < 0) return Resultado::SemTrava;
        if (::flock(fd, (vExclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            int erro = errno;
            struct stat a {
            }, b{};
            bool mesmo = ::fstat(fd, &a) == 0 && ::stat(caminho.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
                         a.st_dev == b.st_dev;
            ::close(fd);
            if (erro != EWOULDBLOCK) return Resultado::SemTrava;
            // Travado por quem já apagou o arquivo: tentar de novo com um novo.
            if (!mesmo) continue;
            if (tentativa >= 3) return Resultado::EmUso;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            continue;
        }
        struct stat a {
        }, b{};
        if (::fstat(fd, &a) != 0 || ::stat(caminho.c_str(), &b) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev) {
            // O arquivo travado foi apagado por quem fechou por último: recomeçar.
            ::close(fd);
            continue;
        }
        fd_ = fd;
        caminho_ = caminho;
        return Resultado::Ok;
    }
    return Resultado::EmUso;
}

bool MotorJetTrava::fEmUso(const std::string& vTrava) {
    int fd = ::open(vTrava.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // Sem esperar: o exclusivo só é negado enquanto outra conexão segura o arquivo.
    const bool livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int erro = errno;
    ::close(fd);
    return !livre && erro == EWOULDBLOCK;
}

void MotorJetTrava::pSoltar() {
    if (fd_ < 0) return;
    // Conseguir o exclusivo sem esperar = ninguém mais tem o arquivo: apagar antes de soltar.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) ::unlink(caminho_.c_str());
    ::close(fd_);
    fd_ = -1;
    caminho_.clear();
}

}  // namespace tavix
