// mod_TratamentoErro: caixa de erro, gravação do log com limite de tamanho e envio do erro.
#include "log/mod_TratamentoErro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>

#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "plataforma/Segredos.h"
#include "fileops/Global.h"
#include "plataforma/PermissoesCompartilhadas.h"
#include "log/ErrosBaseDados.h"
#include "plataforma/Caminhos.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

std::string fAgoraFormatado() { return Format(plataforma().fAgora(), "yyyy/mm/dd hh:mm:ss"); }

// Descarrega um erro capturado como número e descrição do run time.
void pMostrarErroInterno(const std::string& vLocal) {
    // Must run inside a catch block, because the bare throw rethrows the exception being handled.
    // Errors other than ErroTavix keep 51 with their what() text, and types outside std::exception
    // propagate.
    long numero = 51;  // Internal error
    std::string descricao;
    try {
        throw;
    } catch (const ErroTavix& e) {
        numero = e.Numero();
        descricao = e.Descricao();
    } catch (const std::exception& e) {
        descricao = e.what();
    }
    plataforma().fMensagem(fOcultarSenhas("Ocorreu o erro " + std::to_string(numero) + " - " + descricao + "! (" +
                                          vLocal + ")"),
                           Botoes::OK, Icone::Critico);
}

// Closes the descriptor on every exit from sub_Grava_Log, including when a run-time error is
// raised after the open.
class Arquivo {
public:
    explicit Arquivo(int fd) : fd_(fd) {}
    ~Arquivo() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// Shared timestamp, so the entries written for one error carry the same moment. It is cleared once
// the error is handled.
std::string& MomentoErro() {
    static std::string momento;
    return momento;
}

// Makes the size check run at most once per process.
bool& LogTamanhoVerificado() {
    static bool verificado = false;
    return verificado;
}

// Each entry starts with CR LF, so it is separated from the previous one. Passwords are hidden
// before the text is converted to Windows-1252.
std::string fEntradaLog(const std::string& vTexto, bool vComMomento, const std::string& vMomento) {
    std::string entrada = "\r\n";
    if (vComMomento) entrada += vMomento + " ";
    entrada += fOcultarSenhas(vTexto) + "\r\n";
    return fParaCp1252(entrada);
}

void sub_Grava_Log(const std::string& vTipo, const std::string& vTexto, bool vComMomento, bool vNovoMomento) {
    try {
        std::string& base = Global_().PastaBase;
        // A blank base folder is replaced by the current folder and written back into
        // Global_().PastaBase, which later calls reuse.
        if (Trim(base).empty()) base = plataforma().fPastaAtual();

        std::string pasta = base;
        if (Right(pasta, 1) != "\\") pasta += "\\";
        pasta += "LOGs\\";
        // A base da pasta dá o grupo e a gravação pelo grupo ao que se cria aqui (uma loja, vários usuários).
        const std::string arquivoBase = fCaminhoReal(pasta.substr(0, pasta.size() - 5) + "Tavix.mdb");
        // Only a newly created folder gets the group and group write access of the base file.
        if (!fPastaExiste(pasta)) {
            pCriarPasta(pasta);
            pCompartilharComoBase(fCaminhoReal(pasta), arquivoBase);
        }

        const std::string arquivo = pasta + "Log_" + vTipo + ".txt";
        if (fArquivoExiste(arquivo) && !LogTamanhoVerificado()) {
            LogTamanhoVerificado() = true;
            struct stat st {};
            std::int64_t tamanho = 0;
            if (::stat(fCaminhoReal(arquivo).c_str(), &st) == 0) tamanho = st.st_size;
            if (tamanho > INT32_MAX) tamanho = INT32_MAX;  // o tamanho de 32 bits do run time
            // Converts the size to megabytes rounded to two decimals. For example, 5,767,168 bytes
            // gives 5.5. A file at or above the limit is deleted and recreated by the open below.
            const double mb = std::nearbyint(static_cast<double>(tamanho) / 1048576.0 * 100.0) / 100.0;
            if (mb >= LimiteLogMB) pExcluirArquivo(arquivo, false);
        }
        // O_EXCL lets only the process that creates the file apply the shared permissions. If the
        // file already exists, it is opened for appending.
        int fd = ::open(fCaminhoReal(arquivo).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            pCompartilharComoBase(fd, arquivoBase);
        else if (errno == EEXIST)
            fd = ::open(fCaminhoReal(arquivo).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        Arquivo f(fd);
        // A failed open raises the run-time error mapped from errno.
        if (f.fd() < 0) pErroRunTime(fErroRunTimeDoSistema(errno));

        // A new timestamp is taken when asked for, or when none is set yet.
        if (vNovoMomento || Trim(MomentoErro()).empty()) MomentoErro() = fAgoraFormatado();
        const std::string entrada = fEntradaLog(vTexto, vComMomento, MomentoErro());
        // Writes until the whole entry is out, retrying on EINTR and raising an error for any
        // other failure.
        for (size_t feito = 0; feito < entrada.size();) {
            ssize_t n = ::write(f.fd(), entrada.data() + feito, entrada.size() - feito);
            if (n < 0) {
                if (errno == EINTR) continue;
                pErroRunTime(fErroRunTimeDoSistema(errno));
            }
            feito += static_cast<size_t>(n);
        }
    } catch (const std::exception&) {
        // Problems while logging are only shown on screen, never passed back to the caller.
        pMostrarErroInterno("mod_TratamentoErro.sub_Grava_Log");
    }
}

// Takes a fresh timestamp and appends the pending database errors to the caller's string, which is
// changed by reference. It then shows the message, logs it with the executable name, and clears
// the timestamp.
void Sub_MsgErr_GravaLog(std::string& vMensagem, const std::string& vLocal) {
    try {
        MomentoErro() = fAgoraFormatado();
        vMensagem += fErrosBaseDados();
        // A senha da base não aparece nem na tela.
        plataforma().fMensagem(fOcultarSenhas(vMensagem + "!" + "\r\n" + "(" + vLocal + ")"), Botoes::OK,
                               Icone::Critico);
        sub_Grava_Log("Err", vMensagem + "! (" + plataforma().fNomeExecutavel() + ":" + vLocal + ")", true, false);
        MomentoErro().clear();
    } catch (const std::exception&) {
        // Não deixa um momento velho para a próxima entrada.
        MomentoErro().clear();
        pMostrarErroInterno("mod_TratamentoErro.Sub_MsgErr_GravaLog");
    }
}

void pEnviarErro(const std::string& vTexto) {
    std::string pasta = plataforma().fPastaAtual();
    if (Right(pasta, 1) != "\\" && Right(pasta, 1) != "/") pasta += "\\";
    const std::string programa = pasta + "Dlls\\EnviaErr.DLL";
    // Without the sending program in the Dlls folder, nothing is sent.
    if (!fArquivoExiste(programa)) return;
    // Passes one argument, the timestamp, text and base folder joined by ';', with passwords
    // hidden.
    plataforma().fIniciarPrograma(fCaminhoReal(programa),
                                  {fOcultarSenhas(MomentoErro() + ";" + vTexto + ";" + Global_().PastaBase)});
}

}  // namespace tavix
