// Servidor SQLite por ODBC para os testes: registro do driver num ODBCSYSINI próprio e cópia de tabelas.
#include "apoio/ServidorOdbcTeste.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "data/motor/ArmazenamentoJet.h"

namespace tavix::teste {

namespace {

// Pasta do ODBCSYSINI do processo: uma só, criada no primeiro uso, como o gerenciador lê o ambiente.
std::string fPastaOdbc() {
    static PastaTemporaria pasta;
    static bool feito = false;
    static bool ok = false;
    if (!feito) {
        feito = true;
        std::string driver;
        for (const char* c :
             {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
              "/usr/lib/odbc/libsqlite3odbc.so", "/usr/lib64/libsqlite3odbc.so"})
            if (std::ifstream(c).good()) {
                driver = c;
                break;
            }
        if (!driver.empty()) {
            const std::string modelo = pasta.Texto() + "/sqlite3.modelo";
            // O SQLite3 como está e o servidor de teste que fala T-SQL (o driver de teste sobre o do SQLite).
            const std::string tsql = std::string(TAVIX_BIN_DIR) + "/tests/tavix_odbc_tsql.so";
            std::ofstream(modelo) << "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" << driver
                                  << "\nSetup=" << driver
                                  << "\n\n[SQLite3 TSQL]\nDescription=SQLite3 com T-SQL (testes)"
                                  << "\nDriver=" << tsql << "\n";
            setenv("TAVIX_TESTE_DRIVER_SQLITE", driver.c_str(), 1);
            std::ofstream(pasta.Texto() + "/odbcinst.ini").flush();
            std::ofstream(pasta.Texto() + "/odbc.ini").flush();
            setenv("ODBCSYSINI", pasta.Texto().c_str(), 1);
            setenv("ODBCINI", (pasta.Texto() + "/odbc.ini").c_str(), 1);
            const std::string cmd = "odbcinst -i -d -f '" + modelo + "' >/dev/null 2>&1";
            ok = std::system(cmd.c_str()) == 0;
        }
    }
    return ok ? pasta.Texto() : std::string();
}

std::string fTipoServidor(const std::string& vDeclarado) {
    std::string d;
    for (char c : vDeclarado) d += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (d.rfind("TEXT(", 0) == 0) return "NVARCHAR" + d.substr(4);
    if (d == "LONGTEXT") return "NVARCHAR(4000)";
    if (d == "BYTE") return "TINYINT";
    if (d == "SHORT") return "SMALLINT";
    if (d == "LONG") return "INT";
    if (d == "SINGLE") return "REAL";
    if (d == "DOUBLE") return "FLOAT";
    if (d == "CURRENCY") return "MONEY";
    if (d == "DATETIME") return "DATETIME";
    if (d == "YESNO") return "BIT";
    if (d.find("INTEGER") != std::string::npos) return "INTEGER";
    return "NVARCHAR(255)";
}

}  // namespace

// O gerenciador guarda o odbcinst.ini que leu: o registro vem antes de qualquer uso do ODBC no programa de teste.
[[maybe_unused]] const bool gRegistradoNaPartida = !fPastaOdbc().empty();

bool ServidorOdbcTeste::fDisponivel() { return !fPastaOdbc().empty(); }

ServidorOdbcTeste::ServidorOdbcTeste(bool vColacaoJet) : colacaoJet_(vColacaoJet) {
    fPastaOdbc();
    if (sqlite3_open(Arquivo().c_str(), &db_) != SQLITE_OK) throw std::runtime_error("servidor de teste não abriu");
    pRegistrarColacaoJet(db_);
}

ServidorOdbcTeste::~ServidorOdbcTeste() {
    if (db_) sqlite3_close(db_);
}

// A colação JET no servidor (extensão carregada pelo driver): texto ordenado e comparado sem caixa e sem
// acento, como num SQL Server com colação CI_AI, e como o Jet faz no arquivo local.
static std::string fExtensaoColacao() {
    const std::string e = std::string(TAVIX_BIN_DIR) + "/tools/tavix_colacao.so";
    return std::ifstream(e).good() ? e : std::string();
}

bool ServidorOdbcTeste::ColacaoJet() const { return colacaoJet_ && !fExtensaoColacao().empty(); }

std::string ServidorOdbcTeste::Connect() const {
    const std::string ext = colacaoJet_ ? fExtensaoColacao() : std::string();
    return "ODBC;DRIVER={SQLite3 TSQL};DATABASE=" + Arquivo() + (ext.empty() ? "" : ";LoadExt=" + ext);
}

void ServidorOdbcTeste::Sql(const std::string& vSql) {
    char* erro = nullptr;
    if (sqlite3_exec(db_, vSql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::string texto = erro ? erro : "?";
        sqlite3_free(erro);
        throw std::runtime_error("SQL do servidor falhou: " + texto + " em " + vSql);
    }
}

std::string ServidorOdbcTeste::fValor(const std::string& vSql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, vSql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("SQL do servidor falhou: ") + sqlite3_errmsg(db_));
    std::string r = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)
                        ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                        : "<nulo>";
    sqlite3_finalize(st);
    return r;
}

void pMoverTabelasParaServidor(BaseTeste& vBase, ServidorOdbcTeste& vServidor) {
    pMoverTabelasParaServidor(vBase.Conexao(), vBase.Arquivo(), vServidor);
}

void pMoverTabelasParaServidor(const std::string& vArquivoJet, ServidorOdbcTeste& vServidor) {
    sqlite3* db = nullptr;
    if (sqlite3_open(vArquivoJet.c_str(), &db) != SQLITE_OK) throw std::runtime_error("não abriu " + vArquivoJet);
    pRegistrarColacaoJet(db);
    try {
        pMoverTabelasParaServidor(db, vArquivoJet, vServidor);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

void pMoverTabelasParaServidor(sqlite3* db, const std::string& vArquivoJet, ServidorOdbcTeste& vServidor) {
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
        while (sqlite3_step(st) == SQLITE_ROW)
            tabelas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    vServidor.Sql("ATTACH DATABASE '" + vArquivoJet + "' AS jet");
    vServidor.Sql("BEGIN");
    jet("BEGIN");
    jet(std::string("CREATE TABLE IF NOT EXISTS ") + TabelaVinculos +
        "(Nome TEXT PRIMARY KEY, Connect TEXT, TabelaOrigem TEXT)");
    for (const auto& t : tabelas) {
        struct Coluna {
            std::string Nome, Declarado;
            int Chave;
        };
        std::vector<Coluna> colunas;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + t + "\")").c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            colunas.push_back(
                {reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                 sqlite3_column_text(st, 2) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 2)) : "",
                 sqlite3_column_int(st, 5)});
        sqlite3_finalize(st);
        std::string ddl, chave, lista, selecao;
        for (const auto& c : colunas) {
            const std::string tipo = fTipoServidor(c.Declarado);
            const bool texto = tipo.rfind("NVARCHAR", 0) == 0;
            ddl += (ddl.empty() ? "" : ", ") + ("\"" + c.Nome + "\" ") + tipo +
                   (texto && vServidor.ColacaoJet() ? " COLLATE JET" : "");
            if (c.Chave) chave += (chave.empty() ? "" : ", ") + ("\"" + c.Nome + "\"");
            lista += (lista.empty() ? "" : ", ") + ("\"" + c.Nome + "\"");
            const std::string n = "\"" + c.Nome + "\"";
            if (tipo == "DATETIME")
                selecao += (selecao.empty() ? "" : ", ") + ("strftime('%Y-%m-%d %H:%M:%S', " + n + " + 2415018.5)");
            else if (tipo == "BIT")
                selecao += (selecao.empty() ? "" : ", ") +
                           ("CASE WHEN " + n + " IS NULL THEN NULL WHEN " + n + " <> 0 THEN 1 ELSE 0 END");
            else
                selecao += (selecao.empty() ? "" : ", ") + n;
        }
        // Índices do arquivo Jet: o primário vira a chave primária do servidor, os outros índices do servidor.
        std::vector<std::string> indices;
        {
            sqlite3_stmt* li = nullptr;
            sqlite3_prepare_v2(db, ("PRAGMA index_list(\"" + t + "\")").c_str(), -1, &li, nullptr);
            while (sqlite3_step(li) == SQLITE_ROW) {
                const std::string nome = reinterpret_cast<const char*>(sqlite3_column_text(li, 1));
                const bool unico = sqlite3_column_int(li, 2) != 0;
                std::string cols;
                sqlite3_stmt* ii = nullptr;
                sqlite3_prepare_v2(db, ("PRAGMA index_info(\"" + nome + "\")").c_str(), -1, &ii, nullptr);
                while (sqlite3_step(ii) == SQLITE_ROW)
                    cols += (cols.empty() ? "\"" : ", \"") +
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(ii, 2))) + "\"";
                sqlite3_finalize(ii);
                bool primario = false;
                sqlite3_stmt* pi = nullptr;
                sqlite3_prepare_v2(db,
                                   (std::string("SELECT Primario FROM ") + TabelaIndices +
                                    " WHERE Tabela = ?1 COLLATE NOCASE AND ?1 || '_' || Nome = ?2 COLLATE NOCASE")
                                       .c_str(),
                                   -1, &pi, nullptr);
                sqlite3_bind_text(pi, 1, t.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(pi, 2, nome.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(pi) == SQLITE_ROW) primario = sqlite3_column_int(pi, 0) != 0;
                sqlite3_finalize(pi);
                if (cols.empty()) continue;
                if (primario && chave.empty())
                    chave = cols;
                else
                    indices.push_back(std::string("CREATE ") + (unico ? "UNIQUE " : "") + "INDEX \"" + nome +
                                      "\" ON \"" + t + "\" (" + cols + ")");
            }
            sqlite3_finalize(li);
        }
        if (!chave.empty()) ddl += ", PRIMARY KEY (" + chave + ")";
        vServidor.Sql("CREATE TABLE \"" + t + "\" (" + ddl + ")");
        for (const auto& i : indices) vServidor.Sql(i);
        vServidor.Sql("INSERT INTO \"" + t + "\" (" + lista + ") SELECT " + selecao + " FROM jet.\"" + t + "\"");
        jet("DROP TABLE \"" + t + "\"");
        jet(std::string("INSERT INTO ") + TabelaVinculos + " (Nome, Connect, TabelaOrigem) VALUES ('" + t + "', '" +
            vServidor.Connect() + "', '" + t + "')");
    }
    vServidor.Sql("COMMIT");
    vServidor.Sql("DETACH DATABASE jet");
    jet("COMMIT");
}

}  // namespace tavix::teste
