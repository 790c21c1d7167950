// Gerador da base de demonstração: dados determinísticos para uma semente.
#pragma once
#include <cstdint>
#include <string>

namespace tavix::demo {

struct OpcoesDemo {
    std::string Pasta;
    long Produtos = 2000;
    long Unidades = 3;  // 0 = instalação sem unidades de negócio
    long Anos = 3;
    long MovimentosPorProduto = 100;
    std::uint64_t Semente = 1;
    std::string SenhaGerente = "1234";  // funcionário 1
    double Ate = 0;                     // último dia dos movimentos (número de dia); 0 = hoje
};

struct ResumoDemo {
    long Produtos = 0, Movimentos = 0, Documentos = 0, Itens = 0;
};

ResumoDemo fGerarDemo(const OpcoesDemo& vOpcoes);

}  // namespace tavix::demo
