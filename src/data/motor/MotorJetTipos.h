// Tipos declarados do arquivo (nomes do Jet) ↔ tipos do DAO, e a passagem de valores entre Valor e o SQLite.
#pragma once
#include <string>

#include "comum/Valor.h"
#include "data/motor/Recordset.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace tavix {

class MotorJetTipos {
public:
    struct Tipo {
        int Dao = 0;  // 0 = coluna de expressão: tipo pelo valor
        long Tamanho = 0;
        bool AutoIncremento = false;
    };

    // Tipo declarado de uma coluna ("TEXT(50)", "CURRENCY", ...) → tipo e tamanho do DAO.
    static Tipo fDoDeclarado(const std::string& vDeclarado);
    // Tipo escrito numa DDL do Jet (com sinônimos: INTEGER, VARCHAR(20), MONEY, BIT...) → tipo declarado
    // do arquivo; "COUNTER" para auto-incremento. Tipo desconhecido = erro 3292.
    static std::string fDeclaradoDoJet(const std::string& vTipoJet);
    // Tipo e tamanho do DAO para uma coluna de expressão, pelo tipo do valor.
    static Tipo fDoValor(const Valor& v);
    static bool fTexto(int vDao) { return vDao == dao::dbText || vDao == dao::dbMemo; }

    // Valor lido de uma coluna, tipado pelo tipo do DAO.
    static Valor fValorColuna(sqlite3_stmt* vSt, int vColuna, int vDao);
    // Valor de um argumento de função, pela classe de armazenamento.
    static Valor fValorSqlite(sqlite3_value* v);
    // Liga um Valor a um parâmetro: booleano -1/0 (como o Jet), data e moeda como REAL, Null/Empty como NULL.
    static void pLigar(sqlite3_stmt* vSt, int vIndice, const Valor& v);
    // Converte o valor para o tipo do campo, como o DAO faz ao atribuir (erros 3163, 3349, 3421).
    static Valor fParaCampo(const Valor& v, const CampoDef& vCampo);
};

}  // namespace tavix
