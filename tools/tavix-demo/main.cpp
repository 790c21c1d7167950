// tavix-demo: cria PASTA/Tavix.mdb com uma base de demonstração completa.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "GeradorDemo.h"
#include "comum/Data.h"

namespace {

void pUso() {
    std::cerr << "uso: tavix-demo PASTA [--produtos N] [--unidades U (0 = sem unidades de negócio)] [--anos A]\n"
                 "                  [--movimentos M (por produto)] [--semente S] [--senha S] [--ate DD/MM/AAAA]\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]).rfind("--", 0) == 0) {
        pUso();
        return 2;
    }
    tavix::demo::OpcoesDemo o;
    o.Pasta = argv[1];
    try {
        for (int i = 2; i < argc; ++i) {
            std::string a = argv[i];
            if (i + 1 >= argc) throw std::invalid_argument(a);
            std::string v = argv[++i];
            if (a == "--produtos") o.Produtos = std::stol(v);
            else if (a == "--unidades") o.Unidades = std::stol(v);
            else if (a == "--anos") o.Anos = std::stol(v);
            else if (a == "--movimentos") o.MovimentosPorProduto = std::stol(v);
            else if (a == "--semente") o.Semente = std::stoull(v);
            else if (a == "--senha") o.SenhaGerente = v;
            else if (a == "--ate") {
                auto d = tavix::fLerData(v);
                if (!d) throw std::invalid_argument(v);
                o.Ate = *d;
            } else throw std::invalid_argument(a);
        }
        if (o.Produtos < 1 || o.Unidades < 0 || o.Anos < 1 || o.MovimentosPorProduto < 1) throw std::invalid_argument("");
    } catch (const std::exception&) {
        pUso();
        return 2;
    }
    try {
        auto t0 = std::chrono::steady_clock::now();
        auto r = tavix::demo::fGerarDemo(o);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::cout << "Base criada em " << o.Pasta << "/Tavix.mdb: " << r.Produtos << " produtos, " << r.Movimentos
                  << " movimentos, " << r.Documentos << " documentos (" << s << " s)\n";
    } catch (const std::exception& e) {
        std::cerr << "Erro ao criar a base: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
