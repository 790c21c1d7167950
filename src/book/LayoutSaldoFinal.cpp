// Campos do saldo final na ordem do arquivo; nulos saem vazios.
#include "book/LayoutSaldoFinal.h"

namespace tavix {

std::string LayoutSaldoFinal::fCabecalho() {
    return "CÓDIGO;DESCRIÇÃO;NCM;GRUPO;CATEGORIA;ESTOQUE;PREÇO COMPRA;TOTAL COMPRA;CÓD. FORNECEDOR;FORNECEDOR;"
           "NF DE COMPRA;";
}

std::string LayoutSaldoFinal::fCampo(const std::string& vTexto) {
    // Só o campo que quebraria as colunas vai entre aspas; os demais saem como sempre saíram.
    if (vTexto.find_first_of(";\"\r\n") == std::string::npos) return vTexto;
    std::string r = "\"";
    for (char c : vTexto) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

std::string LayoutSaldoFinal::fCampo(const Valor& vValor) { return fCampo(vValor.fTextoOuVazio()); }

std::string LayoutSaldoFinal::fLinhaDetalhada(const Valor& vCodigo, const Valor& vDescricao, const Valor& vNCM,
                                              const Valor& vGrupo, const Valor& vCategoria, const std::string& vQT,
                                              bool vTemDataCompra, const std::string& vCompra) {
    std::string linha = fCampo(vCodigo) + ";" + fCampo(vDescricao) + ";" + fCampo(vNCM) + ";" + fCampo(vGrupo) + ";" +
                        fCampo(vCategoria) + ";" + vQT + ";";
    if (!vTemDataCompra)
        linha += ";;;;;";
    else if (vCompra.empty())
        linha += "0;0;;;;";
    else
        linha += vCompra;
    return linha;
}

std::string LayoutSaldoFinal::fLinhaResumida(const Valor& vCodigo, const std::string& vData, const std::string& vQT,
                                             const std::string& vValor, const std::string& vCusto) {
    return fCampo(vCodigo) + ";" + vData + ";" + vQT + ";" + vValor + ";" + vCusto + ";";
}

}  // namespace tavix
