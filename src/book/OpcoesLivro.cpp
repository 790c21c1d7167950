// Leitura e gravação das opções do livro no INI: "0" ou "1" em cada chave.
#include "book/OpcoesLivro.h"

#include "comum/Texto.h"
#include "ini/ClassINI.h"

namespace tavix {

namespace {

bool fLerChave(const char* vChave) {
    try {
        auto& ini = INI();
        const std::string valor = ini.GetString(SecaoLivroInventario, vChave, "0", 10, "tavix.ini");
        return Trim(valor) == "1";
    } catch (...) {
        return false;
    }
}

void pGravarChave(const char* vChave, bool vValor) {
    auto& ini = INI();
    ini.WriteString(SecaoLivroInventario, vChave, vValor ? "1" : "0", "tavix.ini");
}

}  // namespace

OpcoesLivro fLerOpcoesLivro() {
    OpcoesLivro o;
    o.CodigoNoArquivo = fLerChave(ChaveCodigoNoArquivo);
    o.TermosNaDataApuracao = fLerChave(ChaveTermosNaDataApuracao);
    o.SaldoFinalResumido = fLerChave(ChaveSaldoFinalResumido);
    return o;
}

std::string fLerContaContabilEFD() {
    try {
        return Trim(INI().GetString(SecaoLivroInventario, ChaveContaContabilEFD, "", 255, "tavix.ini"));
    } catch (...) {
        return std::string();
    }
}

void pGravarOpcoesLivro(const OpcoesLivro& vOpcoes) {
    pGravarChave(ChaveCodigoNoArquivo, vOpcoes.CodigoNoArquivo);
    pGravarChave(ChaveTermosNaDataApuracao, vOpcoes.TermosNaDataApuracao);
    pGravarChave(ChaveSaldoFinalResumido, vOpcoes.SaldoFinalResumido);
}

}  // namespace tavix
