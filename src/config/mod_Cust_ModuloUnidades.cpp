// Unidades de negócio permitidas ao funcionário logado, pela tabela de permissões.
#include <memory>

#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"

namespace tavix {

void pUNsPermitidas(long vTipoPermissao, std::string& vLista, long& vQuantidade) {
    vLista.clear();
    vQuantidade = 0;
    auto rs = BaseDados().CONSULTA_Carregar("SELECT CODIGO FROM TABELA_UNIDADE_NEGOCIO", false, true, 270);
    std::vector<long> unidades;
    for (; rs && !rs->EOF_(); rs->MoveNext()) unidades.push_back(static_cast<long>(rs->Fields(0).Value().fLong()));
    if (rs) rs->Close();
    // Unidade sem linha de permissão vale como permitida (e a linha é gravada).
    for (long un : unidades) {
        if (!fTemPermissao(7000000 + 10000 * vTipoPermissao + un, Global_().FuncionarioLogado.Codigo, false, true))
            continue;
        if (!vLista.empty()) vLista += ",";
        vLista += std::to_string(un);
        ++vQuantidade;
    }
}

}  // namespace tavix
