// Campos do saldo final na ordem do arquivo; nulos saem vazios.
#include "book/LayoutSaldoFinal.h"

#include "book/Impressao.h"
#include "comum/Decimal.h"
#include "comum/Formato.h"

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

std::string LayoutSaldoFinal::fCamposCompra(const CompraSaldoFinal& c, const Valor& vCodigoForn) {
    std::string r;
    const double qtd = c.Quantidade.IsNull() ? 0.0 : c.Quantidade.fDouble();
    const Moeda total = c.Total.IsNull() ? Moeda() : c.Total.fMoeda();
    r += (qtd > 0 ? Format(total.fParaDouble() / qtd, "Standard") : std::string("0")) + ";";
    r += (c.Total.IsNull() ? std::string("0") : c.Total.fTexto()) + ";";
    r += fCampo(vCodigoForn) + ";";
    r += (c.Fornecedor.IsNull() ? std::string("NAO ENCONTRADO") : fCampo(c.Fornecedor)) + ";";
    r += (c.Nota.IsNull() ? std::string("0") : fCampo(c.Nota)) + ";";
    return r;
}

std::string LayoutSaldoFinal::fLinha(const LinhaSaldoFinal& l, bool vResumido, const std::string& vDataApuracao) {
    const std::string QT = Impressao::Formata_quantidade(l.Quantidade);
    if (vResumido) {
        // Valor = a quantidade do arquivo × o custo em três casas, em três casas.
        const Moeda valor = Moeda::fProduto(fMoedaComoFormat(l.Quantidade, 4), fMoedaComoFormat(l.Custo, 3), 3,
                                            Arredondamento::LongeDoZero);
        return fLinhaResumida(l.Codigo, vDataApuracao, QT, Format(Valor(valor), "##,##0.000"),
                              Format(Valor(l.Custo), "0.000000"));
    }
    return fLinhaDetalhada(l.Codigo, l.Descricao, l.NCM, l.Grupo, l.Categoria, QT, l.TemDataCompra,
                           l.Compra ? fCamposCompra(*l.Compra, l.CodigoForn) : std::string());
}

std::string LayoutSaldoFinal::fLinhaResumida(const Valor& vCodigo, const std::string& vData, const std::string& vQT,
                                             const std::string& vValor, const std::string& vCusto) {
    return fCampo(vCodigo) + ";" + vData + ";" + vQT + ";" + vValor + ";" + vCusto + ";";
}

}  // namespace tavix
