// No motor Jet, a leitura de uma passada é o cache pequeno da conexão.
#include "data/LeituraDeUmaPassada.h"

#include "data/Camada_BaseDados.h"
#include "data/motor/MotorJet.h"

namespace tavix {

struct LeituraDeUmaPassada::Estado {
    explicit Estado(Motor* vMotor) : Cache(vMotor) {}
    CacheReduzido Cache;
};

LeituraDeUmaPassada::LeituraDeUmaPassada(Camada_BaseDados& vBase) : estado_(std::make_unique<Estado>(vBase.fMotor())) {}

LeituraDeUmaPassada::~LeituraDeUmaPassada() = default;

void LeituraDeUmaPassada::pTerminar() { estado_.reset(); }

}  // namespace tavix
