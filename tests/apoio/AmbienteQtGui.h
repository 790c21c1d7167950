// A aplicação Qt (sem janelas) dos programas de teste que desenham páginas: fontes e PDF pedem uma. Sob o
// ctest cada teste roda sozinho, então ela não pode depender de um teste anterior tê-la criado.
#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

namespace tavix::teste {

class AmbienteQtGui : public ::testing::Environment {
public:
    explicit AmbienteQtGui(const char* vNome) : nome_(vNome) {}
    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(nome_), nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    const char* nome_;
    QGuiApplication* app_ = nullptr;
};

}  // namespace tavix::teste
