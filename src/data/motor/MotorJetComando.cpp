// Comando avulso do SQLite para o motor Jet.
#include "data/motor/MotorJetComando.h"

#include <sqlite3.h>

#include "data/motor/ErrosJet.h"
#include "data/motor/MotorJetTipos.h"

namespace tavix {

// Prepares the statement once, at construction. A null connection raises Jet error 3420 before
// SQLite is called.
MotorJetComando::MotorJetComando(sqlite3* vBanco, const std::string& vSql, const std::string& vOrigem)
    : banco_(vBanco), origem_(vOrigem) {
    if (!banco_) ErrosJet::pLancar(3420, {}, {}, origem_);
    // The byte length is passed, so SQLite doesn't rely on a terminator. The tail pointer is
    // ignored, so only the first statement in vSql is prepared.
    int rc = sqlite3_prepare_v2(banco_, vSql.c_str(), static_cast<int>(vSql.size()), &st_, nullptr);
    if (rc != SQLITE_OK) {
        // The error is built before finalize, while the connection still holds the message. st_ is
        // then nulled, so the destructor finalizes a null pointer, which SQLite accepts as a
        // no-op.
        ErroTavix e = ErrosJet::fDoSqlite(banco_, rc, origem_);
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw e;
    }
}

MotorJetComando::~MotorJetComando() { sqlite3_finalize(st_); }

MotorJetComando& MotorJetComando::fLigar(int vIndice, const Valor& v) {
    MotorJetTipos::pLigar(st_, vIndice, v);
    return *this;
}

MotorJetComando& MotorJetComando::fLigar(int vIndice, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so s may be destroyed before stepping.
    sqlite3_bind_text(st_, vIndice, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
}

MotorJetComando& MotorJetComando::fLigar(int vIndice, long long n) {
    sqlite3_bind_int64(st_, vIndice, n);
    return *this;
}

// Returns false when the SQL held no statement. On an error it resets before throwing, so the
// statement can be stepped again.
bool MotorJetComando::fLinha() {
    if (!st_) return false;
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    ErroTavix e = ErrosJet::fDoSqlite(banco_, rc, origem_);
    sqlite3_reset(st_);
    throw e;
}

std::string MotorJetComando::fTexto(int c) const {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
    // Taking the length from sqlite3_column_bytes keeps embedded NULs. A NULL column yields an
    // empty string.
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st_, c))) : std::string();
}

long long MotorJetComando::fInteiro(int c) const { return sqlite3_column_int64(st_, c); }

bool MotorJetComando::fNulo(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }

void MotorJetComando::pExecutar(sqlite3* vBanco, const std::string& vSql, const std::string& vOrigem) {
    char* erro = nullptr;
    int rc = sqlite3_exec(vBanco, vSql.c_str(), nullptr, nullptr, &erro);
    if (rc != SQLITE_OK) {
        // The SQLite-allocated message is copied, then freed before throwing. Without one, the
        // generic text for the code is used.
        std::string msg = erro ? erro : sqlite3_errstr(rc);
        sqlite3_free(erro);
        throw ErrosJet::fDoSqlite(sqlite3_extended_errcode(vBanco), msg, vOrigem);
    }
}

// Doubles each double quote, e.g. a"b becomes "a""b".
std::string MotorJetComando::fNome(const std::string& v) {
    std::string r = "\"";
    for (char c : v) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

// Doubles each single quote, e.g. O'Neil becomes 'O''Neil'.
std::string MotorJetComando::fLiteral(const std::string& v) {
    std::string r = "'";
    for (char c : v) {
        if (c == '\'') r += '\'';
        r += c;
    }
    return r + "'";
}

}  // namespace tavix
