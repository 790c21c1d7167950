// Número decimal exato (sinal, dígitos, expoente): leitura de textos numéricos e arredondamentos.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavix {

class Moeda;

struct Decimal {
    bool Negativo = false;
    std::string Digitos;  // sem zeros à esquerda nem à direita; vazio = zero
    int Expoente = 0;     // valor = Digitos x 10^Expoente

    bool fZero() const { return Digitos.empty(); }
};

// Menor representação decimal que volta ao mesmo double (15 a 17 algarismos).
Decimal fDecimalDeDouble(double vValor);
Decimal fDecimalDeInteiro(std::int64_t vValor);
Decimal fDecimalDeMoeda(const Moeda& vValor);
// Arredonda a vCasas decimais: metade para longe do zero (Format) ou para o par (conversões).
Decimal fArredondarDecimal(const Decimal& vNumero, int vCasas, bool vMetadeParaPar);
// Algarismos da parte inteira ("" quando zero) e da fração com vCasas algarismos (completa com zeros).
std::string fAlgarismosInteiros(const Decimal& vNumero);
std::string fAlgarismosFracao(const Decimal& vNumero, int vCasas);
double fDecimalParaDouble(const Decimal& vNumero);
// Produto exato de dois decimais (sem arredondar).
Decimal fMultiplicarDecimal(const Decimal& vA, const Decimal& vB);
// O número como o Format o mostra com vCasas casas (metade longe do zero), sem passar por texto: o mesmo que
// formatar e ler de volta. Em moeda, vCasas de 0 a 4 (estouro = erro 6).
double fArredondarComoFormat(double vValor, int vCasas);
Moeda fMoedaComoFormat(double vValor, int vCasas);
Moeda fMoedaComoFormat(const Moeda& vValor, int vCasas);

// Lê um texto numérico como o run time num sistema brasileiro: "," decimal, "." de milhar,
// espaços nas pontas, sinal antes ou depois, parênteses como negativo, "R$", expoente (E/D),
// "&H"/"&O". Nulo quando o texto não é número.
std::optional<Decimal> fLerNumeroBR(std::string_view vTexto);

}  // namespace tavix
