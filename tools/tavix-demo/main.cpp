// tavix-demo: cria PASTA/Tavix.mdb com uma base de demonstração completa.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "GeradorDemo.h"
#include "comum/Data.h"
#include "comum/Texto.h"
#include "comum/Erro.h"
#include "plataforma/Segredos.h"
#include "plataforma/SenhaServidor.h"
#include "data/odbc/CopiarParaServidor.h"
#include "data/odbc/ErrosOdbc.h"
#include "data/odbc/VincularServidor.h"

namespace {

void pUso() {
    std::cerr << "uso: tavix-demo PASTA [--produtos N] [--unidades U (0 = sem unidades de negócio)] [--anos A]\n"
                 "                  [--movimentos M (por produto)] [--semente S] [--ate DD/MM/AAAA]\n"
                 "                  [--odbc \"ODBC;DRIVER=...;SERVER=...;DATABASE=...;UID=...\"]\n"
                 "  A senha do gerente (funcionário 1) vem de TAVIX_SENHA (padrão 1234).\n"
                 "  --odbc: grava os dados no servidor pelo ODBC e deixa PASTA/Tavix.mdb com as tabelas vinculadas;\n"
                 "          a senha do servidor vem da variável de ambiente TAVIX_SENHA_SERVIDOR (nunca PWD= aqui).\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]).rfind("--", 0) == 0) {
        pUso();
        return 2;
    }
    tavix::demo::OpcoesDemo o;
    o.Pasta = argv[1];
    std::string odbc;
    try {
        for (int i = 2; i < argc; ++i) {
            std::string a = argv[i];
            if (i + 1 >= argc) throw std::invalid_argument(a);
            std::string v = argv[++i];
            if (a == "--produtos")
                o.Produtos = std::stol(v);
            else if (a == "--unidades")
                o.Unidades = std::stol(v);
            else if (a == "--anos")
                o.Anos = std::stol(v);
            else if (a == "--movimentos")
                o.MovimentosPorProduto = std::stol(v);
            else if (a == "--semente")
                o.Semente = std::stoull(v);
            else if (a == "--senha") {
                // Na linha de comando os outros usuários veriam a senha (ps).
                std::cerr << "A senha não é aceita na linha de comando: use a variável de ambiente TAVIX_SENHA.\n";
                return 2;
            } else if (a == "--odbc")
                odbc = v;
            else if (a == "--ate") {
                auto d = tavix::fLerData(v);
                if (!d) throw std::invalid_argument(v);
                o.Ate = *d;
            } else
                throw std::invalid_argument(a);
        }
        if (o.Produtos < 1 || o.Unidades < 0 || o.Anos < 1 || o.MovimentosPorProduto < 1)
            throw std::invalid_argument("");
        if (!odbc.empty()) {
            std::string motivo;
            odbc = tavix::fConexaoDaLinhaDeComando(odbc, motivo);
            if (!motivo.empty()) {
                std::cerr << motivo << "\n";
                return 2;
            }
        }
        // A senha do gerente (funcionário 1) é a do login em lote, quando dada.
        if (const char* senha = std::getenv("TAVIX_SENHA"); senha && *senha) o.SenhaGerente = senha;
        // A senha é gravada em Windows-1252: um caractere fora dele viraria "?" e casaria com outros.
        if (!tavix::fCabeEmCp1252(o.SenhaGerente)) {
            std::cerr << "A senha tem caracteres fora do Windows-1252 (emojis, símbolos); escolha outra.\n";
            return 2;
        }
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
        if (!odbc.empty()) {
            const std::string arquivo = o.Pasta + "/Tavix.mdb";
            const auto c = tavix::fCopiarParaServidor(arquivo, tavix::fSenhaBancoDados(), odbc);
            const auto v = tavix::fVincularAoServidor(arquivo, tavix::fSenhaBancoDados(), odbc);
            std::cout << c.Tabelas << " tabelas (" << c.Linhas << " linhas) gravadas em "
                      << tavix::ErrosOdbc::fNomeServidor(odbc) << "; " << v.Vinculadas.size()
                      << " vínculos em Tavix.mdb\n";
        }
    } catch (const tavix::ErroTavix& e) {
        std::cerr << "Erro ao criar a base: " << e.Numero() << " - " << e.Descricao() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro ao criar a base: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
