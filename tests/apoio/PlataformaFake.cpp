// Implementação da plataforma roteirizada dos testes.
#include "apoio/PlataformaFake.h"

#include "comum/Erro.h"

namespace tavix {

Resposta PlataformaFake::fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone,
                                   const std::string& vTitulo) {
    Resposta r = fRespostaPadrao(vBotoes);
    if (!Respostas.empty()) {
        r = Respostas.front();
        Respostas.pop_front();
    }
    Mensagens.push_back({vTexto, vBotoes, vIcone, vTitulo, r});
    if (AoMostrarMensagem) AoMostrarMensagem(Mensagens.back());
    return r;
}

void PlataformaFake::pProcessarEventos() {
    ++ChamadasProcessarEventos;
    if (AoProcessarEventos) AoProcessarEventos();
}

std::optional<std::string> PlataformaFake::fAmbiente(const std::string& vNome) {
    auto it = Ambiente.find(vNome);
    if (it == Ambiente.end()) return std::nullopt;
    return it->second;
}

bool PlataformaFake::fIniciarPrograma(const std::string& vCaminho, const std::vector<std::string>& vArgumentos) {
    ProgramasIniciados.push_back({vCaminho, vArgumentos});
    return ResultadoIniciar;
}

void PlataformaFake::pEncerrarPrograma(int vCodigo) {
    Encerramentos.push_back(vCodigo);
    throw FimPrograma(vCodigo);
}

std::optional<std::string> PlataformaFake::fDialogoSalvar(const PedidoSalvar& vPedido) {
    PedidosSalvar.push_back(vPedido);
    if (RespostasSalvar.empty()) return std::nullopt;
    auto r = RespostasSalvar.front();
    RespostasSalvar.pop_front();
    return r;
}

void PlataformaFake::pEsperar(int vMilissegundos) {
    if (vMilissegundos < 0) vMilissegundos = 0;
    RelogioMs += vMilissegundos;
    TotalEsperadoMs += vMilissegundos;
    Agora += vMilissegundos / 86400000.0;
}

}  // namespace tavix
