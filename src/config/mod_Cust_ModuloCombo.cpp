// Carga das linhas de um combo a partir de uma tabela (texto mostrado e valor).
#include <exception>

#include "comum/Erro.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "plataforma/Plataforma.h"

namespace tavix {

std::string fSqlComboTabela(const std::string& vOrigem, const std::string& vColuna1, const std::string& vColuna2) {
    return "SELECT " + vColuna1 + (vColuna2.empty() ? std::string() : ", " + vColuna2) + " FROM " + vOrigem;
}

CargaCombo fCarregarLinhasCombo(const std::string& vOrigem, const std::string& vColuna1, const std::string& vColuna2,
                                const std::string& vNomeLista, const std::string& vLinhaExtra) {
    CargaCombo carga;
    std::unique_ptr<Recordset> rs;
    plataforma().pPonteiro(Ponteiro::Ampulheta);
    try {
        rs = BaseDados().CONSULTA_Carregar(fSqlComboTabela(vOrigem, vColuna1, vColuna2), false, true, 270);
        // O espaço na frente põe a linha extra antes de qualquer nome numa lista ordenada.
        if (!vLinhaExtra.empty())
            carga.Linhas.push_back({" (" + vLinhaExtra + ")", vColuna2.empty() ? std::string() : "-1"});
        for (; rs && !rs->EOF_(); rs->MoveNext()) {
            LinhaCombo l;
            l.Texto = rs->Fields(0).Value().fTextoOuVazio();
            if (!vColuna2.empty()) l.Valor = rs->Fields(1).Value().fTextoOuVazio();
            carga.Linhas.push_back(std::move(l));
        }
        if (rs) rs->Close();
        if (!vLinhaExtra.empty()) carga.IndiceSelecionado = 0;
        plataforma().pPonteiro(Ponteiro::Normal);
    } catch (const std::exception& e) {
        plataforma().pPonteiro(Ponteiro::Normal);
        long numero = erros::ChamadaInvalida;
        if (auto* t = dynamic_cast<const ErroTavix*>(&e)) numero = t->Numero();
        plataforma().fMensagem("Ocorreu o erro " + std::to_string(numero) + " e a lista de " + vNomeLista +
                                   " não foi carregada completamente.",
                               Botoes::OK, Icone::Critico);
        carga.Completa = false;
        try {
            if (rs) rs->Close();
        } catch (...) {}
    }
    return carga;
}

}  // namespace tavix
