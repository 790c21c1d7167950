// Nosso leitor e gravador de INI, com o comportamento das funções de perfil do Windows.
#include "ini/FuncoesPerfil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "plataforma/Caminhos.h"

namespace tavix {

namespace {

// Maiúscula de um byte Windows-1252 (ASCII, acentuadas, š/œ/ž/ÿ).
unsigned char fMaiuscula1252(unsigned char c) {
    // ASCII lowercase letters sit 32 above their capitals.
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // In Windows-1252 this block holds lowercase letters 0x20 above their capitals. 0xF7 is
    // skipped because it is not a letter and has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    // The letters listed in the comment above lie outside that block, so each is mapped on its
    // own. Every other byte is returned unchanged.
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

// Byte-by-byte comparison after uppercasing. Strings of different byte length never match, so the
// same text in UTF-8 and in 1252 does not compare equal.
bool fIguaisSemCaixa(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fMaiuscula1252(static_cast<unsigned char>(a[i])) != fMaiuscula1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Only space and tab count as blanks. Other control characters stay part of names and values.
bool fBranco(char c) { return c == ' ' || c == '\t'; }

std::string fAparar(const std::string& s) {
    size_t i = 0, j = s.size();
    while (i < j && fBranco(s[i])) ++i;
    while (j > i && fBranco(s[j - 1])) --j;
    return s.substr(i, j - i);
}

// Used by the writer so that a section, key or value can never split into extra lines of the file.
std::string fSemQuebras(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') r += c;
    return r;
}

// O arquivo em linhas (sem CR LF); nulo quando não dá para ler.
std::optional<std::vector<std::string>> fLerLinhas(const std::string& vReal) {
    struct stat st {};
    // A directory or any other non-regular path is treated as unreadable, so readers fall back to
    // the default.
    if (::stat(vReal.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::ifstream f(vReal, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream os;
    os << f.rdbuf();
    const std::string conteudo = os.str();
    std::vector<std::string> linhas;
    size_t i = 0;
    // Splits at each LF. A final line break does not add an empty line, and an empty file yields
    // no lines. For example, "a\r\nb\r\n" gives "a" and "b".
    while (i < conteudo.size()) {
        size_t j = conteudo.find('\n', i);
        if (j == std::string::npos) j = conteudo.size();
        std::string linha = conteudo.substr(i, j - i);
        // Only one CR before the LF is removed.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        linhas.push_back(std::move(linha));
        i = j + 1;
    }
    return linhas;
}

// Nome da seção se a linha for um cabeçalho "[nome]".
std::optional<std::string> fSecaoDaLinha(const std::string& vLinha) {
    std::string t = fAparar(vLinha);
    if (t.empty() || t.front() != '[') return std::nullopt;
    // The last ']' closes the name, so text after it is ignored. For example, "[Geral] x" gives
    // "Geral" and "[a]b]" gives "a]b".
    size_t fecha = t.rfind(']');
    if (fecha == std::string::npos || fecha == 0) return std::nullopt;
    return fAparar(t.substr(1, fecha - 1));
}

struct ChaveValor {
    std::string Chave, Valor;
};

// Par chave=valor de uma linha; comentários (";") e linhas sem "=" não são chaves.
std::optional<ChaveValor> fChaveDaLinha(const std::string& vLinha) {
    std::string t = fAparar(vLinha);
    if (t.empty() || t.front() == ';') return std::nullopt;
    // Splits at the first '=', so the value may itself contain '='. For example, "a=b=c" gives key
    // "a" and value "b=c".
    size_t igual = t.find('=');
    if (igual == std::string::npos) return std::nullopt;
    return ChaveValor{fAparar(t.substr(0, igual)), fAparar(t.substr(igual + 1))};
}

struct Posicao {
    // The -1 in each index means "not found".
    long Secao = -1;        // linha do cabeçalho
    long FimSecao = -1;     // primeira linha depois da seção
    long Chave = -1;        // linha da chave
    std::string NomeChave;  // como está escrito no arquivo
    std::string Valor;
};

// Only the first section whose name matches is searched, and within it only the first matching
// key. Scanning stops at the next header, and a later section with the same name is ignored.
// FimSecao becomes that header's index, or the line count when the section runs to the end of the
// file.
Posicao fLocalizar(const std::vector<std::string>& vLinhas, const std::string& vSecao, const std::string& vChave) {
    Posicao p;
    for (size_t i = 0; i < vLinhas.size(); ++i) {
        auto secao = fSecaoDaLinha(vLinhas[i]);
        if (p.Secao >= 0) {
            if (secao) {
                p.FimSecao = static_cast<long>(i);
                break;
            }
            if (p.Chave < 0) {
                auto kv = fChaveDaLinha(vLinhas[i]);
                if (kv && fIguaisSemCaixa(kv->Chave, vChave)) {
                    p.Chave = static_cast<long>(i);
                    p.NomeChave = kv->Chave;
                    p.Valor = kv->Valor;
                }
            }
        } else if (secao && fIguaisSemCaixa(*secao, vSecao)) {
            p.Secao = static_cast<long>(i);
        }
    }
    if (p.Secao >= 0 && p.FimSecao < 0) p.FimSecao = static_cast<long>(vLinhas.size());
    return p;
}

mode_t fMascaraCriacao() {
    // umask cannot be read without setting it, so it is set to 0 and the old mask is restored at
    // once.
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

std::string fTirarAspas(const std::string& s) {
    // Strips the quotes only when both ends use the same quote character. For example, "'abc\"" is
    // returned unchanged.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// O valor de uma chave, se existir.
std::optional<std::string> fValor(const std::string& vSecao, const std::string& vChave, const std::string& vCaminho) {
    auto linhas = fLerLinhas(fCaminhoReal(vCaminho));
    if (!linhas) return std::nullopt;
    Posicao p = fLocalizar(*linhas, vSecao, vChave);
    if (p.Chave < 0) return std::nullopt;
    std::string v = fTirarAspas(p.Valor);
    // Como a cadeia C do Windows, o valor termina no primeiro byte nulo.
    if (size_t nulo = v.find('\0'); nulo != std::string::npos) v.resize(nulo);
    return v;
}

}  // namespace

std::string fLerTextoPerfil(const std::string& vSecao, const std::string& vChave, const std::string& vPadrao,
                            long vTamanho, const std::string& vCaminho) {
    // A size of zero or less returns empty without reading the file.
    if (vTamanho <= 0) return {};
    std::string r;
    if (auto v = fValor(vSecao, vChave, vCaminho)) {
        r = *v;
    } else {
        r = vPadrao;
        while (!r.empty() && r.back() == ' ') r.pop_back();
    }
    // Truncation leaves room for the terminator the Windows call reserves. For example, with
    // vTamanho 4, "abcdef" becomes "abc".
    if (static_cast<long>(r.size()) > vTamanho - 1) r.resize(static_cast<size_t>(vTamanho - 1));
    return r;
}

std::int32_t fLerInteiroPerfil(const std::string& vSecao, const std::string& vChave, std::int32_t vPadrao,
                               const std::string& vCaminho) {
    auto v = fValor(vSecao, vChave, vCaminho);
    if (!v || v->empty()) return vPadrao;
    const std::string& s = *v;
    size_t i = 0;
    while (i < s.size() && fBranco(s[i])) ++i;
    bool negativo = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negativo = s[i++] == '-';
    int base = 10;
    // A prefix needs a character after the '0', so "0" alone stays decimal. OR-ing 0x20 accepts
    // both "0X" and "0x". For example, "0x1A" reads as 26.
    if (i + 1 < s.size() && s[i] == '0') {
        char b = static_cast<char>(s[i + 1] | 0x20);
        if (b == 'x')
            base = 16;
        else if (b == 'o')
            base = 8;
        else if (b == 'b')
            base = 2;
        if (base != 10) i += 2;
    }
    std::uint32_t n = 0;
    for (; i < s.size(); ++i) {
        int d;
        char c = s[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // A digit too large for the base ends the number. For example, "0b102" reads as binary 10,
        // which is 2, and "12ab" in decimal gives 12.
        if (d >= base) break;
        // The arithmetic is unsigned, so overflow wraps modulo 2^32 instead of being undefined.
        n = n * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);  // estoura como UINT
    }
    // Negation also wraps. "-5" becomes 2^32 - 5, and the cast returns -5. Likewise "4294967295"
    // returns -1.
    if (negativo) n = 0u - n;
    return static_cast<std::int32_t>(n);
}

bool fGravarTextoPerfil(const std::string& vSecao, const std::string& vChave, const std::string& vValor,
                        const std::string& vCaminho) {
    const std::string secao = fSemQuebras(vSecao);
    const std::string chave = fSemQuebras(vChave);
    const std::string valor = fSemQuebras(vValor);
    const std::string real = fCaminhoReal(vCaminho);
    // An empty real path means the suite path could not be mapped, so nothing is written.
    if (real.empty()) return false;

    std::vector<std::string> linhas;
    struct stat st {};
    const bool existia = ::stat(real.c_str(), &st) == 0;
    if (existia) {
        // Somente leitura: a função do Windows também recusa.
        if (::access(real.c_str(), W_OK) != 0) return false;
        auto lidas = fLerLinhas(real);
        if (!lidas) return false;
        linhas = std::move(*lidas);
    }
    // Uma quebra no fim do arquivo deixa uma linha vazia que não é conteúdo.
    bool quebraFinal = !linhas.empty() && linhas.back().empty();
    if (quebraFinal) linhas.pop_back();

    Posicao p = fLocalizar(linhas, secao, chave);
    if (p.Chave >= 0) {
        // Keeps the key's spelling as found in the file, but rewrites the line without its
        // original spacing. For example, "Nome = x" becomes "Nome=novo".
        linhas[static_cast<size_t>(p.Chave)] = p.NomeChave + "=" + valor;
    } else if (p.Secao >= 0) {
        // Depois da última linha não vazia da seção.
        long pos = p.FimSecao;
        while (pos - 1 > p.Secao && fAparar(linhas[static_cast<size_t>(pos - 1)]).empty()) --pos;
        // Given "[A]", "k=1", "", "[B]", FimSecao is 3. pos backs over the blank line to 2, so the
        // new key goes after "k=1" and the blank line before "[B]" is kept.
        linhas.insert(linhas.begin() + pos, chave + "=" + valor);
    } else {
        // A missing section is added at the end of the file, with its key.
        linhas.push_back("[" + secao + "]");
        linhas.push_back(chave + "=" + valor);
    }

    std::string conteudo;
    // Every line, the last included, ends in CR LF.
    for (const auto& l : linhas) conteudo += l + "\r\n";

    // Grava num arquivo ao lado e troca, para não deixar um INI pela metade; o arquivo novo
    // fica com as permissões do antigo (o INI é da estação, não de um usuário).
    std::string temporario = real + ".XXXXXX";
    // Creating the temporary file in the same folder keeps the later rename on one filesystem, so
    // the INI is replaced in a single step.
    int fd = ::mkstemp(temporario.data());
    if (fd < 0) return false;
    // A new file gets 0666 minus the process umask, read by fMascaraCriacao.
    mode_t modo = existia ? (st.st_mode & 07777) : static_cast<mode_t>(0666 & ~fMascaraCriacao());
    ::fchmod(fd, modo);
    bool ok = true;
    // Repeats partial writes and retries on EINTR. A zero-byte write counts as failure so the loop
    // cannot spin forever.
    for (size_t feito = 0; ok && feito < conteudo.size();) {
        ssize_t n = ::write(fd, conteudo.data() + feito, conteudo.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            feito += static_cast<size_t>(n);
    }
    // Errors reported at close, such as delayed write failures, also count as failure.
    if (::close(fd) != 0) ok = false;
    // On any failure only the temporary file is removed, and the existing INI stays as it was.
    if (!ok || std::rename(temporario.c_str(), real.c_str()) != 0) {
        ::unlink(temporario.c_str());
        return false;
    }
    return true;
}

}  // namespace tavix
