// Módulo de tabela virtual "tavix_odbc": leitura filtrada no servidor, gravação pela chave, erros do ODBC.
#include "data/odbc/VinculosOdbc.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

#include "comum/Texto.h"
#include "data/motor/ColacaoJet.h"
#include "data/motor/ErrosJet.h"
#include "data/motor/MotorJetTipos.h"

namespace tavix {

namespace {

std::string fCitadoSqlite(const std::string& v) {
    std::string r = "\"";
    for (char c : v) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

struct TabelaOdbc : sqlite3_vtab {
    ConexoesOdbc* Conexoes = nullptr;
    TabelaDef Vinculo;             // nome local, Connect e tabela de origem
    std::vector<CampoDef> Campos;  // do servidor
    std::vector<int> Chave;        // posições das colunas da chave (primária ou única)
    std::vector<bool> Indexada;    // a coluna está em algum índice do servidor
    std::map<std::string, sqlite3_int64> RowidDaChave;
    std::vector<std::vector<Valor>> ChaveDoRowid;  // posição rowid - 1
    unsigned long long Gravacoes = 0;              // cada gravação pelo vínculo invalida as tabelas lidas inteiras
};

// Uma junção com a tabela vinculada do lado de dentro pede uma busca por linha de fora, com o mesmo cursor:
// depois de BuscasAteLerInteira buscas pela mesma coluna, a tabela (até LinhasParaLerInteira linhas) é lida
// uma vez e as buscas seguintes são feitas na memória, pela chave de comparação do Jet.
constexpr int BuscasAteLerInteira = 16;
constexpr long long LinhasParaLerInteira = 200000;

struct CursorOdbc : sqlite3_vtab_cursor {
    std::vector<std::vector<Valor>> Linhas;
    std::vector<sqlite3_int64> Rowids;
    size_t Pos = 0;
    // Buscas de uma coluna (o plano "c:=;") e, quando lida inteira, a tabela com o índice da coluna.
    std::string PlanoBuscas;
    int Buscas = 0;
    bool NaoLerInteira = false;
    bool Inteira = false;
    unsigned long long GravacoesLidas = 0;
    std::vector<std::vector<Valor>> Todas;
    std::vector<sqlite3_int64> RowidsTodas;
    std::unordered_multimap<std::string, size_t> PorValor;
};

// Chave de igualdade de um valor numa coluna: a do Jet para texto, o número para inteiros; nullopt quando não
// há chave segura (aí a busca vai ao servidor).
std::optional<std::string> fChaveIgualdade(const CampoDef& c, const Valor& v) {
    if (v.IsNull()) return std::nullopt;
    if (MotorJetTipos::fTexto(c.Tipo)) {
        std::string k;
        if (!fAcrescentarChaveJet(v.fTexto(), k)) return std::nullopt;
        return k;
    }
    if (c.Tipo == dao::dbByte || c.Tipo == dao::dbInteger || c.Tipo == dao::dbLong) {
        if (const long* i = std::get_if<long>(&v.fBruto())) return std::to_string(*i);
        if (const double* d = std::get_if<double>(&v.fBruto()))
            if (*d == static_cast<double>(static_cast<long long>(*d)))
                return std::to_string(static_cast<long long>(*d));
    }
    return std::nullopt;
}

// Erro do ODBC para o SQLite: a mensagem leva o número do DAO (lido por ErrosJet) e a coleção fica guardada.
int fFalha(TabelaOdbc* t, const ErroTavix& e) {
    sqlite3_free(t->zErrMsg);
    t->zErrMsg = sqlite3_mprintf("%s", ErrosJet::fMensagemFuncao(e.Numero(), e.Descricao()).c_str());
    return SQLITE_ERROR;
}

int fFalhaOdbc(TabelaOdbc* t, MotorOdbc* m, const ErroTavix& e) {
    t->Conexoes->UltimosErros = m ? m->fErros() : std::vector<ErroMotor>{};
    return fFalha(t, e);
}

std::string fChaveTexto(const std::vector<Valor>& v) {
    std::string r;
    for (const auto& x : v) r += (x.IsNull() ? std::string("\x01") : x.fTexto()) + '\x1f';
    return r;
}

sqlite3_int64 fRowid(TabelaOdbc* t, const std::vector<Valor>& vChave) {
    const std::string k = fChaveTexto(vChave);
    auto it = t->RowidDaChave.find(k);
    if (it != t->RowidDaChave.end()) return it->second;
    t->ChaveDoRowid.push_back(vChave);
    const sqlite3_int64 r = static_cast<sqlite3_int64>(t->ChaveDoRowid.size());
    t->RowidDaChave.emplace(k, r);
    return r;
}

// Valor do Jet (no SQLite) para parâmetro do servidor, pelo tipo da coluna.
MotorOdbc::Parametro fParametro(sqlite3_value* v, const CampoDef& c) {
    Valor x = MotorJetTipos::fValorSqlite(v);
    return MotorOdbc::Parametro{x, c.Tipo};
}

int xConectar(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** ppVtab, char** pzErr) {
    auto* conexoes = static_cast<ConexoesOdbc*>(aux);
    if (argc < 4) return SQLITE_ERROR;
    std::string nomeVinculo = argv[3];
    if (nomeVinculo.size() >= 2 && nomeVinculo.front() == '"')
        nomeVinculo = nomeVinculo.substr(1, nomeVinculo.size() - 2);
    auto it = conexoes->Pendentes.find(nomeVinculo);
    if (it == conexoes->Pendentes.end()) {
        *pzErr = sqlite3_mprintf("vínculo desconhecido");
        return SQLITE_ERROR;
    }
    auto* t = new TabelaOdbc();
    t->Conexoes = conexoes;
    t->Vinculo = it->second;
    TabelaDef def;
    try {
        def = VinculosOdbc::fDefinicao(*conexoes, t->Vinculo);
    } catch (const ErroTavix& e) {
        *pzErr = sqlite3_mprintf("%s", ErrosJet::fMensagemFuncao(e.Numero(), e.Descricao()).c_str());
        delete t;
        return SQLITE_ERROR;
    }
    t->Campos = def.Campos;
    t->Indexada.assign(t->Campos.size(), false);
    auto posicao = [&](const std::string& nome) {
        for (size_t i = 0; i < t->Campos.size(); ++i)
            if (fMaiusculasAscii(t->Campos[i].Nome) == fMaiusculasAscii(nome)) return static_cast<int>(i);
        return -1;
    };
    const IndiceDef* chave = nullptr;
    for (const auto& i : def.Indices) {
        for (const auto& c : i.Campos)
            if (int p = posicao(c); p >= 0) t->Indexada[static_cast<size_t>(p)] = true;
        if (i.Primario) chave = &i;
    }
    if (!chave)
        for (const auto& i : def.Indices)
            if (i.Unico) {
                chave = &i;
                break;
            }
    if (chave)
        for (const auto& c : chave->Campos)
            if (int p = posicao(c); p >= 0) t->Chave.push_back(p);
    std::string ddl = "CREATE TABLE x(";
    for (size_t i = 0; i < t->Campos.size(); ++i) {
        const auto& c = t->Campos[i];
        ddl += (i ? ", " : "") + fCitadoSqlite(c.Nome) + " " + MotorOdbc::fDeclaradoJet(c);
        if (MotorJetTipos::fTexto(c.Tipo)) ddl += " COLLATE JET";
    }
    ddl += ")";
    int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
        delete t;
        return rc;
    }
    *ppVtab = t;
    return SQLITE_OK;
}

int xDesconectar(sqlite3_vtab* p) {
    delete static_cast<TabelaOdbc*>(p);
    return SQLITE_OK;
}

// idxStr: uma entrada por condição empurrada, "coluna:op;" (coluna -1 = rowid; op: = < <= > >= i (IN)).
int xMelhorIndice(sqlite3_vtab* p, sqlite3_index_info* info) {
    auto* t = static_cast<TabelaOdbc*>(p);
    std::string plano;
    int n = 0;
    bool porChave = false;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable) continue;
        const char* op = nullptr;
        switch (c.op) {
        case SQLITE_INDEX_CONSTRAINT_EQ:
            op = "=";
            break;
        case SQLITE_INDEX_CONSTRAINT_LT:
            op = "<";
            break;
        case SQLITE_INDEX_CONSTRAINT_LE:
            op = "<=";
            break;
        case SQLITE_INDEX_CONSTRAINT_GT:
            op = ">";
            break;
        case SQLITE_INDEX_CONSTRAINT_GE:
            op = ">=";
            break;
        default:
            break;
        }
        if (!op) continue;
        if (c.iColumn < 0) {
            // rowid: só a igualdade, que vira a chave do servidor.
            if (c.op != SQLITE_INDEX_CONSTRAINT_EQ || t->Chave.empty()) continue;
            porChave = true;
        } else if (!t->Indexada[static_cast<size_t>(c.iColumn)]) {
            continue;
        }
        if (c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.iColumn >= 0 && sqlite3_vtab_in(info, i, -1) &&
            sqlite3_vtab_in(info, i, 1))
            op = "i";
        plano += std::to_string(c.iColumn) + ":" + op + ";";
        info->aConstraintUsage[i].argvIndex = ++n;
        // O SQLite confere de novo: o servidor só adianta o filtro, quem decide é a regra do Jet.
        info->aConstraintUsage[i].omit = 0;
    }
    info->idxStr = sqlite3_mprintf("%s", plano.c_str());
    info->needToFreeIdxStr = 1;
    info->estimatedCost = porChave ? 1.0 : (n ? 100.0 / n : 100000.0);
    info->estimatedRows = porChave ? 1 : (n ? 100 : 100000);
    return SQLITE_OK;
}

int xAbrir(sqlite3_vtab*, sqlite3_vtab_cursor** pp) {
    *pp = new CursorOdbc();
    return SQLITE_OK;
}

int xFechar(sqlite3_vtab_cursor* c) {
    delete static_cast<CursorOdbc*>(c);
    return SQLITE_OK;
}

// A busca de uma coluna pela igualdade feita na tabela lida inteira (veja BuscasAteLerInteira). Falso: a busca
// vai ao servidor como sempre.
bool fBuscaNaMemoria(CursorOdbc* cur, TabelaOdbc* t, MotorOdbc* m, const std::string& vLista, const std::string& vPlano,
                     int argc, sqlite3_value** argv) {
    const size_t dp = vPlano.find(':');
    if (argc != 1 || dp == std::string::npos || vPlano.substr(dp) != ":=;" || vPlano[0] == '-') return false;
    const size_t coluna = static_cast<size_t>(std::stoi(vPlano.substr(0, dp)));
    const CampoDef& c = t->Campos[coluna];
    if (cur->Inteira && (cur->PlanoBuscas != vPlano || cur->GravacoesLidas != t->Gravacoes)) {
        cur->Inteira = false;
        cur->Todas.clear();
        cur->RowidsTodas.clear();
        cur->PorValor.clear();
    }
    if (!cur->Inteira) {
        if (cur->PlanoBuscas != vPlano) {
            cur->PlanoBuscas = vPlano;
            cur->Buscas = 0;
        }
        if (cur->NaoLerInteira || ++cur->Buscas <= BuscasAteLerInteira) return false;
        const std::string tabela = m->fCitar(t->Vinculo.SourceTableName);
        auto n = m->fComando("SELECT COUNT(*) FROM " + tabela, {});
        if (n.Linhas.empty() || n.Linhas[0].empty() || n.Linhas[0][0].fDouble() > LinhasParaLerInteira) {
            cur->NaoLerInteira = true;
            return false;
        }
        auto r = m->fComando("SELECT " + vLista + " FROM " + tabela, {});
        cur->Todas = std::move(r.Linhas);
        sqlite3_int64 seq = 0;
        for (size_t i = 0; i < cur->Todas.size(); ++i) {
            const auto& l = cur->Todas[i];
            if (t->Chave.empty()) {
                cur->RowidsTodas.push_back(++seq);
            } else {
                std::vector<Valor> chave;
                for (int k : t->Chave) chave.push_back(l[static_cast<size_t>(k)]);
                cur->RowidsTodas.push_back(fRowid(t, chave));
            }
            const Valor& v = l[coluna];
            if (v.IsNull()) continue;
            auto k = fChaveIgualdade(c, v);
            if (!k) {
                // Um valor sem chave segura: esta tabela fica sem busca na memória.
                cur->NaoLerInteira = true;
                cur->Todas.clear();
                cur->RowidsTodas.clear();
                cur->PorValor.clear();
                return false;
            }
            cur->PorValor.emplace(std::move(*k), i);
        }
        cur->Inteira = true;
        cur->GravacoesLidas = t->Gravacoes;
    }
    // Comparação com NULL não acha nada; o SQLite confere de novo cada linha achada.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return true;
    const auto k = fChaveIgualdade(c, MotorJetTipos::fValorSqlite(argv[0]));
    if (!k) return false;
    auto [ini, fim] = cur->PorValor.equal_range(*k);
    std::vector<size_t> achadas;
    for (auto it = ini; it != fim; ++it) achadas.push_back(it->second);
    std::sort(achadas.begin(), achadas.end());
    for (size_t i : achadas) {
        cur->Linhas.push_back(cur->Todas[i]);
        cur->Rowids.push_back(cur->RowidsTodas[i]);
    }
    return true;
}

int xFiltrar(sqlite3_vtab_cursor* pc, int, const char* idxStr, int argc, sqlite3_value** argv) {
    auto* cur = static_cast<CursorOdbc*>(pc);
    auto* t = static_cast<TabelaOdbc*>(pc->pVtab);
    cur->Linhas.clear();
    cur->Rowids.clear();
    cur->Pos = 0;
    MotorOdbc* m = nullptr;
    try {
        m = &t->Conexoes->fConexao(t->Vinculo.Connect);
        std::string lista;
        for (const auto& c : t->Campos) lista += (lista.empty() ? "" : ", ") + m->fCitar(c.Nome);
        std::string onde;
        std::vector<MotorOdbc::Parametro> parametros;
        auto mais = [&](const std::string& cond) { onde += (onde.empty() ? " WHERE " : " AND ") + cond; };
        const std::string plano = idxStr ? idxStr : "";
        if (fBuscaNaMemoria(cur, t, m, lista, plano, argc, argv)) return SQLITE_OK;
        size_t ini = 0;
        for (int a = 0; a < argc && ini < plano.size(); ++a) {
            const size_t fim = plano.find(';', ini);
            const std::string item = plano.substr(ini, fim - ini);
            ini = fim + 1;
            const size_t dp = item.find(':');
            const int coluna = std::stoi(item.substr(0, dp));
            const std::string op = item.substr(dp + 1);
            if (coluna < 0) {
                // rowid conhecido: a chave do servidor; rowid nunca visto não acha nada.
                const sqlite3_int64 r = sqlite3_value_int64(argv[a]);
                if (r < 1 || r > static_cast<sqlite3_int64>(t->ChaveDoRowid.size())) return SQLITE_OK;
                const auto& chave = t->ChaveDoRowid[static_cast<size_t>(r - 1)];
                for (size_t k = 0; k < t->Chave.size(); ++k) {
                    const CampoDef& c = t->Campos[static_cast<size_t>(t->Chave[k])];
                    if (chave[k].IsNull()) {
                        mais(m->fCitar(c.Nome) + " IS NULL");
                    } else {
                        mais(m->fCitar(c.Nome) + " = ?");
                        parametros.push_back({chave[k], c.Tipo});
                    }
                }
                continue;
            }
            const CampoDef& c = t->Campos[static_cast<size_t>(coluna)];
            if (op == "i") {
                std::string marcas;
                sqlite3_value* v = nullptr;
                for (int rc = sqlite3_vtab_in_first(argv[a], &v); rc == SQLITE_OK && v;
                     rc = sqlite3_vtab_in_next(argv[a], &v)) {
                    if (sqlite3_value_type(v) == SQLITE_NULL) continue;
                    marcas += marcas.empty() ? "?" : ", ?";
                    parametros.push_back(fParametro(v, c));
                }
                if (marcas.empty()) return SQLITE_OK;  // IN sem valores não acha nada
                mais(m->fCitar(c.Nome) + " IN (" + marcas + ")");
            } else {
                // Comparação com NULL não acha nada.
                if (sqlite3_value_type(argv[a]) == SQLITE_NULL) return SQLITE_OK;
                mais(m->fCitar(c.Nome) + " " + op + " ?");
                parametros.push_back(fParametro(argv[a], c));
            }
        }
        auto r = m->fComando("SELECT " + lista + " FROM " + m->fCitar(t->Vinculo.SourceTableName) + onde, parametros);
        cur->Linhas = std::move(r.Linhas);
        sqlite3_int64 seq = 0;
        for (const auto& l : cur->Linhas) {
            if (t->Chave.empty()) {
                cur->Rowids.push_back(++seq);
                continue;
            }
            std::vector<Valor> chave;
            for (int k : t->Chave) chave.push_back(l[static_cast<size_t>(k)]);
            cur->Rowids.push_back(fRowid(t, chave));
        }
    } catch (const ErroTavix& e) {
        return fFalhaOdbc(t, m, e);
    }
    return SQLITE_OK;
}

int xProxima(sqlite3_vtab_cursor* pc) {
    ++static_cast<CursorOdbc*>(pc)->Pos;
    return SQLITE_OK;
}

int xFim(sqlite3_vtab_cursor* pc) {
    auto* cur = static_cast<CursorOdbc*>(pc);
    return cur->Pos >= cur->Linhas.size();
}

int xColuna(sqlite3_vtab_cursor* pc, sqlite3_context* ctx, int i) {
    auto* cur = static_cast<CursorOdbc*>(pc);
    auto* t = static_cast<TabelaOdbc*>(pc->pVtab);
    if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK;
    const Valor& v = cur->Linhas[cur->Pos][static_cast<size_t>(i)];
    if (v.IsNull() || v.IsEmpty()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    try {
        switch (t->Campos[static_cast<size_t>(i)].Tipo) {
        case dao::dbBoolean:
            sqlite3_result_int(ctx, v.fBooleano() ? -1 : 0);
            break;
        case dao::dbByte:
        case dao::dbInteger:
        case dao::dbLong:
            sqlite3_result_int64(ctx, v.fLong());
            break;
        case dao::dbSingle:
        case dao::dbDouble:
        case dao::dbCurrency:
            sqlite3_result_double(ctx, v.fDouble());
            break;
        case dao::dbDate:
            sqlite3_result_double(ctx, v.fDataSerial());
            break;
        default: {
            const std::string s = v.fTexto();
            sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        }
    } catch (const ErroTavix& e) {
        const std::string s = ErrosJet::fMensagemFuncao(e.Numero(), e.Descricao());
        sqlite3_result_error(ctx, s.c_str(), -1);
    }
    return SQLITE_OK;
}

int xRowid(sqlite3_vtab_cursor* pc, sqlite3_int64* r) {
    auto* cur = static_cast<CursorOdbc*>(pc);
    *r = cur->Rowids[cur->Pos];
    return SQLITE_OK;
}

// WHERE pela chave guardada do rowid.
bool fOndeChave(TabelaOdbc* t, MotorOdbc& m, sqlite3_int64 vRowid, std::string& vOnde,
                std::vector<MotorOdbc::Parametro>& vParametros) {
    if (t->Chave.empty() || vRowid < 1 || vRowid > static_cast<sqlite3_int64>(t->ChaveDoRowid.size())) return false;
    const auto& chave = t->ChaveDoRowid[static_cast<size_t>(vRowid - 1)];
    for (size_t k = 0; k < t->Chave.size(); ++k) {
        const CampoDef& c = t->Campos[static_cast<size_t>(t->Chave[k])];
        vOnde += (vOnde.empty() ? " WHERE " : " AND ") + m.fCitar(c.Nome) + (chave[k].IsNull() ? " IS NULL" : " = ?");
        if (!chave[k].IsNull()) vParametros.push_back({chave[k], c.Tipo});
    }
    return true;
}

int xAtualizar(sqlite3_vtab* p, int argc, sqlite3_value** argv, sqlite3_int64* pRowid) {
    auto* t = static_cast<TabelaOdbc*>(p);
    MotorOdbc* m = nullptr;
    const bool excluir = argc == 1;
    const bool inserir = !excluir && sqlite3_value_type(argv[0]) == SQLITE_NULL;
    const auto operacao = excluir   ? ErrosOdbc::Operacao::Excluir
                          : inserir ? ErrosOdbc::Operacao::Inserir
                                    : ErrosOdbc::Operacao::Atualizar;
    ++t->Gravacoes;
    try {
        // Sem chave no servidor a tabela vinculada é só leitura, como no Jet.
        if (t->Chave.empty() && !inserir) return fFalha(t, ErrosJet::fErro(3027));
        m = &t->Conexoes->fConexao(t->Vinculo.Connect);
        const std::string tabela = m->fCitar(t->Vinculo.SourceTableName);
        std::vector<MotorOdbc::Parametro> parametros;
        if (excluir) {
            std::string onde;
            if (!fOndeChave(t, *m, sqlite3_value_int64(argv[0]), onde, parametros))
                return fFalha(t, ErrosJet::fErro(3167));
            m->fComando("DELETE FROM " + tabela + onde, parametros, operacao, t->Vinculo.Nome);
            return SQLITE_OK;
        }
        if (inserir) {
            std::string cols, marcas;
            std::vector<Valor> chave(t->Chave.size());
            for (size_t i = 0; i < t->Campos.size(); ++i) {
                sqlite3_value* v = argv[i + 2];
                const CampoDef& c = t->Campos[i];
                for (size_t k = 0; k < t->Chave.size(); ++k)
                    if (t->Chave[k] == static_cast<int>(i))
                        chave[k] = MotorOdbc::fValorDoServidor(sqlite3_value_type(v) == SQLITE_NULL
                                                                   ? ""
                                                                   : MotorJetTipos::fValorSqlite(v).fTexto(),
                                                               c.Tipo);
                if (sqlite3_value_type(v) == SQLITE_NULL) continue;  // padrão do servidor (e IDENTITY)
                cols += (cols.empty() ? "" : ", ") + m->fCitar(c.Nome);
                marcas += marcas.empty() ? "?" : ", ?";
                parametros.push_back(fParametro(v, c));
            }
            m->fComando("INSERT INTO " + tabela + " (" + cols + ") VALUES (" + marcas + ")", parametros, operacao,
                        t->Vinculo.Nome);
            // Rowid da linha nova pela chave dada; sem chave, um número que nada acha depois.
            *pRowid =
                t->Chave.empty() ? static_cast<sqlite3_int64>(t->ChaveDoRowid.size() + 1000000) : fRowid(t, chave);
            return SQLITE_OK;
        }
        // Alteração: só as colunas mudadas, pela chave antiga.
        const sqlite3_int64 antigo = sqlite3_value_int64(argv[0]);
        std::string sets;
        std::vector<Valor> chaveNova;
        for (size_t i = 0; i < t->Campos.size(); ++i) {
            sqlite3_value* v = argv[i + 2];
            if (sqlite3_value_nochange(v)) continue;
            const CampoDef& c = t->Campos[i];
            if (c.AutoIncremento) continue;
            sets += (sets.empty() ? "" : ", ") + m->fCitar(c.Nome) + " = ?";
            parametros.push_back(fParametro(v, c));
        }
        if (sets.empty()) return SQLITE_OK;
        std::string onde;
        if (!fOndeChave(t, *m, antigo, onde, parametros)) return fFalha(t, ErrosJet::fErro(3167));
        m->fComando("UPDATE " + tabela + " SET " + sets + onde, parametros, operacao, t->Vinculo.Nome);
        // Chave alterada: o rowid passa a apontar para a chave nova.
        std::vector<Valor> chave;
        bool mudou = false;
        for (int k : t->Chave) {
            sqlite3_value* v = argv[static_cast<size_t>(k) + 2];
            if (sqlite3_value_nochange(v)) {
                chave.push_back(t->ChaveDoRowid[static_cast<size_t>(antigo - 1)][chave.size()]);
                continue;
            }
            chave.push_back(sqlite3_value_type(v) == SQLITE_NULL
                                ? Valor::fNull()
                                : MotorOdbc::fValorDoServidor(MotorJetTipos::fValorSqlite(v).fTexto(),
                                                              t->Campos[static_cast<size_t>(k)].Tipo));
            mudou = true;
        }
        if (mudou) {
            t->RowidDaChave.erase(fChaveTexto(t->ChaveDoRowid[static_cast<size_t>(antigo - 1)]));
            t->ChaveDoRowid[static_cast<size_t>(antigo - 1)] = chave;
            t->RowidDaChave[fChaveTexto(chave)] = antigo;
        }
        return SQLITE_OK;
    } catch (const ErroTavix& e) {
        return fFalhaOdbc(t, m, e);
    }
}

// Transação do SQLite que grava num vínculo: a mesma transação no servidor (autocommit desligado até o fim).
int xIniciar(sqlite3_vtab* p) {
    auto* t = static_cast<TabelaOdbc*>(p);
    MotorOdbc* m = nullptr;
    try {
        m = &t->Conexoes->fConexao(t->Vinculo.Connect);
        m->pIniciarTransacao();
        return SQLITE_OK;
    } catch (const ErroTavix& e) {
        return fFalhaOdbc(t, m, e);
    }
}

int xFinalizar(sqlite3_vtab* p, bool vConfirmar) {
    auto* t = static_cast<TabelaOdbc*>(p);
    MotorOdbc* m = t->Conexoes->fAberta(t->Vinculo.Connect);
    if (!m) return SQLITE_OK;
    try {
        if (vConfirmar)
            m->pConfirmarTransacao();
        else
            m->pDesfazerTransacao();
        return SQLITE_OK;
    } catch (const ErroTavix& e) {
        return fFalhaOdbc(t, m, e);
    }
}

int xConfirmar(sqlite3_vtab* p) { return xFinalizar(p, true); }
int xDesfazer(sqlite3_vtab* p) { return xFinalizar(p, false); }

sqlite3_module gModulo = {
    /* iVersion */ 3,
    /* xCreate */ xConectar,
    /* xConnect */ xConectar,
    /* xBestIndex */ xMelhorIndice,
    /* xDisconnect */ xDesconectar,
    /* xDestroy */ xDesconectar,
    /* xOpen */ xAbrir,
    /* xClose */ xFechar,
    /* xFilter */ xFiltrar,
    /* xNext */ xProxima,
    /* xEof */ xFim,
    /* xColumn */ xColuna,
    /* xRowid */ xRowid,
    /* xUpdate */ xAtualizar,
    /* xBegin */ xIniciar,
    /* xSync */ nullptr,
    /* xCommit */ xConfirmar,
    /* xRollback */ xDesfazer,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ nullptr,
    /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

}  // namespace

// ---------------------------------------------------------------- conexões

MotorOdbc& ConexoesOdbc::fConexao(const std::string& vConnect) {
    auto& m = conexoes_[vConnect];
    if (!m || !m->fAberto()) {
        if (!m) m = std::make_unique<MotorOdbc>();
        try {
            m->pAbrir(vConnect, false, false, {});
        } catch (const ErroTavix&) {
            UltimosErros = m->fErros();
            conexoes_.erase(vConnect);
            throw;
        }
    }
    return *m;
}

void ConexoesOdbc::pFechar() {
    conexoes_.clear();
    Pendentes.clear();
    Definicoes.clear();
}

void ConexoesOdbc::pDerrubar() {
    for (auto& [k, m] : conexoes_) m->pDerrubarConexao();
}

// ---------------------------------------------------------------- módulo

void VinculosOdbc::pRegistrar(sqlite3* vBanco, ConexoesOdbc* vConexoes) {
    sqlite3_create_module(vBanco, "tavix_odbc", &gModulo, vConexoes);
}

TabelaDef VinculosOdbc::fDefinicao(ConexoesOdbc& vConexoes, const TabelaDef& vVinculo) {
    const std::string chave = fMaiusculasAscii(vVinculo.Nome);
    auto it = vConexoes.Definicoes.find(chave);
    if (it != vConexoes.Definicoes.end()) return it->second;
    MotorOdbc& m = vConexoes.fConexao(vVinculo.Connect);
    std::optional<TabelaDef> d;
    try {
        d = m.fTabela(vVinculo.SourceTableName.empty() ? vVinculo.Nome : vVinculo.SourceTableName);
    } catch (const ErroTavix&) {
        vConexoes.UltimosErros = m.fErros();
        throw;
    }
    // A tabela sumiu do servidor: o vínculo não vale mais.
    if (!d) throw ErrosJet::fErro(3011, vVinculo.SourceTableName.empty() ? vVinculo.Nome : vVinculo.SourceTableName);
    TabelaDef r = vVinculo;
    r.Campos = d->Campos;
    r.Indices = d->Indices;
    vConexoes.Definicoes[chave] = r;
    return r;
}

void VinculosOdbc::pGarantir(sqlite3* vBanco, ConexoesOdbc& vConexoes, const TabelaDef& vVinculo) {
    const std::string chave = fMaiusculasAscii(vVinculo.Nome);
    vConexoes.Pendentes[chave] = vVinculo;
    const std::string sql = "CREATE VIRTUAL TABLE IF NOT EXISTS temp." + fCitadoSqlite(vVinculo.Nome) +
                            " USING tavix_odbc(" + fCitadoSqlite(chave) + ")";
    char* erro = nullptr;
    int rc = sqlite3_exec(vBanco, sql.c_str(), nullptr, nullptr, &erro);
    if (rc != SQLITE_OK) {
        const std::string msg = erro ? erro : sqlite3_errstr(rc);
        sqlite3_free(erro);
        throw ErrosJet::fDoSqlite(rc, msg);
    }
}

void VinculosOdbc::pDescartar(sqlite3* vBanco, const std::string& vNome) {
    const std::string sql = "DROP TABLE IF EXISTS temp." + fCitadoSqlite(vNome);
    sqlite3_exec(vBanco, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace tavix
