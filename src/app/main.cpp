// Ponto de entrada do programa Livro de Inventário.
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/ModoLote.h"
#include "app/PrincipalInicio.h"
#include "comum/Erro.h"
#include "fileops/Temporarios.h"

int main(int argc, char** argv) {
    // Interrompido (kill, Ctrl-C, terminal fechado): nenhum temporário de saída fica na pasta.
    tavix::pInstalarLimpezaAoSinal();
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // "LOGIN:USUARIO=n;SENHA=s" é a linha que os outros programas da suíte passam: lida a cópia, a senha
        // some da linha que o ps mostra.
        for (int i = 1; i < argc; ++i)
            if (char* p = std::strstr(argv[i], ";SENHA="))
                for (p += 7; *p; ++p) *p = '*';
        if (tavix::ModoLote::fPedeLote(args)) {
            // Uma saída fechada (um pipe) vira erro de escrita com mensagem, não um fim mudo pelo sinal.
            std::signal(SIGPIPE, SIG_IGN);
            return tavix::ModoLote::fExecutar(args, std::cout);
        }
        return tavix::fExecutarJanelas(argc, argv, args);
    } catch (const tavix::FimPrograma& fim) {
        return fim.Codigo();
    }
}
