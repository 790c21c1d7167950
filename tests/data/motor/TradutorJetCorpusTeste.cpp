// Corpus do tradutor Jet -> SQLite: cada comando traduz como esperado e o texto prepara no SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "data/EsquemaTavix.h"
#include "data/motor/TradutorJet.h"
#include "data/motor/TradutorJetTesteApoio.h"

namespace tavix {
namespace {

struct CasoCorpus {
    int Linha = 0;
    std::string Comando, Esperado, Literais;
    bool TemLiterais = false;
};

std::vector<CasoCorpus> fLerCorpus() {
    std::ifstream f(std::string(TAVIX_PASTA_TESTES) + "/data/motor/corpus_jet.txt");
    std::vector<CasoCorpus> r;
    std::string linha;
    int n = 0;
    const std::string sep = " ==> ";
    while (std::getline(f, linha)) {
        ++n;
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.empty() || linha[0] == '#') continue;
        size_t a = linha.find(sep);
        if (a == std::string::npos) {
            ADD_FAILURE() << "linha " << n << " sem separador: " << linha;
            continue;
        }
        CasoCorpus c;
        c.Linha = n;
        c.Comando = linha.substr(0, a);
        std::string resto = linha.substr(a + sep.size());
        size_t b = resto.find(sep);
        if (b != std::string::npos) {
            c.TemLiterais = true;
            c.Literais = resto.substr(b + sep.size());
            resto = resto.substr(0, b);
        }
        c.Esperado = resto;
        r.push_back(std::move(c));
    }
    return r;
}

TEST(TradutorJetCorpus, CadaComandoTraduzComoEsperado) {
    auto casos = fLerCorpus();
    ASSERT_GT(casos.size(), 150u) << "corpus não encontrado ou incompleto";
    for (const auto& c : casos) {
        std::string literais;
        std::string obtido = teste::fDescreverTraducao(c.Comando, &literais);
        EXPECT_EQ(obtido, c.Esperado) << "linha " << c.Linha << ": " << c.Comando;
        if (c.TemLiterais)
            EXPECT_EQ(literais, c.Literais) << "linha " << c.Linha << ": " << c.Comando;
        else
            EXPECT_EQ(literais, "") << "linha " << c.Linha << ": literais não listados no corpus";
    }
}

// Todo texto DML traduzido prepara no SQLite com o esquema da suíte e as funções declaradas;
// o DDL com texto direto roda, na ordem do corpus, numa base à parte.
TEST(TradutorJetCorpus, CadaTraducaoPreparaNoSQLite) {
    teste::BancoMemoria dml;
    teste::BancoMemoria ddl(false);
    int preparados = 0, executados = 0;
    for (const auto& c : fLerCorpus()) {
        if (c.Esperado.rfind("ERRO ", 0) == 0) continue;
        SqlTraduzido t = fTraduzirJet(c.Comando);
        if (t.Tipo == SqlTraduzido::Natureza::Definicao) {
            if (t.Texto.empty()) continue;
            char* erro = nullptr;
            int rc = sqlite3_exec(ddl.Banco(), t.Texto.c_str(), nullptr, nullptr, &erro);
            EXPECT_EQ(rc, SQLITE_OK) << "linha " << c.Linha << ": " << t.Texto << " -> " << (erro ? erro : "");
            sqlite3_free(erro);
            ++executados;
            continue;
        }
        for (const auto& e : t.BasesExternas) dml.pAnexarBase(e);
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(dml.Banco(), t.Texto.c_str(), -1, &st, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << "linha " << c.Linha << ": " << t.Texto << " -> " << sqlite3_errmsg(dml.Banco());
        if (st) {
            // Os marcadores do texto são exatamente os literais levantados.
            std::vector<Valor> p;
            fTraduzirJet(c.Comando, &p);
            EXPECT_EQ(sqlite3_bind_parameter_count(st), static_cast<int>(p.size())) << "linha " << c.Linha;
        }
        sqlite3_finalize(st);
        ++preparados;
    }
    EXPECT_GT(preparados, 120);
    EXPECT_GE(executados, 6);
}

// Todo começo de comando do corpus traduz ou dá um erro do Jet: nenhuma outra exceção, nenhuma queda.
TEST(TradutorJetCorpus, ComandosCortadosDaoErroDoJetOuTraduzem) {
    std::vector<std::string> comandos;
    for (const auto& c : fLerCorpus()) comandos.push_back(c.Comando);
    comandos.push_back("ALTER TABLE T ADD COLUMN A TEXT(99999999999999999999)");
    comandos.push_back("SELECT TOP 99999999999999999999 A FROM T");
    comandos.push_back("SELECT A FROM T WHERE B = 99999999999999999999999 AND C = 1E400");
    long traduzidos = 0, erros = 0;
    for (const auto& cmd : comandos) {
        for (size_t n = 0; n <= cmd.size(); ++n) {
            try {
                fTraduzirJet(cmd.substr(0, n));
                ++traduzidos;
            } catch (const ErroTavix& e) {
                EXPECT_GT(e.Numero(), 0);
                ++erros;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exceção fora do padrão (" << e.what() << ") em: " << cmd.substr(0, n);
            }
        }
    }
    EXPECT_GT(traduzidos, 0);
    EXPECT_GT(erros, 0);
}

}  // namespace
}  // namespace tavix
