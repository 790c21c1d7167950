// O condutor instalado (nenhum no programa entregue).
#include "ui/Conducao.h"

namespace tavix {

namespace {
Conducao* gConducao = nullptr;
}  // namespace

Conducao* fConducao() { return gConducao; }
void pDefinirConducao(Conducao* vConducao) { gConducao = vConducao; }

}  // namespace tavix
