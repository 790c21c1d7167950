// Valor monetário exato: contagem de 64 bits de décimos de milésimo.
#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace tavix {

struct Decimal;

// Como um produto é arredondado às casas pedidas.
enum class Arredondamento {
    LongeDoZero,  // metade longe do zero, como o Format de um número
    Par,          // metade para o par, como a conversão para moeda
};

class Moeda {
public:
    static constexpr std::int64_t Escala = 10000;

    constexpr Moeda() = default;
    // Número inteiro de unidades (não de décimos de milésimo).
    static Moeda fDeInteiro(std::int64_t vUnidades);
    // Contagem bruta de décimos de milésimo.
    static constexpr Moeda fDeBruto(std::int64_t vBruto) {
        Moeda m;
        m.v_ = vBruto;
        return m;
    }
    // Conversão para moeda: arredonda a 4 casas, metade para o par; estouro = erro 6.
    static Moeda fDeDouble(double vValor);
    // Texto com "," ou "." decimal (e "." de milhar quando há ","), sinal opcional; erro 13 se inválido.
    // Atenção: "1.234" aqui é 1,234. Para ler de volta um texto formatado (CCur) use fDeTextoBR.
    static Moeda fDeTexto(const std::string& vTexto);
    // CCur de texto num sistema brasileiro: "," decimal, "." sempre milhar ("1.234" = 1234);
    // espaços, sinal, parênteses e "R$" aceitos; erro 13 se inválido, 6 se não cabe.
    static Moeda fDeTextoBR(const std::string& vTexto);
    // Número decimal exato: arredonda a 4 casas, metade para o par; estouro = erro 6.
    static Moeda fDeDecimal(const Decimal& vNumero);
    static constexpr Moeda fMaximo() { return fDeBruto(INT64_MAX); }  // 922337203685477,5807
    static constexpr Moeda fMinimo() { return fDeBruto(INT64_MIN); }  // -922337203685477,5808

    constexpr std::int64_t Bruto() const { return v_; }
    double fParaDouble() const;
    // Texto como o run time converte moeda em texto: sem zeros à direita, "," decimal.
    std::string fTexto() const;
    // Texto com "." decimal para SQL (sem separador de milhar).
    std::string fTextoSQL() const;

    Moeda operator+(Moeda o) const;
    Moeda operator-(Moeda o) const;
    Moeda operator-() const;
    // Moeda × quantidade: resultado arredondado metade para o par.
    Moeda operator*(double vFator) const;
    Moeda operator*(Moeda o) const;
    // vA × vB exato, arredondado uma só vez a vCasas decimais (0 a 4). Estouro = erro 6.
    static Moeda fProduto(Moeda vA, Moeda vB, int vCasas, Arredondamento vModo);
    // Moeda ÷ número: metade para o par; divisor zero = erro 11.
    Moeda operator/(double vDivisor) const;
    Moeda& operator+=(Moeda o);
    Moeda& operator-=(Moeda o);
    constexpr auto operator<=>(const Moeda&) const = default;

private:
    std::int64_t v_ = 0;
};

}  // namespace tavix
