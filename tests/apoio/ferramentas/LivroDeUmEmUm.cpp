// Medição de desempenho: o livro em texto pela busca de um em um (a referência), na pasta corrente, depois da
// mesma abertura do programa; scripts/desempenho.sh o compara byte a byte com o livro do programa.
//   tavix-livro-referencia DD/MM/AAAA UNIDADE ARQUIVO
#include <charconv>
#include <iostream>
#include <string>
#include <system_error>

#include "apoio/DeUmEmUm.h"
#include "app/InicioBase.h"
#include "book/Livro.h"
#include "book/OpcoesLivro.h"
#include "book/PedidoLivro.h"
#include "comum/Erro.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

int main(int argc, char** argv) {
    using namespace tavix;
    if (argc != 4) {
        std::cerr << "Uso: tavix-livro-referencia DD/MM/AAAA UNIDADE ARQUIVO (na pasta do Tavix.mdb)\n";
        return 2;
    }
    const std::string unidade = argv[2];
    long u = 0;
    if (auto [fim, erro] = std::from_chars(unidade.data(), unidade.data() + unidade.size(), u);
        erro != std::errc() || fim != unidade.data() + unidade.size()) {
        std::cerr << "Unidade inválida: " << unidade << "\n";
        return 2;
    }
    try {
        pAbrirBaseDoPrograma();
        // O reparo único roda antes de qualquer comando do programa; aqui também, para as posições serem as mesmas.
        if (!fArrumarSaldoQuantidadeErrados()) return 1;
        EntradaPedido entrada;
        entrada.Opcoes = fLerOpcoesLivro();
        entrada.Data = argv[1];
        if (ConfigBase().UsaUN) entrada.Unidade = u;
        teste::ImpressaoDeUmEmUm livro;
        livro.Pedido = fMontarPedido(entrada, Execucao::Livro, ConfigBase(), BaseDados(), plataforma().fHoje());
        livro.ParaArquivo = true;
        livro.NomeArquivo = argv[3];
        return livro.fExecutar() == Impressao::Resultado::Concluido ? 0 : 1;
    } catch (const FimPrograma& fim) {
        return fim.Codigo() != 0 ? fim.Codigo() : 1;
    } catch (const ErroTavix& e) {
        std::cerr << fTextoOcorreuErro(e) << "\n";
        return 1;
    }
}
