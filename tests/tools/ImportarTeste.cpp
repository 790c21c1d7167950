// Importação de arquivos reais do Access: cada linha igual à que o mdb-export do mdbtools lê, datas e
// moeda comparadas como valores; arquivo ruim = erro claro e nada escrito.
#include <gtest/gtest.h>

#include <charconv>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"
#include "comum/Data.h"
#include "comum/Moeda.h"
#include "comum/Erro.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/MotorJet.h"
#include "plataforma/Segredos.h"

namespace {
// Número com ponto decimal lido sem o locale do processo (os testes também rodam sob o pt_BR).
double fNumeroC(const std::string& vTexto) {
    double d = 0;
    const char* ini = vTexto.c_str();
    if (*ini == '+') ++ini;
    std::from_chars(ini, vTexto.c_str() + vTexto.size(), d);
    return d;
}

namespace fs = std::filesystem;
using tavix::teste::PastaTemporaria;

const char* const kNulo = "@NULO@";

std::string fImportador() { return std::string(TAVIX_BIN_DIR) + "/tools/tavix-importar"; }

// Os arquivos reais ficam em ../shared/mdb a partir da raiz do projeto (TAVIX_MDB_TESTES troca a pasta).
std::string fArquivoReal(const std::string& vNome) {
    const char* e = std::getenv("TAVIX_MDB_TESTES");
    fs::path pasta = e ? fs::path(e) : fs::path(TAVIX_PASTA_TESTES) / ".." / ".." / "shared" / "mdb";
    fs::path f = pasta / vNome;
    return fs::exists(f) ? f.lexically_normal().string() : std::string();
}

#define EXIGIR_REAL(var, nome)                                                                            \
    const std::string var = fArquivoReal(nome);                                                           \
    if (var.empty()) GTEST_SKIP() << "arquivo real " << nome << " ausente (../shared/mdb): teste pulado"; \
    if (!fs::exists(fImportador())) GTEST_SKIP() << "tavix-importar não compilado (sem libmdb)";          \
    if (std::system("command -v mdb-export > /dev/null") != 0) GTEST_SKIP() << "mdb-export ausente"

std::string fAspas(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

struct Saida {
    int Codigo = -1;
    std::string Saida, Erro;
};

Saida fRodar(const std::vector<std::string>& vArgs, const std::string& vAmbiente = {}) {
    PastaTemporaria t;
    std::string cmd = vAmbiente.empty() ? "" : vAmbiente + " ";
    for (const auto& a : vArgs) cmd += fAspas(a) + " ";
    cmd += "> " + t.Texto() + "/saida 2> " + t.Texto() + "/erro";
    Saida s;
    int rc = std::system(cmd.c_str());
    s.Codigo = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    auto fLer = [](const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    s.Saida = fLer(t.Texto() + "/saida");
    s.Erro = fLer(t.Texto() + "/erro");
    return s;
}

Saida fImportar(const std::string& vOrigem, const std::string& vPasta, std::vector<std::string> vExtra = {}) {
    std::vector<std::string> a = {fImportador(), vOrigem, vPasta};
    a.insert(a.end(), vExtra.begin(), vExtra.end());
    return fRodar(a);
}

Saida fSql(const std::string& vPasta, const std::string& vSql, const std::string& vAmbiente = {}) {
    return fRodar({std::string(TAVIX_BIN_DIR) + "/tools/tavix-sql", vPasta, vSql}, vAmbiente);
}

// CSV do mdb-export (aspas dobradas, quebras de linha dentro das aspas), sem cabeçalho.
std::vector<std::vector<std::string>> fCsv(const std::string& t) {
    std::vector<std::vector<std::string>> linhas;
    std::vector<std::string> linha;
    std::string campo;
    bool aspas = false, algo = false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (aspas) {
            if (c == '"' && i + 1 < t.size() && t[i + 1] == '"')
                campo += '"', ++i;
            else if (c == '"')
                aspas = false;
            else
                campo += c;
        } else if (c == '"') {
            aspas = algo = true;
        } else if (c == ',') {
            linha.push_back(campo), campo.clear();
        } else if (c == '\n') {
            linha.push_back(campo), campo.clear();
            linhas.push_back(linha), linha.clear();
            algo = false;
        } else {
            campo += c, algo = true;
        }
    }
    if (algo || !linha.empty()) linha.push_back(campo), linhas.push_back(linha);
    return linhas;
}

std::vector<std::vector<std::string>> fMdbExport(const std::string& vArquivo, const std::string& vTabela) {
    auto s = fRodar(
        {"mdb-export", "-H", "-0", kNulo, "-D", "%Y-%m-%d %H:%M:%S", "-T", "%Y-%m-%d %H:%M:%S", vArquivo, vTabela});
    EXPECT_EQ(s.Codigo, 0) << s.Erro;
    return fCsv(s.Saida);
}

std::string fMaiusculo(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class Arquivo {
public:
    explicit Arquivo(const std::string& vCaminho) {
        EXPECT_EQ(sqlite3_open_v2(vCaminho.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        tavix::pRegistrarColacaoJet(db_);
    }
    ~Arquivo() { sqlite3_close(db_); }
    sqlite3* db_ = nullptr;
    // Linhas de uma consulta, cada valor como texto ("NULL" para nulo).
    std::vector<std::vector<std::string>> fLinhas(const std::string& vSql) {
        std::vector<std::vector<std::string>> r;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, vSql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " em " << vSql;
            return r;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> l;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                l.push_back(t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i)) : "NULL");
            }
            r.push_back(l);
        }
        sqlite3_finalize(st);
        return r;
    }
};

std::string fDataTexto(double vSerial) {
    auto p = tavix::fPartesData(vSerial);
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", p.Ano, p.Mes, p.Dia, p.Hora, p.Minuto, p.Segundo);
    return b;
}

// Cada linha de cada tabela do arquivo importado contra o mdb-export da origem, pelo tipo declarado.
void pCompararTabelas(const std::string& vOrigem, const std::string& vImportado) {
    auto tabelasMdb = fCsv(fRodar({"mdb-tables", "-1", vOrigem}).Saida);
    Arquivo a(vImportado);
    auto tabelasImp = a.fLinhas(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'MSys%' "
        "AND name NOT LIKE 'sqlite_%' ORDER BY name");
    ASSERT_EQ(tabelasMdb.size(), tabelasImp.size());
    for (const auto& tm : tabelasMdb) {
        const std::string tabela = tm.at(0);
        SCOPED_TRACE(tabela);
        auto ref = fMdbExport(vOrigem, tabela);
        auto tipos = a.fLinhas("SELECT type FROM pragma_table_info('" + tabela + "') ORDER BY cid");
        auto linhas = a.fLinhas("SELECT * FROM \"" + tabela + "\" ORDER BY rowid");
        ASSERT_EQ(ref.size(), linhas.size());
        for (size_t i = 0; i < ref.size(); ++i) {
            ASSERT_EQ(ref[i].size(), tipos.size()) << "linha " << i;
            for (size_t k = 0; k < tipos.size(); ++k) {
                const std::string tipo = fMaiusculo(tipos[k][0]), &esperado = ref[i][k], &lido = linhas[i][k];
                SCOPED_TRACE("linha " + std::to_string(i) + " coluna " + std::to_string(k) + " " + tipo);
                if (esperado == kNulo) {
                    EXPECT_EQ(lido, "NULL");
                    continue;
                }
                ASSERT_NE(lido, "NULL");
                if (tipo == "DATETIME") {
                    double serial = fNumeroC(lido);
                    // O mdbtools só escreve datas entre 1900 e 2700; fora disso dá "1900-01-00".
                    if (esperado == "1900-01-00 00:00:00")
                        EXPECT_TRUE(serial < 0 || serial > 1e6) << serial;
                    else
                        EXPECT_EQ(fDataTexto(serial), esperado);
                } else if (tipo == "CURRENCY") {
                    EXPECT_EQ(std::llround(fNumeroC(lido) * 10000), tavix::Moeda::fDeTexto(esperado).Bruto());
                } else if (tipo == "YESNO") {
                    EXPECT_EQ(fNumeroC(lido) != 0, esperado == "1");
                } else if (tipo == "SINGLE" || tipo == "DOUBLE") {
                    EXPECT_DOUBLE_EQ(fNumeroC(lido), fNumeroC(esperado));
                } else {
                    EXPECT_EQ(lido, esperado);
                }
            }
        }
    }
}

TEST(Importar, Jet4TodasAsLinhasComoOMdbExport) {
    EXIGIR_REAL(origem, "DateTestDatabase.mdb");
    PastaTemporaria p;
    auto s = fImportar(origem, p.Texto());
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    EXPECT_NE(s.Saida.find("(Jet 4)"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Erro.find("Tabela DateTest: 6 linhas"), std::string::npos) << s.Erro;
    pCompararTabelas(origem, p.Texto() + "/Tavix.mdb");
}

TEST(Importar, AceTodasAsLinhasComoOMdbExport) {
    EXIGIR_REAL(origem, "ASampleDatabase.accdb");
    PastaTemporaria p;
    auto s = fImportar(origem, p.Texto());
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    EXPECT_NE(s.Saida.find("(ACE 12)"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Saida.find("Linhas: 65"), std::string::npos) << s.Saida;
    pCompararTabelas(origem, p.Texto() + "/Tavix.mdb");
}

TEST(Importar, DatasPeloNumeroDeDiaDoJetInclusive1899E9999) {
    EXIGIR_REAL(origem, "DateTestDatabase.mdb");
    PastaTemporaria p;
    ASSERT_EQ(fImportar(origem, p.Texto()).Codigo, 0);
    Arquivo a(p.Texto() + "/Tavix.mdb");
    auto l = a.fLinhas("SELECT IDCol, DateTimeCol, DateCol, TimeCol FROM DateTest ORDER BY IDCol");
    ASSERT_EQ(l.size(), 6u);
    // Linhas "Year 9999" e "Pre-1900 years" do arquivo: fora do que um formato de texto de data aguenta.
    EXPECT_EQ(fNumeroC(l[1][1]), tavix::fSerialData(9999, 1, 1));
    EXPECT_EQ(fNumeroC(l[2][1]), tavix::fSerialData(1898, 1, 1));
    EXPECT_EQ(fNumeroC(l[2][2]), tavix::fSerialData(1899, 1, 1));
    EXPECT_EQ(fNumeroC(l[2][3]), tavix::fSerialData(1900, 1, 1));
    EXPECT_EQ(fDataTexto(fNumeroC(l[0][1])), "2021-12-02 00:00:00");
    // Pelo motor: o tipo do catálogo é data e o memorando mantém a quebra de linha.
    auto s =
        fSql(p.Texto(), "SELECT DateTimeCol, LongTextCol FROM DateTest WHERE IDCol = 2 OR IDCol = 6 ORDER BY IDCol");
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    EXPECT_EQ(s.Saida, "DateTimeCol;LongTextCol\n01/01/9999;Year 9999\n02/12/2021;New line\r\nin field\n");
}

TEST(Importar, TiposDoJetNoCatalogoEConsultasSalvas) {
    EXIGIR_REAL(origem, "ASampleDatabase.accdb");
    PastaTemporaria p;
    auto s = fImportar(origem, p.Texto());
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    Arquivo a(p.Texto() + "/Tavix.mdb");
    std::string tipos;
    for (const auto& l : a.fLinhas("SELECT name || ' ' || type FROM pragma_table_info('Asset Items') ORDER BY cid"))
        tipos += l[0] + "|";
    EXPECT_EQ(tipos,
              "Asset No TEXT(5)|Asset Category TEXT(20)|Make TEXT(25)|Model TEXT(25)|Description TEXT(40)|"
              "Owner TEXT(20)|Serial No TEXT(15)|Acquired DATETIME|Cost CURRENCY|Warranty LONG|"
              "Tax Scale TEXT(1)|Supplier No TEXT(5)|Comments LONGTEXT|");
    // Consultas de seleção com o SQL lido de MSysQueries (com o GROUP BY); as internas de formulário ficam
    // de fora e aparecem no resumo.
    auto q = a.fLinhas("SELECT Nome, SQL FROM MSysTavixConsultas ORDER BY Nome");
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[1][0], "qryCostsSummedByOwner");
    EXPECT_EQ(q[1][1],
              "SELECT [Asset Items].[Owner], [Asset Items].[Asset Category], Sum([Asset Items].[Cost]) AS "
              "[SumOfCost] FROM [Asset Items] GROUP BY [Asset Items].[Owner], [Asset Items].[Asset Category]");
    EXPECT_NE(s.Saida.find("consulta ~sq_ffrmAssetInventory: interna de formulário"), std::string::npos) << s.Saida;
    // O SQL guardado roda no motor e dá o mesmo que o mdb-export: a soma de custo por dono e categoria.
    auto r = fSql(p.Texto(), q[1][1]);
    ASSERT_EQ(r.Codigo, 0) << r.Erro;
    std::map<std::string, tavix::Moeda> soma;
    for (const auto& l : fMdbExport(origem, "Asset Items"))
        soma[l[5] + ";" + l[1]] = soma[l[5] + ";" + l[1]] + tavix::Moeda::fDeTexto(l[8]);
    std::vector<std::string> linhas;
    std::istringstream saida(r.Saida);
    for (std::string l; std::getline(saida, l);) linhas.push_back(l);
    ASSERT_EQ(linhas.size(), soma.size() + 1);
    for (size_t i = 1; i < linhas.size(); ++i) {
        const std::string& t = linhas[i];
        size_t u = t.rfind(';');
        ASSERT_NE(u, std::string::npos);
        auto it = soma.find(t.substr(0, u));
        ASSERT_NE(it, soma.end()) << t;
        EXPECT_EQ(tavix::Moeda::fDeTextoBR(t.substr(u + 1)).Bruto(), it->second.Bruto()) << t;
    }
}

TEST(Importar, SqlDoJetComJuncaoEOrdemDeTextoComAcento) {
    EXIGIR_REAL(origem, "ASampleDatabase.accdb");
    PastaTemporaria p;
    ASSERT_EQ(fImportar(origem, p.Texto()).Codigo, 0);
    const std::string pasta = p.Texto();
    for (const std::string& c :
         {std::string("CREATE TABLE [Categorias de Ativo] ([Asset Category] TEXT(20), [Descrição] TEXT(50))"),
          std::string("INSERT INTO [Categorias de Ativo] VALUES ('Computer Hardware', 'Equipamentos de Informática')"),
          std::string("INSERT INTO [Categorias de Ativo] VALUES ('Office Furniture', 'Área de Escritório')"),
          std::string("INSERT INTO [Categorias de Ativo] VALUES ('General Equipment', 'Aparelhos Gerais')"),
          std::string("INSERT INTO [Categorias de Ativo] VALUES ('Computer Software', 'Programas')")}) {
        auto s = fSql(pasta, c);
        ASSERT_EQ(s.Codigo, 0) << c << "\n" << s.Erro;
    }
    // "Área" entre "Aparelhos" e "Equipamentos", como o Jet ordena (o acento não pesa na primeira passada).
    auto s = fSql(pasta,
                  "SELECT c.[Descrição], COUNT(*) AS Itens, MIN(a.[Asset No]) AS Primeiro "
                  "FROM [Asset Items] AS a INNER JOIN [Categorias de Ativo] AS c "
                  "ON a.[Asset Category] = c.[Asset Category] "
                  "WHERE a.[Asset Category] <> 'Computer Software' "
                  "GROUP BY c.[Descrição] ORDER BY c.[Descrição]");
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    std::map<std::string, int> n;
    std::map<std::string, std::string> primeiro;
    for (const auto& l : fMdbExport(origem, "Asset Items")) {
        ++n[l[1]];
        if (primeiro[l[1]].empty() || l[0] < primeiro[l[1]]) primeiro[l[1]] = l[0];
    }
    auto fLinha = [&](const std::string& d, const std::string& cat) {
        return d + ";" + std::to_string(n[cat]) + ";" + primeiro[cat] + "\n";
    };
    EXPECT_EQ(s.Saida, "Descrição;Itens;Primeiro\n" + fLinha("Aparelhos Gerais", "General Equipment") +
                           fLinha("Área de Escritório", "Office Furniture") +
                           fLinha("Equipamentos de Informática", "Computer Hardware"));
    // Nomes com espaço em colchetes, direto na tabela importada.
    auto t = fSql(pasta, "SELECT [Serial No], [Cost] FROM [Asset Items] WHERE [Asset No] = '30050'");
    ASSERT_EQ(t.Codigo, 0) << t.Erro;
    EXPECT_EQ(t.Saida, "Serial No;Cost\n344-667;1995,5\n");
}

TEST(Importar, SenhaDaBase) {
    EXIGIR_REAL(origem, "DateTestDatabase.mdb");
    PastaTemporaria padrao, outra;
    // A senha com que o programa abre a base.
    ASSERT_EQ(fImportar(origem, padrao.Texto()).Codigo, 0);
    EXPECT_EQ(fSql(padrao.Texto(), "SELECT COUNT(*) AS N FROM DateTest").Saida, "N\n6\n");
    // Outra, só pelo ambiente: na linha de comando é recusada.
    EXPECT_EQ(fImportar(origem, outra.Texto(), {"--senha", "Outra#1"}).Codigo, 2);
    ASSERT_EQ(fRodar({fImportador(), origem, outra.Texto()}, "TAVIX_SENHA_BASE='Outra#1'").Codigo, 0);
    auto s = fSql(outra.Texto(), "SELECT COUNT(*) AS N FROM DateTest");
    EXPECT_NE(s.Codigo, 0);
    EXPECT_NE(s.Erro.find("3031"), std::string::npos) << s.Erro;
    EXPECT_EQ(fSql(outra.Texto(), "SELECT COUNT(*) AS N FROM DateTest", "TAVIX_SENHA_BASE='Outra#1'").Saida, "N\n6\n");
    // A senha não fica em claro no arquivo.
    std::ifstream in(outra.Texto() + "/Tavix.mdb", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("Outra#1"), std::string::npos);
}

TEST(Importar, NaoTrocaOArquivoSemSubstituir) {
    EXIGIR_REAL(origem, "DateTestDatabase.mdb");
    EXIGIR_REAL(ace, "ASampleDatabase.accdb");
    PastaTemporaria p;
    ASSERT_EQ(fImportar(origem, p.Texto()).Codigo, 0);
    auto s = fImportar(ace, p.Texto());
    EXPECT_EQ(s.Codigo, 1);
    EXPECT_NE(s.Erro.find("já existe; use --substituir"), std::string::npos) << s.Erro;
    EXPECT_EQ(fSql(p.Texto(), "SELECT COUNT(*) AS N FROM DateTest").Saida, "N\n6\n");
    ASSERT_EQ(fImportar(ace, p.Texto(), {"--substituir"}).Codigo, 0);
    EXPECT_EQ(fSql(p.Texto(), "SELECT COUNT(*) AS N FROM [Asset Items]").Saida, "N\n65\n");
    // Só o Tavix.mdb: nenhum temporário sobra; e ele é legível como qualquer arquivo novo (umask).
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(p.Caminho())) nomes.push_back(e.path().filename().string());
    EXPECT_EQ(nomes, std::vector<std::string>{"Tavix.mdb"});
    mode_t mascara = umask(0);
    umask(mascara);
    const bool outrosLeem =
        (fs::status(p.Caminho() / "Tavix.mdb").permissions() & fs::perms::others_read) != fs::perms::none;
    EXPECT_EQ(outrosLeem, (mascara & S_IROTH) == 0);
}

TEST(Importar, RecusaPastaComOutroTavixEmOutraCaixa) {
    EXIGIR_REAL(origem, "DateTestDatabase.mdb");
    PastaTemporaria p;
    const std::string copia = p.Texto() + "/TAVIX.MDB";
    fs::copy_file(origem, copia);
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--substituir"}}) {
        auto s = fImportar(copia, p.Texto(), extra);
        EXPECT_EQ(s.Codigo, 1);
        EXPECT_NE(s.Erro.find("já tem TAVIX.MDB"), std::string::npos) << s.Erro;
        EXPECT_FALSE(fs::exists(p.Caminho() / "Tavix.mdb"));
    }
}

// Arquivo ruim: erro em português e a pasta de destino intocada.
TEST(Importar, ArquivoRuimDaErroClaroENadaEscrito) {
    EXIGIR_REAL(jet, "DateTestDatabase.mdb");
    EXIGIR_REAL(ace, "ASampleDatabase.accdb");
    PastaTemporaria t;
    auto fCortado = [&](const std::string& vOrigem, size_t vBytes, const std::string& vNome) {
        std::ifstream in(vOrigem, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string f = t.Texto() + "/" + vNome;
        std::ofstream(f, std::ios::binary) << b.substr(0, std::min(vBytes, b.size()));
        return f;
    };
    auto fZeros = [&](size_t n, const std::string& vNome) {
        std::string f = t.Texto() + "/" + vNome;
        std::ofstream(f, std::ios::binary) << std::string(n, '\0');
        return f;
    };
    // Cabeçalho legível e o resto ilegível, como num .accdb com senha de criptografia.
    auto fCifrado = [&](const std::string& vOrigem, const std::string& vNome) {
        std::ifstream in(vOrigem, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        unsigned x = 12345;
        for (size_t i = 4096; i < b.size(); ++i) {
            x = x * 1103515245u + 12345u;
            b[i] = static_cast<char>(x >> 16);
        }
        std::string f = t.Texto() + "/" + vNome;
        std::ofstream(f, std::ios::binary) << b;
        return f;
    };
    struct Caso {
        std::string Arquivo, Mensagem;
    };
    const std::vector<Caso> casos = {
        {fZeros(8 * 4096, "zeros.mdb"), "não é um banco de dados do Access"},
        {fCortado(jet, 12345, "metade_de_pagina.mdb"), "está truncado: 12345 bytes"},
        // Páginas inteiras, mas faltam as de dados: percebido na leitura.
        {fCortado(jet, 20 * 4096, "sem_dados.mdb"), "está truncado"},
        {fCortado(ace, 60 * 4096, "sem_fim.accdb"), "está truncado"},
        {fCortado(ace, 3 * 4096, "so_cabecalho.accdb"), "está truncado"},
        {fCifrado(ace, "cifrado.accdb"), "está criptografado (senha de criptografia do Access) ou danificado"},
        {fCifrado(jet, "cifrado.mdb"), "está criptografado (senha de criptografia do Access) ou danificado"},
        {t.Texto() + "/nao_existe.mdb", "não existe"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Arquivo);
        PastaTemporaria destino;
        auto s = fImportar(c.Arquivo, destino.Texto());
        EXPECT_EQ(s.Codigo, 1);
        EXPECT_NE(s.Erro.find(c.Mensagem), std::string::npos) << s.Erro;
        EXPECT_NE(s.Erro.find("Nada foi gravado."), std::string::npos) << s.Erro;
        EXPECT_TRUE(fs::is_empty(destino.Caminho()));
    }
}

// Chaves e índices da lista do arquivo: a chave repetida é recusada com 3022; o valor repetido num índice
// que não é único passa.
TEST(Importar, ChavesEIndicesDosArquivosReais) {
    struct Caso {
        const char* Arquivo;
        const char* Tabela;
        const char* Indice;    // índice que tem de vir
        const char* Repetida;  // INSERT que repete a chave primária ou um índice único
        const char* NaoUnico;  // INSERT que repete o valor de um índice não único ("" = sem caso)
    };
    const std::vector<Caso> casos = {
        {"jackcess-indexTestV2003.mdb", "Table1", "PrimaryKey", "INSERT INTO Table1 (id, data) VALUES (1, 'x')",
         "INSERT INTO Table1 (id, otherfk1, data) VALUES (9, 1, 'y')"},
        {"jackcess-indexTestV2010.accdb", "Table1", "PrimaryKey", "INSERT INTO Table1 (id, data) VALUES (3, 'x')",
         "INSERT INTO Table1 (id, otherfk1, data) VALUES (9, 1, 'y')"},
        {"jackcess-testIndexCodesV1997.mdb", "Table1", "DataIndex",
         "INSERT INTO Table1 (name, data) VALUES ('row0', 'novo')",
         "INSERT INTO Table1 (name, data) VALUES ('nova', 'AA')"},
        {"jackcess-compIndexTestV1997.mdb", "Table1", "CD_AGENTE", nullptr,
         "INSERT INTO Table1 (CD_AGENTE, RS_AGENTE) VALUES (19, 'repetido')"},
        // Chave primária só do auto-incremento: é a própria chave do formato (sem linha de metadados).
        {"ucanaccess-linkee1.mdb", "Table1", nullptr, "INSERT INTO Table1 (ID, field1) VALUES (1, 'x')", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Arquivo);
        EXIGIR_REAL(origem, c.Arquivo);
        PastaTemporaria p;
        auto s = fImportar(origem, p.Texto());
        ASSERT_EQ(s.Codigo, 0) << s.Erro;
        EXPECT_EQ(s.Saida.find("Índices: 0\n"), std::string::npos) << s.Saida;
        if (c.Indice) {
            Arquivo a(p.Texto() + "/Tavix.mdb");
            auto l = a.fLinhas(std::string("SELECT COUNT(*) FROM MSysTavixIndices WHERE Tabela = '") + c.Tabela +
                               "' AND Nome = '" + c.Indice + "'");
            ASSERT_EQ(l.size(), 1u);
            EXPECT_EQ(l[0][0], "1") << c.Indice;
        }
        if (c.Repetida) {
            auto r = fSql(p.Texto(), c.Repetida);
            EXPECT_NE(r.Codigo, 0) << r.Saida;
            EXPECT_NE(r.Erro.find("3022"), std::string::npos) << r.Erro;
        }
        if (*c.NaoUnico) {
            auto r = fSql(p.Texto(), c.NaoUnico);
            EXPECT_EQ(r.Codigo, 0) << r.Erro;
        }
    }
}

// Northwind: tabelas com o nome de um formulário vêm; a lista de índices que o mdbtools lê errado no ACE
// não vira índice falso, e o resumo diz o que ficou de fora.
TEST(Importar, TabelaComNomeDeFormularioEIndicesNaoConfiaveis) {
    EXIGIR_REAL(origem, "northwind2007-Northwind.accdb");
    PastaTemporaria p;
    auto s = fImportar(origem, p.Texto());
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    EXPECT_NE(s.Saida.find("Tabelas: 20\n"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Saida.find("formulários (34): "), std::string::npos) << s.Saida;
    EXPECT_EQ(s.Saida.find("Nada ficou de fora"), std::string::npos);
    for (const char* t : {"Order Details", "Purchase Order Details"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(s.Saida.find(std::string("Order Details, ")), std::string::npos);
        auto n = fSql(p.Texto(), std::string("SELECT COUNT(*) AS N FROM [") + t + "]");
        ASSERT_EQ(n.Codigo, 0) << n.Erro;
        EXPECT_EQ(n.Saida, "N\n" + std::to_string(fMdbExport(origem, t).size()) + "\n");
    }
    // Índice não único que o mdbtools põe noutra coluna ("OrderID" na Status ID): vai para a coluna do nome dele,
    // sem aparecer como deixado de fora; os que a lista estraga de outro jeito continuam de fora, nomeados.
    EXPECT_EQ(s.Saida.find("tem o nome da coluna"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Saida.find("índice PrimaryKey da tabela Order Details: chave primária sem a marca de única"),
              std::string::npos)
        << s.Saida;
    Arquivo a(p.Texto() + "/Tavix.mdb");
    const std::pair<const char*, const char*> corrigidos[] = {
        {"Order Details_OrderID", "CREATE INDEX \"Order Details_OrderID\" ON \"Order Details\" (\"Order ID\")"},
        {"Inventory Transactions_Product ID",
         "CREATE INDEX \"Inventory Transactions_Product ID\" ON \"Inventory Transactions\" (\"Product ID\")"},
        {"Orders_EmployeeID", "CREATE INDEX \"Orders_EmployeeID\" ON \"Orders\" (\"Employee ID\")"},
    };
    for (const auto& [nome, sql] : corrigidos) {
        auto l = a.fLinhas(std::string("SELECT sql FROM sqlite_master WHERE name = '") + nome + "'");
        ASSERT_EQ(l.size(), 1u) << nome;
        EXPECT_EQ(l[0][0], sql);
    }
}

// Colunas calculadas: os valores guardados, com a expressão no resumo; decimal com precisão e escala.
TEST(Importar, ColunasCalculadasEDecimal) {
    EXIGIR_REAL(origem, "jackcess-calcFieldTestV2010.accdb");
    PastaTemporaria p;
    auto s = fImportar(origem, p.Texto());
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    EXPECT_NE(s.Saida.find("coluna LastFirst da tabela Table1 = [LastName] & \", \" & [FirstName]"), std::string::npos)
        << s.Saida;
    EXPECT_NE(s.Saida.find("coluna AllNames da tabela Table1: coluna calculada com resultado de memorando"),
              std::string::npos)
        << s.Saida;
    EXPECT_NE(s.Saida.find("coluna Popularity da tabela Table1: 1 valor(es) decimal(is) com mais de 15 algarismos "
                           "significativos ficaram arredondados (por exemplo 102030405060.654321)"),
              std::string::npos)
        << s.Saida;
    auto r = fSql(p.Texto(),
                  "SELECT LastFirst, LastFirstLen, MonthlySalary, IsRich, BoolTest, Popularity, DecimalTest "
                  "FROM Table1 ORDER BY ID");
    ASSERT_EQ(r.Codigo, 0) << r.Erro;
    EXPECT_EQ(r.Saida,
              "LastFirst;LastFirstLen;MonthlySalary;IsRich;BoolTest;Popularity;DecimalTest\n"
              "Wayne, Bruce;12;83333,3333;Verdadeiro;Verdadeiro;50,325;50,325\n"
              "Simpson, Bart;13;-0,0833;Falso;Verdadeiro;-36,2222;-36,2222\n"
              "Doe, John;9;0;Falso;Verdadeiro;0,0123;0,0123\n"
              "User, Test;10;8,3333;Falso;Verdadeiro;102030405060,654;102030405060,654\n");
    Arquivo a(p.Texto() + "/Tavix.mdb");
    auto t = a.fLinhas("SELECT type FROM pragma_table_info('Table1') WHERE name = 'Popularity'");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0][0], "DECIMAL(18,6)");
    // O decimal de até 15 algarismos vem exato.
    EXPECT_EQ(a.fLinhas("SELECT COUNT(*) FROM Table1 WHERE Popularity = 50.325 OR Popularity = -36.2222")[0][0], "2");
}

// GUID com os quatro hífens; texto fora do plano básico (emoji) inteiro, e de volta pelo motor.
TEST(Importar, GuidEEmoji) {
    EXIGIR_REAL(guids, "jackcess-testIndexCodesV1997.mdb");
    EXIGIR_REAL(emoji, "jackcess-testEmoticonsV2010.accdb");
    PastaTemporaria p, q;
    ASSERT_EQ(fImportar(guids, p.Texto()).Codigo, 0);
    Arquivo a(p.Texto() + "/Tavix.mdb");
    auto ref = fMdbExport(guids, "Table13");
    auto l = a.fLinhas("SELECT data FROM Table13 ORDER BY rowid");
    ASSERT_EQ(l.size(), ref.size());
    ASSERT_FALSE(l.empty());
    for (size_t i = 0; i < l.size(); ++i) {
        // O mdbtools escreve o GUID sem o quarto hífen.
        std::string esperado = ref[i][1];
        ASSERT_EQ(esperado.size(), 37u) << esperado;
        esperado.insert(24, "-");
        EXPECT_EQ(l[i][0], esperado);
    }
    ASSERT_EQ(fImportar(emoji, q.Texto()).Codigo, 0);
    Arquivo b(q.Texto() + "/Tavix.mdb");
    auto e = b.fLinhas("SELECT key, data FROM data ORDER BY key");
    ASSERT_EQ(e.size(), 80u);
    for (const auto& linha : e) {
        // Cada linha é "a" + o caractere de número key + "a".
        std::uint32_t c = static_cast<std::uint32_t>(std::stoul(linha[0]));
        ASSERT_GE(c, 0x10000u);
        std::string u = {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                         static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        EXPECT_EQ(linha[1], "a" + u + "a") << linha[0];
    }
    auto r = fSql(q.Texto(), "SELECT data FROM data WHERE key = 128512");
    EXPECT_EQ(r.Saida,
              "data\na\xF0\x9F\x98\x80"
              "a\n");
    ASSERT_EQ(fSql(q.Texto(), "INSERT INTO data (key, data) VALUES (1, 'Ç\xF0\x9D\x84\x9E\xF0\x9F\x98\x80')").Codigo,
              0);
    EXPECT_EQ(fSql(q.Texto(), "SELECT data FROM data WHERE key = 1").Saida,
              "data\nÇ\xF0\x9D\x84\x9E\xF0\x9F\x98\x80\n");
}

// Toda consulta que o resumo dá como importada roda (a de parâmetros pede os parâmetros: 3061); as que
// não rodam estão no resumo com o motivo.
// Consultas sobre outras consultas (10 das 26 do Northwind) vêm também.
TEST(Importar, ConsultasImportadasRodam) {
    const std::pair<const char*, size_t> casos[] = {{"ucanaccess-parameters.accdb", 5},
                                                    {"northwind2007-Northwind.accdb", 26},
                                                    {"ASampleDatabase.accdb", 3}};
    for (const auto& [nome, quantas] : casos) {
        SCOPED_TRACE(nome);
        EXIGIR_REAL(origem, nome);
        PastaTemporaria p;
        auto s = fImportar(origem, p.Texto());
        ASSERT_EQ(s.Codigo, 0) << s.Erro;
        std::vector<std::vector<std::string>> consultas;
        {
            Arquivo a(p.Texto() + "/Tavix.mdb");
            consultas = a.fLinhas("SELECT Nome FROM MSysTavixConsultas ORDER BY Nome");
        }
        EXPECT_EQ(consultas.size(), quantas);
        EXPECT_NE(s.Saida.find("Consultas salvas: " + std::to_string(consultas.size()) + "\n"), std::string::npos)
            << s.Saida;
        EXPECT_EQ(s.Saida.find("não roda neste programa"), std::string::npos) << s.Saida;
        tavix::MotorJet motor;
        motor.pAbrir(p.Texto() + "/Tavix.mdb", false, true, tavix::fSenhaBancoDados());
        for (const auto& c : consultas) {
            long erro = 0;
            try {
                motor.fAbrirRecordset("[" + c[0] + "]", tavix::dao::dbOpenSnapshot);
            } catch (const tavix::ErroTavix& e) {
                erro = e.Numero();
            }
            EXPECT_TRUE(erro == 0 || erro == 3061) << c[0] << ": erro " << erro;
            EXPECT_EQ(s.Saida.find("consulta " + c[0] + ":"), std::string::npos) << c[0];
        }
        motor.pFechar();
    }
}

// Northwind: "Order Price Totals" soma "Order Details Extended", outra consulta salva; cada total, em moeda exata,
// igual ao preço vezes a quantidade dos itens do pedido lidos pelo mdb-export (os descontos do arquivo são zero).
TEST(Importar, ConsultaSobreConsultaDaOsTotaisDoArquivo) {
    EXIGIR_REAL(origem, "northwind2007-Northwind.accdb");
    PastaTemporaria p;
    ASSERT_EQ(fImportar(origem, p.Texto()).Codigo, 0);
    std::map<std::string, long long> esperado;  // pedido -> décimos de milésimo
    for (const auto& l : fMdbExport(origem, "Order Details")) {
        ASSERT_EQ(l.size(), 10u);
        ASSERT_EQ(fNumeroC(l[5]), 0.0) << "desconto";
        const double q = fNumeroC(l[3]);
        ASSERT_EQ(q, std::floor(q));
        esperado[l[1]] += tavix::Moeda::fDeTexto(l[4]).Bruto() * static_cast<long long>(q);
    }
    auto r = fSql(p.Texto(), "SELECT OrderID, [Price Total] FROM [Order Price Totals] ORDER BY OrderID");
    ASSERT_EQ(r.Codigo, 0) << r.Erro;
    std::istringstream saida(r.Saida);
    std::string linha;
    std::getline(saida, linha);
    EXPECT_EQ(linha, "OrderID;Price Total");
    size_t n = 0;
    for (; std::getline(saida, linha); ++n) {
        const size_t u = linha.find(';');
        ASSERT_NE(u, std::string::npos) << linha;
        auto it = esperado.find(linha.substr(0, u));
        ASSERT_NE(it, esperado.end()) << linha;
        EXPECT_EQ(tavix::Moeda::fDeTextoBR(linha.substr(u + 1)).Bruto(), it->second) << linha;
    }
    EXPECT_EQ(n, esperado.size());
}

// Catálogo com linhas danificadas: as tabelas legíveis vêm inteiras (como o mdb-export as lê) e o resumo diz quantas
// linhas do catálogo não foram lidas.
TEST(Importar, CatalogoDanificadoImportaAsTabelasLegiveis) {
    EXIGIR_REAL(origem, "ucanaccess-corrupted.accdb");
    PastaTemporaria p;
    auto s = fImportar(origem, p.Texto());
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    EXPECT_NE(s.Saida.find("Tabelas: 5\n"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Saida.find("catálogo do arquivo (MSysObjects): 3 linha(s) ilegível(is); os vínculos e consultas "
                           "descritos nelas não vieram"),
              std::string::npos)
        << s.Saida;
    EXPECT_EQ(s.Saida.find("Nada ficou de fora"), std::string::npos);
    // As linhas de cada tabela (só números inteiros e textos), sem a ordem: a chave do contador ordena a cópia.
    Arquivo a(p.Texto() + "/Tavix.mdb");
    for (const char* t : {"NotNull", "Daddy", "Baby", "UK", "UKBaby"}) {
        SCOPED_TRACE(t);
        std::multiset<std::string> ref, lidas;
        for (const auto& l : fMdbExport(origem, t)) {
            std::string x;
            for (const auto& v : l) x += (v == kNulo ? std::string("NULL") : v) + "|";
            ref.insert(x);
        }
        for (const auto& l : a.fLinhas(std::string("SELECT * FROM \"") + t + "\"")) {
            std::string x;
            for (const auto& v : l) x += v + "|";
            lidas.insert(x);
        }
        EXPECT_FALSE(ref.empty());
        EXPECT_EQ(lidas, ref);
    }
}

// Vínculos a outro arquivo do Access: gravados, mas no resumo como vínculos a re-apontar, não como importados. O
// que a mensagem diz vale: a tabela não abre (3024) e, com o arquivo importado e o vínculo apontado para a cópia,
// lê as linhas dele.
TEST(Importar, VinculoAOutroArquivoDoAccessARepontar) {
    EXIGIR_REAL(origem, "ucanaccess-linked.mdb");
    EXIGIR_REAL(vinculado, "ucanaccess-linkee1.mdb");
    PastaTemporaria p, q;
    auto s = fImportar(origem, p.Texto());
    ASSERT_EQ(s.Codigo, 0) << s.Erro;
    EXPECT_NE(s.Saida.find("Tabelas vinculadas: 0\n"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Saida.find("Vínculos a outros arquivos do Access, a re-apontar antes do uso (2):"), std::string::npos)
        << s.Saida;
    EXPECT_NE(s.Saida.find("    - tabela vinculada Table1 (tabela Table1 de C:\\db\\linkee1.mdb): o caminho é do "
                           "Windows e a tabela não abre (erro 3024, arquivo não encontrado) até o vínculo ser trocado; "
                           "importe esse arquivo também e aponte o vínculo para a cópia importada "
                           "(;DATABASE=PASTA/Tavix.mdb;PWD=a senha da base)\n"),
              std::string::npos)
        << s.Saida;
    auto r = fSql(p.Texto(), "SELECT * FROM Table1");
    EXPECT_NE(r.Codigo, 0);
    EXPECT_NE(r.Erro.find("3024"), std::string::npos) << r.Erro;
    ASSERT_EQ(fImportar(vinculado, q.Texto()).Codigo, 0);
    {
        tavix::MotorJet motor;
        motor.pAbrir(p.Texto() + "/Tavix.mdb", false, false, tavix::fSenhaBancoDados());
        motor.pAlterarConnect("Table1",
                              ";DATABASE=" + q.Texto() + "/Tavix.mdb;PWD=" + tavix::fSenhaBancoDados().substr(5));
        motor.pAtualizarVinculo("Table1");
        motor.pFechar();
    }
    auto n = fSql(p.Texto(), "SELECT COUNT(*) AS N FROM Table1");
    ASSERT_EQ(n.Codigo, 0) << n.Erro;
    EXPECT_EQ(n.Saida, "N\n" + std::to_string(fMdbExport(vinculado, "Table1").size()) + "\n");
}

// Arquivos danificados (trechos trocados de arquivos reais): recusados dentro de um prazo, com a mensagem
// clara e nada gravado; a tabela ilegível para a importação ou, aceitando perdas, sai listada com código 3.
TEST(Importar, ArquivoDanificadoRecusadoNoPrazo) {
    EXIGIR_REAL(ace, "ASampleDatabase.accdb");
    PastaTemporaria t;
    auto fRemendado = [&](const std::string& vNome, const std::vector<std::pair<size_t, unsigned char>>& vTrocas) {
        std::ifstream in(ace, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto [pos, v] : vTrocas) b.at(pos) = static_cast<char>(v);
        std::string f = t.Texto() + "/" + vNome;
        std::ofstream(f, std::ios::binary) << b;
        return f;
    };
    // Página do catálogo com bytes trocados: derruba a leitura do mdbtools.
    const std::string catalogo = fRemendado(
        "catalogo.accdb",
        {{9812, 116}, {11395, 169}, {8247, 64}, {8328, 85}, {9051, 75}, {9159, 39}, {10892, 188}, {8690, 103}});
    // Definição da tabela Asset Items (página 42) dizendo zero colunas.
    const std::string semColunas = fRemendado("sem_colunas.accdb", {{42 * 4096 + 45, 0}, {42 * 4096 + 46, 0}});
    struct Caso {
        std::string Arquivo;
        std::vector<std::string> Extra;
        std::string Mensagem;
    };
    const std::vector<Caso> casos = {
        {catalogo, {}, "arquivo danificado ("},
        {semColunas, {}, "As colunas da tabela Asset Items não puderam ser lidas: arquivo danificado."},
        // Um arquivo são lido com memória de menos: a leitura estoura o limite e é recusada do mesmo jeito.
        {ace, {"--limite-memoria", "8"}, "arquivo danificado ("},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Arquivo);
        PastaTemporaria destino;
        const auto inicio = std::chrono::steady_clock::now();
        auto s = fImportar(c.Arquivo, destino.Texto() + "/nova", c.Extra);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(60));
        EXPECT_EQ(s.Codigo, 1) << s.Saida;
        EXPECT_NE(s.Erro.find(c.Mensagem), std::string::npos) << s.Erro;
        EXPECT_NE(s.Erro.find("Nada foi gravado."), std::string::npos) << s.Erro;
        EXPECT_TRUE(fs::is_empty(destino.Caminho()));
    }
    PastaTemporaria destino;
    auto s = fImportar(semColunas, destino.Texto(), {"--aceitar-perdas"});
    EXPECT_EQ(s.Codigo, 3) << s.Erro;
    EXPECT_NE(s.Saida.find("TABELAS PERDIDAS, que existiam no arquivo e não puderam ser lidas (1):\n"
                           "    - tabela Asset Items: "),
              std::string::npos)
        << s.Saida;
    EXPECT_EQ(s.Saida.find("Nada ficou de fora"), std::string::npos);
}

}  // namespace
