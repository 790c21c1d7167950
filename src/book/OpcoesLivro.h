// Opções do livro que valem para o programa todo, guardadas no INI da suíte (seção "LivroInventario").
#pragma once
#include <string>

namespace tavix {

// Chaves da seção "LivroInventario" do tavix.ini ("1" liga; ausente ou outro valor = desligada).
inline constexpr const char* SecaoLivroInventario = "LivroInventario";
inline constexpr const char* ChaveCodigoNoArquivo = "CodigoNoArquivo";
inline constexpr const char* ChaveTermosNaDataApuracao = "TermosNaDataApuracao";
inline constexpr const char* ChaveSaldoFinalResumido = "SaldoFinalResumido";

struct OpcoesLivro {
    bool CodigoNoArquivo = false;       // coluna do código no livro em texto
    bool TermosNaDataApuracao = false;  // termos datados com a data da apuração em vez de hoje
    bool SaldoFinalResumido = false;    // CSV no layout resumido
};

// Lê as três opções do INI. Qualquer erro de leitura deixa a opção desligada.
OpcoesLivro fLerOpcoesLivro();
// Grava as três opções no INI.
void pGravarOpcoesLivro(const OpcoesLivro& vOpcoes);

}  // namespace tavix
