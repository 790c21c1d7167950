// Conversões do run time entre os tipos de Valor, com Null e os erros 94, 13 e 6.
#include "comum/Valor.h"

#include <cctype>
#include <cmath>
#include <fmt/format.h>

#include "comum/Data.h"
#include "comum/Decimal.h"
#include "comum/Erro.h"
#include "comum/Texto.h"

namespace tavix {

namespace {

// Alcance das datas do run time: 01/01/100 a 31/12/9999 23:59:59.
constexpr double kDataMinima = -657434.0;
// fDataSerial accepts any r below kDataMaxima + 0.00001, which is 2958466, so any time during the
// last day still passes the range check.
constexpr double kDataMaxima = 2958465.99999;

// Both helpers never return, so the switch cases that call them need no break or return after the
// call.
[[noreturn]] void pNull() { pErroRunTime(erros::UsoInvalidoNull); }
[[noreturn]] void pTipo() { pErroRunTime(erros::TipoIncompativel); }

// Both sides are upper-cased with UCase, so accented letters fold as well as ASCII ones.
bool fIgualSemCaixa(const std::string& a, const char* b) { return UCase(a) == UCase(b); }

// Textos de verdadeiro/falso aceitos por CBool (os do run time em português e em inglês).
std::optional<bool> fBooleanoDeTexto(const std::string& t) {
    // Surrounding blanks are trimmed first, so " true " matches; any other text gives nullopt and
    // the caller decides what happens.
    std::string s = Trim(t);
    if (fIgualSemCaixa(s, "Verdadeiro") || fIgualSemCaixa(s, "True")) return true;
    if (fIgualSemCaixa(s, "Falso") || fIgualSemCaixa(s, "False")) return false;
    return std::nullopt;
}

// Zero-pads to two digits (7 gives "07"), used for the day, month and time parts.
std::string fDois(int v) { return fmt::format("{:02d}", v); }

}  // namespace

std::string fTextoDouble(double vValor) {
    // CStr de Double: 15 algarismos significativos, notação científica como "%G"
    // (expoente < -4 ou >= 15), vírgula decimal.
    if (vValor == 0 || std::isnan(vValor)) return "0";
    // 'G' with precision 15 keeps at most 15 significant digits and drops trailing zeros: 0.1+0.2
    // gives "0.3", and 1e15 gives "1E+15" because its exponent reaches the precision.
    std::string s = fmt::format("{:.15G}", vValor);
    for (char& c : s)
        if (c == '.') c = ',';
    // o run time escreve o expoente com pelo menos dois algarismos: "1E+15", "1E-05"
    return s;
}

std::string fTextoData(double vSerial) {
    // Só a hora quando a parte da data é zero; só a data quando a hora é zero.
    PartesData p = fPartesData(vSerial);
    // Any nonzero hour, minute or second counts as a time part.
    bool temHora = p.Hora != 0 || p.Minuto != 0 || p.Segundo != 0;
    // Day 0 of the serial scale decodes to 30/12/1899 and is treated as "no date": serial 0.5
    // prints "12:00:00" and serial 0 prints "00:00:00".
    bool temData = !(p.Ano == 1899 && p.Mes == 12 && p.Dia == 30);
    std::string hora = fDois(p.Hora) + ":" + fDois(p.Minuto) + ":" + fDois(p.Segundo);
    if (!temData) return hora;
    std::string data = fDois(p.Dia) + "/" + fDois(p.Mes) + "/" + fmt::format("{:04d}", p.Ano);
    // Serial 1.0 gives "31/12/1899" with no time, and serial 1.5 gives "31/12/1899 12:00:00".
    return temHora ? data + " " + hora : data;
}

// Empty counts as numeric while Null and Data do not. Text counts only when fLerNumeroBR accepts
// it, so "Verdadeiro" is not numeric even though fDouble converts it.
bool Valor::fNumerico() const {
    switch (fTipo()) {
    case Tipo::Empty:
    case Tipo::Booleano:
    case Tipo::Inteiro:
    case Tipo::Double:
    case Tipo::Moeda:
        return true;
    case Tipo::Null:
    case Tipo::Data:
        return false;
    case Tipo::Texto:
        return fLerNumeroBR(std::get<std::string>(v_)).has_value();
    }
    return false;
}

// CStr. Booleanos saem "Verdadeiro"/"Falso": o run time converte booleano em texto com as palavras
// do idioma do Windows, e num Windows em português são essas.
std::string Valor::fTexto() const {
    switch (fTipo()) {
    case Tipo::Empty:
        return {};
    case Tipo::Null:
        // pNull raises error 94, so a Null never reaches the next case.
        pNull();
    case Tipo::Booleano:
        return std::get<bool>(v_) ? "Verdadeiro" : "Falso";
    case Tipo::Inteiro:
        return std::to_string(std::get<std::int64_t>(v_));
    case Tipo::Double:
        return fTextoDouble(std::get<double>(v_));
    case Tipo::Moeda:
        return std::get<tavix::Moeda>(v_).fTexto();
    case Tipo::Data:
        return fTextoData(std::get<DataHora>(v_).Serial);
    case Tipo::Texto:
        return std::get<std::string>(v_);
    }
    return {};
}

// Only Null is treated differently; every other type goes through fTexto, including its errors.
std::string Valor::fTextoOuVazio() const { return IsNull() ? std::string() : fTexto(); }

double Valor::fDouble() const {
    switch (fTipo()) {
    case Tipo::Empty:
        return 0;
    case Tipo::Null:
        pNull();
    case Tipo::Booleano:
        // True maps to -1 and false to 0, the same mapping used by fMoeda, fInteiroDe and the text
        // path below.
        return std::get<bool>(v_) ? -1 : 0;
    case Tipo::Inteiro:
        return static_cast<double>(std::get<std::int64_t>(v_));
    case Tipo::Double:
        return std::get<double>(v_);
    case Tipo::Moeda:
        return std::get<tavix::Moeda>(v_).fParaDouble();
    case Tipo::Data:
        return std::get<DataHora>(v_).Serial;
    case Tipo::Texto: {
        const auto& s = std::get<std::string>(v_);
        // Text is tried as a number first, then as a boolean word: "-1" gives -1 and "Falso" gives
        // 0. A number too large for a double raises error 6 instead of returning infinity.
        if (auto d = fLerNumeroBR(s)) {
            double r = fDecimalParaDouble(*d);
            if (std::isinf(r)) pErroRunTime(erros::Estouro);
            return r;
        }
        if (auto b = fBooleanoDeTexto(s)) return *b ? -1 : 0;
        pTipo();
    }
    }
    return 0;
}

// CLng: o Long do run time tem 32 bits; fora dele é estouro.
std::int64_t Valor::fLong() const {
    if (fTipo() == Tipo::Inteiro) {
        std::int64_t v = std::get<std::int64_t>(v_);
        // An Inteiro outside 32 bits raises error 6 even though it is stored in 64 bits.
        if (v < INT32_MIN || v > INT32_MAX) pErroRunTime(erros::Estouro);
        return v;
    }
    if (fTipo() == Tipo::Moeda) {
        // Currency is rounded as a decimal to zero places before it becomes a double, so a tie is
        // decided on the exact value and not on a binary approximation.
        Decimal d = fArredondarDecimal(fDecimalDeMoeda(std::get<tavix::Moeda>(v_)), 0, true);
        double r = fDecimalParaDouble(d);
        if (r < INT32_MIN || r > INT32_MAX) pErroRunTime(erros::Estouro);
        return static_cast<std::int64_t>(r);
    }
    double x = fDouble();
    // Every other type goes through fDouble, so text and booleans are accepted. Under the default
    // rounding mode nearbyint sends ties to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). NaN
    // fails the range test and raises error 6.
    double r = std::nearbyint(x);  // metade para o par
    if (std::isnan(r) || r < INT32_MIN || r > INT32_MAX) pErroRunTime(erros::Estouro);
    return static_cast<std::int64_t>(r);
}

tavix::Moeda Valor::fMoeda() const {
    switch (fTipo()) {
    case Tipo::Empty:
        return {};
    case Tipo::Null:
        pNull();
    case Tipo::Booleano:
        return tavix::Moeda::fDeInteiro(std::get<bool>(v_) ? -1 : 0);
    case Tipo::Inteiro:
        return tavix::Moeda::fDeInteiro(std::get<std::int64_t>(v_));
    case Tipo::Double:
        return tavix::Moeda::fDeDouble(std::get<double>(v_));
    case Tipo::Moeda:
        return std::get<tavix::Moeda>(v_);
    case Tipo::Data:
        return tavix::Moeda::fDeDouble(std::get<DataHora>(v_).Serial);
    case Tipo::Texto: {
        const auto& s = std::get<std::string>(v_);
        // Numeric text goes straight from the parsed decimal to Moeda, never passing through a
        // double.
        if (auto d = fLerNumeroBR(s)) return tavix::Moeda::fDeDecimal(*d);
        if (auto b = fBooleanoDeTexto(s)) return tavix::Moeda::fDeInteiro(*b ? -1 : 0);
        pTipo();
    }
    }
    return {};
}

double Valor::fDataSerial() const {
    double r = 0;
    switch (fTipo()) {
    case Tipo::Empty:
        return 0;
    case Tipo::Null:
        pNull();
    case Tipo::Data:
        return std::get<DataHora>(v_).Serial;
    case Tipo::Texto: {
        const auto& s = std::get<std::string>(v_);
        // A Data value, or text read as a date/time, returns before the range check at the end.
        // Only the fallback of text as a day number is checked: "2" gives serial 2.
        if (auto d = fLerDataHora(s)) return *d;
        // texto numérico vale como número de dia
        auto n = fLerNumeroBR(s);
        if (!n) pTipo();
        r = fDecimalParaDouble(*n);
        break;
    }
    default:
        r = fDouble();
        break;
    }
    // The test is written negated so that NaN also fails it and raises error 6.
    if (!(r >= kDataMinima && r < kDataMaxima + 0.00001)) pErroRunTime(erros::Estouro);
    return r;
}

bool Valor::fBooleano() const {
    switch (fTipo()) {
    case Tipo::Empty:
        return false;
    case Tipo::Null:
        pNull();
    case Tipo::Booleano:
        return std::get<bool>(v_);
    case Tipo::Inteiro:
        return std::get<std::int64_t>(v_) != 0;
    case Tipo::Double:
        return std::get<double>(v_) != 0;
    case Tipo::Moeda:
        // The raw stored integer is tested, so any nonzero fraction of a currency counts as true.
        return std::get<tavix::Moeda>(v_).Bruto() != 0;
    case Tipo::Data:
        return std::get<DataHora>(v_).Serial != 0;
    case Tipo::Texto: {
        const auto& s = std::get<std::string>(v_);
        if (auto b = fBooleanoDeTexto(s)) return *b;
        // Boolean words are checked before numbers here, the reverse of fDouble. "0" gives false,
        // "0,5" gives true, and anything else raises error 13.
        if (auto d = fLerNumeroBR(s)) return !d->fZero();
        pTipo();
    }
    }
    return false;
}

// The variants are compared directly, so the alternative must match: Valor(1) and Valor(1.0)
// differ, while two Empties are equal.
bool Valor::operator==(const Valor& o) const { return v_ == o.v_; }

// ---- Operações com propagação de Null ----

namespace {

enum class Classe { Inteiro, Moeda, Double, Data };

// Texto is classed as Double, so text in arithmetic is parsed through fDouble. Empty, Booleano and
// Inteiro fall to Inteiro; Null is filtered out before this is called.
Classe fClasse(const Valor& v) {
    switch (v.fTipo()) {
    case Valor::Tipo::Double:
    case Valor::Tipo::Texto:
        return Classe::Double;
    case Valor::Tipo::Moeda:
        return Classe::Moeda;
    case Valor::Tipo::Data:
        return Classe::Data;
    default:
        return Classe::Inteiro;
    }
}

// Only reached for operands classed as Inteiro, which leaves Empty as the 0 case.
std::int64_t fInteiroDe(const Valor& v) {
    switch (v.fTipo()) {
    case Valor::Tipo::Booleano:
        return std::get<bool>(v.fBruto()) ? -1 : 0;
    case Valor::Tipo::Inteiro:
        return std::get<std::int64_t>(v.fBruto());
    default:
        return 0;
    }
}

Valor fAritmetica(const Valor& a, const Valor& b, char op) {
    // Null on either side wins before any conversion, so Null + "abc" gives Null and not error 13.
    if (a.IsNull() || b.IsNull()) return Valor::fNull();
    Classe ca = fClasse(a), cb = fClasse(b);
    // Double domina; depois moeda; depois data; inteiros entre si ficam inteiros.
    if (ca == Classe::Double || cb == Classe::Double) {
        // isfinite rejects both infinity and NaN, so either result raises error 6.
        double x = a.fDouble(), y = b.fDouble(), r = 0;
        switch (op) {
        case '+':
            r = x + y;
            break;
        case '-':
            r = x - y;
            break;
        case '*':
            r = x * y;
            break;
        }
        if (!std::isfinite(r)) pErroRunTime(erros::Estouro);
        return r;
    }
    // Currency is checked before Data, so a date combined with a currency gives a Moeda and not a
    // date.
    if (ca == Classe::Moeda || cb == Classe::Moeda) {
        Moeda x = a.fMoeda(), y = b.fMoeda();
        switch (op) {
        case '+':
            return x + y;
        case '-':
            return x - y;
        default:
            return x * y;
        }
    }
    // Date serial 45000 plus Inteiro 1 gives the Data 45001. Two dates subtracted give a Double
    // day count, and any product is a plain Double.
    if (ca == Classe::Data || cb == Classe::Data) {
        double x = a.fDouble(), y = b.fDouble();
        double r = op == '+' ? x + y : op == '-' ? x - y : x * y;
        if (op == '*') return r;
        // data - data dá número; data ± número dá data
        if (op == '-' && ca == Classe::Data && cb == Classe::Data) return r;
        return Valor::fData(r);
    }
    // Only Empty, Booleano and Inteiro remain here, so True + 1 is -1 + 1 = 0. Only 64-bit
    // overflow raises error 6; there is no 32-bit check.
    std::int64_t x = fInteiroDe(a), y = fInteiroDe(b), r = 0;
    bool estouro = op == '+'   ? __builtin_add_overflow(x, y, &r)
                   : op == '-' ? __builtin_sub_overflow(x, y, &r)
                               : __builtin_mul_overflow(x, y, &r);
    if (estouro) pErroRunTime(erros::Estouro);
    return Valor(static_cast<long long>(r));
}

}  // namespace

// Text plus a number takes the Double path, so "2" + 3 gives 5 and "a" + 3 raises error 13.
Valor fSomar(const Valor& a, const Valor& b) {
    // "+" entre dois textos concatena (Null continua propagando).
    if (a.fTipo() == Valor::Tipo::Texto && b.fTipo() == Valor::Tipo::Texto)
        return Valor(std::get<std::string>(a.fBruto()) + std::get<std::string>(b.fBruto()));
    return fAritmetica(a, b, '+');
}
Valor fSubtrair(const Valor& a, const Valor& b) { return fAritmetica(a, b, '-'); }
Valor fMultiplicar(const Valor& a, const Valor& b) { return fAritmetica(a, b, '*'); }

// The Null check comes first, so Null / 0 gives Null and not error 11. The result is a Double even
// for two integers: 7 / 2 gives 3.5.
Valor fDividir(const Valor& a, const Valor& b) {
    if (a.IsNull() || b.IsNull()) return Valor::fNull();
    double y = b.fDouble();
    if (y == 0) pErroRunTime(erros::DivisaoPorZero);
    double r = a.fDouble() / y;
    if (!std::isfinite(r)) pErroRunTime(erros::Estouro);
    return r;
}

// Only Null & Null gives Null; Null & "x" gives "x". Other values go through fTexto, so the double
// 1.5 gives "1,5".
Valor fConcatenar(const Valor& a, const Valor& b) {
    if (a.IsNull() && b.IsNull()) return Valor::fNull();
    return Valor(a.fTextoOuVazio() + b.fTextoOuVazio());
}

Valor fNz(const Valor& v, const Valor& vSeNulo) { return v.IsNull() ? vSeNulo : v; }

int fCompararValores(const Valor& a, const Valor& b, bool vSemCaixa) {
    using T = Valor::Tipo;
    // Null ranks 0, Empty 1, text 3 and every other type 2. Rank alone orders mixed groups, so the
    // number 2 sorts before the text "1".
    auto ordem = [](T t) { return t == T::Null ? 0 : t == T::Empty ? 1 : t == T::Texto ? 3 : 2; };
    int oa = ordem(a.fTipo()), ob = ordem(b.fTipo());
    if (oa != ob) return oa < ob ? -1 : 1;
    // Two Nulls, or two Empties, compare equal.
    if (oa < 2) return 0;
    auto sinal = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (oa == 3) {
        const auto& x = std::get<std::string>(a.fBruto());
        const auto& y = std::get<std::string>(b.fBruto());
        return vSemCaixa ? sinal(UCase(x), UCase(y)) : sinal(x, y);
    }
    T ta = a.fTipo(), tb = b.fTipo();
    auto exato = [](T t) { return t == T::Inteiro || t == T::Booleano || t == T::Moeda; };
    if (exato(ta) && exato(tb)) {
        // em décimos de milésimo com 128 bits: sem perda entre inteiros grandes e moedas
        auto bruto = [](const Valor& v) -> __int128 {
            if (v.fTipo() == T::Moeda) return std::get<tavix::Moeda>(v.fBruto()).Bruto();
            // True is -1 scaled to the ten-thousandths that Moeda::Bruto uses. The 128-bit width
            // means the largest int64 times 10000 still fits.
            if (v.fTipo() == T::Booleano) return std::get<bool>(v.fBruto()) ? -10000 : 0;
            return static_cast<__int128>(std::get<std::int64_t>(v.fBruto())) * 10000;
        };
        return sinal(bruto(a), bruto(b));
    }
    // Any pair involving a Double or a Data is compared as doubles.
    return sinal(a.fDouble(), b.fDouble());
}

bool fEhData(const Valor& v) {
    if (v.fTipo() == Valor::Tipo::Data) return true;
    if (v.fTipo() == Valor::Tipo::Texto) return fLerDataHora(std::get<std::string>(v.fBruto())).has_value();
    return false;
}

double Val(std::string_view vTexto) {
    // Tira os brancos (espaço, tabulação, quebra de linha) em qualquer ponto, como o run time.
    std::string s;
    for (char c : vTexto)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    // "&H1F" keeps hex digits and "&O17" keeps decimal digits up to the first other character. The
    // prefix and digits go to fLerNumeroBR, and unreadable input gives 0.
    if (s.size() > 1 && s[0] == '&') {
        size_t f = 2;
        bool hex = s[1] == 'H' || s[1] == 'h';
        while (f < s.size() && (std::isdigit(static_cast<unsigned char>(s[f])) ||
                                (hex && std::isxdigit(static_cast<unsigned char>(s[f])))))
            ++f;
        auto d = fLerNumeroBR(s.substr(0, f));
        return d ? fDecimalParaDouble(*d) : 0.0;
    }
    size_t p = 0;
    std::string n;
    // One leading sign, then digits and at most one '.', which is turned into ',' for
    // fLerNumeroBR. A second '.' stops the scan, so "1.2.3" gives 1.2.
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) n += s[p++];
    bool algum = false, ponto = false;
    for (; p < s.size(); ++p) {
        char c = s[p];
        if (c >= '0' && c <= '9') {
            n += c;
            algum = true;
        } else if (c == '.' && !ponto) {
            n += ',';
            ponto = true;
        } else
            break;
    }
    // Input with no digit at all, such as "-." or "abc", gives 0.
    if (!algum) return 0.0;
    // E or D starts an exponent, which is kept only if digits follow it: "1.5e3" becomes "1,5E3" =
    // 1500, while "2e" gives 2.
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
        std::string e = "E";
        size_t q = p + 1;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) e += s[q++];
        size_t ini = q;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9') e += s[q++];
        if (q > ini) n += e;
    }
    auto d = fLerNumeroBR(n);
    if (!d) return 0.0;
    double r = fDecimalParaDouble(*d);
    if (std::isinf(r)) pErroRunTime(erros::Estouro);
    return r;
}

// Same text as fTextoDouble with '.' as the decimal mark: 0.5 gives "0.5" and 1e-5 gives "1E-05".
std::string fTextoSQL(double vValor) {
    std::string s = fTextoDouble(vValor);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

std::string Str(double vValor) {
    std::string s = fTextoSQL(vValor);
    // fTextoDouble always returns at least "0". Positives and zero get a leading space: 1.5 gives
    // " 1.5", 0 gives " 0", and -2 stays "-2".
    return s[0] == '-' ? s : " " + s;
}

// Negative places raise ChamadaInvalida, and infinities and NaN come back unchanged. Otherwise the
// value is rounded as a decimal with the same mode fLong uses, so Round(0.125, 2) gives 0.12.
double Round(double vValor, int vCasas) {
    if (vCasas < 0) pErroRunTime(erros::ChamadaInvalida);
    if (!std::isfinite(vValor)) return vValor;
    return fDecimalParaDouble(fArredondarDecimal(fDecimalDeDouble(vValor), vCasas, true));
}

// Int floors and Fix truncates: Int(-2.5) gives -3 while Fix(-2.5) gives -2.
double Int(double vValor) { return std::floor(vValor); }
double Fix(double vValor) { return std::trunc(vValor); }

}  // namespace tavix
