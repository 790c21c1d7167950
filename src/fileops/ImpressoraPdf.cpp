// PDF em twips: QPdfWriter a 1440 dpi em A4, com a área útil dentro de margens estreitas.
#include "fileops/ImpressoraPdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <cerrno>

#include "comum/Erro.h"
#include "fileops/ArquivoSaida.h"

namespace tavix {

ImpressoraPdf::ImpressoraPdf(const std::string& vArquivo, const std::string& vTitulo) : arquivo_(vArquivo) {
    destino_ = std::make_unique<ArquivoSaida>(vArquivo);
    dispositivo_ = std::make_unique<QFile>(QString::fromStdString(destino_->fTemporario()));
    if (!dispositivo_->open(QIODevice::WriteOnly | QIODevice::Truncate)) ArquivoSaida::pErroGravacao(errno, vArquivo);
    pdf_ = std::make_unique<QPdfWriter>(dispositivo_.get());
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
    // Sem EndDoc o trabalho foi abandonado: só o temporário some.
    try {
        KillDoc();
    } catch (...) {}
}

void ImpressoraPdf::pConferirGravacao() {
    if (dispositivo_ && dispositivo_->error() != QFileDevice::NoError) {
        // O QFile não guarda o errno: uma escrita recusada num arquivo recém-criado é falta de espaço.
        const QFileDevice::FileError erro = dispositivo_->error();
        const int e = (erro == QFileDevice::ResourceError || erro == QFileDevice::WriteError) ? ENOSPC : EIO;
        KillDoc();
        ArquivoSaida::pErroGravacao(e, arquivo_);
    }
}

void ImpressoraPdf::pFonte(const std::string& vNome, double vTamanho, bool vNegrito) {
    ImpressoraQt::pFonte(vNome, vTamanho, vNegrito);
    largurasFonte_ = nullptr;
}

double ImpressoraPdf::TextWidth(const std::string& vTexto) {
    if (!largurasFonte_) largurasFonte_ = &larguras_[{fFonteNome(), fFonteTamanho(), fFonteNegrito()}];
    if (const double* guardada = largurasFonte_->fAchar(vTexto)) return *guardada;
    const double largura = ImpressoraQt::TextWidth(vTexto);
    // Limite de memória: num livro grande a maioria dos textos se repete (valores, unidades, descrições).
    if (largurasFonte_->size() >= 200000) largurasFonte_->clear();
    largurasFonte_->fInserir(vTexto, largura);
    return largura;
}

void ImpressoraPdf::Print(const std::string& vTexto, bool vFinalizarLinha) {
    if (vFinalizarLinha || vTexto.empty()) {
        ImpressoraQt::Print(vTexto, vFinalizarLinha);
        return;
    }
    // Desenha no mesmo ponto e avança a mesma largura, vinda da medida guardada.
    const double x = CurrentX(), y = CurrentY();
    const double largura = TextWidth(vTexto);
    ImpressoraQt::Print(vTexto, true);
    CurrentX(x + largura);
    CurrentY(y);
}

void ImpressoraPdf::NewPage() {
    ImpressoraQt::NewPage();
    pConferirGravacao();
}

void ImpressoraPdf::EndDoc() {
    if (!destino_ || destino_->fConfirmado()) return;
    ImpressoraQt::EndDoc();
    pConferirGravacao();
    if (!dispositivo_->flush()) {
        KillDoc();
        ArquivoSaida::pErroGravacao(ENOSPC, arquivo_);
    }
    dispositivo_->close();
    pConferirGravacao();
    try {
        destino_->pConfirmar();
    } catch (...) {
        destino_->pAbandonar();
        throw;
    }
}

void ImpressoraPdf::pAoAbandonar() {
    if (dispositivo_) dispositivo_->close();
    if (destino_ && !destino_->fConfirmado()) destino_->pAbandonar();
}

}  // namespace tavix
