// O módulo Global: testes de existência, criação de pasta, exclusão com novas tentativas e cópia.
#include "fileops/Global.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "comum/Erro.h"
#include "plataforma/Caminhos.h"

namespace tavix {

namespace {

// Abre para leitura sem deixar eventos correrem; pasta não conta como arquivo.
bool fAbreParaLeitura(const std::string& vReal) {
    // An empty path gives false at once, without calling the system.
    if (vReal.empty()) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO or a device; the descriptor is only used
    // for fstat and then closed.
    int fd = ::open(vReal.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The type comes from the opened descriptor, because opening a folder read-only can succeed.
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
}

}  // namespace

// Each errno maps to one run-time number: ENOSPC gives DiscoCheio, EROFS gives PermissaoNegada,
// and an unlisted value such as EINVAL falls to CaminhoArquivoInvalido.
long fErroRunTimeDoSistema(int vErrno) {
    switch (vErrno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return erros::CaminhoNaoEncontrado;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // o limite de tamanho de arquivo do sistema: para quem grava, o disco acabou
        return erros::DiscoCheio;
    case EACCES:
    case EPERM:
    case EROFS:
        return erros::PermissaoNegada;
    default:
        return erros::CaminhoArquivoInvalido;
    }
}

bool fArquivoExiste(const std::string& vCaminho) {
    // Events run before any check, even when the path is empty.
    plataforma().pProcessarEventos();
    if (vCaminho.empty()) return false;
    return fAbreParaLeitura(fCaminhoReal(vCaminho));
}

bool fPastaExiste(const std::string& vCaminho) {
    if (vCaminho.empty()) return false;
    struct stat st {};
    return ::stat(fCaminhoReal(vCaminho).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void pCriarPasta(const std::string& vCaminho) {
    // A folder that already exists is not an error.
    if (fPastaExiste(vCaminho)) return;
    if (vCaminho.empty()) pErroRunTime(erros::CaminhoNaoEncontrado);
    std::string real = fCaminhoReal(vCaminho);
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    if (::mkdir(real.c_str(), 0777) != 0) {
        // Um arquivo com o mesmo nome ou sem permissão: erro de acesso ao caminho, como o MkDir.
        long numero = errno == EEXIST ? erros::CaminhoArquivoInvalido : fErroRunTimeDoSistema(errno);
        if (numero == erros::PermissaoNegada) numero = erros::CaminhoArquivoInvalido;
        pErroRunTime(numero);
    }
}

void pExcluirArquivo(const std::string& vCaminho, bool vEsperarAntes) {
    Plataforma& p = plataforma();
    const std::string real = fCaminhoReal(vCaminho);
    if (vEsperarAntes) {
        const long long inicio = p.fMilissegundos();
        // The first phase only waits and deletes nothing.
        while (fArquivoExiste(vCaminho) && p.fMilissegundos() - inicio < PrazoExclusaoMs) {
            p.pProcessarEventos();
            p.pEsperar(IntervaloTentativasMs);
        }
    }
    // The deletion phase starts its own 5-second deadline, so with vEsperarAntes the call can take
    // about 10 seconds.
    const long long inicio = p.fMilissegundos();
    bool primeira = true;
    // The loop ends once the file no longer opens for reading, so an unreadable file counts as
    // gone. Failures of unlink are ignored.
    while (fArquivoExiste(vCaminho) && p.fMilissegundos() - inicio < PrazoExclusaoMs) {
        // The first attempt runs without waiting.
        if (!primeira) p.pEsperar(IntervaloTentativasMs);
        primeira = false;
        // "Atributos normais": tira a proteção contra escrita antes de excluir.
        struct stat st {};
        // Adds the owner-write bit and keeps the other permission bits.
        if (::stat(real.c_str(), &st) == 0) ::chmod(real.c_str(), (st.st_mode & 07777) | S_IWUSR);
        p.pProcessarEventos();
        ::unlink(real.c_str());
    }
}

void pCopiarArquivo(const std::string& vOrigem, const std::string& vDestino, bool vMover) {
    // A missing or unreadable origin returns silently.
    if (!fArquivoExiste(vOrigem)) return;
    // Removes the destination first. If it still exists after the deadline, the open with O_TRUNC
    // overwrites it.
    pExcluirArquivo(vDestino, false);
    const std::string origem = fCaminhoReal(vOrigem);
    const std::string destino = fCaminhoReal(vDestino);

    int de = ::open(origem.c_str(), O_RDONLY | O_CLOEXEC);
    if (de < 0) pErroRunTime(errno == ENOENT ? erros::ArquivoNaoEncontrado : fErroRunTimeDoSistema(errno));
    struct stat st {};
    ::fstat(de, &st);
    // Uses the source permission bits plus owner read and write, so 0444 becomes 0644 before the
    // umask.
    int para = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, (st.st_mode & 0777) | 0600);
    if (para < 0) {
        int e = errno;
        ::close(de);
        pErroRunTime(fErroRunTimeDoSistema(e));
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(de, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is retried.
            if (errno == EINTR) continue;
            int e = errno;
            ::close(de);
            ::close(para);
            pErroRunTime(fErroRunTimeDoSistema(e));
        }
        // Loops until every byte read is written, since write may take only part of the buffer.
        for (ssize_t feito = 0; feito < n;) {
            ssize_t w = ::write(para, buf + feito, static_cast<size_t>(n - feito));
            if (w < 0) {
                if (errno == EINTR) continue;
                int e = errno;
                ::close(de);
                ::close(para);
                pErroRunTime(fErroRunTimeDoSistema(e));
            }
            feito += w;
        }
    }
    ::close(de);
    // A failure reported by close is raised too, because a write error can show up only there.
    if (::close(para) != 0) pErroRunTime(fErroRunTimeDoSistema(errno));
    // Moving is a copy followed by deleting the origin, done only after the copy has succeeded.
    if (vMover) pExcluirArquivo(vOrigem, false);
}

Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone) {
    return plataforma().fMensagem(vTexto, vBotoes, vIcone);
}

}  // namespace tavix
