// Prévia da impressão: o diálogo de prévia do Qt (zoom, páginas, imprimir, salvar em PDF) sobre as mesmas
// páginas que a impressora recebe.
#pragma once
#include <QPrintPreviewDialog>
#include <functional>
#include <memory>
#include <string>

class QPrinter;

namespace tavix {

class Impressora;

class JanelaPrevia : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // vDesenhar pinta o documento inteiro na impressora dada e a encerra (EndDoc ou KillDoc); é chamado a
    // cada nova paginação da prévia e de novo ao imprimir. Falso = desistiu (erro já mostrado).
    JanelaPrevia(QWidget* vPai, const std::string& vTitulo, std::function<bool(Impressora&)> vDesenhar);
    ~JanelaPrevia() override;

    // Páginas da última pintura e quantas vezes o documento foi pintado.
    int fPaginas() const { return paginas_; }
    int fPinturas() const { return pinturas_; }
    // Textos do Qt em português (qtbase_pt_BR), instalados uma vez na aplicação.
    static void pTraduzirQt();

protected:
    void showEvent(QShowEvent* vEvento) override;

private:
    void pPintar(QPrinter* vPrinter);

    std::unique_ptr<QPrinter> printer_;
    std::function<bool(Impressora&)> desenhar_;
    int paginas_ = 0;
    int pinturas_ = 0;
    bool capturada_ = false;
};

}  // namespace tavix
