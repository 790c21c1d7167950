// Base de teste construída em código numa pasta temporária.
#include "apoio/BaseTeste.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

#include "data/EsquemaTavix.h"
#include "data/motor/ArmazenamentoJet.h"

namespace tavix::teste {

// As bases de teste ficam na memória quando há uma pasta em RAM (/dev/shm) e ninguém escolheu outra pelo
// TMPDIR: sem ela, cada COMMIT do motor espera o disco, e é lá que vai quase todo o tempo dos testes.
std::filesystem::path fPastaTemporariaRaiz() {
    const char* tmpdir = std::getenv("TMPDIR");
    if ((!tmpdir || !*tmpdir) && access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

PastaTemporaria::PastaTemporaria() {
    std::string modelo = (fPastaTemporariaRaiz() / "tavix-teste-XXXXXX").string();
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp falhou");
    caminho_ = modelo;
}

PastaTemporaria::~PastaTemporaria() {
    std::error_code ec;
    std::filesystem::remove_all(caminho_, ec);
}

BaseTeste::BaseTeste(const std::string& vSenha, long vMinhaUN, const std::string& vVersao) : pasta_(temp_.Texto()) {
    Conexao();
    // Base descartável: sem esperar o disco a cada comando.
    Sql("PRAGMA synchronous=OFF");
    Sql("BEGIN");
    pCriarEsquema(db_);
    pGravarSenhaJet(db_, vSenha);
    Sql("COMMIT");
    Sql("INSERT INTO TABELA_CONFIG (MINHA_UN, Versao, UF) VALUES (" + std::to_string(vMinhaUN) + ", '" + vVersao +
        "', 'RS')");
}

BaseTeste::~BaseTeste() { Fechar(); }

sqlite3* BaseTeste::Conexao() {
    if (!db_) {
        if (sqlite3_open((pasta_ + "/Tavix.mdb").c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("não abriu a base de teste");
        pRegistrarColacaoJet(db_);
    }
    return db_;
}

void BaseTeste::Sql(const std::string& vSql) {
    char* erro = nullptr;
    if (sqlite3_exec(Conexao(), vSql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::string texto = erro ? erro : "?";
        sqlite3_free(erro);
        throw std::runtime_error("SQL de teste falhou: " + texto + " em " + vSql);
    }
}

std::string BaseTeste::Dia(const std::string& vData) {
    int d = 0, m = 0, a = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(vData.c_str(), "%d/%d/%d %d:%d:%d", &d, &m, &a, &h, &mi, &s) < 3)
        throw std::runtime_error("data de teste inválida: " + vData);
    // Dias desde 30/12/1899 pelo calendário civil (algoritmo de dias desde a época).
    auto diasCivis = [](int y, unsigned mm, unsigned dd) {
        y -= mm <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<int>(doe) - 719468;
    };
    long dias = diasCivis(a, m, d) - diasCivis(1899, 12, 30);
    double serial = dias + (h * 3600 + mi * 60 + s) / 86400.0;
    // Texto de SQL: sempre com ponto decimal, qualquer que seja o locale do processo.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, serial, std::chars_format::fixed, 10);
    return std::string(buf, r.ptr);
}

void BaseTeste::Fechar() {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

}  // namespace tavix::teste
