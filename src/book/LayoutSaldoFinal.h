// As linhas do arquivo de saldo final (CSV com ";" depois de cada campo).
#pragma once
#include <string>

#include "book/SaldoFinal.h"
#include "comum/Valor.h"

namespace tavix {

class LayoutSaldoFinal {
public:
    static std::string fCabecalho();
    // Campo com ";", aspas, CR ou LF vai entre aspas (as de dentro dobradas); os outros, como estão.
    static std::string fCampo(const std::string& vTexto);
    static std::string fCampo(const Valor& vValor);
    // Layout detalhado; vCompra = os cinco campos da última compra já com ";" (ou vazio).
    static std::string fLinhaDetalhada(const Valor& vCodigo, const Valor& vDescricao, const Valor& vNCM,
                                       const Valor& vGrupo, const Valor& vCategoria, const std::string& vQT,
                                       bool vTemDataCompra, const std::string& vCompra);
    // Os cinco campos da última compra, cada um seguido de ";".
    static std::string fCamposCompra(const CompraSaldoFinal& vCompra, const Valor& vCodigoForn);
    // A linha de um produto calculado: layout detalhado, ou o resumido com a data da apuração.
    static std::string fLinha(const LinhaSaldoFinal& vLinha, bool vResumido, const std::string& vDataApuracao);
    // Layout resumido: código; data; quantidade; valor; custo.
    static std::string fLinhaResumida(const Valor& vCodigo, const std::string& vData, const std::string& vQT,
                                      const std::string& vValor, const std::string& vCusto);
};

}  // namespace tavix
