// PDF em twips: QPdfWriter a 1440 dpi em A4, com a área útil dentro de margens estreitas.
#include "plataforma/ImpressoraPdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace tavix {

ImpressoraPdf::ImpressoraPdf(const std::string& vArquivo, const std::string& vTitulo) : arquivo_(vArquivo) {
    pdf_ = std::make_unique<QPdfWriter>(QString::fromStdString(vArquivo));
    pdf_->setResolution(1440);
    pdf_->setTitle(QString::fromStdString(vTitulo));
    pdf_->setCreator("livro-inventario");
    const double margemPontos = MargemTwips / 20.0;
    pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(margemPontos, margemPontos, margemPontos, margemPontos),
                                    QPageLayout::Point));
    pIniciar(pdf_.get());
}

ImpressoraPdf::~ImpressoraPdf() {
    // Termina a pintura antes de o escritor sumir.
    try {
        EndDoc();
    } catch (...) {
    }
}

void ImpressoraPdf::pAoAbandonar() { QFile::remove(QString::fromStdString(arquivo_)); }

} // namespace tavix
