// Funções de texto do run time contando caracteres UTF-8, e a conversão Windows-1252.
#include "comum/Texto.h"

#include <QChar>
#include <algorithm>
#include <vector>

#include "comum/Erro.h"

namespace tavix {

namespace {

// Tamanho em bytes do caractere que começa em s[i]; byte inválido conta como um caractere.
size_t fTamanhoCaractere(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    if (c < 0x80) return 1;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above, and bare continuation bytes, cannot start a valid
    // UTF-8 sequence, so they fall through to the one-byte case.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 1;
    // A sequence cut off by the end of the text, or with a byte that is not 10xxxxxx, counts as
    // one byte. The caller then moves one byte and resyncs at the next byte. For example, a lone
    // trailing "\xC3" gives 1.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Decodifica o caractere em s[i] (n bytes); inválido -> U+FFFD.
char32_t fDecodificar(std::string_view s, size_t i, size_t n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // With n of 1, an ASCII byte decodes to itself. A stray high byte gives U+FFFD, which callers
    // treat as an invalid sequence.
    if (n == 1) return c < 0x80 ? c : 0xFFFD;
    // The mask drops the length-marker bits of the lead byte, and each continuation byte adds six
    // bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Two-byte overlong forms never
    // reach this point, because lead bytes below 0xC2 were already rejected.
    char32_t v = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // formas longas demais e substitutos: inválidos
    if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF))
        return 0xFFFD;
    return v;
}

// The byte count comes from the value range: one byte below 0x80, two below 0x800, three below
// 0x10000, four otherwise.
void pCodificar(std::string& out, char32_t c) {
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Posições em bytes do início de cada caractere, mais o fim.
std::vector<size_t> fInicios(std::string_view s) {
    std::vector<size_t> v;
    // Each character is at least one byte, so s.size() + 1 entries is an upper bound.
    v.reserve(s.size() + 1);
    for (size_t i = 0; i < s.size(); i += fTamanhoCaractere(s, i)) v.push_back(i);
    // The closing entry makes character k span v[k-1] to v[k], and makes v.size() - 1 the
    // character count used by Right, Mid, InStr and InStrRev.
    v.push_back(s.size());
    return v;
}

// Windows-1252 0x80..0x9F; os cinco indefinidos passam como o controle C1 de mesmo número.
constexpr char32_t kFaixa80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int fByteCp1252(char32_t c) {
    // ASCII and 0xA0 to 0xFF have the same values in Windows-1252 as in Unicode. Everything else
    // is a linear search of kFaixa80, and -1 means no byte exists for it.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int k = 0; k < 32; ++k)
        if (kFaixa80[k] == c) return 0x80 + k;
    return -1;
}

template <class F>
std::string fMapear(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // Invalid sequences are copied raw. Only valid characters pass through f and are
        // re-encoded.
        size_t n = fTamanhoCaractere(s, i);
        char32_t c = fDecodificar(s, i, n);
        if (c == 0xFFFD)
            out.append(s.substr(i, n));  // sequência inválida fica como está
        else
            pCodificar(out, f(c));
        i += n;
    }
    return out;
}

}  // namespace

long Len(std::string_view s) {
    long n = 0;
    // Counts characters, not bytes: "ação" is six bytes but gives 4, and each invalid byte counts
    // as one.
    for (size_t i = 0; i < s.size(); i += fTamanhoCaractere(s, i)) ++n;
    return n;
}

std::string Left(std::string_view s, long n) {
    if (n < 0) pErroRunTime(erros::ChamadaInvalida);
    size_t i = 0;
    // An n past the end simply stops at the end of the text, returning the whole string.
    for (long k = 0; k < n && i < s.size(); ++k) i += fTamanhoCaractere(s, i);
    return std::string(s.substr(0, i));
}

std::string Right(std::string_view s, long n) {
    if (n < 0) pErroRunTime(erros::ChamadaInvalida);
    auto v = fInicios(s);
    // For "ação", v is [0,1,3,5,6] and total is 4. With n = 2 the result starts at v[2] = 3 and
    // gives "ão".
    long total = static_cast<long>(v.size()) - 1;
    if (n >= total) return std::string(s);
    return std::string(s.substr(v[static_cast<size_t>(total - n)]));
}

std::string Mid(std::string_view s, long vInicio, long vComprimento) {
    // Positions are 1-based, and a vComprimento of -1 means "to the end". A length past the end is
    // clipped to total, and a start past the end gives "".
    if (vInicio < 1 || vComprimento < -1) pErroRunTime(erros::ChamadaInvalida);
    auto v = fInicios(s);
    long total = static_cast<long>(v.size()) - 1;
    if (vInicio > total) return {};
    long fim = (vComprimento < 0 || vInicio - 1 + vComprimento > total) ? total : vInicio - 1 + vComprimento;
    size_t a = v[static_cast<size_t>(vInicio - 1)], b = v[static_cast<size_t>(fim)];
    return std::string(s.substr(a, b - a));
}

// Trim do run time tira só espaços (não tabulações nem quebras de linha).
std::string LTrim(std::string_view s) {
    // If the text is all spaces or empty, the result is "".
    size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
    size_t i = s.find_last_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(s.substr(0, i + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

// Maiúsculas caractere a caractere (mapeamento simples: "ß" fica "ß", como no Windows).
std::string UCase(std::string_view s) {
    // ASCII takes a direct path. Other characters go through QChar::toUpper, which maps one code
    // point to one, so the character count never changes.
    return fMapear(s, [](char32_t c) { return c < 0x80 ? (c >= 'a' && c <= 'z' ? c - 32 : c) : QChar::toUpper(c); });
}

std::string fMaiusculasAscii(std::string_view vTexto) {
    std::string r(vTexto);
    // Only the bytes a to z change. UTF-8 bytes are all 0x80 or above, so accented letters stay as
    // they are.
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string fAparado(std::string_view vTexto) {
    // Unlike Trim, this also strips tabs, CR and LF.
    const size_t a = vTexto.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    return std::string(vTexto.substr(a, vTexto.find_last_not_of(" \t\r\n") - a + 1));
}

std::string LCase(std::string_view s) {
    return fMapear(s, [](char32_t c) { return c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : QChar::toLower(c); });
}

long InStr(std::string_view s, std::string_view procurado, long vInicio) {
    if (vInicio < 1) pErroRunTime(erros::ChamadaInvalida);
    auto v = fInicios(s);
    long total = static_cast<long>(v.size()) - 1;
    // An empty s, or a start past the end, gives 0 before the empty-procurado rule applies.
    if (total == 0 || vInicio > total) return 0;
    if (procurado.empty()) return vInicio;
    // The byte search starts at the byte offset of character vInicio. A hit that falls inside a
    // multibyte character is skipped, and the search retries one byte later. The result is a
    // 1-based character position.
    size_t p = s.find(procurado, v[static_cast<size_t>(vInicio - 1)]);
    while (p != std::string_view::npos) {
        // só vale achado que começa num início de caractere
        auto it = std::lower_bound(v.begin(), v.end(), p);
        if (*it == p) return static_cast<long>(it - v.begin()) + 1;
        p = s.find(procurado, p + 1);
    }
    return 0;
}

long InStrRev(std::string_view s, std::string_view procurado) {
    auto v = fInicios(s);
    long total = static_cast<long>(v.size()) - 1;
    // An empty procurado returns the character count, which is 0 for an empty s.
    if (procurado.empty()) return total;
    if (total == 0) return 0;
    size_t p = s.rfind(procurado);
    while (p != std::string_view::npos) {
        auto it = std::lower_bound(v.begin(), v.end(), p);
        if (*it == p) return static_cast<long>(it - v.begin()) + 1;
        // Stops here because p - 1 would wrap around below zero.
        if (p == 0) break;
        p = s.rfind(procurado, p - 1);
    }
    return 0;
}

std::string Replace(std::string_view s, std::string_view de, std::string_view para) {
    // An empty de would never advance i, so the text is returned unchanged.
    if (de.empty()) return std::string(s);
    std::string out;
    size_t i = 0;
    while (true) {
        size_t p = s.find(de, i);
        if (p == std::string_view::npos) break;
        out.append(s.substr(i, p - i));
        out.append(para);
        // Matches do not overlap and are taken left to right: "aaa" with "aa" replaced by "b"
        // gives "ba".
        i = p + de.size();
    }
    out.append(s.substr(i));
    return out;
}

std::string Space(long n) {
    if (n < 0) pErroRunTime(erros::ChamadaInvalida);
    return std::string(static_cast<size_t>(n), ' ');
}

std::string String(long n, char32_t c) {
    if (n < 0) pErroRunTime(erros::ChamadaInvalida);
    std::string um;
    // The character is encoded once and then repeated n times.
    pCodificar(um, c);
    std::string out;
    out.reserve(um.size() * static_cast<size_t>(n));
    for (long k = 0; k < n; ++k) out += um;
    return out;
}

std::string fAjustarEsquerda(std::string_view s, long n) {
    if (n < 0) n = 0;
    long t = Len(s);
    // Pads or truncates to exactly n characters. A negative n gives "". fAjustarDireita below only
    // pads on the left and never truncates.
    if (t >= n) return Left(s, n);
    return std::string(s) + Space(n - t);
}

std::string fAjustarDireita(std::string_view s, long n) {
    long t = Len(s);
    if (t >= n) return std::string(s);
    return Space(n - t) + std::string(s);
}

// Regra de gravação: todo caractere que não existe em Windows-1252 (e todo byte UTF-8 inválido)
// vira "?", um byte por caractere, como a conversão padrão do Windows para a página ANSI.
std::string fParaCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // Os trechos ASCII (quase toda linha de arquivo) passam como estão.
        size_t j = i;
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
        // ASCII runs are appended in one step instead of character by character.
        out.append(utf8, i, j - i);
        i = j;
        if (i == utf8.size()) break;
        size_t n = fTamanhoCaractere(utf8, i);
        char32_t c = fDecodificar(utf8, i, n);
        // Each non-ASCII character becomes exactly one byte, or "?" when Windows-1252 has no byte
        // for it or the sequence is invalid.
        int b = c == 0xFFFD ? -1 : fByteCp1252(c);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += n;
    }
    return out;
}

std::string fParaLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t n = fTamanhoCaractere(utf8, i);
        char32_t c = fDecodificar(utf8, i, n);
        // 0x80-0x9F são controles no Latin-1: nada de texto deles.
        const bool cabe = c != 0xFFFD && c <= 0xFF && (c < 0x80 || c > 0x9F);
        out += cabe ? static_cast<char>(c) : '?';
        i += n;
    }
    return out;
}

long Asc(std::string_view s) {
    if (s.empty()) pErroRunTime(erros::ChamadaInvalida);
    size_t n = fTamanhoCaractere(s, 0);
    char32_t c = fDecodificar(s, 0, n);
    int b = c == 0xFFFD ? -1 : fByteCp1252(c);
    // The code is the Windows-1252 byte of the first character, or 63 ("?"). For example, "€"
    // gives 128.
    return b < 0 ? '?' : b;
}

std::string Chr(long vCodigo) {
    if (vCodigo < 0 || vCodigo > 255) pErroRunTime(erros::ChamadaInvalida);
    // The byte is read as Windows-1252, so Chr(128) returns "€" in UTF-8.
    return fDeCp1252(std::string(1, static_cast<char>(vCodigo)));
}

std::string fDeCp1252(std::string_view cp1252) {
    std::string out;
    // A quarter of the size is reserved on top, since bytes above 0x7F expand to two or three
    // UTF-8 bytes.
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (char ch : cp1252) {
        unsigned char b = static_cast<unsigned char>(ch);
        pCodificar(out, b >= 0x80 && b < 0xA0 ? kFaixa80[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

bool fCabeEmCp1252(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t n = fTamanhoCaractere(utf8, i);
        char32_t c = fDecodificar(utf8, i, n);
        // Returns false at the first invalid byte or unmappable character. An empty text gives
        // true.
        if (c == 0xFFFD || fByteCp1252(c) < 0) return false;
        i += n;
    }
    return true;
}

}  // namespace tavix
