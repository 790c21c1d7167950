// Plataforma de tela: caixas de mensagem em português, eventos pendentes, ampulheta e diálogo de salvar do Qt.
#pragma once
#include <functional>
#include <memory>

#include "plataforma/PlataformaPosix.h"

class QWidget;

namespace tavix {

// A janela a que as caixas e diálogos pertencem: a modal em curso, a ativa ou a de cima entre as visíveis.
QWidget* fJanelaDasCaixas();
// Uma caixa cuja dona fica sempre por cima também fica (senão some atrás dela).
void pPorCimaDaDona(QWidget& vCaixa);

class PlataformaQt : public PlataformaPosix {
public:
    Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone,
                       const std::string& vTitulo = {}) override;
    void pProcessarEventos() override;
    void pPonteiro(Ponteiro vPonteiro) override;
    std::optional<std::string> fDialogoSalvar(const PedidoSalvar& vPedido) override;
    Impressora* fImpressora() override;

    // Quem cria a impressora do sistema (nulo = não há impressora).
    void pDefinirFabricaImpressora(std::function<std::unique_ptr<Impressora>()> vFabrica) {
        fabrica_ = std::move(vFabrica);
    }
    bool fTemFabricaImpressora() const { return static_cast<bool>(fabrica_); }

private:
    std::function<std::unique_ptr<Impressora>()> fabrica_;
    std::unique_ptr<Impressora> impressora_;
    int ampulhetas_ = 0;
};

// Título das caixas de mensagem quando o chamador não dá um.
inline constexpr const char* TituloPrograma = "Livro de Inventário";

}  // namespace tavix
