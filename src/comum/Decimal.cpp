// Número decimal exato: conversões de double/moeda/inteiro, arredondamento e leitura de texto.
#include "comum/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "comum/Moeda.h"

namespace tavix {

namespace {

// Tira zeros à esquerda e à direita, ajustando o expoente.
void pNormalizar(Decimal& d) {
    // Runs after every construction so each value has one form. For example, "001200" with
    // Expoente -3 becomes "12" with Expoente -1; both mean 1.2.
    size_t i = d.Digitos.find_first_not_of('0');
    // All zeros (or no digits) becomes the canonical zero: no digits, exponent 0 and a positive
    // sign. fZero and the later functions rely on this, so callers that want "-0" set the sign
    // again afterwards.
    if (i == std::string::npos) {
        d.Digitos.clear();
        d.Expoente = 0;
        d.Negativo = false;
        return;
    }
    d.Digitos.erase(0, i);
    size_t f = d.Digitos.find_last_not_of('0');
    // Each trailing zero removed raises the weight of the remaining digits by ten, so the exponent
    // grows by their count before they are erased.
    d.Expoente += static_cast<int>(d.Digitos.size() - 1 - f);
    d.Digitos.erase(f + 1);
}

bool fEspaco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

Decimal fDecimalDeDouble(double vValor) {
    Decimal d;
    // Zero, infinities and NaN all give the empty decimal, so the result cannot tell them apart.
    if (vValor == 0 || !std::isfinite(vValor)) return d;
    char buf[64];
    // Scientific format without a precision gives the shortest digits that read back to the same
    // double. The absolute value is converted and the sign is set from vValor below.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(vValor), std::chars_format::scientific);
    std::string s(buf, r.ptr);
    // forma "d.ddde[+-]xx"
    size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    int exp = std::atoi(s.c_str() + e + 1);
    std::string dig;
    int casas = 0;
    bool depois = false;
    for (char c : mant) {
        if (c == '.') {
            depois = true;
            continue;
        }
        dig += c;
        if (depois) ++casas;
    }
    d.Digitos = dig;
    // Worked case: "1.2345e+02" gives digits "12345" with four digits after the point, so Expoente
    // = 2 - 4 = -2, that is 12345 x 10^-2.
    d.Expoente = exp - casas;
    d.Negativo = vValor < 0;
    pNormalizar(d);
    return d;
}

Decimal fDecimalDeInteiro(std::int64_t vValor) {
    Decimal d;
    if (vValor == 0) return d;
    d.Negativo = vValor < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN representable, where negating the signed
    // value would overflow.
    std::uint64_t u = d.Negativo ? 0 - static_cast<std::uint64_t>(vValor) : static_cast<std::uint64_t>(vValor);
    d.Digitos = std::to_string(u);
    pNormalizar(d);
    return d;
}

Decimal fDecimalDeMoeda(const Moeda& vValor) {
    Decimal d = fDecimalDeInteiro(vValor.Bruto());
    // The raw integer is read as the amount times 10 000, so four places come off the exponent.
    // Zero is skipped to keep its exponent at 0.
    if (!d.fZero()) d.Expoente -= 4;
    return d;
}

Decimal fArredondarDecimal(const Decimal& vNumero, int vCasas, bool vMetadeParaPar) {
    Decimal d = vNumero;
    // Nothing changes when the value is zero or when its lowest digit already sits at or above the
    // 10^-vCasas place.
    if (d.fZero() || d.Expoente >= -vCasas) return d;
    // Número de algarismos a manter: os que ficam em posições >= 10^-vCasas.
    long manter = static_cast<long>(d.Digitos.size()) - (-vCasas - d.Expoente);
    bool subir;
    std::string resto;
    // A negative manter means the first digit is two or more places below the last kept one, so
    // the value is under half a unit and rounds to zero, as 0.0006 does at 2 places.
    if (manter < 0) {
        // Tudo abaixo da metade da última casa.
        d.Digitos.clear();
        d.Expoente = 0;
        d.Negativo = vNumero.Negativo;  // sinal guardado para quem precisar ("-0,00")
        return d;
    }
    char primeiro = d.Digitos[static_cast<size_t>(manter)];
    bool restoNaoZero = d.Digitos.find_first_not_of('0', static_cast<size_t>(manter) + 1) != std::string::npos;
    std::string base = d.Digitos.substr(0, static_cast<size_t>(manter));
    // The first dropped digit decides. An exact half ('5' followed only by zeros) goes away from
    // zero, or with vMetadeParaPar to the even neighbour: 2.345 gives 2.35 or 2.34. An empty base
    // (manter 0) counts as even.
    if (primeiro > '5')
        subir = true;
    else if (primeiro < '5')
        subir = false;
    else if (restoNaoZero)
        subir = true;
    else if (!vMetadeParaPar)
        subir = true;
    else
        subir = !base.empty() && ((base.back() - '0') % 2 == 1);
    // Adds one to the kept digits with carry. All nines overflow into a new leading '1': 9.995 at
    // 2 places becomes "1000" with Expoente -2, that is 10.00.
    if (subir) {
        int i = static_cast<int>(base.size()) - 1;
        while (i >= 0 && base[static_cast<size_t>(i)] == '9') {
            base[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            base.insert(base.begin(), '1');
        else
            ++base[static_cast<size_t>(i)];
    }
    Decimal r;
    r.Negativo = vNumero.Negativo;
    r.Digitos = base;
    r.Expoente = -vCasas;
    pNormalizar(r);
    // pNormalizar cleared the sign of a zero result; restoring it lets -0.004 rounded to 2 places
    // still print as "-0,00".
    if (r.fZero()) r.Negativo = vNumero.Negativo;
    return r;
}

std::string fAlgarismosInteiros(const Decimal& vNumero) {
    if (vNumero.fZero()) return "";
    // n counts the digits left of the decimal point. "12345" with Expoente -2 gives 3 and returns
    // "123"; "12" with Expoente 2 returns "1200"; pure fractions return "".
    long n = static_cast<long>(vNumero.Digitos.size()) + vNumero.Expoente;
    if (n <= 0) return "";
    if (vNumero.Expoente >= 0) return vNumero.Digitos + std::string(static_cast<size_t>(vNumero.Expoente), '0');
    return vNumero.Digitos.substr(0, static_cast<size_t>(n));
}

std::string fAlgarismosFracao(const Decimal& vNumero, int vCasas) {
    std::string f;
    if (!vNumero.fZero() && vNumero.Expoente < 0) {
        long n = static_cast<long>(vNumero.Digitos.size()) + vNumero.Expoente;  // algarismos inteiros
        // When n is negative the value is below 0.1 and needs -n leading zeros: "5" with Expoente
        // -3 gives "005".
        if (n >= 0)
            f = vNumero.Digitos.substr(static_cast<size_t>(n));
        else
            f = std::string(static_cast<size_t>(-n), '0') + vNumero.Digitos;
    }
    // Pads with zeros or cuts to exactly vCasas digits. Cutting does not round, so callers round
    // first.
    if (static_cast<int>(f.size()) < vCasas)
        f.append(static_cast<size_t>(vCasas) - f.size(), '0');
    else
        f.resize(static_cast<size_t>(vCasas));
    return f;
}

Decimal fMultiplicarDecimal(const Decimal& vA, const Decimal& vB) {
    Decimal r;
    if (vA.fZero() || vB.fZero()) return r;
    // Multiplicação escolar, do algarismo menos significativo para o mais.
    std::vector<int> soma(vA.Digitos.size() + vB.Digitos.size(), 0);
    for (size_t i = vA.Digitos.size(); i-- > 0;)
        for (size_t j = vB.Digitos.size(); j-- > 0;) soma[i + j + 1] += (vA.Digitos[i] - '0') * (vB.Digitos[j] - '0');
    for (size_t k = soma.size(); k-- > 1;) {
        soma[k - 1] += soma[k] / 10;
        soma[k] %= 10;
    }
    for (int d : soma) r.Digitos += static_cast<char>('0' + d);
    r.Expoente = vA.Expoente + vB.Expoente;
    r.Negativo = vA.Negativo != vB.Negativo;
    pNormalizar(r);
    return r;
}

double fDecimalParaDouble(const Decimal& vNumero) {
    if (vNumero.fZero()) return 0.0;
    // Builds text such as "12345e-2" so that from_chars does the decimal-to-binary conversion.
    std::string s = vNumero.Digitos + "e" + std::to_string(vNumero.Expoente);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Fora do alcance do double: infinito (quem chama trata como estouro) ou zero.
        v = (static_cast<long>(vNumero.Digitos.size()) + vNumero.Expoente > 0) ? HUGE_VAL : 0.0;
    }
    return vNumero.Negativo ? -v : v;
}

double fArredondarComoFormat(double vValor, int vCasas) {
    // Passes through the exact decimal of the double, so a value like 2.345 rounds as its shortest
    // digits show, half away from zero.
    return fDecimalParaDouble(fArredondarDecimal(fDecimalDeDouble(vValor), vCasas, false));
}

Moeda fMoedaComoFormat(double vValor, int vCasas) {
    return Moeda::fDeDecimal(fArredondarDecimal(fDecimalDeDouble(vValor), vCasas, false));
}

Moeda fMoedaComoFormat(const Moeda& vValor, int vCasas) {
    // Multiplying by one leaves the amount as is, apart from what fProduto does with vCasas and
    // LongeDoZero.
    return Moeda::fProduto(vValor, Moeda::fDeInteiro(1), vCasas, Arredondamento::LongeDoZero);
}

std::optional<Decimal> fLerNumeroBR(std::string_view vTexto) {
    size_t i = 0, n = vTexto.size();
    while (i < n && fEspaco(vTexto[i])) ++i;
    while (n > i && fEspaco(vTexto[n - 1])) --n;
    std::string_view s = vTexto.substr(i, n - i);
    if (s.empty()) return std::nullopt;

    // Hexadecimal e octal: &H / &O, com o tamanho do inteiro que os dígitos pedem.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        // Hex letters are read in either case. In octal, '8' and '9' fail the dgt >= base test.
        // Values above 32 bits are rejected while reading.
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        std::uint64_t v = 0;
        for (size_t k = 2; k < s.size(); ++k) {
            char c = s[k];
            int dgt;
            if (c >= '0' && c <= '9')
                dgt = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                dgt = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                dgt = c - 'A' + 10;
            else
                return std::nullopt;
            if (dgt >= base) return std::nullopt;
            v = v * static_cast<unsigned>(base) + static_cast<unsigned>(dgt);
            if (v > 0xFFFFFFFFull) return std::nullopt;
        }
        std::int64_t r;
        // The integer width is chosen by value. Up to 0xFFFF the bits are read as a signed 16-bit
        // integer, so "&HFFFF" is -1 and "&H8000" is -32768. Above that they are read as 32-bit,
        // so "&H10000" is 65536 and "&HFFFFFFFF" is -1.
        if (v <= 0xFFFF)
            r = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        else
            r = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return fDecimalDeInteiro(r);
    }

    size_t p = 0;
    bool negativo = false, sinal = false, parenteses = false, moeda = false;
    // The lambdas share p and the flags. lerMoeda and lerSinal each accept their item at most once
    // in the whole text, so "R$" and the sign may come before or after the digits, but never
    // twice.
    auto pularEspacos = [&] {
        while (p < s.size() && fEspaco(s[p])) ++p;
    };
    auto lerMoeda = [&] {
        if (!moeda && s.substr(p, 2) == "R$") {
            moeda = true;
            p += 2;
            pularEspacos();
            return true;
        }
        return false;
    };
    auto lerSinal = [&] {
        if (!sinal && p < s.size() && (s[p] == '+' || s[p] == '-')) {
            sinal = true;
            negativo = s[p] == '-';
            ++p;
            pularEspacos();
            return true;
        }
        return false;
    };
    if (s[p] == '(') {
        parenteses = true;
        ++p;
        pularEspacos();
    }
    // Two rounds allow either order, as in "R$ -5" or "-R$ 5".
    for (int k = 0; k < 2; ++k) {
        lerMoeda();
        lerSinal();
    }

    std::string dig;
    int casas = 0;
    bool algum = false, decimal = false;
    // Worked case: "1.234,56" collects "123456" with casas 2, giving 1234.56. A '.' before any
    // digit or after the comma, or a second ',', ends the digits; the text is then rejected.
    while (p < s.size()) {
        char c = s[p];
        if (c >= '0' && c <= '9') {
            dig += c;
            if (decimal) ++casas;
            algum = true;
        } else if (c == '.' && !decimal && algum) {
            // separador de milhar: aceito em qualquer posição da parte inteira, como o run time
        } else if (c == ',' && !decimal) {
            decimal = true;
        } else {
            break;
        }
        ++p;
    }
    if (!algum) return std::nullopt;
    int exp = 0;
    // 'D' is accepted as an exponent mark like 'E'. "1,5E3" gives digits "15", casas 1 and exp 3,
    // so Expoente is 2, that is 1500. A mark with no digits after it rejects the text.
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
        size_t q = p + 1;
        bool neg = false;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) {
            neg = s[q] == '-';
            ++q;
        }
        size_t ini = q;
        long e = 0;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9') {
            // The value stops growing once it reaches 100000, so a very long exponent cannot
            // overflow the long.
            if (e < 100000) e = e * 10 + (s[q] - '0');
            ++q;
        }
        if (q == ini) return std::nullopt;
        exp = static_cast<int>(neg ? -e : e);
        p = q;
    }
    pularEspacos();
    for (int k = 0; k < 2; ++k) {
        lerMoeda();
        lerSinal();
    }
    // Parentheses mean negative and need ')' after any trailing items. Combining a sign with
    // parentheses, as in "(-5)", is rejected.
    if (parenteses) {
        if (p >= s.size() || s[p] != ')' || sinal) return std::nullopt;
        ++p;
        negativo = true;
        pularEspacos();
    }
    if (p != s.size()) return std::nullopt;
    Decimal d;
    d.Negativo = negativo;
    d.Digitos = dig;
    d.Expoente = exp - casas;
    pNormalizar(d);
    return d;
}

}  // namespace tavix
