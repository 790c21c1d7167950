// Saída por temporário e troca atômica: um erro, um cancelamento ou um disco cheio nunca deixam meio arquivo.
#include "fileops/ArquivoSaida.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "fileops/Global.h"
#include "fileops/Temporarios.h"
#include "plataforma/Caminhos.h"
#include "plataforma/PermissoesCompartilhadas.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace fs = std::filesystem;

namespace {

std::mutex& fTrava() {
    static std::mutex m;
    return m;
}

std::vector<std::string>& fEmUso() {
    static std::vector<std::string> lista;
    return lista;
}

// Mesmo nome de arquivo do ".ldb" que o motor cria ao lado da base.
std::string fCaminhoBloqueio(const std::string& vArquivo) {
    fs::path p(vArquivo);
    p.replace_extension(".ldb");
    return p.string();
}

// Pasta e nome do caminho absoluto, com a pasta resolvida (links e "..").
std::pair<std::string, std::string> fPastaENome(const std::string& vCaminho) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(vCaminho), ec);
    fs::path pasta = fs::weakly_canonical(p.parent_path(), ec);
    return {pasta.string(), p.filename().string()};
}

// O mesmo arquivo: o mesmo nó quando os dois existem; senão a mesma pasta e o mesmo nome sem
// diferença de maiúsculas (os nomes da pasta de trabalho valem sem distinguir maiúsculas).
bool fMesmoArquivo(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    auto [pa, na] = fPastaENome(a);
    auto [pb, nb] = fPastaENome(b);
    return pa == pb && UCase(na) == UCase(nb);
}

}  // namespace

void pRegistrarArquivoEmUso(const std::string& vCaminho) {
    std::error_code ec;
    const std::string absoluto = fs::absolute(fs::path(vCaminho), ec).string();
    std::lock_guard<std::mutex> g(fTrava());
    for (const auto& c : fEmUso())
        if (c == absoluto) return;
    fEmUso().push_back(absoluto);
}

void pEsquecerArquivosEmUso() {
    std::lock_guard<std::mutex> g(fTrava());
    fEmUso().clear();
}

std::optional<std::string> fMotivoDestinoRecusado(const std::string& vCaminho) {
    const std::string real = fCaminhoReal(vCaminho);
    if (Trim(real).empty()) return std::string("Nome de arquivo inválido!");
    std::vector<std::string> protegidos;
    {
        std::lock_guard<std::mutex> g(fTrava());
        for (const auto& c : fEmUso()) {
            protegidos.push_back(c);
            protegidos.push_back(fCaminhoBloqueio(c));
        }
    }
    const std::string pasta = plataforma().fPastaAtual();
    protegidos.push_back(pasta + "/Tavix.mdb");
    protegidos.push_back(pasta + "/Tavix.ldb");
    protegidos.push_back(pasta + "/PDO.MDB");
    protegidos.push_back(pasta + "/PDO.ldb");
    for (const auto& p : protegidos) {
        if (fMesmoArquivo(real, p))
            return "O arquivo " + vCaminho +
                   " é usado pelo programa (base de dados, arquivo de bloqueio ou PDO) e não pode receber a saída." +
                   "\nEscolha outro nome de arquivo.";
    }
    struct stat st {};
    if (::stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "O destino " + vCaminho + " não é um arquivo comum (é uma pasta ou um dispositivo)." +
               "\nEscolha outro nome de arquivo.";
    return std::nullopt;
}

void ArquivoSaida::pErroGravacao(int vErrno, const std::string& vDestino) {
    // Um nome acima do limite do sistema não é uma pasta ausente.
    if (vErrno == ENAMETOOLONG)
        throw ErroTavix(erros::NomeOuNumeroArquivoInvalido,
                        "Nome de arquivo longo demais (mais de 255 bytes): " + vDestino, "ArquivoSaida");
    const long numero = fErroRunTimeDoSistema(vErrno);
    if (numero == erros::DiscoCheio) throw ErroTavix(numero, "Disco cheio ao gravar " + vDestino, "ArquivoSaida");
    if (numero == erros::PermissaoNegada)
        throw ErroTavix(numero, "Sem permissão para gravar " + vDestino, "ArquivoSaida");
    if (numero == erros::CaminhoNaoEncontrado)
        throw ErroTavix(numero, "Pasta não encontrada para " + vDestino, "ArquivoSaida");
    throw ErroTavix(erros::ErroES, "Falha ao gravar " + vDestino, "ArquivoSaida");
}

ArquivoSaida::ArquivoSaida(const std::string& vDestino) : destino_(vDestino) {
    if (auto motivo = fMotivoDestinoRecusado(vDestino))
        throw ErroTavix(erros::CaminhoArquivoInvalido, *motivo, "ArquivoSaida");
    const fs::path real(fCaminhoReal(vDestino));
    fs::path pasta = real.parent_path();
    if (pasta.empty()) pasta = ".";
    if (real.filename().string().size() > 255) pErroGravacao(ENAMETOOLONG, vDestino);
    // Os temporários que uma execução morta deixou nesta pasta saem agora.
    pLimparTemporariosVelhos(pasta.string());
    // O nome do temporário cabe no limite de um nome de arquivo mesmo quando o do destino quase o ocupa.
    std::string modelo = (pasta / fModeloTemporario(real.filename().string())).string();
    std::vector<char> buf(modelo.begin(), modelo.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) pErroGravacao(errno, vDestino);
    temporario_ = buf.data();
    vaga_ = fRegistrarTemporario(temporario_);
    // A trava fica até a troca ou o abandono: quem limpa a pasta não apaga um temporário vivo.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        trava_ = fd;
    else
        ::close(fd);
}

ArquivoSaida::~ArquivoSaida() {
    if (!confirmado_) pAbandonar();
    pSoltarTrava();
}

void ArquivoSaida::pSoltarTrava() {
    pSoltarTemporario(vaga_);
    vaga_ = -1;
    if (trava_ >= 0) ::close(trava_);
    trava_ = -1;
}

void ArquivoSaida::pAbandonar() {
    if (!temporario_.empty() && !confirmado_) ::unlink(temporario_.c_str());
    pSoltarTrava();
}

void ArquivoSaida::pConfirmar() {
    if (confirmado_) return;
    const std::string real = fCaminhoReal(destino_);
    const int fd = ::open(temporario_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) pErroGravacao(errno, destino_);
    // Os dados no disco antes da troca: uma queda de energia não deixa um arquivo vazio no lugar do antigo.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        pErroGravacao(e, destino_);
    }
    ::close(fd);
    // Permissões: as do arquivo substituído, ou as de um arquivo novo (o mkstemp cria 0600).
    struct stat antigo {};
    if (::stat(real.c_str(), &antigo) == 0) {
        ::chmod(temporario_.c_str(), antigo.st_mode & 07777);
    } else {
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        ::chmod(temporario_.c_str(), 0666 & ~mascara);
        // Um arquivo novo fica com o grupo da base e, quando ela o tem, a gravação pelo grupo.
        pCompartilharComoBase(temporario_, fCaminhoReal(plataforma().fPastaAtual() + "/Tavix.mdb"));
    }
    if (::rename(temporario_.c_str(), real.c_str()) != 0) pErroGravacao(errno, destino_);
    confirmado_ = true;
    pSoltarTrava();
}

}  // namespace tavix
