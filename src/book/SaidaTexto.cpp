// Arquivo texto fino sobre um fluxo: conversão para Windows-1252 e disco cheio como erro 61.
#include "book/SaidaTexto.h"

#include <cerrno>
#include <filesystem>

#include "comum/Erro.h"
#include "comum/Texto.h"

namespace tavix {

SaidaTexto::SaidaTexto(const std::string& vCaminho) {
    arquivo_ = std::make_unique<std::ofstream>(vCaminho, std::ios::binary | std::ios::trunc | std::ios::out);
    if (!arquivo_->is_open()) {
        const int e = errno;
        std::error_code ec;
        auto pai = std::filesystem::path(vCaminho).parent_path();
        if (e == EACCES || e == EPERM) pErroRunTime(erros::PermissaoNegada, "SaidaTexto");
        if (!pai.empty() && !std::filesystem::is_directory(pai, ec)) pErroRunTime(erros::CaminhoNaoEncontrado, "SaidaTexto");
        pErroRunTime(erros::CaminhoArquivoInvalido, "SaidaTexto");
    }
    fluxo_ = arquivo_.get();
}

SaidaTexto::~SaidaTexto() {
    try {
        if (!fechado_) pFechar();
    } catch (...) {
    }
}

void SaidaTexto::pEscrever(const std::string& vBytes) {
    if (fechado_) pErroRunTime(erros::ArquivoNaoEncontrado, "SaidaTexto");
    fluxo_->write(vBytes.data(), static_cast<std::streamsize>(vBytes.size()));
    if (!*fluxo_) pErroRunTime(erros::DiscoCheio, "SaidaTexto");
    escritos_ += static_cast<long long>(vBytes.size());
}

void SaidaTexto::pLinha(const std::string& vTexto) { pEscrever(fParaCp1252(vTexto) + "\r\n"); }

void SaidaTexto::pTexto(const std::string& vTexto) { pEscrever(fParaCp1252(vTexto)); }

void SaidaTexto::pFechar() {
    if (fechado_) return;
    fechado_ = true;
    fluxo_->flush();
    bool ok = static_cast<bool>(*fluxo_);
    if (arquivo_) {
        arquivo_->close();
        ok = ok && !arquivo_->fail();
    }
    if (!ok) pErroRunTime(erros::DiscoCheio, "SaidaTexto");
}

} // namespace tavix
