// Conferência das senhas dos funcionários e da senha mestre.
#include <cmath>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "plataforma/Plataforma.h"

namespace tavix {

TipoResultadoSenha& ResultadoSenha() {
    static TipoResultadoSenha resultado;
    return resultado;
}

TipoResultadoSenha fValidarSenha(long vCodigo, std::string& vSenha) {
    TipoResultadoSenha r;
    // Caractere fora do Windows-1252 não existe numa senha gravada: não vira "?" para conferir com outra.
    if (!fCabeEmCp1252(vSenha)) {
        ResultadoSenha() = r;
        return r;
    }
    if (vCodigo == -1) {
        if (fSenhaMestreConfere(vSenha)) r = {true, -1};
        ResultadoSenha() = r;
        return r;
    }
    auto& base = BaseDados();
    for (;;) {
        // A senha embaralhada pode ter apóstrofo: vai como literal de texto da base.
        const std::string e = base.Con_Texto(fCodificarSenha(vSenha, true));
        const std::string t = base.Con_Boolean(true);
        std::string sql = "SELECT * FROM TABELA_FUN WHERE (SENHA = " + e + " OR SENHA + SENHA_AUXILIAR = " + e + ") " +
                          " AND (GERENTE = " + t + " OR ADMINISTRATIVO = " + t + ")";
        if (vCodigo > 0) sql += " AND CODIGO = " + std::to_string(vCodigo);
        auto rs = base.CONSULTA_Carregar(sql, false, true, 270);
        bool achou = rs && !rs->EOF_();
        if (achou) r = {true, static_cast<long>(rs->fValor("Codigo").fLong())};
        if (rs) rs->Close();
        if (achou || vSenha.empty() || vSenha.back() != '-') break;
        vSenha.pop_back();
    }
    ResultadoSenha() = r;
    return r;
}

std::string fCodigoServicoDiario() { return std::to_string(static_cast<long long>(std::floor(plataforma().fHoje()))); }

bool fSenhaMestreConfere(const std::string& vTexto) {
    if (fCodigoServicoDiarioAceito() && vTexto == fCodigoServicoDiario()) return true;
    if (Trim(vTexto).empty() || !fCabeEmCp1252(vTexto)) return false;
    return UCase(fCodificarSenha(vTexto, true)) == UCase(fSenhaMestreGravada());
}

std::string fSenhaMestreGravada() {
    auto rs = BaseDados().CONSULTA_Carregar("Select senha from tabela_config ", false, true, 270);
    if (!rs || rs->EOF_()) {
        plataforma().fMensagem("Não encontrado o registro de configuração.", Botoes::OK, Icone::Critico);
        return {};
    }
    std::string senha = rs->fValor("Senha").fTextoOuVazio();
    rs->Close();
    return senha;
}

}  // namespace tavix
