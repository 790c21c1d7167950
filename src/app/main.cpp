// Ponto de entrada do programa Livro de Inventário.
#include <iostream>
#include <string>
#include <vector>

#include "app/ModoLote.h"
#include "comum/Erro.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (tavix::ModoLote::fPedeLote(args)) return tavix::ModoLote::fExecutar(args, std::cout);
        std::cerr << "A janela principal do Livro de Inventário ainda não está disponível nesta versão.\n"
                     "Use o modo lote: livro-inventario --lote ... (veja livro-inventario --help).\n";
        return 2;
    } catch (const tavix::FimPrograma& fim) {
        return fim.Codigo();
    }
}
