// A aplicação Qt única dos programas de teste com janelas (plataforma offscreen quando nenhuma foi escolhida).
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace tavix::teste {

class AmbienteQt : public ::testing::Environment {
public:
    explicit AmbienteQt(const char* vNome) : nome_(vNome) {}
    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(nome_), nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    const char* nome_;
    QApplication* app_ = nullptr;
};

}  // namespace tavix::teste
