// tavix-sql: roda um comando na base de uma pasta e imprime as linhas (cabeçalho; campos com ";").
#include <sqlite3.h>

#include <iostream>
#include <string>

#include "data/motor/ArmazenamentoJet.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: tavix-sql PASTA \"comando\"\n";
        return 2;
    }
    std::string arquivo = std::string(argv[1]) + "/Tavix.mdb";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::cerr << "não foi possível abrir " << arquivo << "\n";
        return 1;
    }
    tavix::pRegistrarColacaoJet(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, argv[2], -1, &st, nullptr) != SQLITE_OK) {
        std::cerr << sqlite3_errmsg(db) << "\n";
        return 1;
    }
    int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) std::cout << (i ? ";" : "") << sqlite3_column_name(st, i);
    if (n) std::cout << "\n";
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            std::cout << (i ? ";" : "") << (t ? reinterpret_cast<const char*>(t) : "");
        }
        std::cout << "\n";
    }
    int erro = rc != SQLITE_DONE;
    if (erro) std::cerr << sqlite3_errmsg(db) << "\n";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return erro;
}
