// Embaralhamento das senhas gravadas em TABELA_FUN e TABELA_CONFIG.
#include "config/mod_Cust_Modulo.h"

#include "comum/Texto.h"

namespace tavix {

// Cada byte Windows-1252 anda o deslocamento da sua posição. A volta é circular em 1..255
// (o byte 0 não entra na volta e fica como está), para que desembaralhar devolva sempre o original.
std::string fCodificarSenha(const std::string& vTexto, bool vCodificar) {
    std::string b = fParaCp1252(vCodificar ? UCase(vTexto) : vTexto);
    for (size_t i = 0; i < b.size(); ++i) {
        int c = static_cast<unsigned char>(b[i]);
        if (c == 0) continue;
        int d = (i % 2 == 0) ? kSenhaDeslocamentoImpar : kSenhaDeslocamentoPar;
        if (!vCodificar) d = -d;
        int n = (c - 1 + d) % 255;
        if (n < 0) n += 255;
        b[i] = static_cast<char>(n + 1);
    }
    return fDeCp1252(b);
}

}  // namespace tavix
