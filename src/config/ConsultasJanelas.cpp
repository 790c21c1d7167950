// Textos SQL das janelas e dos controles.
#include "config/ConsultasJanelas.h"

#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"

namespace tavix {

// Builds the boolean literal once through the database layer, so the same comparison text is valid
// for whichever engine Con_Boolean targets, and matches a row when either flag is set.
std::string fSQLFuncionariosGerentes(const Camada_BaseDados& vBase) {
    const std::string T = vBase.Con_Boolean(true);
    return "SELECT CODIGO, NOME " + std::string("FROM TABELA_FUN ") + "WHERE (ADMINISTRATIVO = " + T +
           "       OR GERENTE = " + T + ") " + "ORDER BY NOME";
}

// Returns only the table plus its filter, with no SELECT and no ORDER BY, so the caller adds the
// columns and any ordering.
std::string fOrigemFuncionariosLogin(const Camada_BaseDados& vBase) {
    const std::string T = vBase.Con_Boolean(true);
    return "TABELA_FUN WHERE (ADMINISTRATIVO = " + T + " OR GERENTE = " + T + ")";
}

// With vCampo2 empty only one column is selected; for example ("NOME", "", "T") gives "SELECT NOME
// FROM T".
std::string fSQLCombo(const std::string& vCampo1, const std::string& vCampo2, const std::string& vTabela) {
    return "SELECT " + vCampo1 + (vCampo2.empty() ? std::string() : ", " + vCampo2) + " FROM " + vTabela;
}

// UCase makes the test case-insensitive, and any occurrence of "ORDER BY" in the text counts,
// including one inside a subquery.
bool fConsultaOrdenada(const std::string& vSQL) { return UCase(vSQL).find("ORDER BY") != std::string::npos; }

std::string fSQLUnidadesSeletor(const Camada_BaseDados& vBase, long vTipo, const std::string& vLista,
                                bool vSemConcentradora) {
    // The filter is built starting with " AND " so it can be appended after an existing WHERE; it
    // stays empty unless vSemConcentradora is set.
    std::string filtro = vSemConcentradora ? " AND Concentrador = " + vBase.Con_Boolean(false) : "";
    std::string origem;
    if (vTipo == 2) {
        // With no WHERE in the all-units query, the leading " AND " becomes " WHERE "; for example
        // it gives "TABELA_UNIDADE_NEGOCIO  WHERE Concentrador = <false> ORDER BY DESCRICAO".
        if (!Trim(filtro).empty()) filtro = Replace(filtro, " AND ", " WHERE ");
        origem = "TABELA_UNIDADE_NEGOCIO " + filtro + " ORDER BY DESCRICAO";
    } else if (!Trim(vLista).empty()) {
        origem = "TABELA_UNIDADE_NEGOCIO WHERE CODIGO IN (" + vLista + ") " + filtro + " ORDER BY DESCRICAO";
    } else {
        // The empty-list case filters on CODIGO = -1 and has no ORDER BY.
        origem = "TABELA_UNIDADE_NEGOCIO WHERE CODIGO = -1" + filtro;
    }
    return "SELECT DESCRICAO, CODIGO FROM " + origem;
}

std::string fSQLFuncionarioExiste(long vCodigo) {
    return "SELECT CODIGO FROM TABELA_FUN WHERE CODIGO = " + std::to_string(vCodigo);
}

std::string fSQLTemaFuncionario(const std::string& vCodigo) {
    return "SELECT TemaTavix FROM Tabela_Fun WHERE Codigo = " + vCodigo;
}

}  // namespace tavix
