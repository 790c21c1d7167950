// Plataforma de lote (sem tela): mensagens no erro padrão, relógio e ambiente do sistema.
#pragma once
#include <sys/types.h>

#include <vector>

#include "plataforma/Plataforma.h"

namespace tavix {

// Caixas de mensagem vão para o erro padrão e devolvem a resposta do primeiro botão
// (OK, Sim ou Repetir); eventos pendentes e ponteiro não fazem nada; o diálogo de salvar
// responde "cancelado" e não há impressora.
class PlataformaPosix : public Plataforma {
public:
    Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone,
                       const std::string& vTitulo = {}) override;
    void pProcessarEventos() override {}
    void pPonteiro(Ponteiro) override {}
    double fAgora() override;
    std::optional<std::string> fAmbiente(const std::string& vNome) override;
    std::string fPastaAtual() override;
    std::string fNomeExecutavel() override { return "livro-inventario"; }
    bool fIniciarPrograma(const std::string& vCaminho, const std::vector<std::string>& vArgumentos) override;
    [[noreturn]] void pEncerrarPrograma(int vCodigo = 0) override;
    std::optional<std::string> fDialogoSalvar(const PedidoSalvar&) override { return std::nullopt; }
    Impressora* fImpressora() override { return nullptr; }
    void pEsperar(int vMilissegundos) override;

private:
    void pRecolherTerminados();
    std::vector<pid_t> iniciados_;  // pids dos programas iniciados ainda não recolhidos
};

}  // namespace tavix
