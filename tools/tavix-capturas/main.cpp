// O programa das capturas de tela: o Livro de Inventário com janelas, conduzido sem operador por um roteiro.
// Fica fora do programa entregue; scripts/capturas.sh o usa sob Xvfb.
//   TAVIX_CAPTURAS=pasta       onde as imagens das janelas são gravadas
//   TAVIX_ROTEIRO=passos       "janela.acao=argumento" separados por "|"
//   TAVIX_RESPOSTAS=respostas  respostas das caixas de mensagem (SIM, NAO, OK...), na ordem
//   TAVIX_SALVAR=arquivos      arquivos dos diálogos de salvar, na ordem (vazio = cancelado)
#include <cstdlib>
#include <string>
#include <vector>

#include "Capturas.h"
#include "Condutor.h"
#include "Roteiro.h"
#include "app/PrincipalInicio.h"
#include "comum/Erro.h"

namespace {

std::string fAmbiente(const char* vNome) {
    const char* v = std::getenv(vNome);
    return v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return tavix::fExecutarJanelas(argc, argv, args, [] {
            if (std::getenv("TAVIX_ROTEIRO") || std::getenv("TAVIX_RESPOSTAS") || std::getenv("TAVIX_SALVAR"))
                tavix::Roteiro::pDefinir(fAmbiente("TAVIX_ROTEIRO"), fAmbiente("TAVIX_RESPOSTAS"),
                                         fAmbiente("TAVIX_SALVAR"));
            tavix::Capturas::pInstalar(fAmbiente("TAVIX_CAPTURAS"));
            static tavix::Condutor condutor;
            tavix::pDefinirConducao(&condutor);
        });
    } catch (const tavix::FimPrograma& fim) {
        return fim.Codigo();
    }
}
