// Grupo e gravação pelo grupo copiados da base para o que o programa cria ao lado dela.
#include "plataforma/PermissoesCompartilhadas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix {

namespace {

mode_t fModoComGrupo(const struct stat& vAlvo, const struct stat& vBase) {
    mode_t modo = vAlvo.st_mode & 07777;
    if (vBase.st_mode & S_IWGRP) {
        modo |= S_IRGRP | S_IWGRP;
        if (S_ISDIR(vAlvo.st_mode)) modo |= S_IXGRP | S_ISGID;
    }
    return modo;
}

}  // namespace

void pCompartilharComoBase(const std::string& vCaminho, const std::string& vBase) {
    struct stat base {
    }, alvo{};
    if (::stat(vBase.c_str(), &base) != 0 || ::stat(vCaminho.c_str(), &alvo) != 0) return;
    if (alvo.st_gid != base.st_gid && ::chown(vCaminho.c_str(), static_cast<uid_t>(-1), base.st_gid) == 0)
        alvo.st_gid = base.st_gid;
    // Sem o grupo da base, a gravação pelo grupo seria dada a outro grupo: não é dada.
    if (alvo.st_gid != base.st_gid) return;
    const mode_t modo = fModoComGrupo(alvo, base);
    if (modo != (alvo.st_mode & 07777)) ::chmod(vCaminho.c_str(), modo);
}

void pCompartilharComoBase(int vDescritor, const std::string& vBase) {
    struct stat base {
    }, alvo{};
    if (::stat(vBase.c_str(), &base) != 0 || ::fstat(vDescritor, &alvo) != 0) return;
    if (alvo.st_gid != base.st_gid && ::fchown(vDescritor, static_cast<uid_t>(-1), base.st_gid) == 0)
        alvo.st_gid = base.st_gid;
    if (alvo.st_gid != base.st_gid) return;
    const mode_t modo = fModoComGrupo(alvo, base);
    if (modo != (alvo.st_mode & 07777)) ::fchmod(vDescritor, modo);
}

}  // namespace tavix
