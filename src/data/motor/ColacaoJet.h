// Colação de texto do Jet (ordem geral: sem caixa, acento junto da letra base), sem dependências: o motor e
// a extensão carregável do SQLite usam a mesma.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tavix {

// Compara como o Jet compara textos: <0, 0, >0.
int fCompararJet(std::string_view a, std::string_view b);
// Acrescenta a vSaida a chave de s: a ordem dos bytes (sem sinal) das chaves é a de fCompararJet, de modo que
// ordenar muitos textos compara memória em vez de decodificar. Falso (nada acrescentado) se s tem um byte nulo.
bool fAcrescentarChaveJet(std::string_view s, std::string& vSaida);
// Acrescenta o código c em UTF-8.
void pAcrescentarUtf8(char32_t c, std::string& vSaida);
// Lê um código UTF-8 a partir de i e avança; byte inválido vale por si.
char32_t fProximoCodigoUtf8(std::string_view s, size_t& i);

}  // namespace tavix
