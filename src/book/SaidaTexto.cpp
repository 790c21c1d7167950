// Arquivo texto fino sobre um fluxo: conversão para Windows-1252, temporário trocado no fim, disco cheio como erro 61.
#include "book/SaidaTexto.h"

#include <cerrno>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "fileops/ArquivoSaida.h"

namespace tavix {

SaidaTexto::SaidaTexto(std::ostream& vFluxo) : fluxo_(&vFluxo) {}

SaidaTexto::SaidaTexto(const std::string& vCaminho) {
    destino_ = std::make_unique<ArquivoSaida>(vCaminho);
    arquivo_ =
        std::make_unique<std::ofstream>(destino_->fTemporario(), std::ios::binary | std::ios::trunc | std::ios::out);
    if (!arquivo_->is_open()) ArquivoSaida::pErroGravacao(errno, vCaminho);
    fluxo_ = arquivo_.get();
}

SaidaTexto::~SaidaTexto() {
    try {
        // Um fluxo de fora é só esvaziado; um arquivo que não foi fechado não substitui o antigo.
        if (!fechado_) {
            if (destino_)
                pAbandonar();
            else
                pFechar();
        }
    } catch (...) {}
}

void SaidaTexto::pFalhaGravacao() {
    if (destino_) ArquivoSaida::pErroGravacao(errno == 0 ? ENOSPC : errno, destino_->fDestino());
    pErroRunTime(erros::DiscoCheio, "SaidaTexto");
}

void SaidaTexto::pEscrever(const std::string& vBytes) {
    if (fechado_) pErroRunTime(erros::ArquivoNaoEncontrado, "SaidaTexto");
    errno = 0;
    fluxo_->write(vBytes.data(), static_cast<std::streamsize>(vBytes.size()));
    if (!*fluxo_) pFalhaGravacao();
    escritos_ += static_cast<long long>(vBytes.size());
}

std::string SaidaTexto::fConverter(const std::string& vTexto) const {
    return codificacao_ == Codificacao::Latin1 ? fParaLatin1(vTexto) : fParaCp1252(vTexto);
}

void SaidaTexto::pLinha(const std::string& vTexto) { pEscrever(fConverter(vTexto) + "\r\n"); }

void SaidaTexto::pTexto(const std::string& vTexto) { pEscrever(fConverter(vTexto)); }

void SaidaTexto::pFechar() {
    if (fechado_) return;
    fechado_ = true;
    errno = 0;
    fluxo_->flush();
    bool ok = static_cast<bool>(*fluxo_);
    if (arquivo_) {
        arquivo_->close();
        ok = ok && !arquivo_->fail();
    }
    if (!ok) {
        if (destino_) destino_->pAbandonar();
        pFalhaGravacao();
    }
    if (destino_) destino_->pConfirmar();
}

void SaidaTexto::pAbandonar() {
    if (fechado_) return;
    fechado_ = true;
    if (arquivo_) arquivo_->close();
    if (destino_) destino_->pAbandonar();
}

}  // namespace tavix
