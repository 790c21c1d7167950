// tavix-importar: traz um Tavix.mdb do Access (Jet 3, Jet 4 ou ACE) para PASTA/Tavix.mdb deste programa.
#include <cstdlib>
#include <iostream>
#include <string>

#include "ImportadorJet.h"
#include "LeitorAccess.h"
#include "plataforma/Segredos.h"

namespace {

void pUso() {
    std::cerr << "uso: tavix-importar ORIGEM.mdb PASTA [--substituir] [--aceitar-perdas]\n"
                 "                    [--limite-tempo SEGUNDOS] [--limite-memoria MB]\n"
                 "  Lê ORIGEM (.mdb do Jet 3/Jet 4 ou .accdb sem criptografia) e grava PASTA/Tavix.mdb, com a\n"
                 "  senha com que o programa abre a base (variável de ambiente TAVIX_SENHA_BASE).\n"
                 "  --substituir   troca um PASTA/Tavix.mdb que já exista\n"
                 "  --aceitar-perdas  uma tabela ilegível não para a importação: sai listada como perdida\n"
                 "                 e o código de saída é 3\n"
                 "  --limite-tempo S, --limite-memoria MB\n"
                 "                 limites da leitura do arquivo (padrão: pelo tamanho dele); passou deles,\n"
                 "                 o arquivo é tido por danificado\n"
                 "  Códigos de saída: 0 tudo importado, 1 erro (nada gravado), 2 uso errado,\n"
                 "  3 importado com tabelas perdidas (--aceitar-perdas).\n";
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
        } else if (a == "--aceitar-perdas") {
            o.AceitarPerdas = true;
        } else if (a == "--limite-tempo" || a == "--limite-memoria") {
            long n = i + 1 < argc ? std::strtol(argv[i + 1], nullptr, 10) : 0;
            if (n <= 0 || n > 10000000) {
                std::cerr << "Valor inválido para " << a << ": use um número inteiro positivo.\n";
                return 2;
            }
            ++i;
            (a == "--limite-tempo" ? o.LimiteSegundos : o.LimiteMegabytes) = n;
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
        std::cout << "Importado de " << o.Origem << ", " << r.Versao << ", para " << o.Pasta << "/Tavix.mdb\n"
                  << "  Tabelas: " << r.Tabelas << "\n"
                  << "  Linhas: " << r.Linhas << "\n"
                  << "  Índices: " << r.Indices << "\n"
                  << "  Tabelas vinculadas: " << r.Vinculos << "\n"
                  << "  Consultas salvas: " << r.Consultas << "\n";
        if (!r.Calculadas.empty()) {
            std::cout << "  Colunas calculadas, com os valores guardados no Access (a expressão não é refeita "
                         "quando os dados mudam):\n";
            for (const auto& s : r.Calculadas) std::cout << "    - " << s << "\n";
        }
        if (!r.Reapontar.empty()) {
            std::cout << "  Vínculos a outros arquivos do Access, a re-apontar antes do uso (" << r.Reapontar.size()
                      << "):\n";
            for (const auto& s : r.Reapontar) std::cout << "    - " << s << "\n";
        }
        if (r.Omitidos.empty() && r.Perdidas.empty()) {
            std::cout << "  Nada ficou de fora.\n";
        } else if (!r.Omitidos.empty()) {
            std::cout << "  Ficaram de fora (" << r.Omitidos.size() << "):\n";
            for (const auto& s : r.Omitidos) std::cout << "    - " << s << "\n";
        }
        if (!r.Perdidas.empty()) {
            std::cout << "  TABELAS PERDIDAS, que existiam no arquivo e não puderam ser lidas (" << r.Perdidas.size()
                      << "):\n";
            for (const auto& s : r.Perdidas) std::cout << "    - " << s << "\n";
            return 3;
        }
        return 0;
    } catch (const tavix::importar::ErroImportacao& e) {
        std::cerr << "Erro na importação: " << e.what() << "\nNada foi gravado.\n";
    } catch (const std::exception& e) {
        std::cerr << "Erro na importação: " << e.what() << "\nNada foi gravado.\n";
    }
    return 1;
}
