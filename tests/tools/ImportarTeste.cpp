// Importação de arquivos reais do Access: cada linha igual à que o mdb-export do mdbtools lê, datas e
// moeda comparadas como valores; arquivo ruim = erro claro e nada escrito.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"
#include "comum/Data.h"
#include "comum/Moeda.h"
#include "data/motor/ArmazenamentoJet.h"

namespace {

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
                    double serial = std::stod(lido);
                    // O mdbtools só escreve datas entre 1900 e 2700; fora disso dá "1900-01-00".
                    if (esperado == "1900-01-00 00:00:00")
                        EXPECT_TRUE(serial < 0 || serial > 1e6) << serial;
                    else
                        EXPECT_EQ(fDataTexto(serial), esperado);
                } else if (tipo == "CURRENCY") {
                    EXPECT_EQ(std::llround(std::stod(lido) * 10000), tavix::Moeda::fDeTexto(esperado).Bruto());
                } else if (tipo == "YESNO") {
                    EXPECT_EQ(std::stod(lido) != 0, esperado == "1");
                } else if (tipo == "SINGLE" || tipo == "DOUBLE") {
                    EXPECT_DOUBLE_EQ(std::stod(lido), std::stod(esperado));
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
    EXPECT_EQ(std::stod(l[1][1]), tavix::fSerialData(9999, 1, 1));
    EXPECT_EQ(std::stod(l[2][1]), tavix::fSerialData(1898, 1, 1));
    EXPECT_EQ(std::stod(l[2][2]), tavix::fSerialData(1899, 1, 1));
    EXPECT_EQ(std::stod(l[2][3]), tavix::fSerialData(1900, 1, 1));
    EXPECT_EQ(fDataTexto(std::stod(l[0][1])), "2021-12-02 00:00:00");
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

}  // namespace
