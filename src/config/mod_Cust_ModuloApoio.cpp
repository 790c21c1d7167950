// Operações pequenas do módulo de customização: dias da promoção e texto UTF-8.
#include <exception>

#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Texto.h"
#include "config/mod_Cust_Modulo.h"
#include "plataforma/Plataforma.h"

namespace tavix {

bool fDiaSemanaPromoValido(Valor& vMascara) {
    try {
        std::string mascara = vMascara.IsNull() ? std::string() : vMascara.fTexto();
        if (Len(mascara) < 7) mascara += std::string(static_cast<size_t>(7 - Len(mascara)), '1');
        vMascara = Valor(mascara);
        return Mid(mascara, fDiaSemana(plataforma().fHoje()), 1) == "1";
    } catch (const std::exception& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + "\r\n" + "mod_Cust_Modulo.fDiaSemanaPromoValido", Botoes::OK,
                               Icone::Nenhum);
        return false;
    }
}

std::string fTextoUTF8(const std::string& vTexto, bool vComBOM) {
    // As 26 letras (na página Windows-1252) que viram dois bytes; as demais passam como estão.
    static const std::string letras = fParaCp1252("áéíóúÁÉÍÓÚãõÃÕçÇâêôÂÊÔàÀüÜ");
    std::string out;
    if (vComBOM) out += "\xEF\xBB\xBF";
    for (char ch : fParaCp1252(vTexto)) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (ch == '\r' || ch == '\n') continue;
        if (letras.find(ch) != std::string::npos) {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace tavix
