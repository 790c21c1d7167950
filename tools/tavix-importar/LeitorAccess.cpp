// Leitura do arquivo do Access pelo mdbtools. Os valores são tirados crus da página (dia do Jet, moeda
// inteira), nunca pelos textos formatados da biblioteca, que erram datas fora de 1900..2700.
#include "LeitorAccess.h"

#include <mdbtools.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tavix::importar {

namespace {

constexpr int MascaraDeslocamento = 0x1fff;
// Memorando acima disto só num arquivo danificado (o Access guarda até 1 GB, mas o cabeçalho corrompido
// não pode pedir memória sem limite).
constexpr std::uint32_t MaiorMemorando = 256u << 20;

MdbHandle* fMdb(void* p) { return static_cast<MdbHandle*>(p); }

std::string fMaiusculo(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

template <class T>
T fCru(const unsigned char* buf, int pos) {
    T v;
    std::memcpy(&v, buf + pos, sizeof v);
    return v;
}

// Texto alocado pelo mdbtools (g_malloc) dentro de uma std::string.
std::string fTextoMdb(char* t) {
    std::string s = t ? t : "";
    g_free(t);
    return s;
}

struct Tabela {
    MdbTableDef* t = nullptr;
    explicit Tabela(MdbTableDef* p) : t(p) {}
    ~Tabela() {
        if (t) mdb_free_tabledef(t);
    }
};

MdbColumn* fColuna(MdbTableDef* t, unsigned i) { return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i)); }

std::string fDeclarado(MdbHandle* m, MdbColumn* c, std::string& vMotivo) {
    switch (c->col_type) {
    case MDB_BOOL:
        return "YESNO";
    case MDB_BYTE:
        return "BYTE";
    case MDB_INT:
        return "SHORT";
    case MDB_LONGINT:
        return c->is_long_auto ? "COUNTER" : "LONG";
    case MDB_MONEY:
        return "CURRENCY";
    case MDB_FLOAT:
        return "SINGLE";
    case MDB_DOUBLE:
        return "DOUBLE";
    case MDB_DATETIME:
        return "DATETIME";
    case MDB_TEXT: {
        // No Jet 4 e no ACE o tamanho vem em bytes de UCS-2.
        int n = m->f->jet_version == MDB_VER_JET3 ? c->col_size : c->col_size / 2;
        if (n < 1 || n > 255) n = 255;
        return "TEXT(" + std::to_string(n) + ")";
    }
    case MDB_MEMO:
        return "LONGTEXT";
    case MDB_BINARY:
    case MDB_OLE:
        return "LONGBINARY";
    case MDB_REPID:
        return "GUID";
    case MDB_NUMERIC:
        return "DECIMAL";
    case MDB_COMPLEX:
        vMotivo = "coluna de anexos ou de valores múltiplos (tipo complexo do ACE)";
        return {};
    default:
        vMotivo = "tipo de coluna desconhecido (" + std::to_string(c->col_type) + ")";
        return {};
    }
}

// Os avisos que o mdbtools escreve vão para um texto: a tela fica limpa e a leitura além
// do fim do arquivo (arquivo truncado) vira erro em vez de dados pela metade.
class CapturaErros {
public:
    explicit CapturaErros(std::string& vDestino) : destino_(vDestino) {
        std::fflush(stdout);
        std::fflush(stderr);
        arq_ = std::tmpfile();
        if (!arq_) return;
        // Algumas falhas do mdbtools saem na saída padrão: as duas vão para o mesmo texto.
        for (int fd : {1, 2}) {
            salvos_[fd - 1] = dup(fd);
            if (salvos_[fd - 1] >= 0) dup2(fileno(arq_), fd);
        }
    }
    ~CapturaErros() {
        if (!arq_) return;
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2})
            if (salvos_[fd - 1] >= 0) {
                dup2(salvos_[fd - 1], fd);
                close(salvos_[fd - 1]);
            }
        std::rewind(arq_);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, arq_)) > 0) destino_.append(buf, n);
        std::fclose(arq_);
    }
    CapturaErros(const CapturaErros&) = delete;
    CapturaErros& operator=(const CapturaErros&) = delete;

private:
    std::string& destino_;
    std::FILE* arq_ = nullptr;
    int salvos_[2] = {-1, -1};
};

}  // namespace

void LeitorAccess::pConferirAvisos() {
    if (avisos_.find("beyond EOF") != std::string::npos)
        throw ErroImportacao("O arquivo " + arquivo_ +
                             " está truncado: faltam páginas que o catálogo e as tabelas usam.");
}

template <class F>
auto LeitorAccess::fProtegido(F vTrabalho) {
    try {
        auto r = [&] {
            CapturaErros c(avisos_);
            return vTrabalho();
        }();
        pConferirAvisos();
        return r;
    } catch (const ErroImportacao&) {
        pConferirAvisos();
        throw;
    }
}

LeitorAccess::LeitorAccess(const std::string& vArquivo) : arquivo_(vArquivo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(vArquivo, ec))
        throw ErroImportacao("O arquivo " + vArquivo + " não existe ou não é um arquivo.");
    auto tamanho = fs::file_size(vArquivo, ec);
    std::ifstream f(vArquivo, std::ios::binary);
    unsigned char cab[0x20] = {};
    if (!f.read(reinterpret_cast<char*>(cab), sizeof cab))
        throw ErroImportacao("O arquivo " + vArquivo + " não é um banco de dados do Access (pequeno demais).");
    bool jet = std::memcmp(cab + 4, "Standard Jet DB", 15) == 0;
    bool ace = std::memcmp(cab + 4, "Standard ACE DB", 15) == 0;
    if (!(cab[0] == 0 && cab[1] == 1 && (jet || ace)))
        throw ErroImportacao("O arquivo " + vArquivo + " não é um banco de dados do Access (.mdb ou .accdb).");
    int versao = cab[0x14];
    std::uintmax_t pagina = versao == MDB_VER_JET3 ? 2048 : 4096;
    if (tamanho < 3 * pagina || tamanho % pagina != 0)
        throw ErroImportacao("O arquivo " + vArquivo + " está truncado: " + std::to_string(tamanho) +
                             " bytes não formam páginas inteiras de " + std::to_string(pagina) + " bytes.");
    try {
        fProtegido([&] {
            pAbrir();
            return 0;
        });
    } catch (...) {
        if (mdb_) mdb_close(fMdb(mdb_));
        mdb_ = nullptr;
        throw;
    }
}

void LeitorAccess::pAbrir() {
    const std::string& vArquivo = arquivo_;
    MdbHandle* m = mdb_open(vArquivo.c_str(), MDB_NOFLAGS);
    if (!m) throw ErroImportacao("O arquivo " + vArquivo + " não pôde ser aberto como banco de dados do Access.");
    mdb_ = m;
    switch (m->f->jet_version) {
    case MDB_VER_JET3:
        versao_ = "Jet 3";
        break;
    case MDB_VER_JET4:
        versao_ = "Jet 4";
        break;
    case MDB_VER_ACCDB_2007:
        versao_ = "ACE 12";
        break;
    case MDB_VER_ACCDB_2010:
        versao_ = "ACE 14";
        break;
    case MDB_VER_ACCDB_2013:
        versao_ = "ACE 15";
        break;
    default:
        versao_ = "ACE " + std::to_string(m->f->jet_version);
        break;
    }
    GPtrArray* cat = mdb_read_catalog(m, MDB_ANY);
    bool temObjetos = false;
    if (cat)
        for (unsigned i = 0; i < cat->len; ++i)
            if (fMaiusculo(static_cast<MdbCatalogEntry*>(g_ptr_array_index(cat, i))->object_name) == "MSYSOBJECTS")
                temObjetos = true;
    if (!temObjetos) {
        mdb_close(m);
        mdb_ = nullptr;
        throw ErroImportacao("O arquivo " + vArquivo +
                             " está criptografado (senha de criptografia do Access) ou danificado: o catálogo "
                             "não pôde ser lido. Abra-o no Access, tire a criptografia e tente de novo.");
    }
}

LeitorAccess::~LeitorAccess() {
    if (mdb_) mdb_close(fMdb(mdb_));
}

std::vector<std::string> LeitorAccess::fTabelas() {
    return fProtegido([&] { return fTabelasInterno(); });
}

std::vector<std::string> LeitorAccess::fTabelasInterno() {
    MdbHandle* m = fMdb(mdb_);
    std::vector<std::string> r;
    ignoradas_.clear();
    for (unsigned i = 0; i < m->catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m->catalog, i));
        if (e->object_type != MDB_TABLE || mdb_is_system_table(e)) continue;
        std::string nome = e->object_name;
        std::string mai = fMaiusculo(nome);
        if (mai.rfind("MSYS", 0) == 0) continue;
        if (nome.rfind("~", 0) == 0) {
            ignoradas_.push_back("tabela " + nome + ": temporária do Access");
            continue;
        }
        if (mai.rfind("SQLITE_", 0) == 0) {
            ignoradas_.push_back("tabela " + nome + ": nome reservado neste formato");
            continue;
        }
        r.push_back(nome);
    }
    return r;
}

TabelaAccess LeitorAccess::fTabela(const std::string& vNome) {
    return fProtegido([&] { return fTabelaInterno(vNome); });
}

TabelaAccess LeitorAccess::fTabelaInterno(const std::string& vNome) {
    MdbHandle* m = fMdb(mdb_);
    std::string nome = vNome;
    Tabela t(mdb_read_table_by_name(m, nome.data(), MDB_ANY));
    if (!t.t) throw ErroImportacao("A tabela " + vNome + " não pôde ser lida: arquivo danificado.");
    if (!mdb_read_columns(t.t)) throw ErroImportacao("As colunas da tabela " + vNome + " não puderam ser lidas.");
    TabelaAccess r;
    r.Nome = vNome;
    r.LinhasDeclaradas = static_cast<long>(t.t->num_rows);
    for (unsigned i = 0; i < t.t->num_cols; ++i) {
        MdbColumn* c = fColuna(t.t, i);
        ColunaAccess a;
        a.Nome = c->name;
        a.TipoMdb = c->col_type;
        a.Declarado = fDeclarado(m, c, a.Motivo);
        r.Colunas.push_back(std::move(a));
    }
    GPtrArray* indices = mdb_read_indices(t.t);
    for (unsigned i = 0; indices && i < indices->len; ++i) {
        auto* x = static_cast<MdbIndex*>(g_ptr_array_index(indices, i));
        // Tipo 2: o lado estrangeiro de um relacionamento, não um índice próprio da tabela.
        if (x->index_type == 2) continue;
        IndiceAccess d;
        d.Nome = x->name;
        d.Primario = x->index_type == 1;
        d.Unico = d.Primario || (x->flags & MDB_IDX_UNIQUE);
        d.IgnorarNulos = (x->flags & MDB_IDX_IGNORENULLS) != 0;
        bool ok = x->num_keys > 0;
        for (unsigned k = 0; k < x->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
            int n = x->key_col_num[k] - 1;
            if (n < 0 || n >= static_cast<int>(t.t->num_cols) || r.Colunas[n].Declarado.empty()) {
                ok = false;
                break;
            }
            d.Colunas.push_back(r.Colunas[n].Nome + (x->key_col_order[k] == MDB_DESC ? " DESC" : ""));
        }
        if (ok)
            r.Indices.push_back(std::move(d));
        else
            ignoradas_.push_back("índice " + d.Nome + " da tabela " + vNome + ": colunas não importadas");
    }
    return r;
}

long LeitorAccess::pLerLinhas(const std::string& vNome,
                              const std::function<void(const std::vector<ValorLido>&)>& vLinha) {
    return fProtegido([&] { return pLerLinhasInterno(vNome, vLinha); });
}

long LeitorAccess::pLerLinhasInterno(const std::string& vNome,
                                     const std::function<void(const std::vector<ValorLido>&)>& vLinha) {
    MdbHandle* m = fMdb(mdb_);
    std::string nome = vNome;
    Tabela t(mdb_read_table_by_name(m, nome.data(), MDB_ANY));
    if (!t.t || !mdb_read_columns(t.t)) throw ErroImportacao("A tabela " + vNome + " não pôde ser lida.");
    const unsigned n = t.t->num_cols;
    // Campos OLE são lidos pelo mdbtools a partir do valor ligado (cabeçalho de 12 bytes e blocos).
    std::vector<std::unique_ptr<char[]>> ligados(n);
    for (unsigned i = 0; i < n; ++i)
        if (fColuna(t.t, i)->col_type == MDB_OLE) {
            ligados[i] = std::make_unique<char[]>(MDB_BIND_SIZE * 64 + 16);
            mdb_bind_column(t.t, static_cast<int>(i + 1), ligados[i].get(), nullptr);
        }
    mdb_rewind_table(t.t);
    std::vector<MdbField> campos(n);
    std::vector<ValorLido> valores(n);
    const size_t tamanhoPadrao = m->bind_size;
    long lidas = 0;
    while (mdb_fetch_row(t.t)) {
        // A linha lida está na página atual: de novo pelos campos, para separar Null de texto vazio.
        int inicio = 0;
        size_t tamanho = 0;
        if (mdb_find_row(m, static_cast<int>(t.t->cur_row) - 1, &inicio, &tamanho) != 0)
            throw ErroImportacao("Linha ilegível na tabela " + vNome + ": arquivo danificado.");
        int nc = mdb_crack_row(t.t, inicio & MascaraDeslocamento, tamanho, campos.data());
        if (nc < 0) throw ErroImportacao("Linha ilegível na tabela " + vNome + ": arquivo danificado.");
        const unsigned char* pg = m->pg_buf;
        for (unsigned k = 0; k < n; ++k) {
            const MdbField& f = campos[k];
            if (f.colnum < 0 || static_cast<unsigned>(f.colnum) >= n) continue;
            MdbColumn* c = fColuna(t.t, static_cast<unsigned>(f.colnum));
            ValorLido& v = valores[static_cast<unsigned>(f.colnum)];
            v = ValorLido{};
            using T = ValorLido::Tipo;
            // Sim/não mora no bit de nulo: bit ligado = verdadeiro.
            if (c->col_type == MDB_BOOL) {
                v.T = T::Booleano;
                v.Inteiro = f.is_null ? 0 : 1;
                continue;
            }
            if (f.is_null) continue;
            const int p = f.start;
            auto fPrecisa = [&](int bytes) {
                if (f.siz < bytes || p < 0 || p + bytes > static_cast<int>(m->fmt->pg_size))
                    throw ErroImportacao("Valor ilegível na coluna " + std::string(c->name) + " da tabela " + vNome +
                                         ": arquivo danificado.");
            };
            switch (c->col_type) {
            case MDB_BYTE:
                fPrecisa(1);
                v.T = T::Inteiro;
                v.Inteiro = pg[p];
                break;
            case MDB_INT:
                fPrecisa(2);
                v.T = T::Inteiro;
                v.Inteiro = fCru<std::int16_t>(pg, p);
                break;
            case MDB_LONGINT:
                fPrecisa(4);
                v.T = T::Inteiro;
                v.Inteiro = fCru<std::int32_t>(pg, p);
                break;
            case MDB_MONEY:
                fPrecisa(8);
                v.T = T::Moeda;
                v.Inteiro = fCru<std::int64_t>(pg, p);
                break;
            case MDB_FLOAT:
                fPrecisa(4);
                v.T = T::Real;
                v.Real = fCru<float>(pg, p);
                break;
            case MDB_DOUBLE:
                fPrecisa(8);
                v.T = T::Real;
                v.Real = fCru<double>(pg, p);
                break;
            case MDB_DATETIME:
                fPrecisa(8);
                v.T = T::Data;
                v.Real = fCru<double>(pg, p);
                break;
            case MDB_BINARY:
                v.T = T::Binario;
                v.Texto.assign(reinterpret_cast<const char*>(pg + p), static_cast<size_t>(std::max(0, f.siz)));
                break;
            case MDB_REPID:
                fPrecisa(16);
                v.T = T::Texto;
                v.Texto = fTextoMdb(mdb_uuid_to_string(m->pg_buf, p));
                break;
            case MDB_NUMERIC: {
                fPrecisa(17);
                v.T = T::Real;
                std::string s = fTextoMdb(mdb_numeric_to_string(m, p, c->col_scale, c->col_prec));
                v.Real = std::strtod(s.c_str(), nullptr);
                break;
            }
            case MDB_TEXT:
                v.T = T::Texto;
                mdb_set_bind_size(m, static_cast<size_t>(f.siz) * 3 + 64);
                v.Texto = fTextoMdb(mdb_col_to_string(m, m->pg_buf, p, MDB_TEXT, f.siz));
                mdb_set_bind_size(m, tamanhoPadrao);
                break;
            case MDB_MEMO: {
                fPrecisa(MDB_MEMO_OVERHEAD);
                std::uint32_t cab = fCru<std::uint32_t>(pg, p);
                std::uint32_t bytes = cab & 0x3FFFFFFF;
                if (bytes > MaiorMemorando)
                    throw ErroImportacao("Memorando ilegível na coluna " + std::string(c->name) + " da tabela " +
                                         vNome + ": arquivo danificado.");
                v.T = T::Texto;
                mdb_set_bind_size(m, static_cast<size_t>(bytes) * 3 + 64);
                v.Texto = fTextoMdb(mdb_col_to_string(m, m->pg_buf, p, MDB_MEMO, f.siz));
                mdb_set_bind_size(m, tamanhoPadrao);
                // O mdbtools devolve vazio quando a página do memorando falta.
                if (bytes > 2 && v.Texto.empty())
                    throw ErroImportacao("Memorando ilegível na coluna " + std::string(c->name) + " da tabela " +
                                         vNome + ": arquivo truncado ou danificado.");
                break;
            }
            case MDB_OLE: {
                if (c->cur_value_len == 0) break;
                size_t tam = 0;
                void* dados = mdb_ole_read_full(m, c, &tam);
                v.T = T::Binario;
                v.Texto.assign(static_cast<const char*>(dados), tam);
                free(dados);
                break;
            }
            default:
                break;  // coluna omitida
            }
        }
        vLinha(valores);
        ++lidas;
    }
    if (lidas < static_cast<long>(t.t->num_rows))
        throw ErroImportacao("A tabela " + vNome + " declara " + std::to_string(t.t->num_rows) + " linhas, mas só " +
                             std::to_string(lidas) +
                             " puderam ser lidas: arquivo truncado ou danificado (compacte e repare no Access).");
    return lidas;
}

const std::vector<LeitorAccess::Objeto>& LeitorAccess::fObjetos() {
    if (objetosLidos_) return objetos_;
    objetosLidos_ = true;
    auto t = fTabela("MSysObjects");
    auto fPos = [&](const char* n) {
        for (size_t i = 0; i < t.Colunas.size(); ++i)
            if (fMaiusculo(t.Colunas[i].Nome) == fMaiusculo(n)) return static_cast<long>(i);
        return -1L;
    };
    long id = fPos("Id"), nome = fPos("Name"), tipo = fPos("Type"), flags = fPos("Flags"), con = fPos("Connect"),
         db = fPos("Database"), estr = fPos("ForeignName");
    if (id < 0 || nome < 0 || tipo < 0) throw ErroImportacao("O catálogo (MSysObjects) do arquivo está danificado.");
    auto fTexto = [](const std::vector<ValorLido>& v, long i) { return i < 0 ? std::string() : v[i].Texto; };
    pLerLinhas("MSysObjects", [&](const std::vector<ValorLido>& v) {
        Objeto o;
        o.Id = v[id].Inteiro;
        o.Nome = v[nome].Texto;
        o.Tipo = static_cast<int>(v[tipo].Inteiro);
        o.Flags = flags < 0 ? 0 : v[flags].Inteiro;
        o.Connect = fTexto(v, con);
        o.Database = fTexto(v, db);
        o.ForeignName = fTexto(v, estr);
        objetos_.push_back(std::move(o));
    });
    return objetos_;
}

std::vector<VinculoAccess> LeitorAccess::fVinculos() {
    std::vector<VinculoAccess> r;
    for (const auto& o : fObjetos()) {
        // Tipo 4: tabela vinculada por ODBC; tipo 6: vinculada a outro arquivo (Access, Excel, texto...).
        if (o.Tipo != 4 && o.Tipo != 6) continue;
        VinculoAccess v;
        v.Nome = o.Nome;
        v.TabelaOrigem = o.ForeignName.empty() ? o.Nome : o.ForeignName;
        v.Connect = o.Connect;
        if (o.Tipo == 6 && !o.Database.empty() && fMaiusculo(o.Connect).find("DATABASE=") == std::string::npos)
            v.Connect = o.Connect + ";DATABASE=" + o.Database;
        r.push_back(std::move(v));
    }
    return r;
}

std::vector<ConsultaAccess> LeitorAccess::fConsultas() {
    std::vector<ConsultaAccess> r;
    std::map<long long, size_t> porId;
    for (const auto& o : fObjetos()) {
        if (o.Tipo != 5) continue;
        ConsultaAccess c;
        c.Nome = o.Nome;
        c.Flags = o.Flags;
        porId[o.Id] = r.size();
        r.push_back(std::move(c));
    }
    if (r.empty()) return r;
    auto t = fTabela("MSysQueries");
    auto fPos = [&](const char* n) {
        for (size_t i = 0; i < t.Colunas.size(); ++i)
            if (fMaiusculo(t.Colunas[i].Nome) == fMaiusculo(n)) return static_cast<long>(i);
        return -1L;
    };
    long obj = fPos("ObjectId"), atr = fPos("Attribute"), n1 = fPos("Name1"), n2 = fPos("Name2"),
         ex = fPos("Expression"), fl = fPos("Flag");
    if (obj < 0 || atr < 0) throw ErroImportacao("A tabela MSysQueries do arquivo está danificada.");
    pLerLinhas("MSysQueries", [&](const std::vector<ValorLido>& v) {
        auto it = porId.find(v[obj].Inteiro);
        if (it == porId.end()) return;
        LinhaConsulta l;
        l.Atributo = static_cast<int>(v[atr].Inteiro);
        if (n1 >= 0) l.Nome1 = v[n1].Texto;
        if (n2 >= 0) l.Nome2 = v[n2].Texto;
        if (ex >= 0) l.Expressao = v[ex].Texto;
        if (fl >= 0 && v[fl].T != ValorLido::Tipo::Nulo) {
            l.TemFlag = true;
            l.Flag = v[fl].Inteiro;
        }
        r[it->second].Linhas.push_back(std::move(l));
    });
    return r;
}

}  // namespace tavix::importar
