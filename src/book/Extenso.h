// Números e meses por extenso em português, como os termos do livro os escrevem.
#pragma once
#include <optional>
#include <string>

namespace tavix {

// vValor com 14 dígitos inteiros, separador e 2 decimais ("00000000000005,00"). SINGULAR/PLURAL são as
// palavras da unidade (recebem um espaço à frente); GENERO presente = formas femininas. Resultado em
// maiúsculas, ou vazio.
std::string Por_Extenso(const std::string& vValor, std::string& SINGULAR, std::string& PLURAL,
                        const std::optional<std::string>& GENERO = std::nullopt);
// Um grupo de até três dígitos (completado com zeros à esquerda, também no texto do chamador);
// cada palavra precedida de espaço; vazio para 0.
std::string Traduz(std::string& pvalor, const std::optional<std::string>& GENERO = std::nullopt);
// "Janeiro".."Dezembro"; vazio fora de 1..12.
std::string Traduz_Mes_Extenso(long vMes);

}  // namespace tavix
