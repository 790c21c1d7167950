// As tabelas da base da suíte que este programa lê e escreve, com os tipos do Jet.
#include "data/EsquemaTavix.h"

#include <sqlite3.h>

#include "comum/Erro.h"
#include "data/motor/ArmazenamentoJet.h"

namespace tavix {

namespace {

// Each entry is a table name, its columns as (name, Jet type) pairs and its indexes as (name,
// columns, flags). Some index entries give only a name and columns, while the "PrimaryKey" entries
// also pass two true flags. TABELA_EMPRESA, TABELA_GRADE and TABELA_CONFIG have an empty index
// list. pCriarEsquema creates the tables in this order.
std::vector<TabelaEsquema> fMontar() {
    return {
        {"TABELA_PRO",
         {{"CODIGO", "TEXT(20)"},
          {"NCM", "TEXT(10)"},
          {"DESCRICAO", "TEXT(120)"},
          {"UNIDADE", "TEXT(6)"},
          {"CUSTO_MEDIO", "CURRENCY"},
          {"QT_ESTOQUE", "DOUBLE"},
          {"ALIQUOTA_ICM_SAIDA_NE", "CURRENCY"},
          {"SITUACAO_TRIBUTARIA_ICM_SAIDA_NE", "SHORT"},
          {"BASE_ICM_SAIDA_NE", "CURRENCY"},
          {"PRECO_VENDA", "CURRENCY"},
          {"SITUACAO", "YESNO"},
          {"DATA_CADASTRO", "DATETIME"},
          {"TIPO_DO_PRODUTO", "SHORT"},
          {"CATEGORIA", "LONG"},
          {"CODIGO_FORN", "TEXT(20)"},
          {"DATA_COMPRA", "DATETIME"},
          {"GRADE", "YESNO"},
          {"SERIE", "YESNO"},
          {"TAPETES", "YESNO"}},
         {{"PrimaryKey", {"CODIGO"}, true, true}, {"CATEGORIA", {"CATEGORIA"}}}},
        {"TABELA_MOV",
         {{"Codigo_Contador", "COUNTER"},
          {"CODIGO", "TEXT(20)"},
          {"UNIDADE_NEGOCIO", "LONG"},
          {"DIA", "DATETIME"},
          {"CONTADOR", "LONG"},
          {"TIPO", "SHORT"},
          {"MOVIMENTACAO", "SHORT"},
          {"QUANTIDADE", "DOUBLE"},
          {"SALDO_QUANTIDADE", "DOUBLE"},
          {"CUSTO_MEDIO", "CURRENCY"},
          {"DATA_INCLUSAO", "DATETIME"}},
         {{"CODIGO_DIA", {"CODIGO", "DIA", "CONTADOR"}},
          {"CODIGO_UN_DIA", {"CODIGO", "UNIDADE_NEGOCIO", "DIA", "CONTADOR"}}}},
        {"TABELA_ESTOQUE_UN",
         {{"CODIGO", "TEXT(20)"}, {"UNIDADE_NEGOCIO", "LONG"}, {"UN_ESTOQUE", "DOUBLE"}},
         {{"PrimaryKey", {"CODIGO", "UNIDADE_NEGOCIO"}, true, true}}},
        {"TABELA_CATEG",
         {{"CODIGO", "LONG"}, {"NOME", "TEXT(50)"}, {"GRUPO", "TEXT(50)"}, {"TIPO", "SHORT"}},
         {{"PrimaryKey", {"CODIGO"}, true, true}}},
        {"Tabela_Nota1",
         {{"Link", "LONG"},
          {"Tipo", "SHORT"},
          {"StatusPDO", "SHORT"},
          {"Dia", "DATETIME"},
          {"Unidade_Negocio", "LONG"},
          {"FORNECEDOR", "LONG"}},
         {{"PrimaryKey", {"Link"}, true, true}, {"Tipo", {"Tipo", "Dia"}}}},
        {"Tabela_Nota2",
         {{"Link", "LONG"},
          {"Codigo", "TEXT(20)"},
          {"Quantidade", "DOUBLE"},
          {"situacao", "YESNO"},
          {"NUMERO", "LONG"},
          {"VALOR", "CURRENCY"},
          {"DIA", "DATETIME"},
          {"TIPO", "SHORT"}},
         {{"Link", {"Link"}}, {"Codigo_Tipo_Dia", {"Codigo", "TIPO", "DIA"}}}},
        {"TABELA_FOR",
         {{"CODIGO", "LONG"}, {"NOME", "TEXT(60)"}, {"Fantasia", "TEXT(60)"}},
         {{"PrimaryKey", {"CODIGO"}, true, true}}},
        {"TABELA_UNIDADE_NEGOCIO",
         {{"Codigo", "LONG"}, {"Descricao", "TEXT(50)"}, {"Concentrador", "YESNO"}},
         {{"PrimaryKey", {"Codigo"}, true, true}}},
        {"TABELA_EMPRESA",
         {{"NOME", "TEXT(60)"},
          {"ENDERECO", "TEXT(80)"},
          {"CIDADE", "TEXT(40)"},
          {"IE", "TEXT(20)"},
          {"CNPJ", "TEXT(20)"},
          {"UNIDADE_NEGOCIO", "LONG"}},
         {}},
        {"TABELA_FUN",
         {{"Codigo", "LONG"},
          {"Nome", "TEXT(50)"},
          {"Apelido", "TEXT(30)"},
          {"SENHA", "TEXT(20)"},
          {"SENHA_AUXILIAR", "TEXT(20)"},
          {"GERENTE", "YESNO"},
          {"ADMINISTRATIVO", "YESNO"},
          {"TemaTavix", "LONG"}},
         {{"PrimaryKey", {"Codigo"}, true, true}}},
        {"TABELA_HABILITA",
         {{"CODIGO", "LONG"}, {"FUNCIONARIO", "LONG"}, {"HABILITADO", "YESNO"}, {"ORDEM", "SHORT"}},
         {{"PrimaryKey", {"CODIGO", "FUNCIONARIO"}, true, true}, {"FUNCIONARIO", {"FUNCIONARIO"}}}},
        {"TABELA_GRADE", {{"CODIGO", "TEXT(20)"}, {"TAMANHO", "TEXT(10)"}}, {}},
        {"TABELA_CONFIG",
         {{"MargemLucro", "CURRENCY"},
          {"UF", "TEXT(255)"},
          {"Tamanho_codigo", "LONG"},
          {"Desconto", "CURRENCY"},
          {"Margem_Fixa", "CURRENCY"},
          {"UltimoCodPro", "LONG"},
          {"TaxaJuros", "CURRENCY"},
          {"imposto", "TEXT(255)"},
          {"DigitosInicio", "SHORT"},
          {"DigitosCodigo", "SHORT"},
          {"DigitosPreco", "SHORT"},
          {"Percent1", "CURRENCY"},
          {"Percent2", "CURRENCY"},
          {"Percent3", "CURRENCY"},
          {"TabPreco1", "LONG"},
          {"TabPreco2", "LONG"},
          {"TabPreco3", "LONG"},
          {"TabPreWeb", "LONG"},
          {"Men_CupomTroca", "LONGTEXT"},
          {"validade_troca", "SHORT"},
          {"ICM_Frete", "CURRENCY"},
          {"Men_nota1", "LONGTEXT"},
          {"Men_nota2", "LONGTEXT"},
          {"Men_nota3", "LONGTEXT"},
          {"LeiRetencao", "TEXT(255)"},
          {"Versao", "TEXT(255)"},
          {"Dias_Folga", "LONG"},
          {"DiasJuros", "LONG"},
          {"Vencendo", "LONG"},
          {"Vencidos", "LONG"},
          {"LimiteCaixaPDV", "CURRENCY"},
          {"Limite_Credito", "CURRENCY"},
          {"Situacao_Tributaria_ICM_Saida_NE", "SHORT"},
          {"Situacao_Tributaria_ICM_Saida_FE", "SHORT"},
          {"Situacao_Tributaria_ICM_Entrada", "SHORT"},
          {"Base_ICM_Saida_NE", "CURRENCY"},
          {"Base_ICM_Saida_FE", "CURRENCY"},
          {"Aliquota_ICM_Saida_NE", "CURRENCY"},
          {"Modelo_Determinacao_ICM", "SHORT"},
          {"Modelo_Determinacao_ICM_ST", "SHORT"},
          {"Margem_Valor_Agregado", "CURRENCY"},
          {"NCM", "TEXT(255)"},
          {"Situacao_Tributaria_IPI", "SHORT"},
          {"Calculo_IPI", "TEXT(255)"},
          {"Base_IPI", "CURRENCY"},
          {"Aliquota_IPI_Saida", "CURRENCY"},
          {"Valor_IPI", "CURRENCY"},
          {"Situacao_Tributaria_PIS", "SHORT"},
          {"Calculo_PIS", "TEXT(255)"},
          {"Base_PIS", "CURRENCY"},
          {"Aliquota_PIS", "CURRENCY"},
          {"Valor_PIS", "CURRENCY"},
          {"Situacao_Tributaria_PIS_Entrada", "SHORT"},
          {"Calculo_PIS_Entrada", "TEXT(255)"},
          {"Base_PIS_Entrada", "CURRENCY"},
          {"Aliquota_PIS_Entrada", "CURRENCY"},
          {"Valor_PIS_Entrada", "CURRENCY"},
          {"Situacao_Tributaria_Cofins", "SHORT"},
          {"Calculo_Cofins", "TEXT(255)"},
          {"Base_Cofins", "CURRENCY"},
          {"Aliquota_Cofins", "CURRENCY"},
          {"Valor_Cofins", "CURRENCY"},
          {"Situacao_Tributaria_Cofins_Entrada", "SHORT"},
          {"Calculo_Cofins_Entrada", "TEXT(255)"},
          {"Base_Cofins_Entrada", "CURRENCY"},
          {"Aliquota_Cofins_Entrada", "CURRENCY"},
          {"Valor_Cofins_Entrada", "CURRENCY"},
          {"CODIGO_NATUREZA_RECEITA_PIS_COFINS", "SHORT"},
          {"Grupo_Natureza_Receita_PIS_Cofins", "SHORT"},
          {"Lista_Servico", "SHORT"},
          {"Base_ISS", "CURRENCY"},
          {"Aliquota_ISS", "CURRENCY"},
          {"CSOSN_Ent_Simples", "SHORT"},
          {"CSOSN_Simples_NE", "SHORT"},
          {"CSOSN_Geral_NE", "SHORT"},
          {"CSOSN_Simples_FE", "SHORT"},
          {"CSOSN_Geral_FE", "SHORT"},
          {"Multa", "CURRENCY"},
          {"DescricaoAplicacao", "TEXT(255)"},
          {"Legenda_Gerente", "TEXT(255)"},
          {"Legenda_Agrupamento", "TEXT(255)"},
          {"MINHA_UN", "LONG"},
          {"Coletor_Arquivo", "TEXT(255)"},
          {"Coletor_Codigo", "SHORT"},
          {"Coletor_Quantidade", "SHORT"},
          {"BACKUP_QuandoFoiUltimo", "TEXT(255)"},
          {"BACKUP_Onde", "TEXT(255)"},
          {"ARREDONDAMENTO", "CURRENCY"},
          {"SerieNFE", "TEXT(255)"},
          {"IDToken", "TEXT(255)"},
          {"Token", "TEXT(255)"},
          {"Taxa_Boleto", "CURRENCY"},
          {"Limite_Taxa_Boleto", "CURRENCY"},
          {"Men_Boleto_Recibo", "LONGTEXT"},
          {"Men_Boleto_Ficha", "LONGTEXT"},
          {"Aliquota_ICM_Simples", "CURRENCY"},
          {"TAMANHO_Maximo", "SHORT"},
          {"TAMANHO_Email", "TEXT(255)"},
          {"TAMANHO_DataAviso", "LONG"},
          {"DiasVenceCertificado", "SHORT"},
          {"Hvinicio", "TEXT(255)"},
          {"Hvfinal", "TEXT(255)"},
          {"cfgValores", "LONGTEXT"},
          {"Senha", "TEXT(50)"}},
         {}},
    };
}

// Maps a Jet type name to the declared type written into CREATE TABLE.
std::string fTipoSqlite(const std::string& vTipoJet) {
    // The COUNTER column becomes SQLite's rowid alias, so Codigo_Contador in TABELA_MOV is
    // numbered automatically on insert.
    if (vTipoJet == "COUNTER") return "INTEGER PRIMARY KEY AUTOINCREMENT";
    // rfind with position 0 tests for the prefix "TEXT". That prefix test does not match LONGTEXT,
    // which is why LONGTEXT is checked on its own. For example, "TEXT(20)" becomes "TEXT(20)
    // COLLATE " followed by the ColacaoJet name.
    if (vTipoJet.rfind("TEXT", 0) == 0 || vTipoJet == "LONGTEXT") return vTipoJet + " COLLATE " + ColacaoJet;
    // All other names are passed through verbatim, and SQLite's affinity rules apply to them.
    // DOUBLE gets REAL affinity, while SHORT, LONG, CURRENCY, YESNO and DATETIME get NUMERIC
    // affinity.
    return vTipoJet;
}

// Runs one SQL string through sqlite3_exec and turns any failure into an ErroTavix exception.
void pExec(sqlite3* vBanco, const std::string& vSql) {
    char* erro = nullptr;
    if (sqlite3_exec(vBanco, vSql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        // The SQLite message may be null, in which case an empty text is used. It is copied before
        // sqlite3_free releases the buffer that SQLite allocated.
        std::string texto = erro ? erro : "";
        sqlite3_free(erro);
        // The failing SQL is appended to the message, so the exception shows which statement
        // broke.
        throw ErroTavix(3043, texto + " (" + vSql + ")", "EsquemaTavix");
    }
}

}  // namespace

// The schema is built once, on first call, in a function-local static. The returned reference, and
// every pointer from fTabelaEsquema, stay valid for the rest of the program.
const std::vector<TabelaEsquema>& fEsquemaTavix() {
    static const std::vector<TabelaEsquema> esquema = fMontar();
    return esquema;
}

// Does a linear scan using fCompararJet and returns the first table that compares equal. It
// returns nullptr when no table name matches.
const TabelaEsquema* fTabelaEsquema(const std::string& vNome) {
    for (const auto& t : fEsquemaTavix())
        if (fCompararJet(t.Nome, vNome) == 0) return &t;
    return nullptr;
}

// Builds a plain CREATE TABLE with no IF NOT EXISTS, so running it against an existing table
// fails. For example, TABELA_GRADE gives "CREATE TABLE TABELA_GRADE (CODIGO TEXT(20) COLLATE …,
// TAMANHO TEXT(10) COLLATE …)".
std::string fSqlCriarTabela(const TabelaEsquema& vTabela) {
    std::string sql = "CREATE TABLE " + vTabela.Nome + " (";
    bool primeira = true;
    for (const auto& c : vTabela.Colunas) {
        // The separator goes before every column except the first, so no trailing comma is left.
        if (!primeira) sql += ", ";
        primeira = false;
        sql += c.Nome + " " + fTipoSqlite(c.TipoJet);
    }
    return sql + ")";
}

// Returns the SQL statements for one table's indexes in list order. For each index this is its
// CREATE INDEX, followed, for primary indexes only, by an INSERT into the TabelaIndices catalog.
std::vector<std::string> fSqlCriarIndices(const TabelaEsquema& vTabela) {
    std::vector<std::string> r;
    for (const auto& i : vTabela.Indices) {
        // SQLite index names are shared across the whole database, and "PrimaryKey" repeats in
        // several tables. The table name is therefore prefixed and the result quoted, as in
        // "TABELA_PRO_PrimaryKey".
        std::string sql = std::string("CREATE ") + (i.Unico ? "UNIQUE " : "") + "INDEX \"" + vTabela.Nome + "_" +
                          i.Nome + "\" ON " + vTabela.Nome + " (";
        for (size_t k = 0; k < i.Colunas.size(); ++k) sql += (k ? ", " : "") + i.Colunas[k];
        r.push_back(sql + ")");
        // The catalog row keeps the unprefixed index name (for example "PrimaryKey") together with
        // the table name. Primario is written as 1 and IgnorarNulos as 0.
        if (i.Primario) {
            r.push_back(std::string("INSERT INTO ") + TabelaIndices +
                        "(Nome, Tabela, Primario, IgnorarNulos) VALUES ('" + i.Nome + "', '" + vTabela.Nome +
                        "', 1, 0)");
        }
    }
    return r;
}

// The order of steps matters here. The collation is registered first, so the COLLATE clauses and
// the indexes on those columns can find it. Next comes the catalog table, with IF NOT EXISTS, then
// every schema table. When vSemIndices is true, no indexes or catalog rows exist until
// pCriarIndices is called.
void pCriarEsquema(sqlite3* vBanco, bool vSemIndices) {
    pRegistrarColacaoJet(vBanco);
    pExec(vBanco, std::string("CREATE TABLE IF NOT EXISTS ") + TabelaIndices +
                      "(Nome TEXT, Tabela TEXT, Primario INTEGER, IgnorarNulos INTEGER)");
    // Each statement runs separately and nothing is wrapped in a transaction here. If a table
    // already exists, the exception stops the loop, and the tables created before it remain.
    for (const auto& t : fEsquemaTavix()) pExec(vBanco, fSqlCriarTabela(t));
    if (!vSemIndices) pCriarIndices(vBanco);
}

// Does not register the collation itself, so it relies on a connection where pRegistrarColacaoJet
// has already run. A second call fails on the first CREATE INDEX, because no statement uses IF NOT
// EXISTS.
void pCriarIndices(sqlite3* vBanco) {
    for (const auto& t : fEsquemaTavix())
        for (const auto& s : fSqlCriarIndices(t)) pExec(vBanco, s);
}

}  // namespace tavix
