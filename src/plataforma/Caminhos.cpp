// Tradução dos caminhos da suíte para o sistema de arquivos: barras, unidades e caixa dos nomes.
#include "plataforma/Caminhos.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <map>
#include <vector>

#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

// Translates the suite's Windows-style paths into real paths. Backslashes become slashes. A drive
// letter becomes a folder taken from an in-process table, an environment variable or the user's
// data folder. Each component that does not exist as written is matched, ignoring case, against
// the entries of its parent folder. The drive table and the Windows-folder override are
// function-local statics shared by every caller, so a value set through pDefinirUnidade or
// pDefinirPastaWindows changes every later translation in the process.
std::map<char, std::string>& fTabelaUnidades() {
    static std::map<char, std::string> tabela;
    return tabela;
}

std::string& fPastaWindowsDefinida() {
    static std::string pasta;
    return pasta;
}

std::string fAmbienteOuVazio(const std::string& vNome) {
    auto v = plataforma().fAmbiente(vNome);
    return v ? *v : std::string();
}

// lstat does not follow a final symbolic link, so a link whose target is gone still counts as
// existing.
bool fExiste(const std::string& vCaminho) {
    struct stat st {};
    return ::lstat(vCaminho.c_str(), &st) == 0;
}

// Caixa "dobrada" para comparar nomes: ASCII e letras acentuadas do Latin-1 em UTF-8.
std::string fDobrarCaixa(const std::string& s) {
    std::string r = s;
    // Folding touches only ASCII capitals and two-byte UTF-8 sequences that start with 0xC3. For
    // example, C3 87 becomes C3 A7 because 0x20 is added to the second byte. Every other byte is
    // left unchanged.
    for (size_t i = 0; i < r.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(r[i]);
        if (c >= 'A' && c <= 'Z') {
            r[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < r.size()) {
            unsigned char d = static_cast<unsigned char>(r[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) r[i + 1] = static_cast<char>(d + 0x20);
            // The continuation byte is skipped so it is never examined again as a leading byte.
            ++i;
        }
    }
    return r;
}

std::string fJuntar(const std::string& vPasta, const std::string& vNome) {
    if (vPasta.empty()) return vNome;
    if (vPasta.back() == '/') return vPasta + vNome;
    return vPasta + "/" + vNome;
}

// Nome da pasta que casa com vNome sem olhar a caixa; vazio se nenhum.
std::string fProcurarNome(const std::string& vPasta, const std::string& vNome) {
    DIR* d = ::opendir(vPasta.empty() ? "." : vPasta.c_str());
    if (!d) return {};
    const std::string alvo = fDobrarCaixa(vNome);
    std::string achado;
    while (dirent* e = ::readdir(d)) {
        std::string nome = e->d_name;
        if (nome == "." || nome == "..") continue;
        // Ties are broken by the byte-wise smallest name, so readdir order does not matter. For
        // example, "DLLS" and "Dlls" both fold to "dlls", and "DLLS" wins because 'L' (0x4C) is
        // less than 'l' (0x6C).
        if (fDobrarCaixa(nome) == alvo && (achado.empty() || nome < achado)) achado = nome;
    }
    ::closedir(d);
    return achado;
}

}  // namespace

std::string fPastaUnidade(char vLetra) {
    // The letter is uppercased, so 'c' and 'C' share one table entry and one TAVIX_UNIDADE_C
    // variable.
    const char letra = static_cast<char>(std::toupper(static_cast<unsigned char>(vLetra)));
    auto& tabela = fTabelaUnidades();
    if (auto it = tabela.find(letra); it != tabela.end()) return it->second;
    std::string pasta = fAmbienteOuVazio(std::string("TAVIX_UNIDADE_") + letra);
    if (!pasta.empty()) return pasta;
    std::string dados = fAmbienteOuVazio("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored. With HOME=/home/u and no XDG_DATA_HOME, drive
    // C maps to /home/u/.local/share/tavix/C.
    if (dados.empty() || dados.front() != '/') {
        std::string home = fAmbienteOuVazio("HOME");
        if (home.empty()) home = "/tmp";
        dados = fJuntar(home, ".local/share");
    }
    return fJuntar(fJuntar(dados, "tavix"), std::string(1, letra));
}

void pDefinirUnidade(char vLetra, const std::string& vPasta) {
    const char letra = static_cast<char>(std::toupper(static_cast<unsigned char>(vLetra)));
    // An empty folder removes the override, so fPastaUnidade falls back to the environment again.
    if (vPasta.empty())
        fTabelaUnidades().erase(letra);
    else
        fTabelaUnidades()[letra] = vPasta;
}

std::string fPastaWindows() {
    if (!fPastaWindowsDefinida().empty()) return fPastaWindowsDefinida();
    std::string v = fAmbienteOuVazio("TAVIX_PASTA_WINDOWS");
    return v.empty() ? std::string("C:\\Windows") : v;
}

void pDefinirPastaWindows(const std::string& vPasta) { fPastaWindowsDefinida() = vPasta; }

std::string fPerfilUsuario() {
    std::string v = fAmbienteOuVazio("USERPROFILE");
    return v.empty() ? fAmbienteOuVazio("HOME") : v;
}

std::string fCaminhoReal(const std::string& vCaminho) {
    std::string s = vCaminho;
    for (char& c : s)
        if (c == '\\') c = '/';

    std::string atual;
    std::string resto = s;
    // For example, "C:\Temp\x.ini" first becomes "C:/Temp/x.ini". Then atual is the drive folder
    // ending in '/' and resto is "/Temp/x.ini".
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
        atual = fPastaUnidade(s[0]);
        resto = s.substr(2);
        if (!atual.empty() && atual.back() != '/') atual += '/';
    } else if (!s.empty() && s.front() == '/') {
        atual = "/";
    }
    // The trailing slash is remembered here because the split below drops empty segments.
    const bool barraFinal = !resto.empty() && resto.back() == '/';

    std::vector<std::string> partes;
    size_t i = 0;
    // Using <= lets the segment after the last slash be taken. Empty segments from doubled or edge
    // slashes are dropped.
    while (i <= resto.size()) {
        size_t j = resto.find('/', i);
        if (j == std::string::npos) j = resto.size();
        if (j > i) partes.push_back(resto.substr(i, j - i));
        i = j + 1;
    }

    // Atalho: o caminho já existe como escrito.
    std::string direto = atual;
    for (const auto& p : partes) direto = fJuntar(direto, p);
    if (barraFinal && !direto.empty() && direto.back() != '/') direto += '/';
    // With no parts the result is only the root: the drive folder for "C:", "/" for "/", or empty
    // for an empty input.
    if (partes.empty() || fExiste(direto)) return direto;

    bool perdido = false;  // uma parte não existe: as seguintes ficam como escritas
    for (const auto& p : partes) {
        std::string candidato = fJuntar(atual, p);
        // Once one component is missing, none after it can exist, so they are appended as written
        // without scanning folders. "." and ".." are also kept verbatim.
        if (perdido || p == "." || p == ".." || fExiste(candidato)) {
            atual = candidato;
            continue;
        }
        // This reads the whole parent folder, which costs far more than the stat attempt above it.
        std::string nome = fProcurarNome(atual, p);
        if (nome.empty()) {
            perdido = true;
            atual = candidato;
        } else {
            atual = fJuntar(atual, nome);
        }
    }
    if (barraFinal && !atual.empty() && atual.back() != '/') atual += '/';
    return atual;
}

}  // namespace tavix
