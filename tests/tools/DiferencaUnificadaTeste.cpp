// A diferença que um teste de arquivo esperado mostra quando a saída muda.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/DiferencaUnificada.h"

namespace {

using tavix::teste::fDiferencaUnificada;

struct Caso {
    const char* Nome;
    std::string Esperado, Obtido, Diferenca;
};

std::string fLinhas(int vDe, int vAte) {
    std::string r;
    for (int i = vDe; i <= vAte; ++i) r += "linha " + std::to_string(i) + "\n";
    return r;
}

TEST(DiferencaUnificada, BlocosComContexto) {
    const std::vector<Caso> casos = {
        {"iguais", "a\nb\n", "a\nb\n", ""},
        {"troca no meio", fLinhas(1, 9), fLinhas(1, 4) + "nova\n" + fLinhas(6, 9),
         "--- e\n+++ o\n@@ -2,7 +2,7 @@\n linha 2\n linha 3\n linha 4\n-linha 5\n+nova\n linha 6\n linha 7\n linha "
         "8\n"},
        {"linha a mais no fim", "a\nb\n", "a\nb\nc\n", "--- e\n+++ o\n@@ -1,2 +1,3 @@\n a\n b\n+c\n"},
        {"linha a menos no início", "x\na\nb\n", "a\nb\n", "--- e\n+++ o\n@@ -1,3 +1,2 @@\n-x\n a\n b\n"},
        {"duas mudanças longe viram dois blocos", fLinhas(1, 20), "mudou 1\n" + fLinhas(2, 19) + "mudou 20\n",
         "--- e\n+++ o\n@@ -1,4 +1,4 @@\n-linha 1\n+mudou 1\n linha 2\n linha 3\n linha 4\n"
         "@@ -17,4 +17,4 @@\n linha 17\n linha 18\n linha 19\n-linha 20\n+mudou 20\n"},
        // Só o fim de linha muda: o CR aparece escapado; o Windows-1252 sai em UTF-8.
        {"CR e acento", "S\xc3O\r\n", "S\xc3O\n", "--- e\n+++ o\n@@ -1,1 +1,1 @@\n-SÃO\\r\n+SÃO\n"},
        {"texto vazio", "", "a\n", "--- e\n+++ o\n@@ -0,0 +1,1 @@\n+a\n"},
    };
    for (const auto& c : casos) EXPECT_EQ(fDiferencaUnificada(c.Esperado, c.Obtido, "e", "o"), c.Diferenca) << c.Nome;
}

}  // namespace
