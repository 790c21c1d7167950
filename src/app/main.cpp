// Ponto de entrada do programa Livro de Inventário.
#include <iostream>
#include <string>
#include <vector>

#include "app/ModoLote.h"
#include "app/PrincipalInicio.h"
#include "comum/Erro.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (tavix::ModoLote::fPedeLote(args)) return tavix::ModoLote::fExecutar(args, std::cout);
        return tavix::fExecutarJanelas(argc, argv, args);
    } catch (const tavix::FimPrograma& fim) {
        return fim.Codigo();
    }
}
