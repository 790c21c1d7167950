// O motor Jet sobre o SQLite: abertura com senha e .ldb, comandos em cache, conjuntos de registros, catálogo.
#include "data/motor/MotorJet.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "comum/Data.h"
#include "comum/Texto.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/ErrosJet.h"
#include "data/motor/FuncoesJet.h"
#include "data/motor/MotorJetCatalogo.h"
#include "data/motor/MotorJetComando.h"
#include "data/motor/MotorJetTipos.h"

namespace tavix {

namespace {

const char* OrigemDb = "DAO.Database";
const char* OrigemWs = "DAO.Workspace";
const char* OrigemEngine = "DAO.DBEngine";
// Espera por um arquivo ocupado por outro programa, na abertura e em cada comando.
constexpr int TempoOcupadoMs = 3000;

// O arquivo está num disco desta máquina (não numa pasta de rede nem num sistema de arquivos do usuário).
bool fArquivoLocal(const std::string& vCaminho) {
    struct statfs info {};
    if (::statfs(vCaminho.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x564C0000UL:  // NCP
    case 0x73757245UL:  // Coda
    case 0x5346414FUL:  // AFS
    case 0x01021997UL:  // 9P
        return false;
    default:
        return true;
    }
}

// Um comando que é só o nome de uma tabela ou consulta ("TABELA_CONFIG", "[Minha Tabela]"): o DAO procura o
// texto nas coleções antes de lê-lo como SQL. Sem espaço não há comando SQL.
std::string fNomeSimples(const std::string& vSql) {
    std::string s = fAparado(vSql);
    while (!s.empty() && s.back() == ';') s = fAparado(s.substr(0, s.size() - 1));
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']' && s.find(']') == s.size() - 1)
        return s.substr(1, s.size() - 2);
    if (s.empty()) return {};
    for (char c : s)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == '\'' || c == '"') return {};
    return s;
}

// Zera o comando em cache ao sair, aconteça o que acontecer.
struct Reinicio {
    sqlite3_stmt* St;
    ~Reinicio() {
        if (St) {
            sqlite3_reset(St);
            sqlite3_clear_bindings(St);
        }
    }
};

void pLigarLiterais(sqlite3_stmt* st, const std::vector<Valor>& vLiterais) {
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 0; i < n && i < static_cast<int>(vLiterais.size()); ++i)
        MotorJetTipos::pLigar(st, i + 1, vLiterais[i]);
}

// Um literal escrito no texto do SQLite com o valor e o tipo com que pLigar o ligaria.
std::string fLiteralSQLite(const Valor& v) {
    const auto& b = v.fBruto();
    auto fReal = [](double d) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        std::string t(buf, r.ptr);
        // Sem ponto nem expoente o SQLite leria um inteiro.
        if (t.find_first_of(".eEn") == std::string::npos) t += ".0";
        return "(" + t + ")";
    };
    switch (v.fTipo()) {
    case Valor::Tipo::Empty:
    case Valor::Tipo::Null:
        return "NULL";
    case Valor::Tipo::Booleano:
        return std::get<bool>(b) ? "(-1)" : "0";
    case Valor::Tipo::Inteiro:
        return "(" + std::to_string(std::get<std::int64_t>(b)) + ")";
    case Valor::Tipo::Double:
        return fReal(std::get<double>(b));
    case Valor::Tipo::Moeda:
        return fReal(std::get<Moeda>(b).fParaDouble());
    case Valor::Tipo::Data:
        return fReal(std::get<DataHora>(b).Serial);
    case Valor::Tipo::Texto: {
        std::string r = "'";
        for (char c : std::get<std::string>(b)) r += c == '\'' ? std::string("''") : std::string(1, c);
        return r + "'";
    }
    }
    return "NULL";
}

}  // namespace

// O texto traduzido com cada marcador ?N trocado pelo literal N (fora de cadeias e de nomes entre aspas).
std::string MotorJet::fComLiterais(const std::string& vTexto, const std::vector<Valor>& vLiterais) {
    std::string r;
    r.reserve(vTexto.size());
    for (size_t i = 0; i < vTexto.size();) {
        char c = vTexto[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            char fim = c == '[' ? ']' : c;
            size_t j = i + 1;
            for (;;) {
                j = vTexto.find(fim, j);
                if (j == std::string::npos) {
                    j = vTexto.size();
                    break;
                }
                // Aspa dobrada dentro da cadeia continua a cadeia.
                if (fim != ']' && j + 1 < vTexto.size() && vTexto[j + 1] == fim) {
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            r.append(vTexto, i, j - i);
            i = j;
        } else if (c == '?' && i + 1 < vTexto.size() && std::isdigit(static_cast<unsigned char>(vTexto[i + 1]))) {
            size_t j = i + 1;
            size_t n = 0;
            while (j < vTexto.size() && std::isdigit(static_cast<unsigned char>(vTexto[j])))
                n = n * 10 + static_cast<size_t>(vTexto[j++] - '0');
            r += n >= 1 && n <= vLiterais.size() ? fLiteralSQLite(vLiterais[n - 1]) : std::string("NULL");
            i = j;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

std::unique_ptr<Motor> fCriarMotorJet() { return std::make_unique<MotorJet>(); }

MotorJet::MotorJet() = default;

MotorJet::~MotorJet() {
    try {
        pFechar();
    } catch (...) {}
}

template <class F>
auto MotorJet::fProteger(F&& f) -> decltype(f()) {
    erros_.clear();
    odbc_.UltimosErros.clear();
    try {
        return f();
    } catch (const ErroTavix& e) {
        // Falha que veio do servidor: a coleção é a do servidor (erro dele primeiro, o do ODBC por último).
        if (!odbc_.UltimosErros.empty())
            erros_ = odbc_.UltimosErros;
        else
            erros_ = {ErroMotor{e.Numero(), e.Descricao(), e.Origem()}};
        throw;
    }
}

sqlite3* MotorJet::fBanco() {
    if (!fAberto()) ErrosJet::pLancar(3420, {}, {}, OrigemDb);
    return conexao_->Banco;
}

std::string MotorJet::fParametroConexao(const std::string& vConnect, const std::string& vChave) {
    std::string chave = fMaiusculasAscii(vChave);
    size_t i = 0;
    while (i <= vConnect.size()) {
        size_t fim = vConnect.find(';', i);
        if (fim == std::string::npos) fim = vConnect.size();
        std::string parte = vConnect.substr(i, fim - i);
        size_t igual = parte.find('=');
        if (igual != std::string::npos && fMaiusculasAscii(fAparado(parte.substr(0, igual))) == chave)
            return parte.substr(igual + 1);
        i = fim + 1;
    }
    return {};
}

// ---------- abertura ----------

void MotorJet::pAbrir(const std::string& vCaminho, bool vExclusivo, bool vSomenteLeitura, const std::string& vConnect) {
    fProteger([&] {
        pFechar();
        struct stat info {};
        if (vCaminho.empty() || ::stat(vCaminho.c_str(), &info) != 0)
            ErrosJet::pLancar(3024, vCaminho, {}, OrigemEngine);
        if (!S_ISREG(info.st_mode)) ErrosJet::pLancar(3051, vCaminho, {}, OrigemEngine);
        if (info.st_size == 0) ErrosJet::pLancar(3343, vCaminho, {}, OrigemEngine);

        const auto trava = trava_.fTravar(vCaminho, vExclusivo);
        if (trava == MotorJetTrava::Resultado::EmUso) ErrosJet::pLancar(3356, {}, {}, OrigemEngine);
        // Sem o .ldb as outras estações não veem esta: nunca se grava sem ele.
        if (trava == MotorJetTrava::Resultado::SemTrava)
            throw ErroTavix(3051,
                            "Não foi possível criar o arquivo de bloqueio " + MotorJetTrava::fCaminhoTrava(vCaminho) +
                                " (pasta somente leitura, ou uma pasta ou um link quebrado no lugar dele). A base "
                                "não é aberta sem ele.",
                            OrigemEngine);
        sqlite3* db = nullptr;
        int flags = (vSomenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(vCaminho.c_str(), &db, flags, nullptr);
        auto falhar = [&](long numero) {
            sqlite3_close_v2(db);
            trava_.pSoltar();
            ErrosJet::pLancar(numero, vCaminho, {}, OrigemEngine);
        };
        if (rc != SQLITE_OK) falhar(3051);
        sqlite3_extended_result_codes(db, 1);
        // A espera por um arquivo ocupado vale desde a primeira leitura: a gravação curta de outra estação
        // no momento da abertura não derruba o programa.
        sqlite3_busy_timeout(db, TempoOcupadoMs);
        // Um arquivo que não é uma base do SQLite só se revela na primeira leitura.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if ((rc & 0xFF) == SQLITE_NOTADB) falhar(3343);
        if ((rc & 0xFF) == SQLITE_CORRUPT) falhar(3049);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
            sqlite3_close_v2(db);
            trava_.pSoltar();
            ErrosJet::pLancar(3261, vCaminho, {}, OrigemEngine);
        }
        if (rc != SQLITE_OK) falhar(3051);

        pRegistrarColacaoJet(db);
        FuncoesJet::pRegistrar(db);
        MotorJetGatilhos::pRegistrarFuncoes(db);
        VinculosOdbc::pRegistrar(db, &odbc_);
        const std::string pragmas = "PRAGMA cache_size=-" + std::to_string(CachePadraoKiB) +
                                    "; PRAGMA temp_store=MEMORY; PRAGMA foreign_keys=OFF;";
        sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
        cacheKiB_ = CachePadraoKiB;
        // Arquivo local: diário WAL, em que quem lê nunca espera por quem grava (um caixa ou outra instância
        // gravando não derruba o livro). Numa pasta de rede a memória compartilhada do WAL não vale entre as
        // máquinas: lá fica o diário apagado ao fim de cada transação.
        if (!vSomenteLeitura)
            sqlite3_exec(db, fArquivoLocal(vCaminho) ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;",
                         nullptr, nullptr, nullptr);

        conexao_ = std::make_shared<ConexaoJet>();
        conexao_->Banco = db;
        caminho_ = vCaminho;
        exclusivo_ = vExclusivo;
        try {
            pVerificarSenha(vConnect);
            if (!vSomenteLeitura && !sqlite3_db_readonly(db, "main")) pAtualizarFormato();
        } catch (...) {
            pFechar();
            throw;
        }
    });
}

void MotorJet::pVerificarSenha(const std::string& vConnect) {
    sqlite3* db = conexao_->Banco;
    MotorJetCatalogo cat(db);
    if (cat.fTabelaLocal(TabelaSenha).empty()) return;
    MotorJetComando c(db, std::string("SELECT Sal, Hash FROM ") + TabelaSenha + " LIMIT 1", OrigemEngine);
    if (!c.fLinha()) return;
    std::string senha = fParametroConexao(vConnect, "pwd");
    if (fMaiusculasAscii(fHashSenhaJet(senha, c.fTexto(0))) != fMaiusculasAscii(c.fTexto(1)))
        ErrosJet::pLancar(3031, {}, {}, OrigemEngine);
}

// Arquivo de formato anterior (sim/não verdadeiro gravado como 1): passa a -1 uma vez, numa transação, e a
// versão do formato do arquivo marca que já foi feito.
void MotorJet::pAtualizarFormato() {
    sqlite3* db = conexao_->Banco;
    auto fVersao = [&] {
        MotorJetComando c(db, "PRAGMA main.user_version", OrigemEngine);
        return c.fLinha() ? c.fInteiro(0) : 0;
    };
    if (fVersao() >= VersaoFormatoJet) return;
    MotorJetComando::pExecutar(db, "BEGIN IMMEDIATE", OrigemEngine);
    try {
        // Outro programa pode ter convertido enquanto esperávamos a vez de gravar.
        if (fVersao() < VersaoFormatoJet) {
            MotorJetCatalogo cat(db);
            for (const auto& nome : cat.fTabelas()) {
                std::string tabela = cat.fTabelaLocal(nome);
                if (tabela.empty()) continue;
                std::string sets, onde;
                for (const auto& c : cat.fCampos(tabela)) {
                    if (c.Tipo != dao::dbBoolean) continue;
                    std::string n = MotorJetComando::fNome(c.Nome);
                    std::string fora = "(typeof(" + n + ") IN ('integer', 'real') AND " + n + " NOT IN (0, -1))";
                    sets += (sets.empty() ? "" : ", ") + n + " = CASE WHEN " + fora + " THEN -1 ELSE " + n + " END";
                    onde += (onde.empty() ? "" : " OR ") + fora;
                }
                if (!sets.empty())
                    MotorJetComando::pExecutar(db,
                                               "UPDATE " + MotorJetComando::fNome(tabela) + " SET " + sets + " WHERE " +
                                                   onde,
                                               OrigemEngine);
            }
            MotorJetComando::pExecutar(db, "PRAGMA main.user_version = " + std::to_string(VersaoFormatoJet),
                                       OrigemEngine);
        }
        MotorJetComando::pExecutar(db, "COMMIT", OrigemEngine);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void MotorJet::pFechar() {
    cache_.pLimpar();
    // Os gatilhos são temporários: morrem com a conexão.
    gatilhos_.pDescartar(nullptr);
    if (conexao_ && conexao_->Banco) {
        // Transação pendente ao fechar é desfeita, como no DAO.
        if (nivelTransacao_ > 0) sqlite3_exec(conexao_->Banco, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(conexao_->Banco);
        conexao_->Banco = nullptr;
    }
    conexao_.reset();
    // Depois do SQLite (que solta as tabelas virtuais), as conexões com o servidor.
    odbc_.pFechar();
    trava_.pSoltar();
    nivelTransacao_ = 0;
    anexadas_.clear();
    exclusivo_ = false;
    caminho_.clear();
}

// ---------- comandos ----------

// "no such table" de um vínculo ou de uma consulta salva: cria a tabela do vínculo ou põe a consulta no texto, e
// pede nova preparação.
bool MotorJet::fCriarFaltante(std::string& vTexto) {
    sqlite3* db = conexao_->Banco;
    const std::string msg = sqlite3_errmsg(db);
    const int codigo = sqlite3_extended_errcode(db);
    const std::string prefixo = "no such table: ";
    if (msg.rfind(prefixo, 0) != 0) return false;
    std::string nome = msg.substr(prefixo.size());
    if (nome.rfind("main.", 0) == 0) nome = nome.substr(5);
    MotorJetCatalogo cat(db);
    if (auto v = cat.fVinculo(nome)) {
        pGarantirVinculo(*v);
        return true;
    }
    // Consulta salva citada como tabela: entra no comando como WITH "nome" AS (o SQL dela), como o Jet a lê
    // por dentro. As consultas que ela cita entram do mesmo jeito no texto dela.
    auto q = cat.fConsulta(nome);
    // A consulta ao catálogo apagou a mensagem do SQLite: a falha sai com a mensagem original.
    if (!q || !fAparado(q->Connect).empty()) throw ErrosJet::fDoSqlite(codigo, msg, OrigemDb);
    const std::string chave = fMaiusculasAscii(q->Nome);
    if (std::find(expandindo_.begin(), expandindo_.end(), chave) != expandindo_.end())
        ErrosJet::pLancar(3102, q->Nome, {}, OrigemDb);
    FormaJet forma = fFormaJet(q->SQL);
    std::string corpo;
    expandindo_.push_back(chave);
    try {
        MotorJetCache::Entrada& e = fEntrada(forma.Chave);
        if (e.Traducao.Tipo != SqlTraduzido::Natureza::Consulta || !e.Comando || sqlite3_column_count(e.Comando) == 0)
            ErrosJet::pLancar(3078, q->Nome, {}, OrigemDb);
        corpo = fComLiterais(e.Traducao.Texto, fLiterais(e, forma.Literais));
    } catch (...) {
        expandindo_.pop_back();
        throw;
    }
    expandindo_.pop_back();
    const std::string comum = MotorJetComando::fNome(q->Nome) + " AS (" + corpo + ")";
    size_t ini = vTexto.find_first_not_of(" \t\r\n");
    if (ini != std::string::npos && fMaiusculasAscii(vTexto.substr(ini, 5)) == "WITH ")
        vTexto = vTexto.substr(0, ini) + "WITH " + comum + ", " + vTexto.substr(ini + 5);
    else
        vTexto = "WITH " + comum + " " + vTexto;
    return true;
}

// Definição do servidor guardada no arquivo, uma linha de texto por campo ("C") e por índice ("I"), campos
// separados por tabulação.
void MotorJet::pGuardarDefinicaoVinculo(const TabelaDef& vDef) {
    std::string texto;
    for (const auto& c : vDef.Campos)
        texto += "C\t" + c.Nome + "\t" + std::to_string(c.Tipo) + "\t" + std::to_string(c.Tamanho) + "\t" +
                 (c.Requerido ? "1" : "0") + "\t" + (c.AutoIncremento ? "1" : "0") + "\n";
    for (const auto& i : vDef.Indices) {
        texto += "I\t" + i.Nome + "\t" + (i.Primario ? "1" : "0") + "\t" + (i.Unico ? "1" : "0");
        for (const auto& c : i.Campos) texto += "\t" + c;
        texto += "\n";
    }
    sqlite3* db = fBanco();
    try {
        if (!MotorJetCatalogo(db).fTabelaLocal(TabelaVinculosDef).empty()) {
            MotorJetComando c(db, std::string("SELECT Definicao FROM ") + TabelaVinculosDef +
                                      " WHERE Nome = ?1 COLLATE NOCASE");
            c.fLigar(1, vDef.Nome);
            if (c.fLinha() && c.fTexto(0) == texto) return;
        }
        MotorJetComando::pExecutar(db, std::string("CREATE TABLE IF NOT EXISTS ") + TabelaVinculosDef +
                                           "(Nome TEXT PRIMARY KEY COLLATE NOCASE, Definicao TEXT)");
        MotorJetComando c(db, std::string("INSERT OR REPLACE INTO ") + TabelaVinculosDef +
                                  " (Nome, Definicao) VALUES (?1, ?2)");
        c.fLigar(1, vDef.Nome).fLigar(2, texto);
        c.pExecutar();
    } catch (const ErroTavix&) {
        // Arquivo só de leitura ou ocupado: fica a definição anterior.
    }
}

void MotorJet::pLerDefinicaoVinculo(TabelaDef& vDef) {
    sqlite3* db = fBanco();
    if (MotorJetCatalogo(db).fTabelaLocal(TabelaVinculosDef).empty()) return;
    MotorJetComando c(db,
                      std::string("SELECT Definicao FROM ") + TabelaVinculosDef + " WHERE Nome = ?1 COLLATE NOCASE");
    c.fLigar(1, vDef.Nome);
    if (!c.fLinha()) return;
    const std::string texto = c.fTexto(0);
    size_t ini = 0;
    while (ini < texto.size()) {
        size_t fim = texto.find('\n', ini);
        if (fim == std::string::npos) fim = texto.size();
        std::vector<std::string> p;
        for (size_t a = ini;;) {
            size_t b = texto.find('\t', a);
            if (b == std::string::npos || b > fim) b = fim;
            p.push_back(texto.substr(a, b - a));
            if (b >= fim) break;
            a = b + 1;
        }
        if (p.size() >= 6 && p[0] == "C") {
            CampoDef d;
            d.Nome = p[1];
            d.Tipo = std::atoi(p[2].c_str());
            d.Tamanho = std::atol(p[3].c_str());
            d.Requerido = p[4] == "1";
            d.AutoIncremento = p[5] == "1";
            vDef.Campos.push_back(d);
        } else if (p.size() >= 4 && p[0] == "I") {
            IndiceDef i;
            i.Nome = p[1];
            i.Primario = p[2] == "1";
            i.Unico = p[3] == "1";
            i.Campos.assign(p.begin() + 4, p.end());
            vDef.Indices.push_back(i);
        }
        ini = fim + 1;
    }
}

// Vínculo a outro arquivo deste programa: o Connect que o Jet grava para outro .mdb (";DATABASE=caminho", sem
// "ODBC;").
bool MotorJet::fVinculoDeArquivo(const std::string& vConnect) {
    const std::string c = fMaiusculasAscii(fAparado(vConnect));
    return c.rfind("ODBC;", 0) != 0 && !fAparado(fParametroConexao(vConnect, "DATABASE")).empty();
}

// A tabela de um vínculo no SQLite: a virtual sobre o servidor (ODBC) ou, para outro arquivo, o arquivo anexado
// (senha pelo PWD= do Connect, como na abertura) e uma visão temporária com o nome do vínculo.
void MotorJet::pGarantirVinculo(const TabelaDef& v) {
    sqlite3* db = fBanco();
    if (!fVinculoDeArquivo(v.Connect)) {
        VinculosOdbc::pGarantir(db, odbc_, v);
        return;
    }
    pAnexarBases({v.Connect});
    const std::string origem = v.SourceTableName.empty() ? v.Nome : v.SourceTableName;
    MotorJetComando::pExecutar(db,
                               "CREATE TEMP VIEW IF NOT EXISTS " + MotorJetComando::fNome(v.Nome) +
                                   " AS SELECT * FROM " + MotorJetComando::fNome(v.Connect) + "." +
                                   MotorJetComando::fNome(origem),
                               OrigemDb);
}

// Vínculo criado, mudado ou excluído: a tabela virtual e a definição lida do servidor são refeitas no próximo uso.
void MotorJet::pEsquecerVinculo(const std::string& vNome) {
    cache_.pLimpar();
    if (conexao_ && conexao_->Banco) {
        VinculosOdbc::pDescartar(conexao_->Banco, vNome);
        const std::string visao = "DROP VIEW IF EXISTS temp." + MotorJetComando::fNome(vNome);
        sqlite3_exec(conexao_->Banco, visao.c_str(), nullptr, nullptr, nullptr);
    }
    for (auto it = odbc_.Definicoes.begin(); it != odbc_.Definicoes.end();)
        it = fMaiusculasAscii(it->first) == fMaiusculasAscii(vNome) ? odbc_.Definicoes.erase(it) : std::next(it);
}

void MotorJet::pErroPreparo(int vCodigo) {
    sqlite3* db = conexao_->Banco;
    std::string msg = sqlite3_errmsg(db);
    ErroTavix erro = ErrosJet::fDoSqlite(db, vCodigo, OrigemDb);
    (void)msg;
    throw erro;
}

// Falha de um comando: Null numa coluna da chave primária é 3058 (o SQLite só diz NOT NULL).
ErroTavix MotorJet::fErroComando(int vCodigo, const std::string& vTabela) {
    sqlite3* db = conexao_->Banco;
    ErroTavix erro = ErrosJet::fDoSqlite(db, vCodigo, OrigemDb);
    if (erro.Numero() != 3314 || vTabela.empty()) return erro;
    std::string msg = sqlite3_errmsg(db);
    size_t p = msg.rfind('.');
    std::string coluna = fMaiusculasAscii(p == std::string::npos ? msg : msg.substr(p + 1));
    for (const auto& ind : MotorJetCatalogo(db).fIndices(vTabela))
        if (ind.Primario)
            for (const auto& c : ind.Campos)
                if (fMaiusculasAscii(c) == coluna) return ErrosJet::fErro(3058, {}, {}, OrigemDb);
    return erro;
}

// Coluna de texto comparada com número: o Jet recusa o comando (3464), haja linhas ou não. Literal de texto
// comparado com coluna de número, data ou sim/não: convertido ao ligar (vConversoes).
void MotorJet::pConferirComparacoes(const SqlTraduzido& vTraducao, MotorJetCache::Entrada& vEntrada) {
    auto& vConversoes = vEntrada.Conversoes;
    if (vTraducao.ColunasComNumero.empty() && vTraducao.ColunasComTexto.empty() && vTraducao.ColunasData.empty())
        return;
    MotorJetCatalogo cat(fBanco());
    std::vector<std::pair<std::string, std::vector<CampoDef>>> tabelas;  // (apelido ou nome, campos)
    for (const auto& [apelido, nome] : vTraducao.Fontes) {
        std::string real = cat.fTabelaLocal(nome);
        std::vector<CampoDef> campos;
        if (!real.empty()) {
            campos = cat.fCampos(real);
        } else if (auto v = cat.fVinculo(nome); v && !fVinculoDeArquivo(v->Connect)) {
            // Vínculo: os tipos do servidor, para a mesma regra do Jet nas comparações.
            try {
                campos = VinculosOdbc::fDefinicao(odbc_, *v).Campos;
            } catch (const ErroTavix&) {
                odbc_.UltimosErros.clear();
                continue;
            }
        } else {
            continue;
        }
        tabelas.emplace_back(fMaiusculasAscii(apelido), campos);
        if (apelido.empty() || fMaiusculasAscii(apelido) != fMaiusculasAscii(nome))
            tabelas.emplace_back(fMaiusculasAscii(nome), campos);
    }
    // Tipo DAO da coluna citada (0 = não achada).
    auto fTipo = [&](const std::string& coluna) {
        size_t p = coluna.rfind('.');
        std::string qualificador = p == std::string::npos ? "" : fMaiusculasAscii(coluna.substr(0, p));
        std::string nome = fMaiusculasAscii(p == std::string::npos ? coluna : coluna.substr(p + 1));
        for (const auto& [chave, campos] : tabelas) {
            if (!qualificador.empty() && qualificador != chave) continue;
            for (const auto& c : campos)
                if (fMaiusculasAscii(c.Nome) == nome) return c.Tipo;
        }
        return 0;
    };
    for (const auto& coluna : vTraducao.ColunasComNumero)
        if (MotorJetTipos::fTexto(fTipo(coluna))) ErrosJet::pLancar(3464, {}, {}, OrigemDb);
    for (const auto& [coluna, marcador] : vTraducao.ColunasComTexto) {
        int tipo = fTipo(coluna);
        if (tipo && !MotorJetTipos::fTexto(tipo) && tipo != dao::dbLongBinary && tipo != dao::dbGUID && marcador > 0)
            vConversoes.emplace_back(static_cast<size_t>(marcador - 1), tipo);
    }
    // Expressões que são datas (e MAX/MIN/FIRST/LAST de coluna de data) saem tipadas como data.
    for (const auto& [nome, coluna] : vTraducao.ColunasData)
        if (coluna.empty() || fTipo(coluna) == dao::dbDate) vEntrada.ColunasData.push_back(fMaiusculasAscii(nome));
}

// Literais com as conversões da entrada aplicadas (texto para o tipo da coluna comparada).
std::vector<Valor> MotorJet::fLiterais(const MotorJetCache::Entrada& vEntrada, const std::vector<Valor>& vLiterais) {
    std::vector<Valor> r = vLiterais;
    for (const auto& [i, tipo] : vEntrada.Conversoes) {
        if (i >= r.size() || r[i].fTipo() != Valor::Tipo::Texto) continue;
        const std::string texto = r[i].fTexto();
        try {
            if (tipo == dao::dbDate) {
                auto d = fLerData(texto);
                r[i] = d ? Valor::fData(*d) : Valor(r[i].fDouble());
            } else if (tipo == dao::dbBoolean) {
                r[i] = Valor(r[i].fBooleano());
            } else {
                r[i] = Valor(r[i].fDouble());
            }
        } catch (const ErroTavix&) {
            ErrosJet::pLancar(3464, {}, {}, OrigemDb);
        }
    }
    return r;
}

MotorJetCache::Entrada& MotorJet::fEntrada(const std::string& vChave) {
    if (auto* e = cache_.fBuscar(vChave)) return *e;
    MotorJetCache::Entrada nova;
    nova.Traducao = fTraduzirForma(vChave, fSemEmpates());
    if (nova.Traducao.Tipo != SqlTraduzido::Natureza::Definicao || !nova.Traducao.Definicao) {
        pConferirComparacoes(nova.Traducao, nova);
        sqlite3* db = fBanco();
        pAnexarBases(nova.Traducao.BasesExternas);
        const char* resto = nullptr;
        std::string& texto = nova.Traducao.Texto;
        int rc = SQLITE_OK;
        // Cada tabela vinculada citada que ainda não tem a sua tabela virtual é criada, e cada consulta salva
        // citada entra no texto; o comando é preparado de novo.
        for (int tentativa = 0;; ++tentativa) {
            rc = sqlite3_prepare_v3(db, texto.c_str(), static_cast<int>(texto.size()), SQLITE_PREPARE_PERSISTENT,
                                    &nova.Comando, &resto);
            if (rc == SQLITE_OK || tentativa >= 32 || !fCriarFaltante(texto)) break;
        }
        if (rc != SQLITE_OK) pErroPreparo(rc);
        // Um segundo comando no mesmo texto o Jet não aceita.
        for (; resto && *resto; ++resto)
            if (!std::isspace(static_cast<unsigned char>(*resto)) && *resto != ';') {
                sqlite3_finalize(nova.Comando);
                ErrosJet::pLancar(3142, {}, {}, OrigemDb);
            }
    }
    return cache_.fGuardar(vChave, std::move(nova));
}

// Outra base citada no comando ([MS ACCESS;DATABASE=caminho].TABELA): anexada com o texto dos colchetes
// como nome, para o comando traduzido achar as tabelas dela.
void MotorJet::pAnexarBases(const std::vector<std::string>& vBases) {
    sqlite3* db = fBanco();
    for (const auto& base : vBases) {
        std::string chave = fMaiusculasAscii(base);
        if (std::find(anexadas_.begin(), anexadas_.end(), chave) != anexadas_.end()) continue;
        std::string caminho = fAparado(fParametroConexao(base, "DATABASE"));
        std::replace(caminho.begin(), caminho.end(), '\\', '/');
        struct stat info {};
        if (caminho.empty() || ::stat(caminho.c_str(), &info) != 0) ErrosJet::pLancar(3024, caminho, {}, OrigemDb);
        const std::string esquema = MotorJetComando::fNome(base);
        {
            MotorJetComando c(db, "ATTACH DATABASE ?1 AS " + esquema, OrigemDb);
            c.fLigar(1, caminho);
            c.pExecutar();
        }
        // Arquivo com senha pede a senha do PWD= dos colchetes, como na abertura (3031 sem ela ou errada).
        bool confere = true;
        {
            MotorJetComando t(db,
                              "SELECT count(*) FROM " + esquema + ".sqlite_master WHERE type = 'table' AND name = ?1",
                              OrigemDb);
            t.fLigar(1, std::string(TabelaSenha));
            if (t.fLinha() && t.fInteiro(0) > 0) {
                MotorJetComando s(db, "SELECT Sal, Hash FROM " + esquema + "." + TabelaSenha + " LIMIT 1", OrigemDb);
                if (s.fLinha())
                    confere = fMaiusculasAscii(fHashSenhaJet(fParametroConexao(base, "PWD"), s.fTexto(0))) ==
                              fMaiusculasAscii(s.fTexto(1));
            }
        }
        if (!confere) {
            sqlite3_exec(db, ("DETACH DATABASE " + esquema).c_str(), nullptr, nullptr, nullptr);
            ErrosJet::pLancar(3031, {}, {}, OrigemDb);
        }
        anexadas_.push_back(chave);
    }
}

long MotorJet::fExecutar(const std::string& vSQL) {
    return fProteger([&]() -> long {
        sqlite3* db = fBanco();
        FormaJet forma = fFormaJet(vSQL);
        MotorJetCache::Entrada& e = fEntrada(forma.Chave);
        if (e.Traducao.Tipo == SqlTraduzido::Natureza::Definicao && e.Traducao.Definicao) {
            gatilhos_.pDescartar(db);
            MotorJetCatalogo(db).pExecutarDefinicao(*e.Traducao.Definicao);
            // As traduções guardadas podem contar com chaves do catálogo de antes.
            cache_.pLimpar();
            return 0;
        }
        sqlite3_stmt* st = e.Comando;
        if (!st) return 0;
        if (sqlite3_column_count(st) > 0 && sqlite3_stmt_readonly(st)) ErrosJet::pLancar(3065, {}, {}, OrigemDb);
        // INSERT e UPDATE gravam só valores do tipo de cada coluna (gatilhos desta conexão). Tabela de
        // outra base ([MS ACCESS;DATABASE=...]) fica como está.
        // Com consultas salvas citadas, o texto começa pelo WITH delas: vale a primeira palavra do comando do Jet.
        const std::string& texto = e.Traducao.Texto;
        const std::string comando = texto.rfind("WITH ", 0) == 0 ? fMaiusculasAscii(forma.Chave.substr(0, 6)) : texto;
        bool grava = comando.rfind("INSERT", 0) == 0 || comando.rfind("UPDATE", 0) == 0;
        if (grava && !e.Traducao.Tabela.empty() && e.Traducao.BasesExternas.empty())
            gatilhos_.pGarantir(db, e.Traducao.Tabela);
        Reinicio r{st};
        pLigarLiterais(st, fLiterais(e, forma.Literais));
        // Dentro de uma transação o comando que falha se desfaz inteiro, sem desfazer a transação.
        bool ponto = nivelTransacao_ > 0;
        if (ponto) MotorJetComando::pExecutar(db, "SAVEPOINT tavix_comando", OrigemDb);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) {
            ErroTavix erro = fErroComando(rc, e.Traducao.Tabela);
            sqlite3_reset(st);
            if (ponto) sqlite3_exec(db, "ROLLBACK TO tavix_comando; RELEASE tavix_comando", nullptr, nullptr, nullptr);
            throw erro;
        }
        long afetados = static_cast<long>(sqlite3_changes64(db));
        if (ponto) MotorJetComando::pExecutar(db, "RELEASE tavix_comando", OrigemDb);
        return afetados;
    });
}

// Variante do comando com o rowid da tabela na primeira coluna, para gravar as alterações; nulo quando a
// consulta não é de uma tabela só (junções, agrupamentos, DISTINCT, UNION): o conjunto fica só leitura.
MotorJetCache::Entrada* MotorJet::fEntradaEditavel(const std::string& vChave, MotorJetCache::Entrada& vBase) {
    const std::string chave = std::string("\x01") + vChave;
    if (auto* e = cache_.fBuscar(chave)) return e->Comando ? e : nullptr;
    std::string texto = vBase.Traducao.Texto;
    std::string m = fMaiusculasAscii(texto);
    size_t ini = m.find_first_not_of(" \t\r\n(");
    bool pode = ini != std::string::npos && m.compare(ini, 6, "SELECT") == 0 && m[ini] == 'S' &&
                m.find("GROUP BY") == std::string::npos && m.find(" UNION ") == std::string::npos &&
                m.find(" JOIN ") == std::string::npos && m.find("DISTINCT") == std::string::npos &&
                ini == m.find_first_not_of(" \t\r\n");
    MotorJetCache::Entrada nova;
    nova.Traducao = vBase.Traducao;
    if (pode) {
        size_t depois = ini + 6;
        std::string resto = m.substr(depois);
        size_t p = resto.find_first_not_of(" \t\r\n");
        if (p != std::string::npos && resto.compare(p, 4, "ALL ") == 0) depois += p + 3;
        nova.Traducao.Texto = texto.substr(0, depois) + " _rowid_ AS \"__tavix_rowid\"," + texto.substr(depois);
        sqlite3* db = fBanco();
        int rc =
            sqlite3_prepare_v3(db, nova.Traducao.Texto.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &nova.Comando, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(nova.Comando);
            nova.Comando = nullptr;
        } else {
            // Todas as colunas que vêm de tabela precisam vir da mesma, e ao menos uma precisa vir.
            std::string tabela;
            bool uma = true;
            int n = sqlite3_column_count(nova.Comando);
            for (int i = 1; i < n; ++i) {
                const char* t = sqlite3_column_table_name(nova.Comando, i);
                if (!t) continue;
                if (tabela.empty())
                    tabela = t;
                else if (fMaiusculasAscii(tabela) != fMaiusculasAscii(t))
                    uma = false;
            }
            if (tabela.empty() || !uma) {
                sqlite3_finalize(nova.Comando);
                nova.Comando = nullptr;
            }
        }
    }
    MotorJetCache::Entrada& guardada = cache_.fGuardar(chave, std::move(nova));
    return guardada.Comando ? &guardada : nullptr;
}

std::unique_ptr<Recordset> MotorJet::fLer(sqlite3_stmt* st, const std::vector<Valor>& vLiterais, int vTipo,
                                          bool vComChave, const std::vector<std::string>& vColunasData) {
    sqlite3* db = conexao_->Banco;
    Reinicio r{st};
    pLigarLiterais(st, vLiterais);
    int n = sqlite3_column_count(st);
    int primeira = vComChave ? 1 : 0;
    std::vector<CampoDef> campos;
    std::vector<int> tipos;
    std::vector<std::string> colunas;
    std::string tabela;
    campos.reserve(static_cast<size_t>(n));
    for (int i = primeira; i < n; ++i) {
        CampoDef c;
        const char* nome = sqlite3_column_name(st, i);
        c.Nome = nome ? nome : "";
        const char* decl = sqlite3_column_decltype(st, i);
        auto t = MotorJetTipos::fDoDeclarado(decl ? decl : "");
        if (!decl &&
            std::find(vColunasData.begin(), vColunasData.end(), fMaiusculasAscii(c.Nome)) != vColunasData.end())
            t = {dao::dbDate, 8};
        c.Tipo = t.Dao;
        c.Tamanho = t.Tamanho;
        c.AutoIncremento = decl && fMaiusculasAscii(decl) == "INTEGER";
        tipos.push_back(t.Dao);
        if (vComChave) {
            const char* tab = sqlite3_column_table_name(st, i);
            const char* orig = sqlite3_column_origin_name(st, i);
            if (tab && tabela.empty()) tabela = tab;
            colunas.push_back(tab && orig && fMaiusculasAscii(tab) == fMaiusculasAscii(tabela) ? orig : "");
        }
        campos.push_back(std::move(c));
    }
    std::vector<std::vector<Valor>> linhas;
    std::vector<long long> chaves;
    int rc;
    const size_t m = campos.size();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Valor> linha;
        linha.reserve(m);
        for (size_t k = 0; k < m; ++k)
            linha.push_back(MotorJetTipos::fValorColuna(st, static_cast<int>(k) + primeira, tipos[k]));
        linhas.push_back(std::move(linha));
        if (vComChave) chaves.push_back(sqlite3_column_int64(st, 0));
    }
    if (rc != SQLITE_DONE) throw ErrosJet::fDoSqlite(db, rc, OrigemDb);
    // Colunas de expressão: tipo pelo primeiro valor não nulo.
    for (size_t k = 0; k < m; ++k) {
        if (campos[k].Tipo) continue;
        campos[k].Tipo = dao::dbText;
        campos[k].Tamanho = 255;
        for (const auto& l : linhas)
            if (!l[k].IsNull()) {
                auto t = MotorJetTipos::fDoValor(l[k]);
                campos[k].Tipo = t.Dao;
                campos[k].Tamanho = t.Tamanho;
                break;
            }
    }
    std::shared_ptr<GravadorRecordset> gravador;
    if (vComChave && !tabela.empty()) {
        // Campos da tabela: obrigatoriedade e auto-incremento do catálogo.
        auto defs = MotorJetCatalogo(db).fCampos(tabela);
        for (size_t k = 0; k < m; ++k) {
            if (colunas[k].empty()) continue;
            for (const auto& d : defs)
                if (fMaiusculasAscii(d.Nome) == fMaiusculasAscii(colunas[k])) {
                    campos[k].Requerido = d.Requerido;
                    campos[k].AutoIncremento = d.AutoIncremento;
                }
        }
        gravador = std::make_shared<MotorJetGravador>(conexao_, tabela, colunas);
    } else {
        chaves.clear();
    }
    return std::make_unique<Recordset>(std::move(campos), std::move(linhas), std::move(chaves), std::move(gravador),
                                       gravador ? vTipo : dao::dbOpenSnapshot);
}

std::unique_ptr<Recordset> MotorJet::fAbrirNome(const std::string& vNome, int vTipo, int vProfundidade) {
    sqlite3* db = fBanco();
    MotorJetCatalogo cat(db);
    std::string real;
    bool vinculada = false;
    if (auto v = cat.fVinculo(vNome)) {
        // Tabela vinculada: a tabela virtual sobre o servidor (ou a visão sobre o outro arquivo), aberta como dynaset
        // (o Jet não abre tipo tabela).
        pGarantirVinculo(*v);
        real = v->Nome;
        vinculada = true;
    } else {
        real = cat.fTabelaLocal(vNome);
    }
    if (!real.empty()) {
        bool editavel = vTipo != dao::dbOpenSnapshot;
        std::string chave = std::string("\x02") + (editavel ? "E" : "S") + real;
        MotorJetCache::Entrada* e = cache_.fBuscar(chave);
        if (!e) {
            MotorJetCache::Entrada nova;
            nova.Traducao.Texto =
                std::string("SELECT ") + (editavel ? "_rowid_, " : "") + "* FROM " + MotorJetComando::fNome(real);
            int rc = sqlite3_prepare_v3(db, nova.Traducao.Texto.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &nova.Comando,
                                        nullptr);
            if (rc != SQLITE_OK && editavel) {
                // Visão ou tabela sem rowid: só leitura.
                sqlite3_finalize(nova.Comando);
                nova.Comando = nullptr;
                return fAbrirNome(vNome, dao::dbOpenSnapshot, vProfundidade);
            }
            if (rc != SQLITE_OK) pErroPreparo(rc);
            e = &cache_.fGuardar(chave, std::move(nova));
        }
        int tipo = (vTipo == dao::dbOpenDynaset || (vinculada && editavel)) ? dao::dbOpenDynaset
                   : editavel                                               ? dao::dbOpenTable
                                                                            : dao::dbOpenSnapshot;
        return fLer(e->Comando, {}, tipo, editavel);
    }
    if (auto q = cat.fConsulta(vNome)) {
        if (!fAparado(q->Connect).empty()) return fLerPassagem(*q);
        if (vProfundidade > 8) ErrosJet::pLancar(3219, {}, {}, OrigemDb);
        std::string sql = q->SQL;
        if (!fNomeSimples(sql).empty()) return fAbrirNome(fNomeSimples(sql), vTipo, vProfundidade + 1);
        return fAbrirRecordset(sql, vTipo == dao::dbOpenTable ? dao::dbOpenDynaset : vTipo, 0);
    }
    ErrosJet::pLancar(3078, vNome, {}, OrigemDb);
}

// Consulta de passagem: o texto vai ao servidor como está, com o tempo-limite da consulta.
std::unique_ptr<Recordset> MotorJet::fLerPassagem(const ConsultaDef& vConsulta) {
    MotorOdbc& m = odbc_.fConexao(vConsulta.Connect);
    m.pTempoLimite(vConsulta.ODBCTimeout);
    try {
        auto rs = m.fAbrirRecordset(vConsulta.SQL, dao::dbOpenSnapshot);
        rs->Name(vConsulta.Nome);
        return rs;
    } catch (const ErroTavix&) {
        odbc_.UltimosErros = m.fErros();
        throw;
    }
}

std::unique_ptr<Recordset> MotorJet::fAbrirPassagem(const ConsultaDef& vConsulta) {
    return fProteger([&]() -> std::unique_ptr<Recordset> {
        fBanco();
        if (fAparado(vConsulta.Connect).empty()) ErrosJet::pLancar(3219, {}, {}, OrigemDb);
        return fLerPassagem(vConsulta);
    });
}

std::unique_ptr<Recordset> MotorJet::fAbrirRecordset(const std::string& vSQL, int vTipo, int vOpcoes) {
    return fProteger([&]() -> std::unique_ptr<Recordset> {
        fBanco();
        std::string nome = fNomeSimples(vSQL);
        if (!nome.empty()) return fAbrirNome(nome, vTipo, 0);
        if (vTipo == dao::dbOpenTable) ErrosJet::pLancar(3219, {}, {}, OrigemDb);
        FormaJet forma = fFormaJet(vSQL);
        MotorJetCache::Entrada& e = fEntrada(forma.Chave);
        if (!e.Comando || sqlite3_column_count(e.Comando) == 0) ErrosJet::pLancar(3219, {}, {}, OrigemDb);
        const std::vector<Valor> literais = fLiterais(e, forma.Literais);
        const std::vector<std::string> datas = e.ColunasData;
        if (vTipo != dao::dbOpenSnapshot) {
            if (auto* ed = fEntradaEditavel(forma.Chave, e))
                return fLer(ed->Comando, literais, dao::dbOpenDynaset, true, datas);
            // A entrada base pode ter saído do cache ao guardar a variante.
            MotorJetCache::Entrada& base = fEntrada(forma.Chave);
            return fLer(base.Comando, literais, dao::dbOpenDynaset, false, datas);
        }
        return fLer(e.Comando, literais, dao::dbOpenSnapshot, false, datas);
    });
}

void MotorJet::pPercorrer(const std::string& vSQL, const std::function<void(const std::vector<std::string>&)>& vInicio,
                          const std::function<bool(const ValorDaColuna&)>& vLinha) {
    fProteger([&] {
        sqlite3* db = fBanco();
        FormaJet forma = fFormaJet(vSQL);
        MotorJetCache::Entrada& e = fEntrada(forma.Chave);
        if (!e.Comando || sqlite3_column_count(e.Comando) == 0) ErrosJet::pLancar(3219, {}, {}, OrigemDb);
        sqlite3_stmt* st = e.Comando;
        const std::vector<std::string> datas = e.ColunasData;
        Reinicio r{st};
        pLigarLiterais(st, fLiterais(e, forma.Literais));
        // Tipos como em fLer: o declarado da coluna, ou data para as expressões de data.
        const int n = sqlite3_column_count(st);
        std::vector<std::string> nomes;
        std::vector<int> tipos;
        for (int i = 0; i < n; ++i) {
            const char* nome = sqlite3_column_name(st, i);
            nomes.emplace_back(nome ? nome : "");
            const char* decl = sqlite3_column_decltype(st, i);
            auto t = MotorJetTipos::fDoDeclarado(decl ? decl : "");
            if (!decl && std::find(datas.begin(), datas.end(), fMaiusculasAscii(nomes.back())) != datas.end())
                t = {dao::dbDate, 8};
            tipos.push_back(t.Dao);
        }
        vInicio(nomes);
        // Cada coluna é convertida na primeira vez que a linha a pede: quem descarta a linha por uma coluna não
        // paga as outras.
        std::vector<Valor> linha(static_cast<size_t>(n));
        std::vector<char> convertida(static_cast<size_t>(n));
        const ValorDaColuna valor = [&](size_t k) -> const Valor& {
            if (k >= linha.size()) ErrosJet::pLancar(3265, {}, {}, OrigemDb);
            if (!convertida[k]) {
                linha[k] = MotorJetTipos::fValorColuna(st, static_cast<int>(k), tipos[k]);
                convertida[k] = 1;
            }
            return linha[k];
        };
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::fill(convertida.begin(), convertida.end(), 0);
            if (!vLinha(valor)) return;
        }
        if (rc != SQLITE_DONE) throw ErrosJet::fDoSqlite(db, rc, OrigemDb);
    });
}

void MotorJet::pTamanhoCache(long vKiB) {
    fProteger([&] {
        const long kib = vKiB > 0 ? vKiB : CachePadraoKiB;
        MotorJetComando::pExecutar(fBanco(), "PRAGMA cache_size=-" + std::to_string(kib), OrigemEngine);
        cacheKiB_ = kib;
    });
}

CacheReduzido::CacheReduzido(Motor* vMotor, long vKiB) : motor_(dynamic_cast<MotorJet*>(vMotor)) {
    // Base fechada ou de outro motor: nada muda.
    if (motor_ && !motor_->fAberto()) motor_ = nullptr;
    if (!motor_) return;
    anterior_ = motor_->fTamanhoCache();
    motor_->pTamanhoCache(std::min(vKiB, anterior_));
}

CacheReduzido::~CacheReduzido() {
    try {
        if (motor_ && motor_->fAberto()) motor_->pTamanhoCache(anterior_);
    } catch (...) {}
}

std::vector<std::string> MotorJet::fPlanoConsulta(const std::string& vJet) {
    return fProteger([&] {
        sqlite3* db = fBanco();
        FormaJet forma = fFormaJet(vJet);
        SqlTraduzido t = fTraduzirForma(forma.Chave, fSemEmpates());
        MotorJetComando c(db, "EXPLAIN QUERY PLAN " + t.Texto);
        pLigarLiterais(c.fComando(), forma.Literais);
        std::vector<std::string> r;
        while (c.fLinha()) r.push_back(c.fTexto(3));
        return r;
    });
}

// ---------- catálogo ----------

std::vector<std::string> MotorJet::fTabelas() {
    return fProteger([&] { return MotorJetCatalogo(fBanco()).fTabelas(); });
}
std::optional<TabelaDef> MotorJet::fTabela(const std::string& vNome) {
    return fProteger([&] {
        auto t = MotorJetCatalogo(fBanco()).fTabela(vNome);
        if (t && !fAparado(t->Connect).empty() && !fVinculoDeArquivo(t->Connect)) {
            // Campos e índices de um vínculo vêm do servidor e ficam guardados no arquivo; com o servidor fora do
            // ar valem os guardados, como no Jet (a falha aparece quando a tabela é lida).
            try {
                const TabelaDef d = VinculosOdbc::fDefinicao(odbc_, *t);
                t->Campos = d.Campos;
                t->Indices = d.Indices;
                pGuardarDefinicaoVinculo(*t);
            } catch (const ErroTavix&) {
                odbc_.UltimosErros.clear();
                pLerDefinicaoVinculo(*t);
            }
        }
        return t;
    });
}
void MotorJet::pCriarTabelaVinculada(const TabelaDef& vDef) {
    fProteger([&] {
        pEsquecerVinculo(vDef.Nome);
        MotorJetCatalogo(fBanco()).pCriarTabelaVinculada(vDef);
    });
}
void MotorJet::pAlterarConnect(const std::string& vTabela, const std::string& vConnect) {
    fProteger([&] {
        pEsquecerVinculo(vTabela);
        MotorJetCatalogo(fBanco()).pAlterarConnect(vTabela, vConnect);
    });
}
void MotorJet::pRenomearTabela(const std::string& vDe, const std::string& vPara) {
    fProteger([&] {
        pEsquecerVinculo(vDe);
        gatilhos_.pDescartar(fBanco());
        MotorJetCatalogo(fBanco()).pRenomearTabela(vDe, vPara);
    });
}
void MotorJet::pExcluirTabela(const std::string& vNome) {
    fProteger([&] {
        pEsquecerVinculo(vNome);
        gatilhos_.pDescartar(fBanco());
        MotorJetCatalogo(fBanco()).pExcluirTabela(vNome);
    });
}
void MotorJet::pAtualizarVinculo(const std::string& vTabela) {
    fProteger([&] {
        auto v = MotorJetCatalogo(fBanco()).fVinculo(vTabela);
        if (!v) ErrosJet::pLancar(3265, {}, {}, OrigemDb);
        pEsquecerVinculo(v->Nome);
        if (!fVinculoDeArquivo(v->Connect)) {
            VinculosOdbc::fDefinicao(odbc_, *v);
            return;
        }
        // Outro arquivo: ele, a senha e a tabela de lá conferidos agora (3024, 3031, 3078), como o RefreshLink.
        pGarantirVinculo(*v);
        MotorJetComando c(fBanco(), "SELECT * FROM " + MotorJetComando::fNome(v->Nome) + " LIMIT 0", OrigemDb);
        c.fLinha();
    });
}
void MotorJet::pRenomearCampo(const std::string& vTabela, const std::string& vDe, const std::string& vPara) {
    fProteger([&] {
        gatilhos_.pDescartar(fBanco());
        MotorJetCatalogo(fBanco()).pRenomearCampo(vTabela, vDe, vPara);
    });
}
void MotorJet::pRenomearIndice(const std::string& vTabela, const std::string& vDe, const std::string& vPara) {
    fProteger([&] {
        gatilhos_.pDescartar(fBanco());
        MotorJetCatalogo(fBanco()).pRenomearIndice(vTabela, vDe, vPara);
    });
}
void MotorJet::pDefinirValorPadrao(const std::string& vTabela, const std::string& vCampo, const std::string& vValor) {
    fProteger([&] {
        gatilhos_.pDescartar(fBanco());
        MotorJetCatalogo(fBanco()).pDefinirValorPadrao(vTabela, vCampo, vValor);
    });
}
std::vector<std::string> MotorJet::fConsultas() {
    return fProteger([&] { return MotorJetCatalogo(fBanco()).fConsultas(); });
}
std::optional<ConsultaDef> MotorJet::fConsulta(const std::string& vNome) {
    return fProteger([&] { return MotorJetCatalogo(fBanco()).fConsulta(vNome); });
}
// Os comandos em cache levam no texto o SQL das consultas que citam: mudou uma, o cache recomeça.
void MotorJet::pCriarConsulta(const ConsultaDef& vDef) {
    fProteger([&] { MotorJetCatalogo(fBanco()).pCriarConsulta(vDef); });
    cache_.pLimpar();
}
void MotorJet::pAlterarConsulta(const ConsultaDef& vDef) {
    fProteger([&] { MotorJetCatalogo(fBanco()).pAlterarConsulta(vDef); });
    cache_.pLimpar();
}
void MotorJet::pExcluirConsulta(const std::string& vNome) {
    fProteger([&] { MotorJetCatalogo(fBanco()).pExcluirConsulta(vNome); });
    cache_.pLimpar();
}
void MotorJet::pExecutarDefinicao(const DefinicaoJet& vDef) {
    fProteger([&] {
        gatilhos_.pDescartar(fBanco());
        MotorJetCatalogo(fBanco()).pExecutarDefinicao(vDef);
        cache_.pLimpar();
    });
}

// A coluna é a chave inteira que identifica a linha (INTEGER PRIMARY KEY, o contador do Jet): nunca repete nem
// é nula. Tabela vinculada, de outra base ou desconhecida: não.
ColunaSemEmpates MotorJet::fSemEmpates() {
    return [this](const std::string& vTabela, const std::string& vColuna) {
        MotorJetComando c(fBanco(), "SELECT name, type FROM pragma_table_info(?1) WHERE pk > 0");
        c.fLigar(1, vTabela);
        int chaves = 0;
        bool inteira = false;
        while (c.fLinha()) {
            ++chaves;
            inteira = fMaiusculasAscii(c.fTexto(0)) == fMaiusculasAscii(vColuna) &&
                      fMaiusculasAscii(c.fTexto(1)) == "INTEGER";
        }
        return chaves == 1 && inteira;
    };
}

// ---------- senha ----------

void MotorJet::pNovaSenha(const std::string& vAntiga, const std::string& vNova) {
    fProteger([&] {
        sqlite3* db = fBanco();
        if (!exclusivo_) ErrosJet::pLancar(3621, {}, {}, OrigemDb);
        std::string sal, hash;
        if (!MotorJetCatalogo(db).fTabelaLocal(TabelaSenha).empty()) {
            MotorJetComando c(db, std::string("SELECT Sal, Hash FROM ") + TabelaSenha + " LIMIT 1", OrigemDb);
            if (c.fLinha()) {
                sal = c.fTexto(0);
                hash = c.fTexto(1);
            }
        }
        bool confere =
            hash.empty() ? vAntiga.empty() : fMaiusculasAscii(fHashSenhaJet(vAntiga, sal)) == fMaiusculasAscii(hash);
        if (!confere) ErrosJet::pLancar(3031, {}, {}, OrigemDb);
        if (vNova.size() > 20) ErrosJet::pLancar(3001, {}, {}, OrigemDb);
        pGravarSenhaJet(db, vNova);
    });
}

// ---------- transações ----------

void MotorJet::pIniciarTransacao() {
    fProteger([&] {
        sqlite3* db = fBanco();
        // O DAO aceita até cinco níveis de transação aninhada.
        if (nivelTransacao_ >= 5) ErrosJet::pLancar(3003, {}, {}, OrigemWs);
        // As tabelas virtuais dos vínculos nascem antes da transação: criadas dentro dela, sumiriam com um
        // Rollback e não entrariam na transação do servidor. Servidor fora do ar aparece no primeiro uso.
        if (nivelTransacao_ == 0) {
            MotorJetCatalogo cat(db);
            for (const auto& nome : cat.fTabelas())
                if (auto v = cat.fVinculo(nome)) {
                    try {
                        pGarantirVinculo(*v);
                    } catch (const ErroTavix&) {
                        odbc_.UltimosErros.clear();
                    }
                }
        }
        MotorJetComando::pExecutar(db,
                                   // A transação do programa é para gravar: a vez de gravar é pedida já no
                                   // início (esperando o tempo de ocupado), e não numa leitura que já começou.
                                   nivelTransacao_ == 0 ? std::string("BEGIN IMMEDIATE")
                                                        : "SAVEPOINT tavix_t" + std::to_string(nivelTransacao_),
                                   OrigemWs);
        ++nivelTransacao_;
    });
}

void MotorJet::pConfirmarTransacao() {
    fProteger([&] {
        sqlite3* db = fBanco();
        if (nivelTransacao_ == 0) ErrosJet::pLancar(3034, {}, {}, OrigemWs);
        MotorJetComando::pExecutar(db,
                                   nivelTransacao_ == 1 ? std::string("COMMIT")
                                                        : "RELEASE tavix_t" + std::to_string(nivelTransacao_ - 1),
                                   OrigemWs);
        --nivelTransacao_;
    });
}

void MotorJet::pDesfazerTransacao() {
    fProteger([&] {
        sqlite3* db = fBanco();
        if (nivelTransacao_ == 0) ErrosJet::pLancar(3034, {}, {}, OrigemWs);
        std::string n = std::to_string(nivelTransacao_ - 1);
        MotorJetComando::pExecutar(db,
                                   nivelTransacao_ == 1 ? std::string("ROLLBACK")
                                                        : "ROLLBACK TO tavix_t" + n + "; RELEASE tavix_t" + n,
                                   OrigemWs);
        --nivelTransacao_;
    });
}

}  // namespace tavix
