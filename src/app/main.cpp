// Ponto de entrada do programa Livro de Inventário.
#include "comum/Erro.h"

int main(int argc, char** argv) {
    try {
        return 0;
    } catch (const tavix::FimPrograma& fim) {
        return fim.Codigo();
    }
}
