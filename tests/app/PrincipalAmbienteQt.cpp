// Aplicação Qt única para os testes das janelas (plataforma offscreen, definida pelo ctest).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace {

class AmbienteQt : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char nome[] = "teste_app";
        static char* argv[] = {nome, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const gAmbiente = ::testing::AddGlobalTestEnvironment(new AmbienteQt);

} // namespace
