// A instância única do estado do programa.
#include "comum/Globais.h"

namespace tavix {

EstadoGlobal& Global_() {
    static EstadoGlobal estado;
    return estado;
}

}  // namespace tavix
