// Catálogo, DDL e renomeações do arquivo Jet sobre o SQLite.
#include "data/motor/MotorJetCatalogo.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cctype>

#include "comum/Texto.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/ErrosJet.h"
#include "data/motor/MotorJetComando.h"
#include "data/motor/MotorJetTipos.h"

namespace tavix {

namespace {

using C = MotorJetComando;

bool fIguais(const std::string& a, const std::string& b) { return fMaiusculasAscii(a) == fMaiusculasAscii(b); }

bool fDeclaradoTexto(const std::string& d) { return d.rfind("TEXT", 0) == 0 || d == "LONGTEXT"; }

// Valor padrão do Jet ("0", "'N'", "\"N\"", True) → expressão de DEFAULT do SQLite.
std::string fPadraoSqlite(const std::string& vValor) {
    std::string v = fAparado(vValor);
    if (v.empty()) return {};
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return C::fLiteral(v.substr(1, v.size() - 2));
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return v;
    std::string m = fMaiusculasAscii(v);
    if (m == "TRUE" || m == "YES" || m == "ON") return "1";
    if (m == "FALSE" || m == "NO" || m == "OFF") return "0";
    if (m == "NULL") return {};
    // Número escrito com ponto (sem o locale do processo): vai como está.
    double d = 0;
    const char* ini = v.c_str() + (v[0] == '+' ? 1 : 0);
    auto r = std::from_chars(ini, v.c_str() + v.size(), d);
    if (r.ec == std::errc() && r.ptr == v.c_str() + v.size()) return v;
    return "(" + v + ")";
}

// Ponto de salvamento: desfaz tudo o que a operação fez se ela falhar no meio.
class Salvamento {
public:
    explicit Salvamento(sqlite3* db) : db_(db) { C::pExecutar(db_, "SAVEPOINT tavix_ddl"); }
    ~Salvamento() {
        if (!feito_) sqlite3_exec(db_, "ROLLBACK TO tavix_ddl; RELEASE tavix_ddl", nullptr, nullptr, nullptr);
    }
    void pConfirmar() {
        C::pExecutar(db_, "RELEASE tavix_ddl");
        feito_ = true;
    }

private:
    sqlite3* db_;
    bool feito_ = false;
};

}  // namespace

bool MotorJetCatalogo::fOculta(const std::string& vNome) {
    std::string m = fMaiusculasAscii(vNome);
    return m.rfind("MSYS", 0) == 0 || m.rfind("SQLITE_", 0) == 0;
}

std::string MotorJetCatalogo::fNomeIndiceJet(const std::string& vTabela, const std::string& vNomeSqlite) {
    std::string prefixo = vTabela + "_";
    if (vNomeSqlite.size() > prefixo.size() && fIguais(vNomeSqlite.substr(0, prefixo.size()), prefixo))
        return vNomeSqlite.substr(prefixo.size());
    return vNomeSqlite;
}

bool MotorJetCatalogo::fExisteTabelaSqlite(const std::string& vNome) {
    C c(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name = ?1 COLLATE NOCASE");
    c.fLigar(1, vNome);
    return c.fLinha();
}

std::string MotorJetCatalogo::fTabelaLocal(const std::string& vNome) {
    C c(db_, "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
    c.fLigar(1, vNome);
    return c.fLinha() ? c.fTexto(0) : std::string();
}

std::optional<TabelaDef> MotorJetCatalogo::fVinculo(const std::string& vNome) {
    if (!fExisteTabelaSqlite(TabelaVinculos)) return std::nullopt;
    C c(db_,
        std::string("SELECT Nome, Connect, TabelaOrigem FROM ") + TabelaVinculos + " WHERE Nome = ?1 COLLATE NOCASE");
    c.fLigar(1, vNome);
    if (!c.fLinha()) return std::nullopt;
    TabelaDef t;
    t.Nome = c.fTexto(0);
    t.Connect = c.fTexto(1);
    t.SourceTableName = c.fNulo(2) ? t.Nome : c.fTexto(2);
    return t;
}

std::vector<std::string> MotorJetCatalogo::fTabelas() {
    std::vector<std::string> r;
    {
        C c(db_, "SELECT name FROM sqlite_master WHERE type='table'");
        while (c.fLinha()) {
            std::string n = c.fTexto(0);
            if (!fOculta(n)) r.push_back(n);
        }
    }
    if (fExisteTabelaSqlite(TabelaVinculos)) {
        C c(db_, std::string("SELECT Nome FROM ") + TabelaVinculos);
        while (c.fLinha()) r.push_back(c.fTexto(0));
    }
    std::sort(r.begin(), r.end(),
              [](const std::string& a, const std::string& b) { return fMaiusculasAscii(a) < fMaiusculasAscii(b); });
    return r;
}

std::optional<TabelaDef> MotorJetCatalogo::fTabela(const std::string& vNome) {
    if (auto v = fVinculo(vNome)) return v;
    std::string real = fTabelaLocal(vNome);
    if (real.empty() || fOculta(real)) return std::nullopt;
    TabelaDef t;
    t.Nome = real;
    t.Campos = fCampos(real);
    t.Indices = fIndices(real);
    return t;
}

std::vector<MotorJetCatalogo::ColunaFisica> MotorJetCatalogo::fColunasFisicas(const std::string& vTabela) {
    std::vector<ColunaFisica> r;
    int chaves = 0;
    {
        C c(db_, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)");
        c.fLigar(1, vTabela);
        while (c.fLinha()) {
            ColunaFisica f;
            f.Nome = c.fTexto(0);
            f.Declarado = fMaiusculasAscii(fAparado(c.fTexto(1)));
            f.NaoNulo = c.fInteiro(2) != 0;
            f.Padrao = c.fNulo(3) ? std::string() : c.fTexto(3);
            f.Chave = static_cast<int>(c.fInteiro(4));
            if (f.Chave > 0) ++chaves;
            r.push_back(std::move(f));
        }
    }
    // INTEGER PRIMARY KEY sozinha é o auto-incremento (COUNTER) do arquivo.
    if (chaves == 1)
        for (auto& f : r)
            if (f.Chave == 1 && f.Declarado == "INTEGER") {
                f.Declarado = "COUNTER";
                f.Chave = 0;
                f.NaoNulo = false;
            }
    return r;
}

std::vector<CampoDef> MotorJetCatalogo::fCampos(const std::string& vTabela) {
    std::vector<CampoDef> r;
    for (const auto& f : fColunasFisicas(vTabela)) {
        CampoDef d;
        d.Nome = f.Nome;
        auto t = MotorJetTipos::fDoDeclarado(f.Declarado);
        d.Tipo = t.Dao ? t.Dao : dao::dbText;
        d.Tamanho = t.Dao ? t.Tamanho : 255;
        d.AutoIncremento = f.Declarado == "COUNTER";
        d.Requerido = f.NaoNulo;
        r.push_back(d);
    }
    return r;
}

std::vector<MotorJetCatalogo::IndiceFisico> MotorJetCatalogo::fIndicesFisicos(const std::string& vTabela) {
    std::vector<IndiceFisico> r;
    {
        C c(db_,
            "SELECT il.name, il.\"unique\", il.origin, m.sql FROM pragma_index_list(?1) il "
            "LEFT JOIN sqlite_master m ON m.type='index' AND m.name = il.name");
        c.fLigar(1, vTabela);
        while (c.fLinha()) {
            IndiceFisico i;
            i.NomeSqlite = c.fTexto(0);
            i.Unico = c.fInteiro(1) != 0;
            i.Origem = c.fTexto(2);
            i.Sql = c.fTexto(3);
            i.NomeJet = i.Origem == "pk" ? "PrimaryKey" : fNomeIndiceJet(vTabela, i.NomeSqlite);
            r.push_back(std::move(i));
        }
    }
    for (auto& i : r) {
        C c(db_, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        c.fLigar(1, i.NomeSqlite);
        while (c.fLinha()) i.Campos.push_back(c.fTexto(0));
    }
    return r;
}

std::vector<IndiceDef> MotorJetCatalogo::fIndices(const std::string& vTabela) {
    std::vector<IndiceDef> r;
    bool meta = fExisteTabelaSqlite(TabelaIndices);
    bool temPrimario = false;
    for (const auto& f : fIndicesFisicos(vTabela)) {
        IndiceDef d;
        d.Nome = f.NomeJet;
        d.Campos = f.Campos;
        d.Unico = f.Unico;
        d.Primario = f.Origem == "pk";
        if (meta) {
            C c(db_, std::string("SELECT Primario, IgnorarNulos FROM ") + TabelaIndices +
                         " WHERE Nome = ?1 COLLATE NOCASE AND Tabela = ?2 COLLATE NOCASE");
            c.fLigar(1, f.NomeJet).fLigar(2, vTabela);
            if (c.fLinha()) {
                d.Primario = d.Primario || c.fInteiro(0) != 0;
                d.IgnorarNulos = c.fInteiro(1) != 0;
            }
        }
        temPrimario = temPrimario || d.Primario;
        r.push_back(std::move(d));
    }
    // A chave de auto-incremento vale como a chave primária da tabela quando não há outra.
    if (!temPrimario)
        for (const auto& f : fColunasFisicas(vTabela))
            if (f.Declarado == "COUNTER") {
                IndiceDef d;
                d.Nome = "PrimaryKey";
                d.Campos = {f.Nome};
                d.Primario = d.Unico = true;
                r.insert(r.begin(), d);
                break;
            }
    return r;
}

std::string MotorJetCatalogo::fColunaReal(const std::string& vTabela, const std::string& vColuna) {
    for (const auto& f : fColunasFisicas(vTabela))
        if (fIguais(f.Nome, vColuna)) return f.Nome;
    return {};
}

void MotorJetCatalogo::pGarantirMetadados() {
    C::pExecutar(db_,
                 std::string("CREATE TABLE IF NOT EXISTS ") + TabelaVinculos +
                     "(Nome TEXT PRIMARY KEY, Connect TEXT, TabelaOrigem TEXT);"
                     "CREATE TABLE IF NOT EXISTS " +
                     TabelaConsultas +
                     "(Nome TEXT PRIMARY KEY, SQL TEXT, Connect TEXT, ReturnsRecords INTEGER, ODBCTimeout INTEGER);"
                     "CREATE TABLE IF NOT EXISTS " +
                     TabelaIndices + "(Nome TEXT, Tabela TEXT, Primario INTEGER, IgnorarNulos INTEGER);");
}

// ---------- vínculos e tabelas ----------

void MotorJetCatalogo::pCriarTabelaVinculada(const TabelaDef& vDef) {
    if (!fTabelaLocal(vDef.Nome).empty() || fVinculo(vDef.Nome) || fConsulta(vDef.Nome))
        ErrosJet::pLancar(3012, vDef.Nome);
    pGarantirMetadados();
    C c(db_, std::string("INSERT INTO ") + TabelaVinculos + "(Nome, Connect, TabelaOrigem) VALUES (?1, ?2, ?3)");
    c.fLigar(1, vDef.Nome)
        .fLigar(2, vDef.Connect)
        .fLigar(3, vDef.SourceTableName.empty() ? vDef.Nome : vDef.SourceTableName);
    c.pExecutar();
}

void MotorJetCatalogo::pAlterarConnect(const std::string& vTabela, const std::string& vConnect) {
    if (!fVinculo(vTabela)) {
        if (!fTabelaLocal(vTabela).empty()) ErrosJet::pLancar(3219);
        ErrosJet::pLancar(3265);
    }
    C c(db_, std::string("UPDATE ") + TabelaVinculos + " SET Connect = ?2 WHERE Nome = ?1 COLLATE NOCASE");
    c.fLigar(1, vTabela).fLigar(2, vConnect);
    c.pExecutar();
}

void MotorJetCatalogo::pRenomearTabela(const std::string& vDe, const std::string& vPara) {
    auto vinculo = fVinculo(vDe);
    std::string real = fTabelaLocal(vDe);
    if (!vinculo && (real.empty() || fOculta(real))) ErrosJet::pLancar(3265);
    if (!fIguais(vDe, vPara) && (!fTabelaLocal(vPara).empty() || fVinculo(vPara) || fConsulta(vPara)))
        ErrosJet::pLancar(3010, vPara);
    Salvamento s(db_);
    if (vinculo) {
        C c(db_, std::string("UPDATE ") + TabelaVinculos + " SET Nome = ?2 WHERE Nome = ?1 COLLATE NOCASE");
        c.fLigar(1, vDe).fLigar(2, vPara);
        c.pExecutar();
    } else {
        auto indices = fIndicesFisicos(real);
        C::pExecutar(db_, "ALTER TABLE " + C::fNome(real) + " RENAME TO " + C::fNome(vPara));
        // Os índices levam o nome da tabela no nome do SQLite: recriados com o novo.
        for (const auto& i : indices) {
            if (i.Origem != "c" || fIguais(i.NomeJet, i.NomeSqlite)) continue;
            std::string cols;
            for (const auto& c : i.Campos) cols += (cols.empty() ? "" : ", ") + C::fNome(c);
            C::pExecutar(db_, "DROP INDEX " + C::fNome(i.NomeSqlite));
            C::pExecutar(db_, std::string("CREATE ") + (i.Unico ? "UNIQUE " : "") + "INDEX " +
                                  C::fNome(fNovoNomeIndice(vPara, i.NomeJet)) + " ON " + C::fNome(vPara) + " (" + cols +
                                  ")");
        }
        if (fExisteTabelaSqlite(TabelaIndices)) {
            C c(db_, std::string("UPDATE ") + TabelaIndices + " SET Tabela = ?2 WHERE Tabela = ?1 COLLATE NOCASE");
            c.fLigar(1, real).fLigar(2, vPara);
            c.pExecutar();
        }
    }
    s.pConfirmar();
}

void MotorJetCatalogo::pExcluirTabela(const std::string& vNome) {
    std::string real = fTabelaLocal(vNome);
    bool vinculo = fVinculo(vNome).has_value();
    if (!vinculo && (real.empty() || fOculta(real))) ErrosJet::pLancar(3265);
    Salvamento s(db_);
    if (vinculo) {
        C c(db_, std::string("DELETE FROM ") + TabelaVinculos + " WHERE Nome = ?1 COLLATE NOCASE");
        c.fLigar(1, vNome);
        c.pExecutar();
    } else {
        C::pExecutar(db_, "DROP TABLE " + C::fNome(real));
        if (fExisteTabelaSqlite(TabelaIndices)) {
            C c(db_, std::string("DELETE FROM ") + TabelaIndices + " WHERE Tabela = ?1 COLLATE NOCASE");
            c.fLigar(1, real);
            c.pExecutar();
        }
    }
    s.pConfirmar();
}

void MotorJetCatalogo::pRenomearCampo(const std::string& vTabela, const std::string& vDe, const std::string& vPara) {
    std::string t = fTabelaLocal(vTabela);
    if (t.empty()) ErrosJet::pLancar(3265);
    std::string de = fColunaReal(t, vDe);
    if (de.empty()) ErrosJet::pLancar(3265);
    if (!fIguais(vDe, vPara) && !fColunaReal(t, vPara).empty()) ErrosJet::pLancar(3191);
    C::pExecutar(db_, "ALTER TABLE " + C::fNome(t) + " RENAME COLUMN " + C::fNome(de) + " TO " + C::fNome(vPara));
}

std::string MotorJetCatalogo::fNovoNomeIndice(const std::string& vTabela, const std::string& vNome) {
    std::string n = vTabela + "_" + vNome;
    C c(db_, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
    c.fLigar(1, n);
    if (c.fLinha()) ErrosJet::pLancar(3375, vTabela, vNome);
    return n;
}

void MotorJetCatalogo::pRenomearIndice(const std::string& vTabela, const std::string& vDe, const std::string& vPara) {
    std::string t = fTabelaLocal(vTabela);
    if (t.empty()) ErrosJet::pLancar(3265);
    auto fisicos = fIndicesFisicos(t);
    auto it =
        std::find_if(fisicos.begin(), fisicos.end(), [&](const IndiceFisico& i) { return fIguais(i.NomeJet, vDe); });
    if (it == fisicos.end()) ErrosJet::pLancar(3265);
    if (!fIguais(vDe, vPara) &&
        std::any_of(fisicos.begin(), fisicos.end(), [&](const IndiceFisico& i) { return fIguais(i.NomeJet, vPara); }))
        ErrosJet::pLancar(3284);
    if (it->Origem != "c") ErrosJet::pLancar(3219);
    Salvamento s(db_);
    std::string novo = fNovoNomeIndice(t, vPara);
    std::string cols;
    for (const auto& c : it->Campos) cols += (cols.empty() ? "" : ", ") + C::fNome(c);
    C::pExecutar(db_, "DROP INDEX " + C::fNome(it->NomeSqlite));
    C::pExecutar(db_, std::string("CREATE ") + (it->Unico ? "UNIQUE " : "") + "INDEX " + C::fNome(novo) + " ON " +
                          C::fNome(t) + " (" + cols + ")");
    if (fExisteTabelaSqlite(TabelaIndices)) {
        C c(db_, std::string("UPDATE ") + TabelaIndices +
                     " SET Nome = ?2 WHERE Nome = ?1 COLLATE NOCASE AND Tabela = ?3 COLLATE NOCASE");
        c.fLigar(1, it->NomeJet).fLigar(2, vPara).fLigar(3, t);
        c.pExecutar();
    }
    s.pConfirmar();
}

void MotorJetCatalogo::pDefinirValorPadrao(const std::string& vTabela, const std::string& vCampo,
                                           const std::string& vValor) {
    std::string t = fTabelaLocal(vTabela);
    if (t.empty()) ErrosJet::pLancar(3265);
    auto cols = fColunasFisicas(t);
    auto it = std::find_if(cols.begin(), cols.end(), [&](const ColunaFisica& c) { return fIguais(c.Nome, vCampo); });
    if (it == cols.end()) ErrosJet::pLancar(3265);
    it->Padrao = fPadraoSqlite(vValor);
    std::vector<std::pair<std::string, std::string>> copia;
    for (const auto& c : cols) copia.emplace_back(c.Nome, C::fNome(c.Nome));
    pReconstruir(t, cols, copia);
}

// ---------- consultas salvas ----------

std::vector<std::string> MotorJetCatalogo::fConsultas() {
    std::vector<std::string> r;
    if (!fExisteTabelaSqlite(TabelaConsultas)) return r;
    C c(db_, std::string("SELECT Nome FROM ") + TabelaConsultas + " ORDER BY Nome");
    while (c.fLinha()) r.push_back(c.fTexto(0));
    return r;
}

std::optional<ConsultaDef> MotorJetCatalogo::fConsulta(const std::string& vNome) {
    if (!fExisteTabelaSqlite(TabelaConsultas)) return std::nullopt;
    C c(db_, std::string("SELECT Nome, SQL, Connect, ReturnsRecords, ODBCTimeout FROM ") + TabelaConsultas +
                 " WHERE Nome = ?1 COLLATE NOCASE");
    c.fLigar(1, vNome);
    if (!c.fLinha()) return std::nullopt;
    ConsultaDef d;
    d.Nome = c.fTexto(0);
    d.SQL = c.fTexto(1);
    d.Connect = c.fTexto(2);
    d.ReturnsRecords = c.fNulo(3) || c.fInteiro(3) != 0;
    d.ODBCTimeout = c.fNulo(4) ? 60 : static_cast<int>(c.fInteiro(4));
    return d;
}

void MotorJetCatalogo::pCriarConsulta(const ConsultaDef& vDef) {
    if (fConsulta(vDef.Nome) || !fTabelaLocal(vDef.Nome).empty() || fVinculo(vDef.Nome))
        ErrosJet::pLancar(3012, vDef.Nome);
    pGarantirMetadados();
    C c(db_, std::string("INSERT INTO ") + TabelaConsultas +
                 "(Nome, SQL, Connect, ReturnsRecords, ODBCTimeout) VALUES (?1, ?2, ?3, ?4, ?5)");
    c.fLigar(1, vDef.Nome).fLigar(2, vDef.SQL).fLigar(3, vDef.Connect);
    c.fLigar(4, static_cast<long long>(vDef.ReturnsRecords ? 1 : 0))
        .fLigar(5, static_cast<long long>(vDef.ODBCTimeout));
    c.pExecutar();
}

void MotorJetCatalogo::pAlterarConsulta(const ConsultaDef& vDef) {
    if (!fConsulta(vDef.Nome)) ErrosJet::pLancar(3265);
    C c(db_, std::string("UPDATE ") + TabelaConsultas +
                 " SET SQL = ?2, Connect = ?3, ReturnsRecords = ?4, ODBCTimeout = ?5 WHERE Nome = ?1 COLLATE NOCASE");
    c.fLigar(1, vDef.Nome).fLigar(2, vDef.SQL).fLigar(3, vDef.Connect);
    c.fLigar(4, static_cast<long long>(vDef.ReturnsRecords ? 1 : 0))
        .fLigar(5, static_cast<long long>(vDef.ODBCTimeout));
    c.pExecutar();
}

void MotorJetCatalogo::pExcluirConsulta(const std::string& vNome) {
    if (!fConsulta(vNome)) ErrosJet::pLancar(3265);
    C c(db_, std::string("DELETE FROM ") + TabelaConsultas + " WHERE Nome = ?1 COLLATE NOCASE");
    c.fLigar(1, vNome);
    c.pExecutar();
}

// ---------- DDL ----------

std::string MotorJetCatalogo::fDefinicaoColuna(const ColunaFisica& c) {
    std::string r = C::fNome(c.Nome) + " ";
    if (c.Declarado == "COUNTER") return r + "INTEGER PRIMARY KEY AUTOINCREMENT";
    r += c.Declarado;
    if (c.NaoNulo) r += " NOT NULL";
    if (!c.Padrao.empty()) r += " DEFAULT " + c.Padrao;
    if (fDeclaradoTexto(c.Declarado)) r += std::string(" COLLATE ") + ColacaoJet;
    return r;
}

MotorJetCatalogo::ColunaFisica MotorJetCatalogo::fColunaDaDefinicao(const std::string& vNome,
                                                                    const std::string& vTipoJet, bool& vPrimaria,
                                                                    bool& vUnica) {
    std::string t = fAparado(vTipoJet);
    // Tipo: a primeira palavra, com o tamanho entre parênteses se houver ("TEXT (50)" também).
    size_t i = 0;
    while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i])) && t[i] != '(') ++i;
    size_t j = i;
    while (j < t.size() && std::isspace(static_cast<unsigned char>(t[j]))) ++j;
    if (j < t.size() && t[j] == '(') {
        size_t f = t.find(')', j);
        if (f == std::string::npos) ErrosJet::pLancar(3292);
        i = f + 1;
    }
    std::string tipo = t.substr(0, i);
    tipo.erase(std::remove_if(tipo.begin(), tipo.end(), [](unsigned char c) { return std::isspace(c); }), tipo.end());
    ColunaFisica c;
    c.Nome = vNome;
    c.Declarado = MotorJetTipos::fDeclaradoDoJet(tipo);
    // Restrições depois do tipo.
    std::vector<std::string> palavras;
    std::string resto = t.substr(i);
    for (size_t k = 0; k < resto.size();) {
        while (k < resto.size() && std::isspace(static_cast<unsigned char>(resto[k]))) ++k;
        if (k >= resto.size()) break;
        size_t ini = k;
        if (resto[k] == '\'' || resto[k] == '"') {
            char q = resto[k++];
            while (k < resto.size() && resto[k] != q) ++k;
            ++k;
        } else {
            while (k < resto.size() && !std::isspace(static_cast<unsigned char>(resto[k]))) ++k;
        }
        palavras.push_back(resto.substr(ini, k - ini));
    }
    for (size_t k = 0; k < palavras.size(); ++k) {
        std::string p = fMaiusculasAscii(palavras[k]);
        if (p == "NOT" && k + 1 < palavras.size() && fMaiusculasAscii(palavras[k + 1]) == "NULL") {
            c.NaoNulo = true;
            ++k;
        } else if (p == "NULL") {
        } else if (p == "PRIMARY" && k + 1 < palavras.size() && fMaiusculasAscii(palavras[k + 1]) == "KEY") {
            vPrimaria = true;
            ++k;
        } else if (p == "UNIQUE")
            vUnica = true;
        else if (p == "CONSTRAINT" && k + 1 < palavras.size())
            ++k;
        else if (p == "DEFAULT" && k + 1 < palavras.size())
            c.Padrao = fPadraoSqlite(palavras[++k]);
        else if (p == "WITH" || p == "COMPRESSION" || p == "COMP") {
        } else
            ErrosJet::pLancar(3292);
    }
    return c;
}

void MotorJetCatalogo::pReconstruir(const std::string& vTabela, const std::vector<ColunaFisica>& vColunas,
                                    const std::vector<std::pair<std::string, std::string>>& vCopia) {
    Salvamento s(db_);
    auto indices = fIndicesFisicos(vTabela);
    auto existe = [&](const std::string& n) {
        return std::any_of(vColunas.begin(), vColunas.end(), [&](const ColunaFisica& c) { return fIguais(c.Nome, n); });
    };
    std::string defs;
    for (const auto& c : vColunas) defs += (defs.empty() ? "" : ", ") + fDefinicaoColuna(c);
    // Chave primária de várias colunas e restrições UNIQUE da tabela continuam.
    std::vector<const ColunaFisica*> chave;
    for (const auto& c : vColunas)
        if (c.Chave > 0) chave.push_back(&c);
    std::sort(chave.begin(), chave.end(), [](auto a, auto b) { return a->Chave < b->Chave; });
    if (!chave.empty()) {
        std::string k;
        for (auto c : chave) k += (k.empty() ? "" : ", ") + C::fNome(c->Nome);
        defs += ", PRIMARY KEY (" + k + ")";
    }
    std::vector<std::string> recriar;
    for (const auto& i : indices) {
        if (!std::all_of(i.Campos.begin(), i.Campos.end(), existe)) continue;
        if (i.Origem == "u") {
            std::string k;
            for (const auto& c : i.Campos) k += (k.empty() ? "" : ", ") + C::fNome(c);
            defs += ", UNIQUE (" + k + ")";
        } else if (i.Origem == "c" && !i.Sql.empty()) {
            recriar.push_back(i.Sql);
        }
    }
    long long sequencia = -1;
    if (fExisteTabelaSqlite("sqlite_sequence")) {
        C c(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1");
        c.fLigar(1, vTabela);
        if (c.fLinha()) sequencia = c.fInteiro(0);
    }
    std::string tmp = vTabela + "__tavix_reconstrucao";
    C::pExecutar(db_, "DROP TABLE IF EXISTS " + C::fNome(tmp));
    C::pExecutar(db_, "CREATE TABLE " + C::fNome(tmp) + " (" + defs + ")");
    std::string destino, origem;
    for (const auto& [d, o] : vCopia) {
        destino += (destino.empty() ? "" : ", ") + C::fNome(d);
        origem += (origem.empty() ? "" : ", ") + o;
    }
    if (!vCopia.empty())
        C::pExecutar(db_, "INSERT INTO " + C::fNome(tmp) + " (" + destino + ") SELECT " + origem + " FROM " +
                              C::fNome(vTabela));
    C::pExecutar(db_, "DROP TABLE " + C::fNome(vTabela));
    C::pExecutar(db_, "ALTER TABLE " + C::fNome(tmp) + " RENAME TO " + C::fNome(vTabela));
    for (const auto& sql : recriar) C::pExecutar(db_, sql);
    if (sequencia >= 0 && fExisteTabelaSqlite("sqlite_sequence")) {
        C c(db_, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
        c.fLigar(1, vTabela).fLigar(2, sequencia);
        c.pExecutar();
    }
    s.pConfirmar();
}

void MotorJetCatalogo::pCriarIndice(const std::string& vTabela, const std::string& vNome,
                                    const std::vector<std::string>& vCampos, bool vUnico, bool vPrimario,
                                    bool vIgnorarNulos) {
    std::string t = fTabelaLocal(vTabela);
    if (t.empty()) ErrosJet::pLancar(3371);
    std::string cols;
    for (const auto& c : vCampos) {
        // "NOME DESC" / "NOME ASC"
        std::string nome = fAparado(c), direcao;
        size_t esp = nome.find_last_of(' ');
        if (esp != std::string::npos) {
            std::string fim = fMaiusculasAscii(nome.substr(esp + 1));
            if (fim == "DESC" || fim == "ASC") {
                direcao = fim == "DESC" ? " DESC" : "";
                nome = fAparado(nome.substr(0, esp));
            }
        }
        std::string real = fColunaReal(t, nome);
        if (real.empty()) ErrosJet::pLancar(3265);
        cols += (cols.empty() ? "" : ", ") + C::fNome(real) + direcao;
    }
    if (vCampos.empty()) ErrosJet::pLancar(3292);
    auto indices = fIndices(t);
    auto fisicos = fIndicesFisicos(t);
    for (const auto& i : indices) {
        if (fIguais(i.Nome, vNome)) ErrosJet::pLancar(3375, t, vNome);
        // A chave do auto-incremento só vale enquanto não há outra primária: não impede criar uma.
        bool fisico = std::any_of(fisicos.begin(), fisicos.end(),
                                  [&](const IndiceFisico& f) { return fIguais(f.NomeJet, i.Nome); });
        if (vPrimario && i.Primario && fisico) ErrosJet::pLancar(3283);
    }
    Salvamento s(db_);
    std::string nome = fNovoNomeIndice(t, vNome);
    C::pExecutar(db_, std::string("CREATE ") + (vUnico || vPrimario ? "UNIQUE " : "") + "INDEX " + C::fNome(nome) +
                          " ON " + C::fNome(t) + " (" + cols + ")");
    pGarantirMetadados();
    C c(db_,
        std::string("INSERT INTO ") + TabelaIndices + "(Nome, Tabela, Primario, IgnorarNulos) VALUES (?1, ?2, ?3, ?4)");
    c.fLigar(1, vNome)
        .fLigar(2, t)
        .fLigar(3, static_cast<long long>(vPrimario))
        .fLigar(4, static_cast<long long>(vIgnorarNulos));
    c.pExecutar();
    s.pConfirmar();
}

void MotorJetCatalogo::pExcluirIndice(const std::string& vTabela, const std::string& vNome) {
    std::string t = fTabelaLocal(vTabela);
    if (t.empty()) ErrosJet::pLancar(3371);
    auto fisicos = fIndicesFisicos(t);
    auto it =
        std::find_if(fisicos.begin(), fisicos.end(), [&](const IndiceFisico& i) { return fIguais(i.NomeJet, vNome); });
    if (it == fisicos.end()) {
        auto todos = fIndices(t);
        if (std::any_of(todos.begin(), todos.end(), [&](const IndiceDef& i) { return fIguais(i.Nome, vNome); }))
            ErrosJet::pLancar(3219);  // a chave do auto-incremento não sai
        ErrosJet::pLancar(3372, vNome, t);
    }
    if (it->Origem != "c") ErrosJet::pLancar(3219);
    Salvamento s(db_);
    C::pExecutar(db_, "DROP INDEX " + C::fNome(it->NomeSqlite));
    if (fExisteTabelaSqlite(TabelaIndices)) {
        C c(db_, std::string("DELETE FROM ") + TabelaIndices +
                     " WHERE Nome = ?1 COLLATE NOCASE AND Tabela = ?2 COLLATE NOCASE");
        c.fLigar(1, it->NomeJet).fLigar(2, t);
        c.pExecutar();
    }
    s.pConfirmar();
}

void MotorJetCatalogo::pExecutarDefinicao(const DefinicaoJet& d) {
    using Op = DefinicaoJet::Operacao;
    switch (d.Op) {
    case Op::CriarTabela: {
        if (!fTabelaLocal(d.Tabela).empty() || fVinculo(d.Tabela)) ErrosJet::pLancar(3010, d.Tabela);
        if (d.Definicoes.empty()) ErrosJet::pLancar(3292);
        std::vector<ColunaFisica> cols;
        std::vector<std::string> chave, unicas;
        bool contador = false;
        for (const auto& [nome, tipo] : d.Definicoes) {
            for (const auto& c : cols)
                if (fIguais(c.Nome, nome)) ErrosJet::pLancar(3191);
            bool prim = false, uni = false;
            ColunaFisica c = fColunaDaDefinicao(nome, tipo, prim, uni);
            if (c.Declarado == "COUNTER") {
                // Só um auto-incremento por tabela: um segundo vira LONG.
                if (contador) c.Declarado = "LONG";
                contador = true;
            }
            if (prim && c.Declarado != "COUNTER") chave.push_back(nome);
            if (uni) unicas.push_back(nome);
            cols.push_back(c);
        }
        Salvamento s(db_);
        std::string defs;
        for (auto& c : cols) {
            if (std::find(chave.begin(), chave.end(), c.Nome) != chave.end()) c.NaoNulo = true;
            defs += (defs.empty() ? "" : ", ") + fDefinicaoColuna(c);
        }
        C::pExecutar(db_, "CREATE TABLE " + C::fNome(d.Tabela) + " (" + defs + ")");
        // Nomes dos índices: o da restrição quando a DDL o deu; senão os que o Jet daria.
        auto fMesmas = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
            if (a.size() != b.size()) return false;
            for (size_t k = 0; k < a.size(); ++k)
                if (!fIguais(a[k], b[k])) return false;
            return true;
        };
        if (!chave.empty())
            pCriarIndice(d.Tabela, d.Primario && !d.Coluna.empty() ? d.Coluna : "PrimaryKey", chave, true, true, false);
        for (const auto& u : unicas) {
            bool daDdl = d.Unico && !d.Primario && !d.Coluna.empty() && fMesmas(d.Colunas, {u});
            pCriarIndice(d.Tabela, daDdl ? d.Coluna : "Index_" + u, {u}, true, false, false);
        }
        if (d.Unico && !d.Primario && d.Colunas.size() > 1 && !d.Coluna.empty())
            pCriarIndice(d.Tabela, d.Coluna, d.Colunas, true, false, false);
        s.pConfirmar();
        break;
    }
    case Op::ExcluirTabela: {
        if (fTabelaLocal(d.Tabela).empty() && !fVinculo(d.Tabela)) ErrosJet::pLancar(3376, d.Tabela);
        pExcluirTabela(d.Tabela);
        break;
    }
    case Op::AdicionarColuna: {
        std::string t = fTabelaLocal(d.Tabela);
        if (t.empty()) ErrosJet::pLancar(3371);
        if (!fColunaReal(t, d.Coluna).empty()) ErrosJet::pLancar(3380, d.Coluna, t);
        bool prim = d.Primario, uni = d.Unico;
        ColunaFisica c = fColunaDaDefinicao(d.Coluna, d.TipoJet, prim, uni);
        c.NaoNulo = c.NaoNulo || d.NaoNulo;
        if (!d.ValorPadrao.empty()) c.Padrao = fPadraoSqlite(d.ValorPadrao);
        Salvamento s(db_);
        auto atuais = fColunasFisicas(t);
        bool temContador =
            std::any_of(atuais.begin(), atuais.end(), [](const ColunaFisica& f) { return f.Declarado == "COUNTER"; });
        if (c.Declarado == "COUNTER" && temContador) c.Declarado = "LONG";
        if (c.Declarado == "COUNTER" || (c.NaoNulo && c.Padrao.empty())) {
            std::vector<std::pair<std::string, std::string>> copia;
            for (const auto& f : atuais) copia.emplace_back(f.Nome, C::fNome(f.Nome));
            if (c.Declarado == "COUNTER") copia.emplace_back(c.Nome, "rowid");
            atuais.push_back(c);
            pReconstruir(t, atuais, copia);
        } else {
            C::pExecutar(db_, "ALTER TABLE " + C::fNome(t) + " ADD COLUMN " + fDefinicaoColuna(c));
        }
        if (prim)
            pCriarIndice(t, "PrimaryKey", {c.Nome}, true, true, false);
        else if (uni)
            pCriarIndice(t, c.Nome, {c.Nome}, true, false, false);
        s.pConfirmar();
        break;
    }
    case Op::ExcluirColuna: {
        std::string t = fTabelaLocal(d.Tabela);
        if (t.empty()) ErrosJet::pLancar(3371);
        std::string col = fColunaReal(t, d.Coluna);
        if (col.empty()) ErrosJet::pLancar(3265);
        for (const auto& i : fIndices(t))
            for (const auto& c : i.Campos)
                if (fIguais(c, col)) ErrosJet::pLancar(3280);
        auto atuais = fColunasFisicas(t);
        std::vector<ColunaFisica> novas;
        std::vector<std::pair<std::string, std::string>> copia;
        for (const auto& f : atuais) {
            if (fIguais(f.Nome, col)) continue;
            novas.push_back(f);
            copia.emplace_back(f.Nome, C::fNome(f.Nome));
        }
        if (novas.empty()) ErrosJet::pLancar(3280);
        pReconstruir(t, novas, copia);
        break;
    }
    case Op::AlterarColuna: {
        std::string t = fTabelaLocal(d.Tabela);
        if (t.empty()) ErrosJet::pLancar(3371);
        std::string col = fColunaReal(t, d.Coluna);
        if (col.empty()) ErrosJet::pLancar(3265);
        bool prim = d.Primario, uni = d.Unico;
        ColunaFisica nova = fColunaDaDefinicao(col, d.TipoJet, prim, uni);
        auto atuais = fColunasFisicas(t);
        std::vector<std::pair<std::string, std::string>> copia;
        for (auto& f : atuais) {
            if (fIguais(f.Nome, col)) {
                nova.NaoNulo = nova.NaoNulo || d.NaoNulo;
                if (nova.Padrao.empty()) nova.Padrao = d.ValorPadrao.empty() ? f.Padrao : fPadraoSqlite(d.ValorPadrao);
                nova.Chave = f.Chave;
                f = nova;
            }
            copia.emplace_back(f.Nome, C::fNome(f.Nome));
        }
        pReconstruir(t, atuais, copia);
        break;
    }
    case Op::CriarIndice:
        pCriarIndice(d.Tabela, d.Coluna, d.Colunas, d.Unico, d.Primario, d.IgnorarNulos);
        break;
    case Op::ExcluirIndice:
        pExcluirIndice(d.Tabela, d.Coluna);
        break;
    case Op::AdicionarRestricao:
        pCriarIndice(d.Tabela, d.Coluna.empty() ? std::string("PrimaryKey") : d.Coluna, d.Colunas,
                     d.Unico || d.Primario, d.Primario, d.IgnorarNulos);
        break;
    }
}

}  // namespace tavix
