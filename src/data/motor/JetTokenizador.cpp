// Quebra um comando SQL do Jet (ou a chave do cache do tradutor) em tokens.
#include "data/motor/JetTokenizador.h"

#include <cctype>
#include <utility>
#include <vector>

#include "comum/Data.h"
#include "comum/Erro.h"

namespace tavix {

namespace {

bool fInicioNome(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool fParteNome(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

std::string fTrecho(std::string_view s, size_t inicio) {
    std::string t(s.substr(inicio, 40));
    return t;
}

// Trecho da mensagem de erro: os últimos tokens lidos, com os literais trocados por "?" (o conteúdo
// de uma cadeia, uma senha talvez, não vai para a mensagem), e o caractere do erro.
std::string fTrechoSeguro(const std::vector<TokenJet>& lidos, char vFinal) {
    std::string r;
    size_t ini = lidos.size() > 6 ? lidos.size() - 6 : 0;
    for (size_t k = ini; k < lidos.size(); ++k) {
        const TokenJet& t = lidos[k];
        bool literal = t.Tipo == TipoTokenJet::Texto || t.Tipo == TipoTokenJet::Numero || t.Tipo == TipoTokenJet::Data;
        r += (literal ? std::string("?") : t.fTextoChave()) + " ";
    }
    return r + vFinal;
}

[[noreturn]] void pErroCadeia(const std::vector<TokenJet>& lidos) {
    throw ErroTavix(3075,
                    "Erro de sintaxe na cadeia de caracteres na expressão de consulta '" + fTrechoSeguro(lidos, '\'') +
                        "'.",
                    "DAO.Database");
}

[[noreturn]] void pErroCaractere(const std::vector<TokenJet>& lidos, char c) {
    throw ErroTavix(3075,
                    "Erro de sintaxe (operador faltando) na expressão de consulta '" + fTrechoSeguro(lidos, c) + "'.",
                    "DAO.Database");
}

// Lê inteiro sem sinal de s a partir de i; -1 quando não há dígito.
int fInteiro(const std::string& s, size_t& i) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    long v = 0;
    size_t n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 9) {
        v = v * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    return static_cast<int>(v);
}

void pPularEspacos(const std::string& s, size_t& i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
}

// Hora "h:nn[:ss] [AM|PM]" a partir de i; devolve false se mal formada.
bool fLerHora(const std::string& s, size_t& i, int& h, int& m, int& seg) {
    h = fInteiro(s, i);
    if (h < 0 || i >= s.size() || s[i] != ':') return false;
    ++i;
    m = fInteiro(s, i);
    if (m < 0) return false;
    seg = 0;
    if (i < s.size() && s[i] == ':') {
        ++i;
        seg = fInteiro(s, i);
        if (seg < 0) return false;
    }
    pPularEspacos(s, i);
    std::string resto = fMaiusculasAscii(std::string_view(s).substr(i));
    if (resto == "AM" || resto == "PM") {
        if (h < 1 || h > 12) return false;
        if (resto == "AM" && h == 12) h = 0;
        if (resto == "PM" && h != 12) h += 12;
        i = s.size();
    }
    return h < 24 && m < 60 && seg < 60;
}

}  // namespace

bool TokenJet::fNomeSimples() const {
    return Tipo == TipoTokenJet::Nome && Partes.size() == 1 && !Partes[0].Colchetes && !Partes[0].Estrela;
}

bool TokenJet::fPalavra(std::string_view vPalavra) const {
    if (!fNomeSimples() || Partes[0].Texto.size() != vPalavra.size()) return false;
    return fMaiusculasAscii(Partes[0].Texto) == fMaiusculasAscii(vPalavra);
}

std::string TokenJet::fTextoChave() const {
    switch (Tipo) {
    case TipoTokenJet::Nome: {
        std::string r;
        for (size_t k = 0; k < Partes.size(); ++k) {
            if (k) r += '.';
            if (Partes[k].Estrela)
                r += '*';
            else if (Partes[k].Colchetes)
                r += '[' + Partes[k].Texto + ']';
            else
                r += Partes[k].Texto;
        }
        return r;
    }
    case TipoTokenJet::Texto: {
        std::string r = "'";
        for (char c : Texto) {
            r += c;
            if (c == '\'') r += '\'';
        }
        return r + "'";
    }
    case TipoTokenJet::Data:
        return '#' + Texto + '#';
    case TipoTokenJet::Marcador:
        return '?' + Texto;
    case TipoTokenJet::Fim:
        return {};
    default:
        return Texto;
    }
}

std::vector<TokenJet> fTokenizarJet(std::string_view s, bool vAceitarMarcadores) {
    std::vector<TokenJet> r;
    size_t i = 0;
    int marcadores = 0;
    while (true) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        TokenJet t;
        t.Posicao = i;
        if (i >= s.size()) {
            t.Tipo = TipoTokenJet::Fim;
            r.push_back(std::move(t));
            return r;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\'' || c == '"') {
            // Cadeia: a aspa dobrada vale uma aspa.
            char aspa = static_cast<char>(c);
            size_t j = i + 1;
            std::string v;
            while (true) {
                if (j >= s.size()) pErroCadeia(r);
                if (s[j] == aspa) {
                    if (j + 1 < s.size() && s[j + 1] == aspa) {
                        v += aspa;
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s[j++];
            }
            t.Tipo = TipoTokenJet::Texto;
            t.Texto = std::move(v);
            i = j + 1;
        } else if (c == '#') {
            size_t fim = s.find('#', i + 1);
            if (fim == std::string_view::npos) pErroCadeia(r);
            t.Tipo = TipoTokenJet::Data;
            t.Texto = std::string(s.substr(i + 1, fim - i - 1));
            if (!fLerDataLiteralJet(t.Texto))
                throw ErroTavix(3075, "Erro de sintaxe na data na expressão de consulta '#" + t.Texto + "#'.",
                                "DAO.Database");
            i = fim + 1;
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            if (j < s.size() && s[j] == '.') {
                ++j;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
                    j = k;
                }
            }
            if (j < s.size() && fParteNome(static_cast<unsigned char>(s[j]))) pErroCaractere(r, s[i]);
            t.Tipo = TipoTokenJet::Numero;
            t.Texto = std::string(s.substr(i, j - i));
            i = j;
        } else if (fInicioNome(c) || c == '[') {
            t.Tipo = TipoTokenJet::Nome;
            while (true) {
                ParteNomeJet p;
                if (i < s.size() && s[i] == '[') {
                    size_t fim = s.find(']', i + 1);
                    if (fim == std::string_view::npos || fim == i + 1)
                        throw ErroTavix(3126, "Colchetes inválidos no nome '" + fTrecho(s, i) + "'.", "DAO.Database");
                    p.Texto = std::string(s.substr(i + 1, fim - i - 1));
                    if (p.Texto.find('[') != std::string::npos)
                        throw ErroTavix(3126, "Colchetes inválidos no nome '" + fTrecho(s, i) + "'.", "DAO.Database");
                    p.Colchetes = true;
                    i = fim + 1;
                } else if (i < s.size() && s[i] == '*' && !t.Partes.empty()) {
                    p.Estrela = true;
                    p.Texto = "*";
                    ++i;
                } else {
                    size_t j = i;
                    while (j < s.size() && fParteNome(static_cast<unsigned char>(s[j]))) ++j;
                    p.Texto = std::string(s.substr(i, j - i));
                    i = j;
                }
                bool estrela = p.Estrela;
                t.Partes.push_back(std::move(p));
                // Continua o nome com ".parte" (tabela.campo, tabela.*) ou "!parte", que o Jet lê como o ponto
                // (tabela!campo; [Forms]![Pedidos]![Codigo], que não é coluna, fica sendo um parâmetro).
                if (!estrela && i + 1 < s.size() && (s[i] == '.' || s[i] == '!') &&
                    (fInicioNome(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '[' ||
                     (s[i] == '.' && s[i + 1] == '*'))) {
                    ++i;
                    continue;
                }
                break;
            }
            t.Texto = t.fTextoChave();
        } else if (c == '?') {
            if (!vAceitarMarcadores || i + 1 >= s.size() || (s[i + 1] != 't' && s[i + 1] != 'n' && s[i + 1] != 'd'))
                pErroCaractere(r, s[i]);
            t.Tipo = TipoTokenJet::Marcador;
            t.Texto = std::string(1, s[i + 1]);
            t.NumeroMarcador = ++marcadores;
            i += 2;
        } else {
            static const char* duplos[] = {"<>", "<=", ">=", nullptr};
            t.Tipo = TipoTokenJet::Operador;
            bool achou = false;
            for (int k = 0; duplos[k]; ++k) {
                if (s.substr(i, 2) == duplos[k]) {
                    t.Texto = duplos[k];
                    i += 2;
                    achou = true;
                    break;
                }
            }
            if (!achou) {
                static const std::string_view simples = "=<>+-*/\\^&(),;";
                if (simples.find(static_cast<char>(c)) == std::string_view::npos) pErroCaractere(r, s[i]);
                t.Texto = std::string(1, static_cast<char>(c));
                ++i;
            }
        }
        r.push_back(std::move(t));
    }
}

std::optional<double> fLerDataLiteralJet(const std::string& vTexto) {
    std::string s = vTexto;
    size_t i = 0;
    pPularEspacos(s, i);
    int ano = 1899, mes = 12, dia = 30, h = 0, m = 0, seg = 0;
    size_t salvo = i;
    int a = fInteiro(s, i);
    if (a < 0) return std::nullopt;
    if (i < s.size() && s[i] == ':') {
        // Só a hora.
        i = salvo;
        if (!fLerHora(s, i, h, m, seg)) return std::nullopt;
    } else {
        if (i >= s.size() || (s[i] != '/' && s[i] != '-')) return std::nullopt;
        char sep = s[i++];
        int b = fInteiro(s, i);
        if (b < 0 || i >= s.size() || s[i] != sep) return std::nullopt;
        ++i;
        int c = fInteiro(s, i);
        if (c < 0) return std::nullopt;
        if (a > 31) {  // ano primeiro
            ano = a;
            mes = b;
            dia = c;
        } else {  // mês/dia/ano, como o Jet lê os literais
            mes = a;
            dia = b;
            ano = c;
            if (ano < 30)
                ano += 2000;
            else if (ano < 100)
                ano += 1900;
        }
        // Mês/dia que não é data válida o Jet lê como dia/mês (#25/12/2024# é 25 de dezembro).
        if (a <= 31 && !fDataValida(ano, mes, dia) && fDataValida(ano, b, a)) std::swap(mes, dia);
        if (!fDataValida(ano, mes, dia)) return std::nullopt;
        pPularEspacos(s, i);
        if (i < s.size() && !fLerHora(s, i, h, m, seg)) return std::nullopt;
    }
    pPularEspacos(s, i);
    if (i != s.size()) return std::nullopt;
    return fSerialData(ano, mes, dia, h, m, seg);
}

}  // namespace tavix
