// Format do run time num Windows brasileiro: padrões numéricos, de data e os nomeados.
#include "comum/Formato.h"

#include <cmath>
#include <fmt/format.h>
#include <optional>
#include <unordered_map>
#include <vector>

#include "comum/Data.h"
#include "comum/Decimal.h"
#include "comum/Erro.h"
#include "comum/Texto.h"

namespace tavix {

namespace {

// Indexed by month - 1, and the day tables by weekday - 1 (1 = Sunday, as fDiaSemana returns), in
// fFormatarData.
const char* const kMeses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                              "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const kMesesCurtos[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
const char* const kDias[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                             "quinta-feira", "sexta-feira",   "sábado"};
const char* const kDiasCurtos[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};

// Changes ASCII letters only; other bytes, including those of accented UTF-8 letters, stay as they
// are.
char fMinuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string fMinusculas(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = fMinuscula(c);
    return r;
}

// Divide o padrão em seções por ";" fora de aspas e de "\".
std::vector<std::string> fSecoes(const std::string& p) {
    // Starts with one empty section, so the result always has at least one element, even for an
    // empty pattern. fAnalisar relies on this when it reads Secoes[0].
    std::vector<std::string> v(1);
    bool aspas = false;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        // Quote characters and the escaped pair are kept in the section text for the later
        // parsers. Only an unquoted, unescaped ';' splits, so "0;(0);" followed by a quoted "a;b"
        // gives three sections.
        if (c == '"')
            aspas = !aspas;
        else if (c == '\\' && !aspas && i + 1 < p.size()) {
            v.back() += c;
            c = p[++i];
        } else if (c == ';' && !aspas) {
            v.emplace_back();
            continue;
        }
        v.back() += c;
    }
    return v;
}

enum class Genero { Numero, Data, Literal };

// Um padrão é numérico quando tem "0" ou "#" fora de aspas; de data quando tem letras de data.
Genero fGenero(const std::string& secao) {
    // The first '0' or '#' outside quotes makes the section numeric at once, even after date
    // letters, so "dd0" is numeric. An unclosed quote ends the scan.
    bool data = false;
    for (size_t i = 0; i < secao.size(); ++i) {
        char c = secao[i];
        if (c == '"') {
            size_t f = secao.find('"', i + 1);
            if (f == std::string::npos) break;
            i = f;
        } else if (c == '\\') {
            ++i;
        } else if (c == '0' || c == '#') {
            return Genero::Numero;
        } else {
            char m = fMinuscula(c);
            // Letters count in either case. A section with none of these letters and no
            // placeholder is Literal; Format sends it down the numeric path, where only its
            // literals are written.
            if (m == 'd' || m == 'm' || m == 'y' || m == 'h' || m == 'n' || m == 's' || m == 'w' || m == 'q' ||
                m == 'c' || m == 't')
                data = true;
        }
    }
    return data ? Genero::Data : Genero::Literal;
}

// ---------------- números ----------------

struct Item {
    // Expoente items keep the 'E' or 'e' in texto so the output repeats the pattern's case.
    enum Tipo { Digito, Literal, Ponto, Virgula, Expoente } tipo;
    char c = 0;         // '0' ou '#' em Digito; sinal ('+'/'-') em Expoente
    std::string texto;  // Literal
};

// Turns a numeric section into items and merges neighbouring literals into one. vPorcentos returns
// the number of '%' signs, each of which also stays in the output as a literal.
std::vector<Item> fItensNumero(const std::string& s, int& vPorcentos) {
    std::vector<Item> v;
    vPorcentos = 0;
    auto literal = [&](const std::string& t) {
        if (!v.empty() && v.back().tipo == Item::Literal)
            v.back().texto += t;
        else
            v.push_back({Item::Literal, 0, t});
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '0' || c == '#')
            v.push_back({Item::Digito, c, {}});
        else if (c == '.') {
            // Only the first '.' is the decimal point; later ones are literal dots.
            bool ja = false;
            for (auto& it : v) ja = ja || it.tipo == Item::Ponto;
            if (ja)
                literal(".");
            else
                v.push_back({Item::Ponto, 0, {}});
        } else if (c == ',')
            v.push_back({Item::Virgula, 0, {}});
        else if (c == '%') {
            ++vPorcentos;
            literal("%");
        } else if (c == '"') {
            size_t f = s.find('"', i + 1);
            if (f == std::string::npos) f = s.size();
            literal(s.substr(i + 1, f - i - 1));
            i = f;
        } else if (c == '\\' && i + 1 < s.size()) {
            literal(std::string(1, s[++i]));
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            v.push_back({Item::Expoente, s[i + 1], std::string(1, c)});
            ++i;
        } else {
            literal(std::string(1, c));
        }
    }
    return v;
}

// Puts a '.' before each group of three, counting from the right: "1234567" gives "1.234.567".
std::string fAgrupar(const std::string& dig) {
    std::string r;
    int n = static_cast<int>(dig.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r += '.';
        r += dig[static_cast<size_t>(i)];
    }
    return r;
}

// O valor guardado para um texto de padrão, montado por vMontar na primeira vez: um relatório usa poucos padrões
// muitas vezes. Padrões demais (texto vindo de fora): o guardado recomeça.
template <class T, class F>
const T& fGuardado(std::unordered_map<std::string, T>& vGuardados, const std::string& vTexto, F vMontar) {
    // Each caller passes a thread_local map, so each thread has its own entries. A returned
    // reference stays valid until that map is cleared, which happens when a new text arrives while
    // 256 are stored.
    auto it = vGuardados.find(vTexto);
    if (it != vGuardados.end()) return it->second;
    if (vGuardados.size() >= 256) vGuardados.clear();
    return vGuardados.emplace(vTexto, vMontar()).first->second;
}

// Seção numérica já dividida em itens.
struct SecaoNumerica {
    std::vector<Item> Itens;
    int Porcentos = 0;
};

const SecaoNumerica& fSecaoNumerica(const std::string& vSecao) {
    thread_local std::unordered_map<std::string, SecaoNumerica> guardadas;
    return fGuardado(guardadas, vSecao, [&] {
        SecaoNumerica n;
        n.Itens = fItensNumero(vSecao, n.Porcentos);
        return n;
    });
}

// Formata |vNumero| por uma seção numérica (sem o sinal).
std::string fFormatarSecao(Decimal vNumero, const std::string& vSecao) {
    const SecaoNumerica& secao = fSecaoNumerica(vSecao);
    const std::vector<Item>& itens = secao.Itens;
    const int porcentos = secao.Porcentos;
    vNumero.Negativo = false;
    // Each '%' multiplies by 100 through the exponent: 0.125 with "0.0%" becomes 12.5 and prints
    // "12,5%". Zero is skipped so it keeps Expoente 0.
    if (!vNumero.fZero()) vNumero.Expoente += 2 * porcentos;

    // Partes: [0, fimInteiro) = área inteira; ponto; área decimal; expoente.
    size_t nItens = itens.size();
    size_t posPonto = nItens, posExp = nItens;
    for (size_t i = 0; i < nItens; ++i) {
        // Only a '.' before any exponent counts as the decimal point. The integer area ends at the
        // point or at the exponent, whichever comes first.
        if (itens[i].tipo == Item::Ponto && posPonto == nItens && posExp == nItens) posPonto = i;
        if (itens[i].tipo == Item::Expoente && posExp == nItens) posExp = i;
    }
    size_t fimInteiro = std::min(posPonto, posExp);
    size_t fimDecimal = posExp;

    // Placeholders inteiros e decimais.
    int nInt = 0, primeiroZero = -1, nDec = 0, ultimoZeroDec = -1;
    bool agrupar = false;
    int escalas = 0;
    size_t primeiroDig = nItens, ultimoDig = nItens;
    for (size_t i = 0; i < fimInteiro; ++i) {
        if (itens[i].tipo == Item::Digito) {
            if (primeiroDig == nItens) primeiroDig = i;
            ultimoDig = i;
            // primeiroZero is the position, among integer placeholders, of the first '0'; every
            // placeholder from there on must print a digit. In "#,##0", nInt is 4 and primeiroZero
            // 3, so at least one digit shows.
            if (itens[i].c == '0' && primeiroZero < 0) primeiroZero = nInt;
            ++nInt;
        }
    }
    bool literalNoMeio = false;
    for (size_t i = 0; i < fimInteiro; ++i) {
        if (itens[i].tipo == Item::Virgula) {
            // "," antes de algum placeholder inteiro agrupa; "," depois do último divide por mil
            if (primeiroDig != nItens && i < ultimoDig)
                agrupar = true;
            else if (primeiroDig != nItens && i > ultimoDig)
                ++escalas;
        }
        // A literal strictly between the first and last integer placeholders switches output to
        // the digit-by-digit layout below.
        if (itens[i].tipo == Item::Literal && primeiroDig != nItens && i > primeiroDig && i < ultimoDig)
            literalNoMeio = true;
    }
    for (size_t i = posPonto; i < fimDecimal; ++i) {
        if (itens[i].tipo == Item::Digito) {
            // ultimoZeroDec is the last '0' among decimal placeholders; zeros in the fraction
            // after it are optional.
            if (itens[i].c == '0') ultimoZeroDec = nDec;
            ++nDec;
        }
    }
    // Each scaling ',' divides by 1000: 1234567 with "0," is treated as 1234.567.
    if (!vNumero.fZero()) vNumero.Expoente -= 3 * escalas;

    // Notação científica.
    int expoente = 0;
    if (posExp != nItens && !vNumero.fZero()) {
        int alvo = std::max(1, nInt);                                               // algarismos antes da vírgula
        long ordem = static_cast<long>(vNumero.Digitos.size()) + vNumero.Expoente;  // algarismos inteiros
        // Shifts the value so exactly alvo digits sit left of the point. 12345 with "0.00E+00" has
        // ordem 5 and alvo 1, so expoente is 4 and the mantissa 1.2345 later rounds to "1,23E+04".
        expoente = static_cast<int>(ordem - alvo);
        vNumero.Expoente -= expoente;
        Decimal r = fArredondarDecimal(vNumero, nDec, false);
        if (static_cast<long>(r.Digitos.size()) + r.Expoente > alvo) {  // 9,99 -> 10,0
            // When rounding the mantissa adds a digit, the exponent goes up one and the mantissa
            // shifts again: 99999 gives 9.9999, which would round to 10.00, so the output becomes
            // "1,00E+05".
            ++expoente;
            vNumero.Expoente -= 1;
        }
    }

    // Rounds half away from zero to the number of decimal placeholders, then splits the result
    // into integer and fraction digit strings.
    Decimal arred = fArredondarDecimal(vNumero, nDec, false);
    std::string inteiros = fAlgarismosInteiros(arred);
    int minimo = primeiroZero < 0 ? 0 : nInt - primeiroZero;
    // Leading zeros are added only up to the forced minimum; '#' placeholders never pad.
    if (static_cast<int>(inteiros.size()) < minimo)
        inteiros.insert(0, static_cast<size_t>(minimo) - inteiros.size(), '0');
    // Worked case: "0.0#" with 1.5 gives fracao "50" and ultimoZeroDec 0, so the loop below trims
    // it to "5" and the result is "1,5".
    std::string fracao = fAlgarismosFracao(arred, nDec);
    // Casas "#" no fim da fração não mostram zeros.
    while (static_cast<int>(fracao.size()) > ultimoZeroDec + 1 && !fracao.empty() && fracao.back() == '0')
        fracao.pop_back();

    std::string out;
    // Área inteira.
    if (!literalNoMeio) {
        bool emitido = false;
        for (size_t i = 0; i < fimInteiro; ++i) {
            const Item& it = itens[i];
            if (it.tipo == Item::Literal)
                out += it.texto;
            else if (it.tipo == Item::Digito && !emitido) {
                // All integer digits are written at the first placeholder, grouped when a ',' asks
                // for it. Later placeholders write nothing, so the integer part is never cut.
                out += agrupar ? fAgrupar(inteiros) : inteiros;
                emitido = true;
            }
        }
    } else {
        // Literais entre os algarismos: algarismos alinhados à direita, os que sobram no primeiro.
        long L = static_cast<long>(inteiros.size()), k = 0;
        for (size_t i = 0; i < fimInteiro; ++i) {
            const Item& it = itens[i];
            if (it.tipo == Item::Literal)
                out += it.texto;
            else if (it.tipo == Item::Digito) {
                // Digits align to the right: idx is the digit for placeholder k, and the first
                // placeholder also takes any surplus. "00-00" with 123456 gives "1234-56"; with
                // 12, minimo pads to "0012" and gives "00-12".
                long idx = L - nInt + k;
                if (k == 0 && idx > 0)
                    out += inteiros.substr(0, static_cast<size_t>(idx) + 1);
                else if (idx >= 0)
                    out += inteiros[static_cast<size_t>(idx)];
                ++k;
            }
        }
    }
    // Ponto decimal e fração (o run time escreve a vírgula mesmo sem casas a mostrar).
    if (posPonto != nItens && posPonto < posExp) {
        // The pattern's '.' is written as the Brazilian ','.
        out += ',';
        size_t k = 0;
        for (size_t i = posPonto + 1; i < fimDecimal; ++i) {
            const Item& it = itens[i];
            if (it.tipo == Item::Literal)
                out += it.texto;
            else if (it.tipo == Item::Digito) {
                // Placeholders past the trimmed fraction write nothing; literals in the fraction
                // area still appear.
                if (k < fracao.size()) out += fracao[k];
                ++k;
            }
        }
    }
    // Expoente e o que vem depois.
    if (posExp != nItens) {
        const Item& e = itens[posExp];
        out += e.texto;
        // A negative exponent always gets '-'; '+' appears only when the pattern used "E+".
        if (expoente < 0)
            out += '-';
        else if (e.c == '+')
            out += '+';
        int nExp = 0, zerosExp = 0;
        size_t i = posExp + 1;
        for (; i < nItens && itens[i].tipo == Item::Digito; ++i) {
            ++nExp;
            if (itens[i].c == '0') ++zerosExp;
        }
        std::string de = std::to_string(std::abs(expoente));
        // The exponent is padded to the number of '0' placeholders after the mark: "E+00" with
        // exponent 4 gives "E+04".
        if (static_cast<int>(de.size()) < zerosExp) de.insert(0, static_cast<size_t>(zerosExp) - de.size(), '0');
        out += de;
        // After the exponent digits only literal items are written; any other item there is
        // dropped.
        for (; i < nItens; ++i)
            if (itens[i].tipo == Item::Literal) out += itens[i].texto;
    }
    return out;
}

std::string fFormatarNumero(const Decimal& vNumero, const std::vector<std::string>& secoes) {
    bool zero = vNumero.fZero();
    // The section is chosen from the unrounded value: 0.001 is not zero, so it uses the first
    // section even if it prints as 0. The second and third sections are used only when present and
    // not empty. The value reaches them without a sign, so their own literals are the only sign
    // shown.
    if (zero && secoes.size() >= 3 && !secoes[2].empty()) return fFormatarSecao(vNumero, secoes[2]);
    if (vNumero.Negativo && !zero && secoes.size() >= 2 && !secoes[1].empty())
        return fFormatarSecao(vNumero, secoes[1]);
    std::string r = fFormatarSecao(vNumero, secoes[0]);
    // Negativo na seção única: "-" antes de tudo. Um negativo que arredonda para zero mantém o
    // sinal ("-0,00"), como o run time faz: o sinal vem do valor, não do resultado arredondado.
    if (vNumero.Negativo && !zero) r.insert(0, "-");
    return r;
}

// ---------------- datas ----------------

struct Token {
    enum Tipo {
        Literal,
        D,
        DD,
        DDD,
        DDDD,
        DataCurta,
        DataLonga,
        W,
        WW,
        M,
        MM,
        MMM,
        MMMM,
        Q,
        Y,
        YY,
        YYYY,
        H,
        HH,
        N,
        NN,
        S,
        SS,
        Hora,
        Geral,
        AmPm,
        AP
    } tipo;
    std::string texto;
    bool maiusculas = true;  // para AM/PM e A/P
    Token(Tipo t, std::string s = {}, bool m = true) : tipo(t), texto(std::move(s)), maiusculas(m) {}
};

// Splits a date pattern into tokens without regard to case and merges adjacent literals. The
// length of a run of one letter picks the token, and a final pass turns some month tokens into
// minutes.
std::vector<Token> fTokensData(const std::string& s) {
    std::vector<Token> v;
    auto literal = [&](const std::string& t) {
        if (!v.empty() && v.back().tipo == Token::Literal)
            v.back().texto += t;
        else
            v.emplace_back(Token::Literal, t);
    };
    size_t i = 0;
    // Counts how many characters from position i equal m in either case; the caller then advances
    // i by that count.
    auto corrida = [&](char m) {
        size_t n = 0;
        while (i + n < s.size() && fMinuscula(s[i + n]) == m) ++n;
        return n;
    };
    while (i < s.size()) {
        char c = s[i];
        char m = fMinuscula(c);
        if (c == '"') {
            size_t f = s.find('"', i + 1);
            if (f == std::string::npos) f = s.size();
            literal(s.substr(i + 1, f - i - 1));
            i = f + 1;
            continue;
        }
        if (c == '\\' && i + 1 < s.size()) {
            literal(std::string(1, s[i + 1]));
            i += 2;
            continue;
        }
        // AM/PM and A/P are checked before the letter switch so their 'a', 'm' and 'p' are not
        // read as other tokens. Upper-case output depends only on the first letter being 'A'.
        if (fMinusculas(s.substr(i, 5)) == "am/pm") {
            v.emplace_back(Token::AmPm, std::string(), c == 'A');
            i += 5;
            continue;
        }
        if (fMinusculas(s.substr(i, 3)) == "a/p") {
            v.emplace_back(Token::AP, std::string(), c == 'A');
            i += 3;
            continue;
        }
        size_t n;
        switch (m) {
        case 'd':
            n = corrida('d');
            i += n;
            // d gives the day and dd two digits; ddd and dddd give the weekday name, ddddd the
            // short date, and six or more the long date.
            v.emplace_back(n == 1   ? Token::D
                           : n == 2 ? Token::DD
                           : n == 3 ? Token::DDD
                           : n == 4 ? Token::DDDD
                           : n == 5 ? Token::DataCurta
                                    : Token::DataLonga);
            continue;
        case 'w':
            n = corrida('w');
            i += n;
            v.emplace_back(n == 1 ? Token::W : Token::WW);
            continue;
        case 'm':
            n = corrida('m');
            i += n;
            v.emplace_back(n == 1 ? Token::M : n == 2 ? Token::MM : n == 3 ? Token::MMM : Token::MMMM);
            continue;
        case 'q':
            ++i;
            v.emplace_back(Token::Q);
            continue;
        case 'y':
            n = corrida('y');
            i += n;
            // yyy is read as yy followed by y, that is, a two-digit year and then the day of the
            // year.
            if (n == 1)
                v.emplace_back(Token::Y);
            else if (n == 2)
                v.emplace_back(Token::YY);
            else if (n == 3) {
                v.emplace_back(Token::YY);
                v.emplace_back(Token::Y);
            } else
                v.emplace_back(Token::YYYY);
            continue;
        case 'h':
            n = corrida('h');
            i += n;
            v.emplace_back(n == 1 ? Token::H : Token::HH);
            continue;
        case 'n':
            n = corrida('n');
            i += n;
            v.emplace_back(n == 1 ? Token::N : Token::NN);
            continue;
        case 's':
            n = corrida('s');
            i += n;
            v.emplace_back(n == 1 ? Token::S : Token::SS);
            continue;
        case 't':
            // Only "ttttt" is the time; a shorter run of 't' falls through to literal text.
            if (fMinusculas(s.substr(i, 5)) == "ttttt") {
                i += 5;
                v.emplace_back(Token::Hora);
                continue;
            }
            break;
        case 'c':
            ++i;
            v.emplace_back(Token::Geral);
            continue;
        default:
            break;
        }
        literal(std::string(1, c));  // "/" e ":" saem como estão: são os separadores brasileiros
        ++i;
    }
    // "m"/"mm" logo depois de uma hora, ou logo antes de segundos, são minutos.
    for (size_t k = 0; k < v.size(); ++k) {
        if (v[k].tipo != Token::M && v[k].tipo != Token::MM) continue;
        bool minuto = false;
        // Looks back past literals to the nearest other token; if it is h or hh, the m is a
        // minute. Otherwise it looks ahead for s or ss. "hh:mm" and "mm:ss" give minutes, while
        // "dd/mm/yyyy" keeps the month. mmm and mmmm never change.
        for (size_t a = k; a-- > 0;) {
            if (v[a].tipo == Token::Literal) continue;
            minuto = v[a].tipo == Token::H || v[a].tipo == Token::HH;
            break;
        }
        for (size_t b = k + 1; !minuto && b < v.size(); ++b) {
            if (v[b].tipo == Token::Literal) continue;
            minuto = v[b].tipo == Token::S || v[b].tipo == Token::SS;
            break;
        }
        if (minuto) v[k].tipo = v[k].tipo == Token::M ? Token::N : Token::NN;
    }
    return v;
}

std::string fDois(int v) { return fmt::format("{:02d}", v); }

std::string fDataCurta(const PartesData& p) {
    return fDois(p.Dia) + "/" + fDois(p.Mes) + "/" + fmt::format("{:04d}", p.Ano);
}

std::string fFormatarData(double vSerial, const std::string& vPadrao) {
    PartesData p = fPartesData(vSerial);
    std::vector<Token> tokens = fTokensData(vPadrao);
    bool doze = false;
    for (auto& t : tokens) doze = doze || t.tipo == Token::AmPm || t.tipo == Token::AP;
    // dia is the date without the time, rebuilt from the parts so that the weekday and the day of
    // the year agree with the rounded parts.
    double dia = fSerialData(p.Ano, p.Mes, p.Dia);
    int semana = fDiaSemana(dia);
    int diaDoAno = static_cast<int>(dia - fSerialData(p.Ano, 1, 1)) + 1;
    int semana1 = fDiaSemana(fSerialData(p.Ano, 1, 1));
    int hora = p.Hora;
    if (doze) {
        // A 12-hour clock is used when AM/PM or A/P appears anywhere: hour 0 shows 12 and 13 shows
        // 1. The ttttt token keeps the 24-hour value.
        hora = p.Hora % 12;
        if (hora == 0) hora = 12;
    }
    std::string out;
    for (const Token& t : tokens) {
        switch (t.tipo) {
        case Token::Literal:
            out += t.texto;
            break;
        case Token::D:
            out += std::to_string(p.Dia);
            break;
        case Token::DD:
            out += fDois(p.Dia);
            break;
        case Token::DDD:
            out += kDiasCurtos[semana - 1];
            break;
        case Token::DDDD:
            out += kDias[semana - 1];
            break;
        case Token::DataCurta:
            out += fDataCurta(p);
            break;
        case Token::DataLonga:
            out += std::string(kDias[semana - 1]) + ", " + std::to_string(p.Dia) + " de " + kMeses[p.Mes - 1] + " de " +
                   std::to_string(p.Ano);
            break;
        case Token::W:
            out += std::to_string(semana);
            break;
        // Semana do ano com domingo como primeiro dia e a semana 1 a que contém 1º de janeiro.
        case Token::WW:
            // Worked case: if 1 January is a Saturday (semana1 = 7), 1 January gives (0 + 6) / 7 +
            // 1 = 1, and 2 January, a Sunday, gives (1 + 6) / 7 + 1 = 2.
            out += std::to_string((diaDoAno - 1 + semana1 - 1) / 7 + 1);
            break;
        case Token::M:
            out += std::to_string(p.Mes);
            break;
        case Token::MM:
            out += fDois(p.Mes);
            break;
        case Token::MMM:
            out += kMesesCurtos[p.Mes - 1];
            break;
        case Token::MMMM:
            out += kMeses[p.Mes - 1];
            break;
        case Token::Q:
            out += std::to_string((p.Mes - 1) / 3 + 1);
            break;
        case Token::Y:
            // y is the day of the year, not a year.
            out += std::to_string(diaDoAno);
            break;
        case Token::YY:
            out += fDois(p.Ano % 100);
            break;
        case Token::YYYY:
            out += fmt::format("{:04d}", p.Ano);
            break;
        case Token::H:
            out += std::to_string(hora);
            break;
        case Token::HH:
            out += fDois(hora);
            break;
        case Token::N:
            out += std::to_string(p.Minuto);
            break;
        case Token::NN:
            out += fDois(p.Minuto);
            break;
        case Token::S:
            out += std::to_string(p.Segundo);
            break;
        case Token::SS:
            out += fDois(p.Segundo);
            break;
        case Token::Hora:
            out += fDois(p.Hora) + ":" + fDois(p.Minuto) + ":" + fDois(p.Segundo);
            break;
        case Token::Geral:
            out += fTextoData(vSerial);
            break;
        case Token::AmPm:
            // Chooses AM or PM from the 24-hour value, so noon and later are PM.
            out += p.Hora < 12 ? (t.maiusculas ? "AM" : "am") : (t.maiusculas ? "PM" : "pm");
            break;
        case Token::AP:
            out += p.Hora < 12 ? (t.maiusculas ? "A" : "a") : (t.maiusculas ? "P" : "p");
            break;
        }
    }
    return out;
}

// ---------------- valores ----------------

// Formatos nomeados (sem distinguir maiúsculas): o padrão equivalente num Windows brasileiro.
std::optional<std::string> fPadraoNomeado(const std::string& vNome) {
    std::string n = fMinusculas(vNome);
    // A named format becomes an ordinary pattern that still goes through section splitting and
    // genre detection; "long date", for example, becomes the long-date token.
    if (n == "fixed") return "0.00";
    if (n == "standard") return "#,##0.00";
    if (n == "percent") return "0.00%";
    if (n == "scientific") return "0.00E+00";
    if (n == "currency") return "\"R$ \"#,##0.00";
    if (n == "short date") return "dd/mm/yyyy";
    if (n == "medium date") return "dd-mmm-yy";
    if (n == "long date") return "dddddd";
    if (n == "long time") return "hh:mm:ss";
    if (n == "medium time") return "hh:mm AM/PM";
    if (n == "short time") return "hh:mm";
    return std::nullopt;
}

std::optional<Decimal> fDecimalDe(const Valor& v) {
    const auto& b = v.fBruto();
    switch (v.fTipo()) {
    case Valor::Tipo::Empty:
        // Empty formats as zero, True as -1 and False as 0, and a date as its day number. Text is
        // read as a Brazilian number and, like Null, gives no value when it is not one.
        return Decimal{};
    case Valor::Tipo::Booleano:
        return fDecimalDeInteiro(std::get<bool>(b) ? -1 : 0);
    case Valor::Tipo::Inteiro:
        return fDecimalDeInteiro(std::get<std::int64_t>(b));
    case Valor::Tipo::Double:
        return fDecimalDeDouble(std::get<double>(b));
    case Valor::Tipo::Moeda:
        return fDecimalDeMoeda(std::get<Moeda>(b));
    case Valor::Tipo::Data:
        return fDecimalDeDouble(std::get<DataHora>(b).Serial);
    case Valor::Tipo::Texto:
        return fLerNumeroBR(std::get<std::string>(b));
    case Valor::Tipo::Null:
        return std::nullopt;
    }
    return std::nullopt;
}

// O padrão analisado uma vez: seções, nome em minúsculas, o equivalente do nomeado e o gênero.
struct PadraoAnalisado {
    std::vector<std::string> SecoesOriginais;  // do texto pedido (a quarta é o texto do Null)
    std::string Nome;
    std::string Padrao;               // o pedido ou o equivalente do nomeado
    std::vector<std::string> Secoes;  // de Padrao
    Genero G = Genero::Literal;
};

const PadraoAnalisado& fAnalisar(const std::string& vPadrao) {
    thread_local std::unordered_map<std::string, PadraoAnalisado> guardados;
    return fGuardado(guardados, vPadrao, [&] {
        PadraoAnalisado a;
        // SecoesOriginais comes from the text as given, so a named format has no fourth section
        // for Null.
        a.SecoesOriginais = fSecoes(vPadrao);
        a.Nome = fMinusculas(vPadrao);
        a.Padrao = fPadraoNomeado(vPadrao).value_or(vPadrao);
        a.Secoes = fSecoes(a.Padrao);
        // The genre comes from the first section only, which fSecoes always provides.
        a.G = fGenero(a.Secoes[0]);
        return a;
    });
}

}  // namespace

std::string Format(const Valor& vValor, const std::string& vPadrao) {
    const PadraoAnalisado& analise = fAnalisar(vPadrao);
    if (vValor.IsNull()) {
        // A quarta seção, quando existe, é o texto do Null.
        const auto& secoes = analise.SecoesOriginais;
        // The Null section is formatted as a numeric section holding zero; without a fourth
        // section the result is empty.
        return secoes.size() >= 4 ? fFormatarSecao(Decimal{}, secoes[3]) : std::string();
    }
    const std::string& nome = analise.Nome;

    // Sem padrão: o mesmo texto que CStr.
    if (vPadrao.empty() || nome == "general number" || nome == "general date") {
        // An empty pattern and the general names give the value's own text, except that general
        // date turns any non-text value into date text through its day number.
        if (vValor.fTipo() == Valor::Tipo::Booleano) return vValor.fTexto();
        if (nome == "general date" && vValor.fTipo() != Valor::Tipo::Texto) return fTextoData(vValor.fDataSerial());
        return vValor.fTexto();
    }
    if (nome == "yes/no" || nome == "true/false" || nome == "on/off") {
        // Any non-zero number counts as yes, including -1 for True; text that is not a number
        // comes back unchanged.
        auto d = fDecimalDe(vValor);
        if (!d) return vValor.fTexto();
        bool sim = !d->fZero();
        if (nome == "yes/no") return sim ? "Sim" : "Não";
        if (nome == "true/false") return sim ? "Verdadeiro" : "Falso";
        return sim ? "Ligado" : "Desligado";
    }
    const std::string& padrao = analise.Padrao;
    const Genero g = analise.G;

    if (g == Genero::Data) {
        double serial;
        // Text is tried first as a date, then as a number converted through the value's own day
        // number.
        if (vValor.fTipo() == Valor::Tipo::Texto) {
            const auto& t = std::get<std::string>(vValor.fBruto());
            if (auto d = fLerDataHora(t))
                serial = *d;
            else if (fLerNumeroBR(t))
                serial = vValor.fDataSerial();
            else
                return t;  // texto que não é data nem número sai como está
        } else {
            serial = vValor.fDataSerial();
        }
        return fFormatarData(serial, padrao);
    }
    auto d = fDecimalDe(vValor);
    // Null returned earlier, so no value here means text that is not a number, and the std::get of
    // a string below always finds text.
    if (!d) {
        // Texto não numérico: uma data em texto vira número de dia; o resto sai como está.
        const auto& t = std::get<std::string>(vValor.fBruto());
        auto serial = fLerDataHora(t);
        if (!serial) return t;
        // A date written as text is formatted as its day number with the numeric pattern.
        d = fDecimalDeDouble(*serial);
    }
    return fFormatarNumero(*d, analise.Secoes);
}

// Both overloads wrap the argument in a Valor and use the general Format.
std::string Format(double vValor, const std::string& vPadrao) { return Format(Valor(vValor), vPadrao); }

std::string Format(const Moeda& vValor, const std::string& vPadrao) { return Format(Valor(vValor), vPadrao); }

}  // namespace tavix
