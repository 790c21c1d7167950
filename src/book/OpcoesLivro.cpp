// Leitura e gravação das opções do livro no INI: "0" ou "1" em cada chave.
#include "book/OpcoesLivro.h"

#include "comum/Globais.h"
#include "comum/Texto.h"
#include "ini/ClassINI.h"

namespace tavix {

namespace {

bool fLerChave(const char* vChave) {
    try {
        auto& ini = INI();
        const std::string valor =
            ini.GetString(SecaoLivroInventario, vChave, "0", 10, "tavix.ini");
        return Trim(valor) == "1";
    } catch (...) {
        return false;
    }
}

void pGravarChave(const char* vChave, bool vValor) {
    auto& ini = INI();
    ini.WriteString(SecaoLivroInventario, vChave, vValor ? "1" : "0", "tavix.ini");
}

} // namespace

void pLerOpcoesLivro() {
    auto& g = Global_();
    g.bCodigoNoArquivo = fLerChave(ChaveCodigoNoArquivo);
    g.bTermosNaDataApuracao = fLerChave(ChaveTermosNaDataApuracao);
    g.bSaldoFinalResumido = fLerChave(ChaveSaldoFinalResumido);
}

void pGravarOpcoesLivro() {
    const auto& g = Global_();
    pGravarChave(ChaveCodigoNoArquivo, g.bCodigoNoArquivo);
    pGravarChave(ChaveTermosNaDataApuracao, g.bTermosNaDataApuracao);
    pGravarChave(ChaveSaldoFinalResumido, g.bSaldoFinalResumido);
}

} // namespace tavix
