// Extensão carregável do SQLite: registra a colação JET, para abrir o Tavix.mdb no sqlite3 e nos navegadores
// de bases (".load tavix_colacao"). Sem ela, toda coluna de texto do arquivo dá "no such collation sequence".
#include <sqlite3ext.h>

#include <string_view>

#include "data/motor/ColacaoJet.h"

SQLITE_EXTENSION_INIT1

namespace {

int fColacao(void*, int na, const void* a, int nb, const void* b) {
    return tavix::fCompararJet(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                               std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
}

int fIniciar(sqlite3* db, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation(db, "JET", SQLITE_UTF8, nullptr, fColacao);
}

}  // namespace

extern "C" {
// O nome que o sqlite3 procura para "tavix_colacao" e o nome genérico.
int sqlite3_tavixcolacao_init(sqlite3* db, char**, const sqlite3_api_routines* api) { return fIniciar(db, api); }
int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api) { return fIniciar(db, api); }
}
