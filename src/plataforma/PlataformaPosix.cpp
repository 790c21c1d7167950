// Implementação de lote da plataforma sobre POSIX.
#include "plataforma/PlataformaPosix.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "comum/Erro.h"

extern char** environ;

namespace tavix {

namespace {
const char* fNomeIcone(Icone v) {
    switch (v) {
    case Icone::Critico:
        return "Erro";
    case Icone::Pergunta:
        return "Pergunta";
    case Icone::Exclamacao:
        return "Aviso";
    case Icone::Informacao:
        return "Informação";
    case Icone::Nenhum:
        break;
    }
    return "";
}
}  // namespace

Resposta PlataformaPosix::fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone,
                                    const std::string& vTitulo) {
    std::string titulo = vTitulo.empty() ? fNomeExecutavel() : vTitulo;
    std::string icone = fNomeIcone(vIcone);
    std::cerr << titulo;
    if (!icone.empty()) std::cerr << " [" << icone << "]";
    std::cerr << ": " << vTexto << std::endl;
    return fRespostaPadrao(vBotoes);
}

double PlataformaPosix::fAgora() {
    // Hora local em segundos inteiros, como o Now do run time.
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    using namespace std::chrono;
    const sys_days dia{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                       day{static_cast<unsigned>(tm.tm_mday)}};
    const sys_days base{year{1899} / December / day{30}};
    const double dias = static_cast<double>((dia - base).count());
    const double segundos = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
    return dias + segundos / 86400.0;
}

std::optional<std::string> PlataformaPosix::fAmbiente(const std::string& vNome) {
    const char* v = std::getenv(vNome.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string PlataformaPosix::fPastaAtual() {
    std::string buf(4096, '\0');
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return ".";
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.c_str());
}

bool PlataformaPosix::fIniciarPrograma(const std::string& vCaminho, const std::vector<std::string>& vArgumentos) {
    std::vector<std::string> textos;
    textos.reserve(vArgumentos.size() + 1);
    textos.push_back(vCaminho);
    textos.insert(textos.end(), vArgumentos.begin(), vArgumentos.end());
    std::vector<char*> argv;
    for (auto& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);

    // Não esperamos o programa; os que já terminaram são recolhidos na próxima partida.
    pRecolherTerminados();
    pid_t pid = 0;
    if (::posix_spawn(&pid, vCaminho.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    iniciados_.push_back(pid);
    return true;
}

void PlataformaPosix::pRecolherTerminados() {
    std::vector<pid_t> vivos;
    for (pid_t pid : iniciados_) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) vivos.push_back(pid);
    }
    iniciados_.swap(vivos);
}

void PlataformaPosix::pEncerrarPrograma(int vCodigo) { throw FimPrograma(vCodigo); }

void PlataformaPosix::pEsperar(int vMilissegundos) {
    if (vMilissegundos > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(vMilissegundos));
    else
        std::this_thread::yield();
}

}  // namespace tavix
