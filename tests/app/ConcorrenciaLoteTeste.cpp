// Outro programa gravando na base ao mesmo tempo (transações curtas, como um caixa): cada comando do lote
// termina bem e dá o mesmo resultado de quando roda sozinho.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "apoio/BaseTeste.h"

namespace tavix {
namespace {

std::string fLer(const std::string& vCaminho) {
    std::ifstream f(vCaminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Execucao {
    int Codigo = -1;
    std::string Saida, Erro;
};

Execucao fRodar(const std::string& vPasta, const std::string& vArgs) {
    const std::string saida = vPasta + "/.saida", erro = vPasta + "/.erro";
    const std::string cmd = "cd '" + vPasta + "' && TAVIX_SENHA=1234 timeout 300 '" + std::string(TAVIX_BIN_DIR) +
                            "/src/livro-inventario' " + vArgs + " > '" + saida + "' 2> '" + erro + "'";
    const int st = std::system(cmd.c_str());
    Execucao e;
    e.Codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    e.Saida = fLer(saida);
    e.Erro = fLer(erro);
    return e;
}

// Um processo que grava na base em transações de 20 ms a cada 50 ms até o pai fechar o tubo.
class Gravador {
public:
    explicit Gravador(const std::string& vArquivo) {
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(tubo[1]);
            sqlite3* db = nullptr;
            if (sqlite3_open(vArquivo.c_str(), &db) != SQLITE_OK) ::_exit(2);
            sqlite3_busy_timeout(db, 10000);
            long falhas = 0, gravacoes = 0;
            for (;;) {
                pollfd p{tubo[0], POLLIN, 0};
                if (::poll(&p, 1, 0) > 0) break;  // o pai fechou o tubo
                if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
                    ++falhas;
                    continue;
                }
                sqlite3_exec(db,
                             "UPDATE TABELA_MOV SET QUANTIDADE = QUANTIDADE WHERE rowid IN "
                             "(SELECT rowid FROM TABELA_MOV ORDER BY random() LIMIT 50)",
                             nullptr, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++gravacoes;
                else
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            sqlite3_close(db);
            ::_exit(gravacoes > 0 ? 0 : 1);
        }
        ::close(tubo[0]);
        fim_ = tubo[1];
    }
    // Para e diz se o gravador gravou de fato durante o comando.
    bool fParar() {
        if (pid_ <= 0) return false;
        ::close(fim_);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }
    ~Gravador() {
        if (pid_ > 0) fParar();
    }

private:
    pid_t pid_ = -1;
    int fim_ = -1;
};

class LoteComGravador : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pasta_ = new teste::PastaTemporaria();
        const std::string cmd = "'" + std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo' '" + pasta_->Texto() +
                                "' --produtos 400 --unidades 2 > /dev/null";
        demoOk_ = std::system(cmd.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete pasta_;
        pasta_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(demoOk_) << "tavix-demo não criou a base"; }
    static std::string P() { return pasta_->Texto(); }
    // Desfaz a marca do reparo único: a próxima execução refaz o reparo (que grava na base).
    static void pDesmarcarReparo() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((P() + "/Tavix.mdb").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        EXPECT_EQ(sqlite3_exec(db, "DELETE FROM TABELA_HABILITA WHERE CODIGO = 9137 AND FUNCIONARIO = 0", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    static bool fReparoMarcado() {
        sqlite3* db = nullptr;
        if (sqlite3_open((P() + "/Tavix.mdb").c_str(), &db) != SQLITE_OK) return false;
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* st = nullptr;
        bool marcado = false;
        if (sqlite3_prepare_v2(db, "SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 9137 AND FUNCIONARIO = 0", -1,
                               &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            marcado = sqlite3_column_int(st, 0) != 0;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return marcado;
    }

    static teste::PastaTemporaria* pasta_;
    static bool demoOk_;
};
teste::PastaTemporaria* LoteComGravador::pasta_ = nullptr;
bool LoteComGravador::demoOk_ = false;

// Cada comando, sozinho e com o gravador: sai com 0 e o mesmo resultado (o gravador não muda valores).
TEST_F(LoteComGravador, CadaComandoTerminaBemComOutroGravando) {
    const std::string login = "--lote --usuario 1 --data 30/06/2026 ";
    struct Caso {
        const char* Nome;
        std::string Args;
        std::string Arquivo;  // vazio: a saída padrão
        bool Reparo;
    };
    const Caso casos[] = {
        {"livro", login + "--unidade 1 --texto livro.txt", "livro.txt", false},
        {"csv", login + "--unidade 1 --csv estoque.csv", "estoque.csv", false},
        {"grupos", login + "--unidade -1 --grupos", "", false},
        {"efd", login + "--unidade 1 --efd inventario.txt", "inventario.txt", false},
        {"reparo", login + "--unidade 2 --grupos", "", true},
    };
    for (const auto& c : casos) {
        std::string resultado[2];
        for (int comGravador = 0; comGravador < 2; ++comGravador) {
            if (c.Reparo) pDesmarcarReparo();
            Execucao e;
            bool gravou = true;
            if (comGravador) {
                Gravador g(P() + "/Tavix.mdb");
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                e = fRodar(P(), c.Args);
                gravou = g.fParar();
            } else {
                e = fRodar(P(), c.Args);
            }
            EXPECT_EQ(e.Codigo, 0) << c.Nome << (comGravador ? " com gravador: " : ": ") << e.Erro;
            EXPECT_EQ(e.Erro.find("locked"), std::string::npos) << c.Nome << ": " << e.Erro;
            EXPECT_TRUE(gravou) << c.Nome << ": o gravador não conseguiu gravar";
            if (c.Reparo) {
                EXPECT_TRUE(fReparoMarcado()) << c.Nome;
            }
            resultado[comGravador] = c.Arquivo.empty() ? e.Saida : fLer(P() + "/" + c.Arquivo);
        }
        EXPECT_FALSE(resultado[0].empty()) << c.Nome;
        EXPECT_TRUE(resultado[0] == resultado[1]) << c.Nome << ": o resultado mudou com o gravador";
    }
}

}  // namespace
}  // namespace tavix
