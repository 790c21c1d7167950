// Leitura do arquivo do Access pelo mdbtools. Os valores são tirados crus da página (dia do Jet, moeda
// inteira), nunca pelos textos formatados da biblioteca, que erram datas fora de 1900..2700.
#include "LeitorAccess.h"

#include <mdbtools.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Tipo do Jet de uma coluna com precisão e escala (no Jet 4 e no ACE o mdbtools troca os dois nomes).
std::string fDecimalDeclarado(MdbColumn* c) {
    int precisao = c->col_scale, escala = c->col_prec;
    if (precisao < 1 || precisao > 28 || escala < 0 || escala > precisao) return "DECIMAL";
    return "DECIMAL(" + std::to_string(precisao) + "," + std::to_string(escala) + ")";
}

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
        return fDecimalDeclarado(c);
    case MDB_COMPLEX:
        vMotivo =
            "coluna de anexos ou de valores múltiplos do Access 2007 em diante, que este formato não tem; "
            "no Access, copie os valores para uma tabela comum e importe de novo";
        return {};
    case 0x13:
        vMotivo =
            "tipo Número Grande (Large Number) do Access 2016 em diante, que este formato não tem; no "
            "Access, mude a coluna para Número (Duplo) ou Texto e importe de novo";
        return {};
    case 0x14:
        vMotivo =
            "tipo Data/Hora Estendida do Access 2019 em diante, que este formato não tem; no Access, mude a "
            "coluna para Data/Hora ou Texto e importe de novo";
        return {};
    default:
        vMotivo = "tipo de coluna que o Access não documenta (código " + std::to_string(c->col_type) +
                  "); no Access, mude a coluna para Texto e importe de novo";
        return {};
    }
}

// Coluna calculada (Access 2010 em diante): o tipo do resultado vem na propriedade ResultType (número do DAO).
std::string fDeclaradoCalculada(int vResultado, std::string& vMotivo) {
    switch (vResultado) {
    case 1:
        return "YESNO";
    case 2:
        return "BYTE";
    case 3:
        return "SHORT";
    case 4:
        return "LONG";
    case 5:
        return "CURRENCY";
    case 6:
        return "SINGLE";
    case 7:
        return "DOUBLE";
    case 8:
        return "DATETIME";
    case 10:
        return "TEXT(255)";
    case 15:
        return "GUID";
    case 16:
        return "DECIMAL";
    default:
        vMotivo =
            "coluna calculada com resultado de memorando ou de tipo que este formato não guarda; o valor "
            "pode ser refeito por consulta com a expressão";
        return {};
    }
}

std::uint32_t fLe32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void pUtf8(std::string& s, std::uint32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Texto do Jet 4 e do ACE: UTF-16LE, ou "compactado" (FF FE no começo: um byte por caractere, e cada 00
// alterna com trechos de dois bytes). Pares substitutos viram o caractere de fora do plano básico.
std::string fTextoUnicode(const unsigned char* p, size_t n) {
    std::vector<std::uint16_t> u;
    u.reserve(n);
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        bool compacto = true;
        for (size_t i = 2; i < n;) {
            if (p[i] == 0) {
                compacto = !compacto;
                ++i;
            } else if (compacto) {
                u.push_back(p[i++]);
            } else if (i + 1 < n) {
                u.push_back(static_cast<std::uint16_t>(p[i] | p[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
    } else {
        for (size_t i = 0; i + 1 < n; i += 2) u.push_back(static_cast<std::uint16_t>(p[i] | p[i + 1] << 8));
    }
    std::string s;
    s.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        std::uint32_t c = u[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // metade de par sozinha
        }
        pUtf8(s, c);
    }
    return s;
}

// GUID do Jet: três primeiros campos little-endian, os oito bytes finais na ordem.
std::string fGuid(const unsigned char* p) {
    char b[40];
    std::snprintf(b, sizeof b, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", fLe32(p), p[4] | p[5] << 8,
                  p[6] | p[7] << 8, p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    return b;
}

// Inteiro de até 128 bits com vírgula decimal posta a vEscala casas da direita, em texto exato ("-12.340").
std::string fDecimalTexto(unsigned __int128 v, int vEscala, bool vNegativo) {
    std::string d;
    do {
        d.insert(d.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    if (vEscala > 0) {
        if (static_cast<int>(d.size()) <= vEscala) d.insert(0, static_cast<size_t>(vEscala) - d.size() + 1, '0');
        d.insert(d.size() - static_cast<size_t>(vEscala), ".");
    }
    bool zero = d.find_first_not_of("0.") == std::string::npos;
    return (vNegativo && !zero ? "-" : "") + d;
}

// DECIMAL da coluna: sinal num byte e quatro palavras de 32 bits little-endian, a mais significativa primeiro.
std::string fDecimalColuna(const unsigned char* p, int vEscala) {
    unsigned __int128 v = 0;
    for (int k = 0; k < 4; ++k) v = v << 32 | fLe32(p + 1 + 4 * k);
    return fDecimalTexto(v, vEscala, (p[0] & 0x80) != 0);
}

// DECIMAL de coluna calculada: a estrutura DECIMAL do OLE (reservado, escala, sinal, 32 bits altos, 64 baixos).
std::string fDecimalOle(const unsigned char* p) {
    unsigned __int128 v = fLe32(p + 4);
    std::uint64_t baixo = std::uint64_t(fLe32(p + 8)) | std::uint64_t(fLe32(p + 12)) << 32;
    v = v << 64 | baixo;
    return fDecimalTexto(v, std::min<int>(p[2], 28), (p[3] & 0x80) != 0);
}

// Valor guardado de uma coluna calculada: 16 bytes reservados, o tamanho em 4 bytes e o valor no formato do
// tipo do resultado (o decimal como a estrutura DECIMAL do OLE).
void pCalculada(int vResultado, ValorLido& v, const unsigned char* pg, int vPagina, const MdbField& f,
                const std::string& vColuna, const std::string& vTabela) {
    auto fDanificado = [&] {
        return ErroImportacao("Valor ilegível na coluna calculada " + vColuna + " da tabela " + vTabela +
                              ": arquivo danificado.");
    };
    if (vResultado <= 0 || vResultado == 9 || vResultado == 11 || vResultado == 12 || vResultado > 16)
        return;  // coluna omitida
    if (f.start < 0 || f.siz < 20 || f.start + f.siz > vPagina) throw fDanificado();
    const unsigned char* p = pg + f.start;
    const std::uint32_t n = fLe32(p + 16);
    if (n > static_cast<std::uint32_t>(f.siz - 20)) throw fDanificado();
    const unsigned char* d = p + 20;
    if (n == 0) return;
    auto fPrecisa = [&](std::uint32_t bytes) {
        if (n < bytes) throw fDanificado();
    };
    using T = ValorLido::Tipo;
    switch (vResultado) {
    case 1:
        v.T = T::Booleano;
        v.Inteiro = d[0] != 0;
        break;
    case 2:
        v.T = T::Inteiro;
        v.Inteiro = d[0];
        break;
    case 3:
        fPrecisa(2);
        v.T = T::Inteiro;
        v.Inteiro = fCru<std::int16_t>(d, 0);
        break;
    case 4:
        fPrecisa(4);
        v.T = T::Inteiro;
        v.Inteiro = fCru<std::int32_t>(d, 0);
        break;
    case 5:
        fPrecisa(8);
        v.T = T::Moeda;
        v.Inteiro = fCru<std::int64_t>(d, 0);
        break;
    case 6:
        fPrecisa(4);
        v.T = T::Real;
        v.Real = fCru<float>(d, 0);
        break;
    case 7:
    case 8:
        fPrecisa(8);
        v.T = vResultado == 7 ? T::Real : T::Data;
        v.Real = fCru<double>(d, 0);
        break;
    case 10:
        v.T = T::Texto;
        v.Texto = fTextoUnicode(d, n);
        break;
    case 15:
        fPrecisa(16);
        v.T = T::Texto;
        v.Texto = fGuid(d);
        break;
    case 16:
        fPrecisa(16);
        v.T = T::Decimal;
        v.Texto = fDecimalOle(d);
        break;
    default:
        break;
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
    // A versão do Access que a pessoa conhece, com o motor entre parênteses.
    switch (m->f->jet_version) {
    case MDB_VER_JET3:
        versao_ = "Access 97 (Jet 3)";
        break;
    case MDB_VER_JET4:
        versao_ = "Access 2000 a 2003 (Jet 4)";
        break;
    case MDB_VER_ACCDB_2007:
        versao_ = "Access 2007 (ACE 12)";
        break;
    case MDB_VER_ACCDB_2010:
        versao_ = "Access 2010 (ACE 14)";
        break;
    case MDB_VER_ACCDB_2013:
        versao_ = "Access 2013 (ACE 15)";
        break;
    case MDB_VER_ACCDB_2016:
        versao_ = "Access 2016 (ACE 16)";
        break;
    case MDB_VER_ACCDB_2019:
        versao_ = "Access 2019 ou Microsoft 365 (ACE 16)";
        break;
    default:
        versao_ = "Access posterior a 2019 (formato " + std::to_string(m->f->jet_version) + ")";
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
    // Objetos da interface do Access: não existem neste programa, mas o resumo diz quais eram.
    std::map<int, std::vector<std::string>> interface;
    for (unsigned i = 0; i < m->catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m->catalog, i));
        if (e->object_type == MDB_FORM || e->object_type == MDB_REPORT || e->object_type == MDB_MACRO ||
            e->object_type == MDB_MODULE) {
            if (e->object_name[0] != '~' && fMaiusculo(e->object_name).rfind("MSYS", 0) != 0)
                interface[e->object_type].push_back(e->object_name);
            continue;
        }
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
    const std::map<int, const char*> tipos = {{MDB_FORM, "formulários"},
                                              {MDB_REPORT, "relatórios"},
                                              {MDB_MACRO, "macros"},
                                              {MDB_MODULE, "módulos de VBA"}};
    for (const auto& [tipo, nomes] : interface) {
        std::string lista;
        for (const auto& n : nomes) lista += (lista.empty() ? "" : ", ") + n;
        ignoradas_.push_back(std::string(tipos.at(tipo)) + " (" + std::to_string(nomes.size()) + "): " + lista +
                             ": são telas e programas do Access, que este programa não usa");
    }
    return r;
}

TabelaAccess LeitorAccess::fTabela(const std::string& vNome) {
    return fProtegido([&] { return fTabelaInterno(vNome); });
}

TabelaAccess LeitorAccess::fTabelaInterno(const std::string& vNome) {
    MdbHandle* m = fMdb(mdb_);
    std::string nome = vNome;
    // Procura a tabela: um formulário, relatório ou macro pode ter o mesmo nome.
    Tabela t(mdb_read_table_by_name(m, nome.data(), MDB_TABLE));
    if (!t.t) throw ErroImportacao("A tabela " + vNome + " não pôde ser lida: arquivo danificado.");
    if (!mdb_read_columns(t.t) || t.t->num_cols == 0 || !t.t->columns || t.t->columns->len != t.t->num_cols)
        throw ErroImportacao("As colunas da tabela " + vNome + " não puderam ser lidas: arquivo danificado.");
    TabelaAccess r;
    r.Nome = vNome;
    r.LinhasDeclaradas = static_cast<long>(t.t->num_rows);
    for (unsigned i = 0; i < t.t->num_cols; ++i) {
        MdbColumn* c = fColuna(t.t, i);
        ColunaAccess a;
        a.Nome = c->name;
        a.TipoMdb = c->col_type;
        const char* expr = m->f->jet_version >= MDB_VER_ACCDB_2010 ? mdb_col_get_prop(c, "Expression") : nullptr;
        if (expr && *expr) {
            a.Expressao = expr;
            const char* res = mdb_col_get_prop(c, "ResultType");
            a.Declarado = fDeclaradoCalculada(res ? std::atoi(res) : 0, a.Motivo);
        } else {
            a.Declarado = fDeclarado(m, c, a.Motivo);
        }
        r.Colunas.push_back(std::move(a));
    }
    // No mdbtools 1.0 a lista fica em t->indices (o retorno de mdb_read_indices não serve). Ela erra em alguns
    // arquivos do ACE: cada índice é conferido contra as colunas aqui e, se único, contra os dados na gravação.
    mdb_read_indices(t.t);
    std::vector<std::string> nomes;
    auto fSimples = [](const std::string& n) {
        std::string r;
        for (char c : n)
            if (c != ' ' && c != '_') r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return r;
    };
    for (unsigned i = 0; t.t->indices && i < t.t->indices->len; ++i) {
        auto* x = static_cast<MdbIndex*>(g_ptr_array_index(t.t->indices, i));
        // Tipo 2: o lado estrangeiro de um relacionamento, não um índice próprio da tabela.
        if (x->index_type == 2) continue;
        // Dois índices do Access sobre o mesmo índice físico: o mdbtools só preenche as colunas do primeiro.
        if (x->num_keys == 0)
            for (unsigned j = 0; j < t.t->indices->len; ++j) {
                auto* y = static_cast<MdbIndex*>(g_ptr_array_index(t.t->indices, j));
                if (y != x && y->index_type != 2 && y->index_num == x->index_num && y->num_keys > 0) {
                    x->num_keys = y->num_keys;
                    std::copy(y->key_col_num, y->key_col_num + MDB_MAX_IDX_COLS, x->key_col_num);
                    std::copy(y->key_col_order, y->key_col_order + MDB_MAX_IDX_COLS, x->key_col_order);
                    x->flags = y->flags;
                    break;
                }
            }
        IndiceAccess d;
        d.Nome = x->name;
        d.Primario = x->index_type == 1;
        d.Unico = d.Primario || (x->flags & MDB_IDX_UNIQUE);
        d.IgnorarNulos = (x->flags & MDB_IDX_IGNORENULLS) != 0;
        std::string motivo;
        if (d.Nome.empty())
            motivo = "índice sem nome na lista do arquivo";
        else if (std::any_of(nomes.begin(), nomes.end(),
                             [&](const std::string& n) { return fMaiusculo(n) == fMaiusculo(d.Nome); }))
            motivo = "nome repetido na lista de índices do arquivo";
        else if (x->num_keys == 0 || x->num_keys > MDB_MAX_IDX_COLS)
            motivo = "lista de colunas ilegível no arquivo";
        else if (d.Primario && !(x->flags & MDB_IDX_UNIQUE))
            motivo = "chave primária sem a marca de única na lista do arquivo (lista de índices não confiável)";
        std::vector<int> usadas;
        for (unsigned k = 0; motivo.empty() && k < x->num_keys; ++k) {
            int n = x->key_col_num[k] - 1;
            if (n < 0 || n >= static_cast<int>(t.t->num_cols)) {
                motivo = "aponta para uma coluna que a tabela não tem";
            } else if (std::find(usadas.begin(), usadas.end(), n) != usadas.end()) {
                motivo = "repete a coluna " + r.Colunas[n].Nome;
            } else if (r.Colunas[n].Declarado.empty()) {
                motivo = "usa a coluna " + r.Colunas[n].Nome + ", que não foi importada";
            } else if (!r.Colunas[n].Expressao.empty()) {
                motivo = "usa a coluna calculada " + r.Colunas[n].Nome;
            } else {
                usadas.push_back(n);
                d.Colunas.push_back(r.Colunas[n].Nome + (x->key_col_order[k] == MDB_DESC ? " DESC" : ""));
            }
        }
        // O Access dá a um índice de uma coluna o nome dela: com o nome de outra coluna, a lista errou. O que não é
        // único vai para a coluna do nome (não recusa dado nenhum; só ajuda a busca); o único fica de fora, porque
        // a marca de único pode ser de outro índice da lista.
        if (motivo.empty() && d.Colunas.size() == 1) {
            int k = x->key_col_num[0] - 1;
            for (const auto& c : r.Colunas)
                if (fSimples(c.Nome) == fSimples(d.Nome) && fSimples(c.Nome) != fSimples(r.Colunas[k].Nome)) {
                    if (!d.Unico && !c.Declarado.empty() && c.Expressao.empty())
                        d.Colunas = {c.Nome + (x->key_col_order[0] == MDB_DESC ? " DESC" : "")};
                    else
                        motivo = "tem o nome da coluna " + c.Nome + ", mas a lista do arquivo o põe na coluna " +
                                 r.Colunas[k].Nome + " (lista de índices não confiável)";
                    break;
                }
        }
        nomes.push_back(d.Nome);
        if (motivo.empty())
            r.Indices.push_back(std::move(d));
        else
            r.IndicesRecusados.push_back("índice " + d.Nome + " da tabela " + vNome + ": " + motivo);
    }
    return r;
}

// Memorando do Jet 4 e do ACE, cru: no próprio campo, numa linha de outra página ou numa corrente de linhas.
std::string LeitorAccess::fValorLongo(const unsigned char* vCampo, size_t vTamanho, const std::string& vColuna,
                                      const std::string& vTabela) {
    MdbHandle* m = fMdb(mdb_);
    auto fDanificado = [&] {
        return ErroImportacao("Memorando ilegível na coluna " + vColuna + " da tabela " + vTabela +
                              ": arquivo truncado ou danificado.");
    };
    if (vTamanho < 12) throw fDanificado();
    const std::uint32_t cab = fLe32(vCampo);
    const size_t bytes = cab & 0x3FFFFFFF;
    if (cab & 0x80000000u) {
        if (12 + bytes > vTamanho) throw fDanificado();
        return std::string(reinterpret_cast<const char*>(vCampo) + 12, bytes);
    }
    std::uint32_t ponteiro = fLe32(vCampo + 4);
    const size_t pagina = m->fmt->pg_size;
    auto fLinha = [&](std::uint32_t vPonteiro) {
        if (mdb_read_alt_pg(m, vPonteiro >> 8) != static_cast<ssize_t>(pagina)) throw fDanificado();
        mdb_swap_pgbuf(m);
        int inicio = 0;
        size_t tam = 0;
        std::string r;
        bool ok = mdb_find_row(m, static_cast<int>(vPonteiro & 0xFF), &inicio, &tam) == 0;
        inicio &= MascaraDeslocamento;
        ok = ok && static_cast<size_t>(inicio) + tam <= pagina;
        if (ok) r.assign(reinterpret_cast<const char*>(m->pg_buf) + inicio, tam);
        mdb_swap_pgbuf(m);
        if (!ok) throw fDanificado();
        return r;
    };
    if (cab & 0x40000000u) {
        std::string r = fLinha(ponteiro);
        if (r.size() < bytes) throw fDanificado();
        r.resize(bytes);
        return r;
    }
    std::string r;
    // Cada linha começa com o ponteiro da próxima; uma corrente maior que o arquivo é um laço.
    const size_t limite = MaiorMemorando / 1024 + 1;
    for (size_t k = 0; ponteiro != 0 && r.size() < bytes; ++k) {
        if (k > limite) throw fDanificado();
        std::string l = fLinha(ponteiro);
        if (l.size() < 4) throw fDanificado();
        ponteiro = fLe32(reinterpret_cast<const unsigned char*>(l.data()));
        r.append(l, 4, std::string::npos);
    }
    if (r.size() < bytes) throw fDanificado();
    r.resize(bytes);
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
    Tabela t(mdb_read_table_by_name(m, nome.data(), MDB_TABLE));
    if (!t.t || !mdb_read_columns(t.t)) throw ErroImportacao("A tabela " + vNome + " não pôde ser lida.");
    const unsigned n = t.t->num_cols;
    // Campos OLE são lidos pelo mdbtools a partir do valor ligado (cabeçalho de 12 bytes e blocos).
    std::vector<std::unique_ptr<char[]>> ligados(n);
    for (unsigned i = 0; i < n; ++i)
        if (fColuna(t.t, i)->col_type == MDB_OLE) {
            ligados[i] = std::make_unique<char[]>(MDB_BIND_SIZE * 64 + 16);
            mdb_bind_column(t.t, static_cast<int>(i + 1), ligados[i].get(), nullptr);
        }
    // Colunas calculadas: o tipo do resultado (número do DAO) de cada uma; 0 = coluna comum.
    std::vector<int> calculadas(n);
    if (m->f->jet_version >= MDB_VER_ACCDB_2010)
        for (unsigned i = 0; i < n; ++i) {
            const char* expr = mdb_col_get_prop(fColuna(t.t, i), "Expression");
            const char* res = mdb_col_get_prop(fColuna(t.t, i), "ResultType");
            if (expr && *expr) calculadas[i] = res && std::atoi(res) > 0 ? std::atoi(res) : -1;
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
            if (calculadas[static_cast<unsigned>(f.colnum)] != 0) {
                pCalculada(calculadas[static_cast<unsigned>(f.colnum)], v, pg, static_cast<int>(m->fmt->pg_size), f,
                           c->name, vNome);
                continue;
            }
            const bool unicode = m->f->jet_version != MDB_VER_JET3;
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
                v.Texto = fGuid(pg + p);
                break;
            case MDB_NUMERIC:
                fPrecisa(17);
                v.T = T::Decimal;
                // O mdbtools chama de col_prec a escala (e de col_scale a precisão).
                v.Texto = fDecimalColuna(pg + p, std::clamp(c->col_prec, 0, 28));
                break;
            case MDB_TEXT:
                if (unicode) {
                    if (p < 0 || f.siz < 0 || p + f.siz > static_cast<int>(m->fmt->pg_size)) fPrecisa(f.siz + 1);
                    v.T = T::Texto;
                    v.Texto = fTextoUnicode(pg + p, static_cast<size_t>(f.siz));
                    break;
                }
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
                if (unicode) {
                    std::string bruto = fValorLongo(pg + p, static_cast<size_t>(f.siz), c->name, vNome);
                    v.T = T::Texto;
                    v.Texto = fTextoUnicode(reinterpret_cast<const unsigned char*>(bruto.data()), bruto.size());
                    break;
                }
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
    if (lidas < static_cast<long>(t.t->num_rows) && faltaAceita_) {
        faltas_ = static_cast<long>(t.t->num_rows) - lidas;
        return lidas;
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
    // Catálogo com linhas danificadas: as tabelas vêm pela lista do mdbtools; o que as linhas perdidas
    // descreviam (vínculos, consultas) fica dito no resumo.
    faltaAceita_ = true;
    faltas_ = 0;
    struct Volta {
        bool& b;
        ~Volta() { b = false; }
    } volta{faltaAceita_};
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
    if (faltas_ > 0)
        ignoradas_.push_back("catálogo do arquivo (MSysObjects): " + std::to_string(faltas_) +
                             " linha(s) ilegível(is); os vínculos e consultas descritos nelas não vieram");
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
