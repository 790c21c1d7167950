// Opções do livro que valem para o programa todo, guardadas no INI da suíte (seção "LivroInventario").
#pragma once
#include <string>

namespace tavix {

// Chaves da seção "LivroInventario" do tavix.ini ("1" liga; ausente ou outro valor = desligada).
inline constexpr const char* SecaoLivroInventario = "LivroInventario";
inline constexpr const char* ChaveCodigoNoArquivo = "CodigoNoArquivo";
inline constexpr const char* ChaveTermosNaDataApuracao = "TermosNaDataApuracao";
inline constexpr const char* ChaveSaldoFinalResumido = "SaldoFinalResumido";
// Conta contábil do estoque para o COD_CTA do inventário da EFD (texto; ausente = vazia).
inline constexpr const char* ChaveContaContabilEFD = "ContaContabilEFD";

struct OpcoesLivro {
    bool CodigoNoArquivo = false;       // coluna do código no livro em texto
    bool TermosNaDataApuracao = false;  // termos datados com a data da apuração em vez de hoje
    bool SaldoFinalResumido = false;    // CSV no layout resumido
};

// Lê as três opções do INI. Qualquer erro de leitura deixa a opção desligada.
OpcoesLivro fLerOpcoesLivro();
// A conta contábil do estoque para a EFD, aparada; vazia quando a chave falta ou não se lê.
std::string fLerContaContabilEFD();
// Grava as três opções no INI.
void pGravarOpcoesLivro(const OpcoesLivro& vOpcoes);

}  // namespace tavix
