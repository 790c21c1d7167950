// Senha salgada, colação de texto do Jet e demais peças do formato de arquivo.
#include "data/motor/ArmazenamentoJet.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <string_view>

#include "comum/Erro.h"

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

// Lê um código UTF-8 e avança; byte inválido vale por si.
char32_t fProximo(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

// Letra base maiúscula (primeiro nível) e maiúscula com acento (segundo nível).
char32_t fMaiuscula(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x153) return 0x152;
    if (c == 0x161) return 0x160;
    if (c == 0x17E) return 0x17D;
    return c;
}

char32_t fBase(char32_t c) {
    c = fMaiuscula(c);
    switch (c) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xC5: return 'A';
    case 0xC7: return 'C';
    case 0xC8: case 0xC9: case 0xCA: case 0xCB: return 'E';
    case 0xCC: case 0xCD: case 0xCE: case 0xCF: return 'I';
    case 0xD1: return 'N';
    case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6: case 0xD8: return 'O';
    case 0xD9: case 0xDA: case 0xDB: case 0xDC: return 'U';
    case 0xDD: case 0x178: return 'Y';
    case 0x160: return 'S';
    case 0x17D: return 'Z';
    default: return c;
    }
}

int fComparar(std::string_view a, std::string_view b, char32_t (*nivel)(char32_t)) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = nivel(fProximo(a, i)), y = nivel(fProximo(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

int fColacao(void*, int na, const void* a, int nb, const void* b) {
    return fCompararJet(std::string_view(static_cast<const char*>(a), na),
                        std::string_view(static_cast<const char*>(b), nb));
}

} // namespace

int fCompararJet(std::string_view a, std::string_view b) {
    // Primeiro sem caixa e sem acento; no empate, sem caixa mas com acento (assim "é" <> "e").
    if (int r = fComparar(a, b, fBase)) return r;
    return fComparar(a, b, fMaiuscula);
}

void pRegistrarColacaoJet(sqlite3* vBanco) {
    sqlite3_create_collation(vBanco, ColacaoJet, SQLITE_UTF8, nullptr, fColacao);
}

} // namespace tavix
