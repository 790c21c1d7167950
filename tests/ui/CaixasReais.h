// Caixas de mensagem de verdade nos testes das janelas: a plataforma do teste responde por tudo (relógio,
// pastas, diálogos de salvar), menos as mensagens, que abrem a QMessageBox modal da plataforma de tela.
// Cada caixa aberta é examinada (dona, sempre por cima, texto) e respondida por um clique no botão pedido.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "apoio/PlataformaFake.h"
#include "comum/Erro.h"
#include "plataforma/Impressora.h"
#include "plataforma/PlataformaInstalada.h"
#include "ui/PlataformaQt.h"

namespace tavix::teste {

class CaixasReais : public Plataforma {
public:
    struct Vista {
        std::string Texto;
        QWidget* Dona = nullptr;        // a janela a que a caixa pertence
        QWidget* AtivaAntes = nullptr;  // a janela ativa (ou modal) quando a caixa abriu
        bool PorCima = false;           // a caixa tem o "sempre por cima"
        bool DonaPorCima = false;       // a dona tem o "sempre por cima"
        bool Visivel = false;
    };

    explicit CaixasReais(PlataformaFake& vFake) : fake_(vFake), instalada_(*this) {}

    // Botões a clicar, na ordem, pelo texto ("OK", "&Sim", "&Não"); fila vazia = o primeiro botão.
    std::deque<QString> Cliques;
    std::vector<Vista> Vistas;
    // Chamado com a caixa aberta, antes do clique (o teste pode mandar teclas a ela).
    std::function<void(QMessageBox&)> AoAbrir;

    Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone,
                       const std::string& vTitulo = {}) override {
        QWidget* ativa =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        QTimer::singleShot(0, [this, vTexto, ativa] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa) return;
            Vista v;
            v.Texto = vTexto;
            v.Dona = caixa->parentWidget();
            v.AtivaAntes = ativa;
            v.PorCima = caixa->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            v.DonaPorCima = v.Dona && v.Dona->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            v.Visivel = caixa->isVisible();
            Vistas.push_back(v);
            if (AoAbrir) AoAbrir(*caixa);
            if (!caixa->isVisible()) return;
            QAbstractButton* alvo = caixa->buttons().isEmpty() ? nullptr : caixa->buttons().front();
            if (!Cliques.empty()) {
                for (QAbstractButton* b : caixa->buttons())
                    if (b->text() == Cliques.front()) alvo = b;
                Cliques.pop_front();
            }
            if (alvo) alvo->click();
        });
        const Resposta r = qt_.fMensagem(vTexto, vBotoes, vIcone, vTitulo);
        fake_.Mensagens.push_back({vTexto, vBotoes, vIcone, vTitulo, r});
        return r;
    }
    void pProcessarEventos() override { QApplication::processEvents(); }
    void pPonteiro(Ponteiro v) override { fake_.pPonteiro(v); }
    double fAgora() override { return fake_.fAgora(); }
    std::optional<std::string> fAmbiente(const std::string& v) override { return fake_.fAmbiente(v); }
    std::string fPastaAtual() override { return fake_.fPastaAtual(); }
    std::string fNomeExecutavel() override { return fake_.fNomeExecutavel(); }
    bool fIniciarPrograma(const std::string& c, const std::vector<std::string>& a) override {
        return fake_.fIniciarPrograma(c, a);
    }
    [[noreturn]] void pEncerrarPrograma(int vCodigo = 0) override {
        fake_.pEncerrarPrograma(vCodigo);
        throw FimPrograma(vCodigo);  // a do roteiro já lança; o compilador não vê pela referência
    }
    std::optional<std::string> fDialogoSalvar(const PedidoSalvar& p) override { return fake_.fDialogoSalvar(p); }
    Impressora* fImpressora() override { return fake_.fImpressora(); }
    void pEsperar(int ms) override { fake_.pEsperar(ms); }

private:
    PlataformaFake& fake_;
    PlataformaQt qt_;
    PlataformaInstalada instalada_;
};

}  // namespace tavix::teste
