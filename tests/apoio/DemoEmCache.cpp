// Bases de demonstração geradas uma vez e copiadas por cada teste que parte delas.
#include "apoio/DemoEmCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tavix::teste {

namespace fs = std::filesystem;

namespace {

// Trava de arquivo enquanto vive: dois testes que pedem a mesma demonstração ao mesmo tempo geram uma só.
class TravaArquivo {
public:
    explicit TravaArquivo(const fs::path& vArquivo) : fd_(::open(vArquivo.c_str(), O_RDWR | O_CREAT, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("trava falhou: " + vArquivo.string());
    }
    ~TravaArquivo() { ::close(fd_); }

private:
    int fd_;
};

// Nome da pasta guardada: os argumentos e a data do tavix-demo (um tavix-demo novo gera de novo).
std::string fNomeArgs(const std::string& vArgs) {
    std::string r;
    for (char c : vArgs) r += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return r + "-";
}

}  // namespace

void pCopiarDemo(const std::string& vArgs, const fs::path& vDestino) {
    const fs::path programa = fs::path(TAVIX_BIN_DIR) / "tools" / "tavix-demo";
    const fs::path guardadas = fs::path(TAVIX_BIN_DIR) / "tests" / "demos";
    fs::create_directories(guardadas);
    const std::string nomeArgs = fNomeArgs(vArgs);
    const fs::path pasta =
        guardadas / (nomeArgs + std::to_string(fs::last_write_time(programa).time_since_epoch().count()));
    {
        TravaArquivo trava(guardadas / ".trava");
        if (!fs::exists(pasta / "pronta")) {
            // Gerada ao lado e renomeada no fim: uma geração interrompida nunca passa por pronta.
            const fs::path nova = pasta.string() + ".nova";
            fs::remove_all(nova);
            fs::create_directories(nova);
            const std::string cmd = "'" + programa.string() + "' '" + nova.string() + "' " + vArgs + " > /dev/null";
            if (std::system(cmd.c_str()) != 0) throw std::runtime_error("tavix-demo falhou: " + cmd);
            std::ofstream(nova / "pronta") << vArgs << "\n";
            // As geradas por um tavix-demo anterior com os mesmos argumentos saem.
            for (const auto& e : fs::directory_iterator(guardadas))
                if (e.path().filename().string().rfind(nomeArgs, 0) == 0 && e.path() != nova) fs::remove_all(e.path());
            fs::rename(nova, pasta);
        }
    }
    fs::copy_file(pasta / "Tavix.mdb", vDestino / "Tavix.mdb", fs::copy_options::overwrite_existing);
}

}  // namespace tavix::teste
