// Prévia da impressão: o diálogo de prévia do Qt (zoom, páginas, imprimir, salvar em PDF) sobre as mesmas
// páginas que a impressora recebe.
#pragma once
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "book/PainelProgresso.h"
#include "book/TokenCancelamento.h"

class QPrinter;

namespace tavix {

class Impressora;

// O andamento da montagem da prévia (calculando, paginando N de M), com o botão de cancelar.
class PainelPrevia : public PainelProgresso {
public:
    explicit PainelPrevia(QWidget* vPai) : pai_(vPai) {}
    ~PainelPrevia() override;
    // O sinal de cancelamento da execução que o painel acompanha.
    TokenCancelamento* Cancelada = nullptr;
    bool fCancelou() const { return cancelou_; }
    QProgressDialog* fDialogo() const { return dialogo_.get(); }

    void pLegenda(const std::string& vTexto) override;
    void pRepintar() override;
    void pMaximo(long vMaximo) override;
    void pValor(long vValor) override;
    void pTerminar();

private:
    QProgressDialog& fAbrir();
    QWidget* pai_;
    std::unique_ptr<QProgressDialog> dialogo_;
    bool cancelou_ = false;
    bool capturadaPaginando_ = false;
};

class JanelaPrevia : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // vDesenhar pinta o documento inteiro na impressora dada e a encerra (EndDoc ou KillDoc); é chamado a
    // cada nova paginação da prévia e de novo ao imprimir. Falso = desistiu (erro já mostrado).
    JanelaPrevia(QWidget* vPai, const std::string& vTitulo, std::function<bool(Impressora&)> vDesenhar);
    ~JanelaPrevia() override;

    // O painel da montagem: quem desenha liga a ele o andamento e o cancelamento da sua execução.
    PainelPrevia& fPainel() { return painel_; }
    // Páginas da última pintura e quantas vezes o documento foi pintado.
    int fPaginas() const { return paginas_; }
    int fPinturas() const { return pinturas_; }
    // Textos do Qt em português (qtbase_pt_BR), instalados uma vez na aplicação.
    static void pTraduzirQt();

    // A prévia fecha aceita só depois de imprimir (o botão de imprimir do Qt): a confirmação é a dos outros
    // caminhos de impressão, com o nome do arquivo quando a saída foi um PDF. Pedida no meio de uma montagem,
    // espera o fim dela.
    void done(int vResultado) override;

protected:
    void showEvent(QShowEvent* vEvento) override;

private:
    void pPintar(QPrinter* vPrinter);

    // A montagem em curso (o laço de eventos gira enquanto ela roda na thread de trabalho) e o fechamento pedido
    // no meio dela.
    bool pintando_ = false;
    std::optional<int> fecharDepois_;

    std::unique_ptr<QPrinter> printer_;
    PainelPrevia painel_{this};
    std::function<bool(Impressora&)> desenhar_;
    int paginas_ = 0;
    int pinturas_ = 0;
    // A última pintura chegou ao fim (sem erro nem cancelamento).
    bool pintouInteira_ = false;
    bool capturada_ = false;
};

}  // namespace tavix
