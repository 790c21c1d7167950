// Tema guardado do funcionário (TemaTavix da tabela de funcionários).
#include <algorithm>
#include <cctype>

#include "comum/Texto.h"
#include "config/ConsultasJanelas.h"
#include "data/Camada_BaseDados.h"
#include "ui/mod_Formulario_Menu.h"

namespace tavix {

long fTemaFuncionario(const std::string& vCodigo, bool vPadrao) {
    // Só um número entra no SQL; qualquer outra coisa conta como "0".
    std::string codigo = Trim(vCodigo);
    // The value counts as a number only if every character is a digit, with one optional leading
    // minus sign. "-12" and " 7 " pass, while "-" and "12a" become "0".
    const bool numero = !codigo.empty() &&
                        std::all_of(codigo.begin() + (codigo[0] == '-' ? 1 : 0), codigo.end(),
                                    [](unsigned char c) { return std::isdigit(c); }) &&
                        codigo != "-";
    if (!numero) codigo = "0";
    long tema = 0;
    auto rs = BaseDados().CONSULTA_Carregar(fSQLTemaFuncionario(codigo), false, true, TempoLimiteConsulta);
    if (rs && !rs->EOF_()) {
        const Valor& v = rs->fValor("TemaTavix");
        // A blank text value, like null or empty, leaves the theme at 0.
        const bool textoVazio = v.fTipo() == Valor::Tipo::Texto && Trim(v.fTextoOuVazio()).empty();
        if (!v.IsNull() && !v.IsEmpty() && !textoVazio) tema = static_cast<long>(v.fLong());
    }
    if (rs) rs->Close();
    // A stored 0 is treated the same as no theme, so with vPadrao it also becomes 2899.
    if (tema == 0 && vPadrao) return TemaPadrao;
    return tema;
}

}  // namespace tavix
