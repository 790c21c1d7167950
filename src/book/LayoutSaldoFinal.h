// As linhas do arquivo de saldo final (CSV com ";" depois de cada campo).
#pragma once
#include <string>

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
    // Layout resumido: código; data; quantidade; valor; custo.
    static std::string fLinhaResumida(const Valor& vCodigo, const std::string& vData, const std::string& vQT,
                                      const std::string& vValor, const std::string& vCusto);
};

}  // namespace tavix
