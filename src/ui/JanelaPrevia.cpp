// Prévia com o QPrintPreviewDialog: a impressora em twips (1440 pontos por polegada) sobre o QPrinter da prévia.
#include "ui/JanelaPrevia.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPrinter>
#include <QTimer>
#include <QTranslator>

#include "comum/Erro.h"
#include "plataforma/ImpressoraQt.h"
#include "plataforma/Plataforma.h"
#include "ui/Conducao.h"

namespace tavix {

namespace {

// A impressora do livro sobre um QPrinter que não é dela (o da prévia ou o escolhido no diálogo de imprimir).
class ImpressoraPrevia : public ImpressoraQt {
public:
    explicit ImpressoraPrevia(QPrinter& vPrinter) { pIniciar(&vPrinter); }
    ~ImpressoraPrevia() override {
        try {
            EndDoc();
        } catch (...) {}
    }
};

}  // namespace

void JanelaPrevia::pTraduzirQt() {
    static bool feito = false;
    if (feito || !qApp) return;
    feito = true;
    auto* t = new QTranslator(qApp);
    if (t->load("qtbase_pt_BR", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(t);
    else
        delete t;
}

JanelaPrevia::JanelaPrevia(QWidget* vPai, const std::string& vTitulo, std::function<bool(Impressora&)> vDesenhar)
    // A tradução entra antes de o diálogo do Qt criar as suas ações.
    : QPrintPreviewDialog((pTraduzirQt(), vPai)), desenhar_(std::move(vDesenhar)) {
    setWindowTitle(QString::fromStdString("Visualizar impressão - " + vTitulo));
    setProperty("CapturaPropria", true);
    // A impressora da prévia trabalha em twips, como a do livro.
    printer()->setResolution(1440);
    printer()->setFullPage(false);
    printer()->setDocName(QString::fromStdString(vTitulo));
    resize(900, 760);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { pPintar(p); });
}

JanelaPrevia::~JanelaPrevia() = default;

void JanelaPrevia::pPintar(QPrinter* vPrinter) {
    ++pinturas_;
    // O diálogo de imprimir pode trocar a resolução: as medidas do livro são sempre em twips.
    if (vPrinter->resolution() != 1440) vPrinter->setResolution(1440);
    try {
        ImpressoraPrevia imp(*vPrinter);
        if (desenhar_ && desenhar_(imp)) paginas_ = imp.Page();
    } catch (const ErroTavix& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + "\nJanelaPrevia.Pintar", Botoes::OK, Icone::Critico);
    }
}

void JanelaPrevia::showEvent(QShowEvent* vEvento) {
    QPrintPreviewDialog::showEvent(vEvento);
    // Com um condutor: o momento é depois de as páginas aparecerem; ele pode fechar a prévia.
    if (!capturada_ && fConducao()) {
        capturada_ = true;
        QTimer::singleShot(800, this, [this] {
            if (fConducao() && fConducao()->fMomento(*this, "Previa")) reject();
        });
    }
}

}  // namespace tavix
