// Moeda exata em décimos de milésimo: conversões, aritmética com verificação de estouro.
#include "comum/Moeda.h"

#include <cmath>
#include <limits>

#include "comum/Decimal.h"
#include "comum/Erro.h"

namespace tavix {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Arredonda metade para o par um valor já em décimos de milésimo; fora do alcance = erro 6.
std::int64_t fArredondarBruto(long double x) {
    if (std::isnan(x)) pErroRunTime(erros::Estouro);
    long double r = std::nearbyint(x);  // modo padrão: metade para o par
    if (r >= 9223372036854775808.0L || r < -9223372036854775808.0L) pErroRunTime(erros::Estouro);
    return static_cast<std::int64_t>(r);
}

// Texto de um valor bruto com vSeparador decimal, sem zeros à direita.
std::string fTextoBruto(std::int64_t v, char vSeparador) {
    bool neg = v < 0;
    std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string s = std::to_string(u / 10000);
    std::uint64_t f = u % 10000;
    if (f != 0) {
        std::string fr = std::to_string(f);
        fr.insert(0, 4 - fr.size(), '0');
        while (fr.back() == '0') fr.pop_back();
        s += vSeparador;
        s += fr;
    }
    return neg ? "-" + s : s;
}

}  // namespace

Moeda Moeda::fDeInteiro(std::int64_t vUnidades) {
    std::int64_t r;
    if (__builtin_mul_overflow(vUnidades, Escala, &r)) pErroRunTime(erros::Estouro);
    return fDeBruto(r);
}

Moeda Moeda::fDeDouble(double vValor) {
    // Como o run time: multiplica com precisão estendida (64 bits de mantissa) e arredonda
    // metade para o par; 922337203685477 x 10000 sai exato.
    return fDeBruto(fArredondarBruto(static_cast<long double>(vValor) * 10000.0L));
}

Moeda Moeda::fDeDecimal(const Decimal& vNumero) {
    Decimal d = fArredondarDecimal(vNumero, 4, true);
    if (d.fZero()) return Moeda();
    long total = static_cast<long>(d.Digitos.size()) + d.Expoente + 4;  // algarismos do bruto
    if (total > 19) pErroRunTime(erros::Estouro);
    std::string s = d.Digitos + std::string(static_cast<size_t>(d.Expoente + 4), '0');
    std::uint64_t u = 0;
    for (char c : s) {
        if (__builtin_mul_overflow(u, 10u, &u) || __builtin_add_overflow(u, static_cast<unsigned>(c - '0'), &u))
            pErroRunTime(erros::Estouro);
    }
    if (d.Negativo) {
        if (u > static_cast<std::uint64_t>(kMax) + 1) pErroRunTime(erros::Estouro);
        return fDeBruto(static_cast<std::int64_t>(0 - u));
    }
    if (u > static_cast<std::uint64_t>(kMax)) pErroRunTime(erros::Estouro);
    return fDeBruto(static_cast<std::int64_t>(u));
}

Moeda Moeda::fDeTexto(const std::string& vTexto) {
    // Sem "," e com um único ".", o ponto é o decimal (textos vindos de SQL e de arquivos);
    // nos demais casos vale a regra brasileira ("," decimal, "." de milhar).
    std::string t = vTexto;
    if (t.find(',') == std::string::npos) {
        size_t p = t.find('.');
        if (p != std::string::npos && t.find('.', p + 1) == std::string::npos) t[p] = ',';
    }
    auto d = fLerNumeroBR(t);
    if (!d) pErroRunTime(erros::TipoIncompativel);
    return fDeDecimal(*d);
}

Moeda Moeda::fDeTextoBR(const std::string& vTexto) {
    auto d = fLerNumeroBR(vTexto);
    if (!d) pErroRunTime(erros::TipoIncompativel);
    return fDeDecimal(*d);
}

double Moeda::fParaDouble() const { return static_cast<double>(static_cast<long double>(v_) / 10000.0L); }

std::string Moeda::fTexto() const { return fTextoBruto(v_, ','); }
std::string Moeda::fTextoSQL() const { return fTextoBruto(v_, '.'); }

Moeda Moeda::operator+(Moeda o) const {
    std::int64_t r;
    if (__builtin_add_overflow(v_, o.v_, &r)) pErroRunTime(erros::Estouro);
    return fDeBruto(r);
}

Moeda Moeda::operator-(Moeda o) const {
    std::int64_t r;
    if (__builtin_sub_overflow(v_, o.v_, &r)) pErroRunTime(erros::Estouro);
    return fDeBruto(r);
}

Moeda Moeda::operator-() const {
    if (v_ == kMin) pErroRunTime(erros::Estouro);
    return fDeBruto(-v_);
}

Moeda Moeda::operator*(double vFator) const {
    return fDeBruto(fArredondarBruto(static_cast<long double>(v_) * static_cast<long double>(vFator)));
}

Moeda Moeda::operator*(Moeda o) const {
    // Produto exato em 128 bits, depois a escala com arredondamento metade para o par.
    __int128 p = static_cast<__int128>(v_) * o.v_;
    __int128 q = p / Escala, r = p % Escala;
    __int128 absr = r < 0 ? -r : r;
    if (absr * 2 > Escala || (absr * 2 == Escala && (q % 2 != 0))) q += (p < 0 ? -1 : 1);
    if (q > kMax || q < kMin) pErroRunTime(erros::Estouro);
    return fDeBruto(static_cast<std::int64_t>(q));
}

Moeda Moeda::fProduto(Moeda vA, Moeda vB, int vCasas, Arredondamento vModo) {
    if (vCasas < 0 || vCasas > 4) pErroRunTime(erros::ChamadaInvalida, "Moeda.fProduto");
    // Produto exato em 1e-8 unidades, dividido uma vez pelo passo das casas pedidas.
    __int128 p = static_cast<__int128>(vA.v_) * vB.v_;
    __int128 passo = 1;
    for (int i = vCasas; i < 8; ++i) passo *= 10;
    const bool negativo = p < 0;
    if (negativo) p = -p;
    __int128 q = p / passo;
    const __int128 r = p % passo;
    if (r * 2 > passo || (r * 2 == passo && (vModo == Arredondamento::LongeDoZero || q % 2 != 0))) ++q;
    for (int i = vCasas; i < 4; ++i) q *= 10;
    if (negativo) q = -q;
    if (q > kMax || q < kMin) pErroRunTime(erros::Estouro, "Moeda.fProduto");
    return fDeBruto(static_cast<std::int64_t>(q));
}

Moeda Moeda::operator/(double vDivisor) const {
    if (vDivisor == 0) pErroRunTime(erros::DivisaoPorZero);
    return fDeBruto(fArredondarBruto(static_cast<long double>(v_) / static_cast<long double>(vDivisor)));
}

Moeda& Moeda::operator+=(Moeda o) { return *this = *this + o; }
Moeda& Moeda::operator-=(Moeda o) { return *this = *this - o; }

}  // namespace tavix
