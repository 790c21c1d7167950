// As linhas de largura fixa do livro em arquivo texto: cabeçalho, títulos, produtos e totais.
#pragma once
#include <string>
#include <vector>

#include "comum/Globais.h"
#include "comum/Valor.h"

namespace tavix {

struct OpcoesLivroTexto {
    bool CodigoNoArquivo = false;  // coluna do código do produto
    bool MostrarICMS = false;      // coluna da alíquota de ICMS
};

class LayoutLivroTexto {
public:
    // Largura das linhas de traços: 101, ou 121 com o código.
    static long fLargura(const OpcoesLivroTexto& vOpcoes);
    // As sete linhas do cabeçalho de página. vData: a data de apuração como digitada.
    static std::vector<std::string> fCabecalho(const TipoDadosEmpresa& vEmpresa, long vFolha, const std::string& vData,
                                               const OpcoesLivroTexto& vOpcoes);
    // Linha dos títulos das colunas (a do arquivo sem cabeçalho não leva a parte do código).
    static std::string fLinhaTitulos(const OpcoesLivroTexto& vOpcoes);
    // Linha de um produto; vQT, vICMS, vCU e vVT já formatados.
    static std::string fLinhaProduto(const Valor& vCodigo, const Valor& vNCM, const Valor& vDescricao,
                                     const Valor& vUnidade, const std::string& vQT, const std::string& vICMS,
                                     const std::string& vCU, const std::string& vVT, const OpcoesLivroTexto& vOpcoes);
    // Linha dos totais (sem a linha vazia que a precede).
    static std::string fLinhaTotais(const std::string& vQ, const std::string& vV, const OpcoesLivroTexto& vOpcoes);
};

}  // namespace tavix
