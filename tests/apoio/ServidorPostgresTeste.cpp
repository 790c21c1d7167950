// PostgreSQL descartável dos testes: initdb, pg_ctl e psql do pacote postgresql, como usuário sem privilégios.
#include "apoio/ServidorPostgresTeste.h"

#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "apoio/ServidorOdbcTeste.h"
#include "data/motor/ArmazenamentoJet.h"

namespace tavix::teste {

namespace {

namespace fs = std::filesystem;

std::string fAspas(const std::string& v) {
    std::string r = "'";
    for (char c : v) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string fRodar(const std::string& vComando, int& vStatus) {
    std::string r;
    FILE* f = popen(vComando.c_str(), "r");
    if (!f) {
        vStatus = -1;
        return r;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
    vStatus = pclose(f);
    return r;
}

int fPortaLivre() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t t = sizeof a;
    int porta = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &t) == 0)
        porta = ntohs(a.sin_port);
    close(s);
    return porta;
}

std::string fDriverPsql() {
    for (const char* c : {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", "/usr/lib/aarch64-linux-gnu/odbc/psqlodbcw.so",
                          "/usr/lib/odbc/psqlodbcw.so", "/usr/lib64/psqlodbcw.so"})
        if (fs::exists(c)) return c;
    return {};
}

}  // namespace

ServidorPostgresTeste::ServidorPostgresTeste() {
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", fs::directory_options::skip_permission_denied))
        if (fs::exists(e.path() / "bin" / "initdb")) bin_ = (e.path() / "bin").string();
    const std::string driver = fDriverPsql();
    if (bin_.empty() || driver.empty() || !ServidorOdbcTeste::fDisponivel()) {
        falha_ = "PostgreSQL (postgresql) ou psqlODBC (odbc-postgresql) ausente: scripts/instalar-dependencias.sh";
        return;
    }
    // O driver no ODBCSYSINI dos testes (o mesmo que ServidorOdbcTeste registrou).
    const std::string modelo = pasta_.Texto() + "/psql.modelo";
    std::ofstream(modelo) << "[PostgreSQL Unicode]\nDescription=psqlODBC\nDriver=" << driver << "\n";
    int st = 0;
    fRodar("odbcinst -i -d -f " + fAspas(modelo) + " >/dev/null 2>&1", st);
    // Como root o cluster roda como nobody: o PostgreSQL não aceita rodar como root.
    const std::string dados = pasta_.Texto() + "/dados";
    if (geteuid() == 0) {
        usuario_ = "nobody";
        fs::permissions(pasta_.Caminho(), fs::perms::all, fs::perm_options::add);
        fRodar("chown -R nobody " + fAspas(pasta_.Texto()) + " 2>&1", st);
    }
    const std::string como = usuario_.empty() ? "" : "runuser -u " + usuario_ + " -- ";
    std::string saida = fRodar(como + fAspas(bin_ + "/initdb") + " -D " + fAspas(dados) +
                                   " -U tavix --auth=trust -E UTF8 --locale=C >/dev/null 2>&1; echo $?",
                               st);
    if (saida.rfind("0", 0) != 0) {
        falha_ = "initdb falhou";
        return;
    }
    for (int tentativa = 0; tentativa < 3 && !rodando_; ++tentativa) {
        porta_ = fPortaLivre();
        saida =
            fRodar(como + fAspas(bin_ + "/pg_ctl") + " -D " + fAspas(dados) + " -l " + fAspas(pasta_.Texto() + "/log") +
                       " -w -t 60 -o " +
                       fAspas("-h 127.0.0.1 -p " + std::to_string(porta_) + " -k " + pasta_.Texto() + " -c fsync=off") +
                       " start >/dev/null 2>&1; echo $?",
                   st);
        rodando_ = saida.rfind("0", 0) == 0;
    }
    if (!rodando_) {
        falha_ = "pg_ctl start falhou";
        return;
    }
    fPsql("-d postgres -c 'CREATE DATABASE tavix'");
}

ServidorPostgresTeste::~ServidorPostgresTeste() {
    if (!rodando_) return;
    int st = 0;
    const std::string como = usuario_.empty() ? "" : "runuser -u " + usuario_ + " -- ";
    fRodar(como + fAspas(bin_ + "/pg_ctl") + " -D " + fAspas(pasta_.Texto() + "/dados") +
               " -m immediate stop >/dev/null 2>&1",
           st);
}

std::string ServidorPostgresTeste::Connect() const {
    return "ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(porta_) +
           ";DATABASE=tavix;UID=tavix;PWD=teste;BoolsAsChar=0";
}

std::string ServidorPostgresTeste::fPsql(const std::string& vArgs) {
    int st = 0;
    const std::string saida = fRodar(fAspas(bin_ + "/psql") + " -X -q -t -A -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " +
                                         std::to_string(porta_) + " -U tavix " + vArgs + " 2>&1",
                                     st);
    if (st != 0) throw std::runtime_error("psql falhou: " + saida);
    return saida;
}

void ServidorPostgresTeste::Sql(const std::string& vSql) {
    const std::string arquivo = pasta_.Texto() + "/comando.sql";
    std::ofstream(arquivo, std::ios::binary) << vSql << ";\n";
    fPsql("-d tavix -f " + fAspas(arquivo));
}

std::string ServidorPostgresTeste::fValor(const std::string& vSql) {
    std::string r = fPsql("-d tavix -c " + fAspas(vSql));
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
    return r;
}

void pMoverTabelasParaPostgres(BaseTeste& vBase, ServidorPostgresTeste& vServidor,
                               const std::vector<std::string>& vExceto) {
    sqlite3* db = vBase.Conexao();
    auto jet = [&](const std::string& sql) {
        char* erro = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
            std::string t = erro ? erro : "?";
            sqlite3_free(erro);
            throw std::runtime_error("SQL de teste falhou: " + t + " em " + sql);
        }
    };
    std::vector<std::string> tabelas;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'MSys%' AND "
                           "name NOT LIKE 'sqlite_%' ORDER BY name",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            bool fica = false;
            for (const auto& e : vExceto) fica = fica || e == t;
            if (!fica) tabelas.push_back(t);
        }
        sqlite3_finalize(st);
    }
    std::string script = "BEGIN;\n";
    jet("BEGIN");
    jet(std::string("CREATE TABLE IF NOT EXISTS ") + TabelaVinculos +
        "(Nome TEXT PRIMARY KEY, Connect TEXT, TabelaOrigem TEXT)");
    for (const auto& t : tabelas) {
        struct Coluna {
            std::string Nome, Tipo;
            bool Chave;
        };
        std::vector<Coluna> colunas;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + t + "\")").c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string d = sqlite3_column_text(st, 2) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 2)) : "";
            for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::string tipo = "VARCHAR(255)";
            if (d.rfind("TEXT(", 0) == 0)
                tipo = "VARCHAR" + d.substr(4);
            else if (d == "LONGTEXT")
                tipo = "TEXT";
            else if (d == "BYTE" || d == "SHORT")
                tipo = "SMALLINT";
            else if (d == "LONG" || d == "COUNTER" || d.find("INTEGER") != std::string::npos)
                tipo = "INTEGER";
            else if (d == "SINGLE")
                tipo = "REAL";
            else if (d == "DOUBLE")
                tipo = "DOUBLE PRECISION";
            else if (d == "CURRENCY")
                tipo = "NUMERIC(19,4)";
            else if (d == "DATETIME")
                tipo = "TIMESTAMP";
            else if (d == "YESNO")
                tipo = "BOOLEAN";
            colunas.push_back(
                {reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), tipo, sqlite3_column_int(st, 5) != 0});
        }
        sqlite3_finalize(st);
        std::string ddl, chave, lista, selecao;
        for (const auto& c : colunas) {
            const std::string n = "\"" + c.Nome + "\"";
            ddl += (ddl.empty() ? "" : ", ") + n + " " + c.Tipo;
            if (c.Chave) chave += (chave.empty() ? "" : ", ") + n;
            lista += (lista.empty() ? "" : ", ") + n;
            // Cada valor já como literal do PostgreSQL, montado pelo SQLite do arquivo Jet.
            std::string v;
            if (c.Tipo == "TIMESTAMP")
                v = "quote(strftime('%Y-%m-%d %H:%M:%S', " + n + " + 2415018.5))";
            else if (c.Tipo == "BOOLEAN")
                v = "CASE WHEN " + n + " <> 0 THEN 'TRUE' ELSE 'FALSE' END";
            else if (c.Tipo == "NUMERIC(19,4)" || c.Tipo == "DOUBLE PRECISION" || c.Tipo == "REAL")
                v = "printf('%!.17g', " + n + ")";
            else
                v = "quote(" + n + ")";
            selecao += std::string(selecao.empty() ? "" : " || ', ' || ") + "CASE WHEN " + n +
                       " IS NULL THEN 'NULL' ELSE " + v + " END";
        }
        if (!chave.empty()) ddl += ", PRIMARY KEY (" + chave + ")";
        script += "CREATE TABLE \"" + t + "\" (" + ddl + ");\n";
        sqlite3_prepare_v2(db, ("SELECT " + selecao + " FROM \"" + t + "\"").c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            script += "INSERT INTO \"" + t + "\" (" + lista + ") VALUES (" +
                      reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) + ");\n";
        sqlite3_finalize(st);
        jet("DROP TABLE \"" + t + "\"");
        jet(std::string("INSERT INTO ") + TabelaVinculos + " (Nome, Connect, TabelaOrigem) VALUES ('" + t + "', '" +
            vServidor.Connect() + "', '" + t + "')");
    }
    script += "COMMIT";
    vServidor.Sql(script);
    jet("COMMIT");
}

}  // namespace tavix::teste
