// Importação: leitura pelo mdbtools, gravação pelo catálogo do motor num arquivo temporário que só vira
// Tavix.mdb no fim.
#include "ImportadorJet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "GravadorTavix.h"
#include "LeitorAccess.h"

namespace tavix::importar {

namespace {

namespace fs = std::filesystem;

// O temporário some em qualquer saída que não seja o fim com sucesso.
class Temporario {
public:
    explicit Temporario(const fs::path& vPasta) {
        std::string modelo = (vPasta / ".Tavix.mdb.importando-XXXXXX").string();
        int fd = mkstemp(modelo.data());
        if (fd < 0)
            throw ErroImportacao("Não foi possível criar um arquivo em " + vPasta.string() + ": " +
                                 std::strerror(errno));
        // mkstemp cria só para o dono; a base é compartilhada como qualquer arquivo novo (conforme a umask).
        mode_t mascara = umask(0);
        umask(mascara);
        fchmod(fd, 0666 & ~mascara);
        close(fd);
        caminho_ = modelo;
    }
    ~Temporario() {
        if (db_) sqlite3_close(db_);
        if (!caminho_.empty()) {
            std::error_code ec;
            fs::remove(caminho_, ec);
        }
    }
    sqlite3* fAbrir() {
        if (sqlite3_open_v2(caminho_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw ErroImportacao("Não foi possível abrir o arquivo temporário " + caminho_);
        return db_;
    }
    // Fecha, grava no disco e põe no lugar do destino.
    void pConcluir(const fs::path& vDestino, bool vSubstituir) {
        if (sqlite3_close(db_) != SQLITE_OK) throw ErroImportacao("Falha ao fechar o arquivo temporário.");
        db_ = nullptr;
        int fd = open(caminho_.c_str(), O_RDONLY);
        if (fd < 0 || fsync(fd) != 0) {
            if (fd >= 0) close(fd);
            throw ErroImportacao("Falha ao gravar o arquivo no disco: " + std::string(std::strerror(errno)));
        }
        close(fd);
        if (vSubstituir) {
            if (rename(caminho_.c_str(), vDestino.c_str()) != 0)
                throw ErroImportacao("Não foi possível pôr o arquivo em " + vDestino.string() + ": " +
                                     std::strerror(errno));
        } else if (link(caminho_.c_str(), vDestino.c_str()) == 0) {
            // link não troca um arquivo que tenha aparecido no meio tempo.
            unlink(caminho_.c_str());
        } else if (errno == EEXIST) {
            throw ErroImportacao(vDestino.string() + " já existe; use --substituir para trocá-lo.");
        } else {
            std::error_code ec;
            if (fs::exists(vDestino, ec))
                throw ErroImportacao(vDestino.string() + " já existe; use --substituir para trocá-lo.");
            if (rename(caminho_.c_str(), vDestino.c_str()) != 0)
                throw ErroImportacao("Não foi possível pôr o arquivo em " + vDestino.string() + ": " +
                                     std::strerror(errno));
        }
        caminho_.clear();
        int dir = open(vDestino.parent_path().empty() ? "." : vDestino.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }

private:
    std::string caminho_;
    sqlite3* db_ = nullptr;
};

}  // namespace

ResumoImportacao fImportar(const OpcoesImportacao& o) {
    fs::path pasta(o.Pasta);
    std::error_code ec;
    fs::path destino = pasta / "Tavix.mdb";
    if (!o.Substituir && fs::exists(destino, ec))
        throw ErroImportacao(destino.string() + " já existe; use --substituir para trocá-lo.");
    // O programa acha o Tavix.mdb sem olhar maiúsculas: outro "TAVIX.MDB" na pasta deixaria dois candidatos.
    for (const auto& e : fs::directory_iterator(pasta, ec)) {
        std::string n = e.path().filename().string();
        std::string m = n;
        for (auto& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (m == "tavix.mdb" && n != "Tavix.mdb")
            throw ErroImportacao("A pasta " + o.Pasta + " já tem " + n +
                                 ", que o programa confundiria com o Tavix.mdb importado: mova-o para outra pasta.");
    }
    // A origem é conferida antes de qualquer escrita.
    LeitorAccess leitor(o.Origem);
    fs::create_directories(pasta, ec);
    if (!fs::is_directory(pasta, ec)) throw ErroImportacao("A pasta " + o.Pasta + " não existe e não pôde ser criada.");
    ResumoImportacao resumo;
    resumo.Versao = leitor.fVersao();
    Temporario temp(pasta);
    GravadorTavix gravador(temp.fAbrir());
    auto fProgresso = [&](const std::string& s) {
        if (o.Progresso) *o.Progresso << s << std::endl;
    };
    for (const auto& nome : leitor.fTabelas()) {
        TabelaAccess t = leitor.fTabela(nome);
        if (!gravador.fCriarTabela(t, resumo.Omitidos)) continue;
        long linhas = leitor.pLerLinhas(t.Nome, [&](const std::vector<ValorLido>& v) { gravador.pInserir(v); });
        long indices = gravador.fCriarIndices();
        ++resumo.Tabelas;
        resumo.Linhas += linhas;
        resumo.Indices += indices;
        fProgresso("Tabela " + t.Nome + ": " + std::to_string(linhas) + " linhas, " + std::to_string(indices) +
                   " índices");
    }
    for (const auto& v : leitor.fVinculos()) {
        std::string motivo;
        if (gravador.fCriarVinculo(v, motivo)) {
            ++resumo.Vinculos;
            fProgresso("Tabela vinculada " + v.Nome);
        } else {
            resumo.Omitidos.push_back("tabela vinculada " + v.Nome + ": " + motivo);
        }
    }
    for (const auto& c : leitor.fConsultas()) {
        if (c.Nome.rfind("~", 0) == 0) {
            resumo.Omitidos.push_back("consulta " + c.Nome + ": interna de formulário ou relatório do Access");
            continue;
        }
        auto r = fReconstruirConsulta(c);
        std::string motivo = r.Motivo;
        if (r.Ok && gravador.fCriarConsulta(c.Nome, r.SQL, motivo)) {
            ++resumo.Consultas;
            fProgresso("Consulta " + c.Nome);
        } else {
            resumo.Omitidos.push_back("consulta " + c.Nome + ": " + motivo);
        }
    }
    for (const auto& i : leitor.fIgnoradas()) resumo.Omitidos.push_back(i);
    gravador.pConcluir(o.Senha);
    temp.pConcluir(destino, o.Substituir);
    return resumo;
}

}  // namespace tavix::importar
