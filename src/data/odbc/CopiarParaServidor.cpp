// Cópia de tabelas locais para o servidor: CREATE TABLE e CREATE INDEX do T-SQL e INSERT com parâmetros.
#include "data/odbc/CopiarParaServidor.h"

#include "comum/Texto.h"
#include "data/motor/ErrosJet.h"
#include "data/odbc/MotorOdbc.h"

namespace tavix {

namespace {

// Tipo do SQL Server de um campo do Jet (a mesma tabela da manutenção de estrutura).
std::string fTipoServidor(const CampoDef& c) {
    // Maps a Jet field type to a T-SQL column type. A text field with size 0 or less becomes
    // NVARCHAR(255); for example, Tamanho 50 gives NVARCHAR(50). Types not listed also fall back
    // to NVARCHAR(255).
    switch (c.Tipo) {
    case dao::dbText:
        return "NVARCHAR(" + std::to_string(c.Tamanho > 0 ? c.Tamanho : 255) + ")";
    case dao::dbMemo:
        return "NVARCHAR(MAX)";
    case dao::dbByte:
        return "TINYINT";
    case dao::dbInteger:
        return "SMALLINT";
    case dao::dbLong:
        return c.AutoIncremento ? "INT IDENTITY(1,1) NOT NULL" : "INT";
    case dao::dbSingle:
        return "REAL";
    case dao::dbDouble:
        return "FLOAT";
    case dao::dbDate:
        return "DATETIME";
    case dao::dbCurrency:
        return "MONEY";
    case dao::dbBoolean:
        return "BIT";
    case dao::dbLongBinary:
        return "VARBINARY(MAX)";
    default:
        return "NVARCHAR(255)";
    }
}

}  // namespace

ResultadoCopia fCopiarParaServidor(const std::string& vArquivo, const std::string& vSenha,
                                   const std::string& vConnect) {
    // The counters are returned only after the whole copy commits; on failure the exception
    // propagates instead.
    ResultadoCopia r;
    auto jet = fCriarMotorJet();
    jet->pAbrir(vArquivo, false, true, vSenha);
    MotorOdbc servidor;
    servidor.pAbrir(vConnect, false, false, {});
    std::vector<std::string> existentes;
    for (const auto& t : servidor.fTabelas()) existentes.push_back(UCase(t));

    servidor.pIniciarTransacao();
    try {
        for (const auto& nome : jet->fTabelas()) {
            auto def = jet->fTabela(nome);
            // This skips linked tables (non-empty Connect), tables without fields, and names that
            // yield no definition.
            if (!def || !Trim(def->Connect).empty() || def->Campos.empty()) continue;
            for (const auto& e : existentes)
                if (e == UCase(def->Nome)) throw ErrosJet::fErro(3010, def->Nome);
            const std::string tabela = servidor.fCitar(def->Nome);
            std::string ddl, chave, colunas, marcas;
            bool identidade = false;
            for (const auto& c : def->Campos) {
                ddl += (ddl.empty() ? "" : ", ") + servidor.fCitar(c.Nome) + " " + fTipoServidor(c);
                colunas += (colunas.empty() ? "" : ", ") + servidor.fCitar(c.Nome);
                marcas += marcas.empty() ? "?" : ", ?";
                identidade = identidade || (c.Tipo == dao::dbLong && c.AutoIncremento);
            }
            std::vector<std::string> indices;
            for (const auto& i : def->Indices) {
                std::string cols;
                for (const auto& c : i.Campos) cols += (cols.empty() ? "" : ", ") + servidor.fCitar(c);
                // Only the first primary index becomes the PRIMARY KEY. Any later primary index is
                // created as an ordinary index named table_index.
                if (i.Primario && chave.empty())
                    chave = cols;
                else
                    indices.push_back(std::string("CREATE ") + (i.Unico ? "UNIQUE " : "") + "INDEX " +
                                      servidor.fCitar(def->Nome + "_" + i.Nome) + " ON " + tabela + " (" + cols + ")");
            }
            if (!chave.empty()) ddl += ", PRIMARY KEY (" + chave + ")";
            servidor.fExecutar("CREATE TABLE " + tabela + " (" + ddl + ")");
            // Indexes are built on the empty table before any rows are inserted.
            for (const auto& i : indices) servidor.fExecutar(i);
            // Os valores de contador vão como estão: as ligações entre tabelas dependem deles.
            if (identidade) servidor.fExecutar("SET IDENTITY_INSERT " + tabela + " ON");
            auto rs = jet->fAbrirRecordset(def->Nome, dao::dbOpenSnapshot);
            const std::string insert = "INSERT INTO " + tabela + " (" + colunas + ") VALUES (" + marcas + ")";
            for (; rs && !rs->EOF_(); rs->MoveNext()) {
                std::vector<MotorOdbc::Parametro> p;
                // Each value is paired by position with Campos[k], so the recordset's field order
                // must follow the definition's field order.
                for (int k = 0; k < rs->fQuantidadeCampos(); ++k)
                    p.push_back({rs->Fields(k).Value(), def->Campos[static_cast<size_t>(k)].Tipo});
                servidor.fComando(insert, p);
                // Linhas accumulates across all tables, not per table.
                ++r.Linhas;
            }
            if (identidade) servidor.fExecutar("SET IDENTITY_INSERT " + tabela + " OFF");
            ++r.Tabelas;
        }
        servidor.pConfirmarTransacao();
    } catch (...) {
        try {
            servidor.pDesfazerTransacao();
        } catch (...) {}
        throw;
    }
    return r;
}

}  // namespace tavix
