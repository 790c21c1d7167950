// QPrinter em alta resolução (1440 dpi) na impressora padrão: uma unidade é um twip.
#include "ui/ImpressoraSistema.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "comum/Erro.h"

namespace tavix {

bool ImpressoraSistema::fExisteImpressora() { return !QPrinterInfo::defaultPrinter().isNull(); }

ImpressoraSistema::ImpressoraSistema(const std::string& vTitulo) {
    if (!fExisteImpressora()) throw ErroTavix(482, "Printer error", "Impressora");
    printer_ = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer_->setResolution(1440);
    printer_->setDocName(QString::fromStdString(vTitulo));
    printer_->setFullPage(false);
    pIniciar(printer_.get());
}

ImpressoraSistema::~ImpressoraSistema() {
    try {
        EndDoc();
    } catch (...) {}
}

void ImpressoraSistema::KillDoc() {
    // O trabalho é cancelado no spool antes de a pintura terminar.
    printer_->abort();
    ImpressoraQt::KillDoc();
}

}  // namespace tavix
