// Funções de texto do run time, contando caracteres (UTF-8 por dentro), e a página Windows-1252.
#pragma once
#include <string>
#include <string_view>

namespace tavix {

long Len(std::string_view s);
std::string Left(std::string_view s, long n);
std::string Right(std::string_view s, long n);
// Mid com início a partir de 1; sem comprimento = até o fim.
std::string Mid(std::string_view s, long vInicio, long vComprimento = -1);
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string UCase(std::string_view s);  // maiúsculas acentuadas incluídas
// Caixa alta só das letras ASCII (nomes de tabelas e campos, palavras do SQL); os demais bytes ficam.
std::string fMaiusculasAscii(std::string_view vTexto);
// Sem espaços, tabulações e quebras de linha nas pontas.
std::string fAparado(std::string_view vTexto);
std::string LCase(std::string_view s);
// InStr a partir de 1; 0 = não achou. Comparação binária.
long InStr(std::string_view s, std::string_view procurado, long vInicio = 1);
long InStrRev(std::string_view s, std::string_view procurado);
std::string Replace(std::string_view s, std::string_view de, std::string_view para);
std::string Space(long n);
std::string String(long n, char32_t c);
// Completa à direita com espaços (ou corta) até n caracteres.
std::string fAjustarEsquerda(std::string_view s, long n);
// Alinha à direita em n caracteres (corta à esquerda se maior? não: devolve inteiro se maior).
std::string fAjustarDireita(std::string_view s, long n);

// Asc: código Windows-1252 do primeiro caractere ('?' = 63 fora da página); texto vazio = erro 5.
long Asc(std::string_view s);
// Chr: o caractere Windows-1252 de código 0..255 (em UTF-8); fora disso = erro 5.
std::string Chr(long vCodigo);

// UTF-8 -> Windows-1252. Caracteres fora da página viram '?' (regra definida).
std::string fParaCp1252(std::string_view utf8);
// UTF-8 -> ISO-8859-1 (Latin-1). Caracteres fora da página viram '?'.
std::string fParaLatin1(std::string_view utf8);
// Windows-1252 -> UTF-8 (bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D passam como U+0081 etc.).
std::string fDeCp1252(std::string_view cp1252);
// Verdadeiro quando todos os caracteres existem em Windows-1252.
bool fCabeEmCp1252(std::string_view utf8);

}  // namespace tavix
