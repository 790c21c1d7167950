// Progresso do lote no terminal: poucas linhas por segundo, sempre a última, nada fora de um terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/ProgressoTerminal.h"

namespace tavix {
namespace {

using namespace std::chrono_literals;

TEST(ProgressoTerminal, PoucasAtualizacoesESempreAUltima) {
    std::ostringstream s;
    auto agora = std::chrono::steady_clock::time_point{};
    {
        ProgressoTerminal p(s, true, [&] { return agora; });
        p.pMaximo(20000);
        // 20 000 produtos em 2 s de relógio: 1 ms a cada 10 produtos.
        for (long i = 1; i <= 20000; ++i) {
            if (i % 10 == 0) agora += 1ms;
            p.pValor(i);
        }
    }
    const std::string t = s.str();
    const auto linhas = std::count(t.begin(), t.end(), '\r');
    // A primeira, uma a cada 250 ms e a última: 2 s dão no máximo 10.
    EXPECT_GE(linhas, 8);
    EXPECT_LE(linhas, 10);
    EXPECT_EQ(t.rfind("\rProdutos: 1 / 20000", 0), 0u) << t;
    EXPECT_NE(t.find("\rProdutos: 20000 / 20000\n"), std::string::npos) << t;
    EXPECT_EQ(t.back(), '\n');
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 1);
}

TEST(ProgressoTerminal, ForaDoTerminalNadaEscrito) {
    std::ostringstream s;
    {
        ProgressoTerminal p(s, false);
        p.pMaximo(100);
        for (long i = 1; i <= 100; ++i) p.pValor(i);
    }
    EXPECT_EQ(s.str(), "");
}

TEST(ProgressoTerminal, InterrompidoFechaALinha) {
    std::ostringstream s;
    {
        ProgressoTerminal p(s, true);
        p.pMaximo(100);
        p.pValor(1);
    }
    EXPECT_EQ(s.str(), "\rProdutos: 1 / 100\n");
}

}  // namespace
}  // namespace tavix
