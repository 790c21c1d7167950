// main dos programas de teste: o locale vem do ambiente (LANG, LC_ALL), como no programa (o Qt faz o mesmo),
// para que os testes rodem também sob LANG=pt_BR.UTF-8 e peguem o que depende do locale do processo.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
