// Prévia com o QPrintPreviewDialog: a impressora em twips (1440 pontos por polegada) sobre o QPrinter da prévia.
#include "ui/JanelaPrevia.h"

#include <QProgressDialog>
#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QPaintEngine>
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

PainelPrevia::~PainelPrevia() = default;

QProgressDialog& PainelPrevia::fAbrir() {
    if (!dialogo_) {
        cancelou_ = false;
        dialogo_ = std::make_unique<QProgressDialog>("Montando a prévia...", "Cancelar", 0, 0, pai_);
        dialogo_->setObjectName("MontagemPrevia");
        dialogo_->setWindowTitle("Visualizar impressão");
        // Sem modalidade: setValue não roda um laço de eventos próprio; o da janela gira enquanto a execução
        // pinta na thread de trabalho, e o cancelar vale no próximo produto ou na próxima página.
        dialogo_->setWindowModality(Qt::NonModal);
        dialogo_->setAutoClose(false);
        dialogo_->setAutoReset(false);
        dialogo_->setMinimumDuration(0);
        dialogo_->setMinimumWidth(420);
        QObject::connect(dialogo_.get(), &QProgressDialog::canceled, dialogo_.get(), [this] {
            cancelou_ = true;
            if (Cancelada) Cancelada->pCancelar();
        });
        dialogo_->show();
    }
    return *dialogo_;
}

void PainelPrevia::pLegenda(const std::string& vTexto) { fAbrir().setLabelText(QString::fromStdString(vTexto)); }

void PainelPrevia::pRepintar() {
    QProgressDialog& d = fAbrir();
    d.repaint();
    if (fConducao() && d.labelText().contains("paginando") && !d.labelText().contains("paginando 1 "))
        if (!capturadaPaginando_) {
            capturadaPaginando_ = true;
            fConducao()->fMomento(d, "Previa_paginando");
        }
}

void PainelPrevia::pMaximo(long vMaximo) {
    PainelProgresso::pMaximo(vMaximo);
    fAbrir().setRange(0, static_cast<int>(std::max(1L, vMaximo)));
}

void PainelPrevia::pValor(long vValor) { fAbrir().setValue(static_cast<int>(vValor)); }

void PainelPrevia::pTerminar() {
    if (dialogo_) dialogo_->hide();
    dialogo_.reset();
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
    // Uma montagem em curso (na thread de trabalho) não recomeça por cima dela: um pedido no meio é ignorado.
    if (pintando_) return;
    ++pinturas_;
    pintouInteira_ = false;
    pintando_ = true;
    // O diálogo de imprimir pode trocar a resolução: as medidas do livro são sempre em twips.
    if (vPrinter->resolution() != 1440) vPrinter->setResolution(1440);
    // Imprimindo (não é a pintura da prévia) para um PDF: um trabalho que não chegou ao fim não deixa arquivo.
    const bool imprimindo = vPrinter->paintEngine() && vPrinter->paintEngine()->type() != QPaintEngine::Picture;
    const QString arquivo =
        imprimindo && vPrinter->outputFormat() == QPrinter::PdfFormat ? vPrinter->outputFileName() : QString();
    auto abandonar = [&](ImpressoraPrevia& vImp) {
        if (arquivo.isEmpty()) return;
        try {
            vImp.KillDoc();
        } catch (...) {}
        QFile::remove(arquivo);
    };
    try {
        ImpressoraPrevia imp(*vPrinter);
        try {
            if (desenhar_ && desenhar_(imp) && !painel_.fCancelou()) {
                paginas_ = imp.Page();
                pintouInteira_ = true;
            } else {
                abandonar(imp);
            }
        } catch (...) {
            abandonar(imp);
            throw;
        }
    } catch (const ErroTavix& e) {
        pintouInteira_ = false;
        painel_.pTerminar();
        plataforma().fMensagem(fTextoOcorreuErro(e) + "\nJanelaPrevia.Pintar", Botoes::OK, Icone::Critico);
    }
    painel_.pTerminar();
    pintando_ = false;
    if (fecharDepois_) {
        const int r = *fecharDepois_;
        fecharDepois_.reset();
        QTimer::singleShot(0, this, [this, r] { done(r); });
        return;
    }
    // Montagem cancelada: a prévia não fica aberta pela metade.
    if (painel_.fCancelou()) QTimer::singleShot(0, this, &QDialog::reject);
}

void JanelaPrevia::done(int vResultado) {
    // Fechada no meio da montagem (a primeira vem de dentro do show(), antes de o exec() ter o seu laço): a
    // montagem para e a janela fecha depois dela; fechar já deixaria o exec() esperando uma janela escondida.
    if (pintando_) {
        fecharDepois_ = vResultado;
        if (painel_.Cancelada) painel_.Cancelada->pCancelar();
        return;
    }
    QPrintPreviewDialog::done(vResultado);
    if (vResultado != QDialog::Accepted || !pintouInteira_) return;
    pintouInteira_ = false;
    QPrinter* p = printer();
    if (p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty())
        plataforma().fMensagem(p->outputFileName().toStdString() + "\n" + "foi salvo com sucesso.", Botoes::OK,
                               Icone::Informacao);
    else
        // Na impressora a prévia só fecha: sem isto o operador não sabe se algo saiu.
        plataforma().fMensagem("O relatório foi enviado para a impressora " + p->printerName().toStdString() + ".",
                               Botoes::OK, Icone::Informacao);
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
