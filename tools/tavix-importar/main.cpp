// tavix-importar: traz um Tavix.mdb do Access (Jet 3, Jet 4 ou ACE) para PASTA/Tavix.mdb deste programa.
#include <iostream>
#include <string>

#include "ImportadorJet.h"
#include "LeitorAccess.h"
#include "plataforma/Segredos.h"

namespace {

void pUso() {
    std::cerr << "uso: tavix-importar ORIGEM.mdb PASTA [--substituir]\n"
                 "  Lê ORIGEM (.mdb do Jet 3/Jet 4 ou .accdb sem criptografia) e grava PASTA/Tavix.mdb, com a\n"
                 "  senha com que o programa abre a base (variável de ambiente TAVIX_SENHA_BASE).\n"
                 "  --substituir   troca um PASTA/Tavix.mdb que já exista\n";
}

}  // namespace

int main(int argc, char** argv) {
    tavix::importar::OpcoesImportacao o;
    int posicionais = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            pUso();
            return 0;
        }
        if (a == "--substituir") {
            o.Substituir = true;
        } else if (a == "--senha") {
            // Na linha de comando os outros usuários veriam a senha (ps).
            std::cerr << "A senha não é aceita na linha de comando: use a variável de ambiente TAVIX_SENHA_BASE.\n";
            return 2;
        } else if (a.rfind("--", 0) == 0) {
            std::cerr << "Opção desconhecida: " << a << "\n";
            pUso();
            return 2;
        } else if (posicionais == 0) {
            o.Origem = a;
            ++posicionais;
        } else if (posicionais == 1) {
            o.Pasta = a;
            ++posicionais;
        } else {
            pUso();
            return 2;
        }
    }
    if (posicionais != 2) {
        pUso();
        return 2;
    }
    // A senha com que o programa abre a base (sem o ";pwd=").
    o.Senha = tavix::fSenhaBancoDados().substr(5);
    o.Progresso = &std::cerr;
    try {
        auto r = tavix::importar::fImportar(o);
        std::cout << "Importado de " << o.Origem << " (" << r.Versao << ") para " << o.Pasta << "/Tavix.mdb\n"
                  << "  Tabelas: " << r.Tabelas << "\n"
                  << "  Linhas: " << r.Linhas << "\n"
                  << "  Índices: " << r.Indices << "\n"
                  << "  Tabelas vinculadas: " << r.Vinculos << "\n"
                  << "  Consultas salvas: " << r.Consultas << "\n";
        if (r.Omitidos.empty()) {
            std::cout << "  Nada ficou de fora.\n";
        } else {
            std::cout << "  Ficaram de fora (" << r.Omitidos.size() << "):\n";
            for (const auto& s : r.Omitidos) std::cout << "    - " << s << "\n";
        }
        return 0;
    } catch (const tavix::importar::ErroImportacao& e) {
        std::cerr << "Erro na importação: " << e.what() << "\nNada foi gravado.\n";
    } catch (const std::exception& e) {
        std::cerr << "Erro na importação: " << e.what() << "\nNada foi gravado.\n";
    }
    return 1;
}
