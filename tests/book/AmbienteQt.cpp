// A aplicação Qt única do teste_book.
#include "apoio/AmbienteQtGui.h"

namespace {
[[maybe_unused]] auto* const gAmbiente =
    ::testing::AddGlobalTestEnvironment(new tavix::teste::AmbienteQtGui("teste_book"));
}  // namespace
