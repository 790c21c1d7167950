// Colação de texto do Jet: dois níveis (letra base, depois acento), com caminho curto para ASCII puro.
#include "data/motor/ColacaoJet.h"

#include <algorithm>
#include <cstddef>

namespace tavix {

namespace {

// Letra base maiúscula (primeiro nível) e maiúscula com acento (segundo nível).
char32_t fMaiuscula(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x153) return 0x152;
    if (c == 0x161) return 0x160;
    if (c == 0x17E) return 0x17D;
    return c;
}

char32_t fBase(char32_t c) {
    c = fMaiuscula(c);
    switch (c) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC4:
    case 0xC5:
        return 'A';
    case 0xC7:
        return 'C';
    case 0xC8:
    case 0xC9:
    case 0xCA:
    case 0xCB:
        return 'E';
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
        return 'I';
    case 0xD1:
        return 'N';
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD8:
        return 'O';
    case 0xD9:
    case 0xDA:
    case 0xDB:
    case 0xDC:
        return 'U';
    case 0xDD:
    case 0x178:
        return 'Y';
    case 0x160:
        return 'S';
    case 0x17D:
        return 'Z';
    default:
        return c;
    }
}

// Próximo caractere: o ASCII sem decodificar.
inline char32_t fProximo(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    return fProximoCodigoUtf8(s, i);
}

// Os dois níveis numa só passada: a letra base decide; com todas iguais, decide a primeira diferença de acento.
int fCompararDesde(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    int acento = 0;
    while (i < a.size() && j < b.size()) {
        // Trecho ASCII idêntico na mesma posição dos dois lados: o mesmo caractere, sem decodificar.
        if (i == j && a[i] == b[i] && static_cast<unsigned char>(a[i]) < 0x80) {
            ++i;
            ++j;
            continue;
        }
        const char32_t x = fMaiuscula(fProximo(a, i)), y = fMaiuscula(fProximo(b, j));
        if (x == y) continue;
        const char32_t bx = fBase(x), by = fBase(y);
        if (bx != by) return bx < by ? -1 : 1;
        if (acento == 0) acento = x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return acento;
}

}  // namespace

int fCompararJet(std::string_view a, std::string_view b) {
    // ASCII nos dois lados: os dois níveis são a mesma letra maiúscula, então um só passo decide. No primeiro
    // byte que não é ASCII, o resto segue pelos dois níveis; o começo igual não muda o resultado.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    for (; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) & 0x80) return fCompararDesde(a.substr(i), b.substr(i));
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
    return 0;
}

// UTF-8 guarda a ordem dos códigos na ordem dos bytes (até 21 bits, o que a leitura pode dar).
void pAcrescentarUtf8(char32_t c, std::string& s) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool fAcrescentarChaveJet(std::string_view s, std::string& vSaida) {
    // Letras base, um zero (o texto que acaba antes vem antes) e as maiúsculas com acento: a primeira letra base
    // diferente decide; com todas iguais, a primeira diferença de acento.
    if (s.find('\0') != std::string_view::npos) return false;
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // Só ASCII: a letra base é a própria maiúscula, nos dois níveis.
        const size_t inicio = vSaida.size();
        vSaida.resize(inicio + 2 * s.size() + 1);
        char* p = vSaida.data() + inicio;
        for (char c : s) *p++ = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        *p++ = '\0';
        std::copy(vSaida.data() + inicio, vSaida.data() + inicio + s.size(), p);
        return true;
    }
    for (size_t i = 0; i < s.size();) pAcrescentarUtf8(fBase(fProximo(s, i)), vSaida);
    vSaida += '\0';
    for (size_t i = 0; i < s.size();) pAcrescentarUtf8(fMaiuscula(fProximo(s, i)), vSaida);
    return true;
}

char32_t fProximoCodigoUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

}  // namespace tavix
