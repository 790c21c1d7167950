// Erros do run time: números, descrições padrão e origem.
#include <gtest/gtest.h>

#include "comum/Erro.h"

using namespace tavix;

// Each known number maps to its standard description, and any other number, such as 12345, gets
// the generic application-defined text. pErroRunTime throws an ErroTavix that carries the number,
// that text as both Descricao and what(), and the origin it was given.
TEST(Erro, DescricoesPadraoDoRunTime) {
    const std::pair<long, const char*> casos[] = {{5, "Invalid procedure call or argument"},
                                                  {6, "Overflow"},
                                                  {11, "Division by zero"},
                                                  {13, "Type mismatch"},
                                                  {52, "Bad file name or number"},
                                                  {53, "File not found"},
                                                  {55, "File already open"},
                                                  {57, "Device I/O error"},
                                                  {61, "Disk full"},
                                                  {70, "Permission denied"},
                                                  {75, "Path/File access error"},
                                                  {76, "Path not found"},
                                                  {94, "Invalid use of Null"},
                                                  {12345, "Application-defined or object-defined error"}};
    for (auto [numero, texto] : casos) {
        SCOPED_TRACE(numero);
        EXPECT_EQ(fDescricaoErroRunTime(numero), texto);
        try {
            pErroRunTime(numero, "Modulo.pRotina");
            // FAIL returns from the test, and it is only reached when nothing was thrown.
            FAIL() << "não lançou";
        } catch (const ErroTavix& e) {
            EXPECT_EQ(e.Numero(), numero);
            EXPECT_EQ(e.Descricao(), texto);
            EXPECT_STREQ(e.what(), texto);
            EXPECT_EQ(e.Origem(), "Modulo.pRotina");
        }
    }
}

// FimPrograma must derive from neither ErroTavix nor std::exception, so that it passes both inner
// handlers. The outer handler then checks that the exit code 3 arrives unchanged.
TEST(Erro, FimProgramaNaoEhErroTavix) {
    // Quem captura ErroTavix não pode engolir o pedido de fim do programa.
    auto lancar = [] { throw FimPrograma(3); };
    try {
        try {
            lancar();
        } catch (const ErroTavix&) {
            FAIL() << "FimPrograma capturado como ErroTavix";
        } catch (const std::exception&) {
            FAIL() << "FimPrograma capturado como std::exception";
        }
    } catch (const FimPrograma& f) {
        EXPECT_EQ(f.Codigo(), 3);
    }
}
