// Opções do livro que valem para o programa todo, guardadas no INI da suíte (seção "LivroInventario").
#pragma once
#include <string>

namespace tavix {

// Chaves da seção "LivroInventario" do tavix.ini ("1" liga; ausente ou outro valor = desligada).
inline constexpr const char* SecaoLivroInventario = "LivroInventario";
inline constexpr const char* ChaveCodigoNoArquivo = "CodigoNoArquivo";
inline constexpr const char* ChaveTermosNaDataApuracao = "TermosNaDataApuracao";
inline constexpr const char* ChaveSaldoFinalResumido = "SaldoFinalResumido";

// Lê as três opções do INI para Global_() (bCodigoNoArquivo, bTermosNaDataApuracao, bSaldoFinalResumido).
// Qualquer erro de leitura deixa a opção desligada.
void pLerOpcoesLivro();
// Grava as três opções atuais no INI.
void pGravarOpcoesLivro();

} // namespace tavix
