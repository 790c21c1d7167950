// Senha salgada, colação de texto do Jet e demais peças do formato de arquivo.
#include "data/motor/ArmazenamentoJet.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <string_view>

#include "comum/Erro.h"
#include "data/motor/ColacaoJet.h"

namespace tavix {

std::string fHashSenhaJet(const std::string& vSenha, const std::string& vSal) {
    QByteArray dados = QByteArray::fromStdString(vSal + vSenha);
    return QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string fNovoSalJet() {
    QByteArray sal(16, '\0');
    for (auto& c : sal) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return sal.toHex().toStdString();
}

void pGravarSenhaJet(sqlite3* vBanco, const std::string& vSenha) {
    char* erro = nullptr;
    std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + TabelaSenha + "(Sal TEXT, Hash TEXT); DELETE FROM " +
                      TabelaSenha + ";";
    if (sqlite3_exec(vBanco, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::string texto = erro ? erro : "";
        sqlite3_free(erro);
        throw ErroTavix(3043, texto, "ArmazenamentoJet");
    }
    if (vSenha.empty()) return;
    std::string sal = fNovoSalJet();
    sqlite3_stmt* st = nullptr;
    std::string ins = std::string("INSERT INTO ") + TabelaSenha + "(Sal, Hash) VALUES (?1, ?2)";
    sqlite3_prepare_v2(vBanco, ins.c_str(), -1, &st, nullptr);
    std::string hash = fHashSenhaJet(vSenha, sal);
    sqlite3_bind_text(st, 1, sal.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw ErroTavix(3043, sqlite3_errmsg(vBanco), "ArmazenamentoJet");
}

namespace {

int fColacao(void*, int na, const void* a, int nb, const void* b) {
    return fCompararJet(std::string_view(static_cast<const char*>(a), na),
                        std::string_view(static_cast<const char*>(b), nb));
}

}  // namespace

void pRegistrarColacaoJet(sqlite3* vBanco) {
    sqlite3_create_collation(vBanco, ColacaoJet, SQLITE_UTF8, nullptr, fColacao);
}

}  // namespace tavix
