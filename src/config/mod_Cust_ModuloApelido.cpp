// Expressão SQL do apelido (ou do nome) do funcionário, no dialeto da base.
#include <exception>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix {

std::string Func_Nome_Apelido_Func(Camada_BaseDados* vBase, const std::string& vTabela,
                                   const std::string& vAlternativa) {
    try {
        std::string tabela = Trim(vTabela).empty() ? std::string("Tabela_Fun") : vTabela;
        Camada_BaseDados& base = vBase ? *vBase : BaseDados();
        std::string expr = base.Con_IIf("Len(" + tabela + ".Apelido) > 0", tabela + ".Apelido", tabela + ".Nome");
        if (!vAlternativa.empty()) expr = base.Con_IIf("Len(" + expr + ") > 0", expr, vAlternativa);
        return expr;
    } catch (const std::exception& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + "\r\n" + "mod_Cust_Modulo.Func_Nome_Apelido_Func", Botoes::OK,
                               Icone::Critico);
        return {};
    }
}

}  // namespace tavix
