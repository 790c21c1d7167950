// Apoio dos testes do tradutor Jet: descrição textual de uma tradução e uma base SQLite em memória.
#include "data/motor/TradutorJetTesteApoio.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "comum/Erro.h"
#include "data/EsquemaTavix.h"
#include "data/motor/FuncoesJet.h"
#include "data/motor/TradutorJet.h"

namespace tavix::teste {

namespace {

const char* fNomeOperacao(DefinicaoJet::Operacao o) {
    switch (o) {
    case DefinicaoJet::Operacao::CriarTabela:
        return "CriarTabela";
    case DefinicaoJet::Operacao::ExcluirTabela:
        return "ExcluirTabela";
    case DefinicaoJet::Operacao::AdicionarColuna:
        return "AdicionarColuna";
    case DefinicaoJet::Operacao::ExcluirColuna:
        return "ExcluirColuna";
    case DefinicaoJet::Operacao::AlterarColuna:
        return "AlterarColuna";
    case DefinicaoJet::Operacao::CriarIndice:
        return "CriarIndice";
    case DefinicaoJet::Operacao::ExcluirIndice:
        return "ExcluirIndice";
    case DefinicaoJet::Operacao::AdicionarRestricao:
        return "AdicionarRestricao";
    }
    return "?";
}

void pFuncaoNula(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }
void pPassoNulo(sqlite3_context*, int, sqlite3_value**) {}
void pFimNulo(sqlite3_context* c) { sqlite3_result_null(c); }

void pLigar(sqlite3_stmt* st, const std::vector<Valor>& p) {
    for (size_t k = 0; k < p.size(); ++k) {
        int i = static_cast<int>(k + 1);
        const auto& b = p[k].fBruto();
        switch (p[k].fTipo()) {
        case Valor::Tipo::Texto:
            sqlite3_bind_text(st, i, std::get<std::string>(b).c_str(), -1, SQLITE_TRANSIENT);
            break;
        case Valor::Tipo::Inteiro:
            sqlite3_bind_int64(st, i, std::get<std::int64_t>(b));
            break;
        case Valor::Tipo::Double:
            sqlite3_bind_double(st, i, std::get<double>(b));
            break;
        case Valor::Tipo::Data:
            sqlite3_bind_double(st, i, std::get<DataHora>(b).Serial);
            break;
        default:
            sqlite3_bind_null(st, i);
        }
    }
}

sqlite3_stmt* fPreparar(sqlite3* db, const std::string& vJet) {
    std::vector<Valor> p;
    SqlTraduzido t = fTraduzirJet(vJet, &p);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, t.Texto.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " em " + t.Texto);
    pLigar(st, p);
    return st;
}

}  // namespace

std::string fDescreverLiteral(const Valor& v) {
    char buf[64];
    const auto& b = v.fBruto();
    switch (v.fTipo()) {
    case Valor::Tipo::Texto:
        return "t:" + std::get<std::string>(b);
    case Valor::Tipo::Inteiro:
        return "n:" + std::to_string(std::get<std::int64_t>(b));
    // Números com o ponto decimal, seja qual for o locale do processo.
    case Valor::Tipo::Double:
        return "n:" +
               std::string(
                   buf, std::to_chars(buf, buf + sizeof buf, std::get<double>(b), std::chars_format::general, 10).ptr);
    case Valor::Tipo::Data:
        return "d:" + std::string(buf, std::to_chars(buf, buf + sizeof buf, std::get<DataHora>(b).Serial,
                                                     std::chars_format::general, 10)
                                           .ptr);
    default:
        return "?";
    }
}

std::string fDescreverTraducao(const std::string& vJet, std::string* vLiterais) {
    std::string r;
    if (vLiterais) vLiterais->clear();
    try {
        std::vector<Valor> p;
        SqlTraduzido t = fTraduzirJet(vJet, &p);
        if (t.Tipo == SqlTraduzido::Natureza::Definicao) {
            const DefinicaoJet& d = *t.Definicao;
            r = std::string("DEF ") + fNomeOperacao(d.Op) + " tabela=" + d.Tabela;
            if (!d.Coluna.empty()) r += " coluna=" + d.Coluna;
            if (!d.TipoJet.empty()) r += " tipo=" + d.TipoJet;
            if (!d.Colunas.empty()) {
                r += " colunas=";
                for (size_t k = 0; k < d.Colunas.size(); ++k) r += (k ? "," : "") + d.Colunas[k];
            }
            if (!d.Definicoes.empty()) {
                r += " campos=";
                for (size_t k = 0; k < d.Definicoes.size(); ++k)
                    r += (k ? "," : "") + d.Definicoes[k].first + ":" + d.Definicoes[k].second;
            }
            if (d.Unico) r += " unico";
            if (d.Primario) r += " primario";
            if (d.IgnorarNulos) r += " ignorarnulos";
            if (d.NaoNulo) r += " naonulo";
            if (!d.ValorPadrao.empty()) r += " padrao=" + d.ValorPadrao;
            if (!t.Texto.empty()) r += " :: " + t.Texto;
        } else {
            r = t.Texto;
        }
        if (vLiterais)
            for (size_t k = 0; k < p.size(); ++k) *vLiterais += (k ? " | " : "") + fDescreverLiteral(p[k]);
    } catch (const ErroTavix& e) {
        r = "ERRO " + std::to_string(e.Numero());
    }
    return r;
}

BancoMemoria::BancoMemoria(bool vComExtras) {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    pCriarEsquema(db_);
    pRegistrarFuncoes();
    if (!vComExtras) return;
    // Tabelas de outros programas da suíte que o corpus também cita.
    Sql("CREATE TABLE TABELA_DIGITALFUN (Funcionario LONG, IMPRESSAO1 LONGTEXT COLLATE JET, "
        "IMPRESSAO2 LONGTEXT COLLATE JET)");
    // Tabelas da família de contadores.
    Sql("CREATE TABLE TABELA_FLUXO (CODIGO LONG, CODIGO_FLUXO LONG, DATA_INCLUSAO DATETIME)");
    Sql("CREATE TABLE TABELA_MOV_BANCARIA (CODIGO LONG, CODIGO_MOV_BANCARIA LONG, DATA_INCLUSAO DATETIME)");
    Sql("CREATE TABLE TABELA_CHEQUE (CONTADOR LONG, CODIGO LONG, DATA_INCLUSAO DATETIME)");
    Sql("CREATE TABLE TABELA_CREDITOS (CODIGO LONG, CODIGO_CONTADOR LONG, DATA_ATUALIZADO DATETIME)");
    Sql("CREATE TABLE TABELA_USO_SENHA (CONTADOR LONG, CODIGO_CONTADOR LONG, DATA_INCLUSAO DATETIME)");
    Sql("CREATE TABLE TABELA_USO_CUPONS (CONTADOR LONG, CODIGO_CONTADOR LONG, DATA_ATUALIZADO DATETIME)");
}

void BancoMemoria::pRegistrarFuncoes() {
    for (const auto& f : fFuncoesJetSQLite()) {
        std::vector<int> aridades;
        if (f.AridadeMaxima < 0)
            aridades.push_back(-1);
        else
            for (int n = f.AridadeMinima; n <= f.AridadeMaxima; ++n) aridades.push_back(n);
        for (int n : aridades) {
            int rc = f.Agregada
                         ? sqlite3_create_function(db_, f.Nome, n, SQLITE_UTF8, nullptr, nullptr, pPassoNulo, pFimNulo)
                         : sqlite3_create_function(db_, f.Nome, n, SQLITE_UTF8, nullptr, pFuncaoNula, nullptr, nullptr);
            if (rc != SQLITE_OK) throw std::runtime_error(std::string("registro de ") + f.Nome);
        }
    }
    // As do motor por cima: a lista confere nomes e aridades; as consultas executadas precisam do sentido delas
    // (JETUMREGISTRO deixa passar a linha da subconsulta usada como valor).
    FuncoesJet::pRegistrar(db_);
}

BancoMemoria::~BancoMemoria() { sqlite3_close(db_); }

void BancoMemoria::Sql(const std::string& vSql) {
    char* erro = nullptr;
    if (sqlite3_exec(db_, vSql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::string t = erro ? erro : "";
        sqlite3_free(erro);
        throw std::runtime_error(t + " em " + vSql);
    }
}

std::vector<std::vector<std::string>> BancoMemoria::fConsultar(const std::string& vJet) {
    sqlite3_stmt* st = fPreparar(db_, vJet);
    std::vector<std::vector<std::string>> r;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> linha;
        for (int k = 0; k < sqlite3_column_count(st); ++k) {
            const unsigned char* t = sqlite3_column_text(st, k);
            linha.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        r.push_back(std::move(linha));
    }
    std::string erro = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(erro);
    return r;
}

void BancoMemoria::pAnexarBase(const std::string& vNome) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM pragma_database_list WHERE name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, vNome.c_str(), -1, SQLITE_TRANSIENT);
    bool ja = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (ja) return;
    std::string esquema = "\"";
    for (char c : vNome) esquema += c == '"' ? std::string("\"\"") : std::string(1, c);
    esquema += "\"";
    Sql("ATTACH ':memory:' AS " + esquema);
    for (const auto& t : fEsquemaTavix())
        Sql("CREATE TABLE " + esquema + "." + t.Nome + " AS SELECT * FROM main." + t.Nome + " WHERE 0");
}

int BancoMemoria::fExecutar(const std::string& vJet) {
    sqlite3_stmt* st = fPreparar(db_, vJet);
    int rc = sqlite3_step(st);
    std::string erro = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(erro);
    return sqlite3_changes(db_);
}

}  // namespace tavix::teste
