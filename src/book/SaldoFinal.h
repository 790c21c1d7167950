// O saldo final calculado: uma linha por produto com saldo na data, com os números e os valores como lidos.
#pragma once
#include <optional>
#include <vector>

#include "comum/Moeda.h"
#include "comum/Valor.h"

namespace tavix {

// A nota da última compra de um produto, com os valores como a consulta os traz.
struct CompraSaldoFinal {
    Valor Total, Quantidade, Fornecedor, Nota;
};

// Um produto do arquivo: os campos do cadastro, a posição na data e a última compra (nenhuma achada = vazia).
struct LinhaSaldoFinal {
    Valor Codigo, Descricao, NCM, Grupo, Categoria, CodigoForn;
    double Quantidade = 0;
    Moeda Custo;
    bool TemDataCompra = false;
    std::optional<CompraSaldoFinal> Compra;
};

struct SaldoFinal {
    std::vector<LinhaSaldoFinal> Linhas;
};

}  // namespace tavix
