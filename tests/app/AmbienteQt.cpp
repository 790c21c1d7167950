// A aplicação Qt dos testes de app.
#include "apoio/AmbienteQt.h"

namespace {
[[maybe_unused]] auto* const gAmbiente = ::testing::AddGlobalTestEnvironment(new tavix::teste::AmbienteQt("teste_app"));
}  // namespace
