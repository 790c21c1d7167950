// Funções do Jet sobre o SQLite: conversões, texto, datas, IIF/CHOOSE/NZ e os operadores de texto do Jet.
#include "data/motor/FuncoesJet.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comum/Data.h"
#include "comum/Formato.h"
#include "comum/Texto.h"
#include "data/motor/ColacaoJet.h"
#include "comum/Valor.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/ErrosJet.h"
#include "data/motor/MotorJetTipos.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

using Args = const Valor*;

[[noreturn]] void pErroRT(long n) { throw ErroTavix(n, fDescricaoErroRunTime(n), "Jet"); }

bool fNulo(const Valor& v) { return v.IsNull(); }

double fNum(const Valor& v) {
    if (v.IsNull()) pErroRT(erros::UsoInvalidoNull);
    if (v.IsEmpty()) return 0;
    if (v.fTipo() == Valor::Tipo::Data) return std::get<DataHora>(v.fBruto()).Serial;
    return v.fDouble();
}

// Valor com até quatro casas decimais (a moeda, guardada como REAL) em décimos de milésimo; falso quando não cabe
// exato. Inteiro também cabe.
bool fEmDecimosDeMilesimo(double d, long long& q) {
    if (!(std::fabs(d) < 9e14)) return false;
    double r = std::nearbyint(d * 10000);
    if (r / 10000.0 != d) return false;
    q = static_cast<long long>(r);
    return true;
}

// Valor escalado ÷ 10^vCasas no double mais próximo (uma divisão só quando cabe nos 53 bits).
double fEscaladoParaDouble(__int128 v, double vEscala) {
    if (v > -(static_cast<__int128>(1) << 53) && v < (static_cast<__int128>(1) << 53))
        return static_cast<double>(static_cast<long long>(v)) / vEscala;
    return static_cast<double>(static_cast<long double>(v) / static_cast<long double>(vEscala));
}

struct OperandoExato {
    bool Inteiro = false;
    long long I = 0;
    double D = 0;
};

// "+" e "*" do Jet com moeda ("-" é a soma do oposto): como a soma de moeda, os valores de até quatro casas são
// contas de inteiros escalados (0,1 + 0,2 dá 0,3, não 0,30000000000000004); falso quando algum não cabe (segue o
// binário).
bool fAritmeticaExata(char vOp, const OperandoExato& a, const OperandoExato& b, double& vResultado) {
    long long qa = 0, qb = 0;
    if (a.Inteiro ? std::llabs(a.I) >= 90000000000000LL : !fEmDecimosDeMilesimo(a.D, qa)) return false;
    if (b.Inteiro ? std::llabs(b.I) >= 90000000000000LL : !fEmDecimosDeMilesimo(b.D, qb)) return false;
    if (a.Inteiro) qa = a.I * 10000;
    if (b.Inteiro) qb = b.I * 10000;
    if (vOp == '+') {
        vResultado = fEscaladoParaDouble(static_cast<__int128>(qa) + qb, 10000.0);
    } else if (a.Inteiro || b.Inteiro) {
        // Moeda vezes inteiro: continua com quatro casas.
        vResultado = fEscaladoParaDouble(static_cast<__int128>(a.Inteiro ? a.I : qa) * (b.Inteiro ? b.I : qb), 10000.0);
    } else {
        vResultado = fEscaladoParaDouble(static_cast<__int128>(qa) * qb, 1e8);
    }
    return true;
}

long long fInt(const Valor& v) {
    if (v.IsNull()) pErroRT(erros::UsoInvalidoNull);
    return v.fLong();
}

std::string fTxt(const Valor& v) {
    if (v.fTipo() == Valor::Tipo::Double) {
        // Número vindo do SQLite: texto como o CStr o escreve.
        return v.fTexto();
    }
    return v.fTextoOuVazio();
}

// Data de um argumento: número de dia, ou texto "dd/mm/aaaa[ hh:mm[:ss]]".
double fDataArg(const Valor& v) {
    if (v.IsNull()) pErroRT(erros::UsoInvalidoNull);
    if (v.fTipo() == Valor::Tipo::Texto) {
        if (auto d = fLerData(std::get<std::string>(v.fBruto()))) return *d;
        return v.fDataSerial();
    }
    return fNum(v);
}

bool fVerdadeiro(const Valor& v) {
    if (v.IsNull() || v.IsEmpty()) return false;
    if (v.fTipo() == Valor::Tipo::Booleano) return std::get<bool>(v.fBruto());
    return fNum(v) != 0;
}

// Verdadeiro do Jet é -1.
Valor fBool(bool b) { return Valor(static_cast<long long>(b ? -1 : 0)); }

Valor fNumeroResultado(double d) {
    if (d == std::floor(d) && std::fabs(d) < 9.0e15) return Valor(static_cast<long long>(d));
    return Valor(d);
}

std::string fMinusculoAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// Formato de data no padrão do Format?
bool fPadraoDeData(const std::string& vPadrao) {
    std::string p = UCase(vPadrao);
    static const char* datas[] = {"GENERAL DATE", "LONG DATE",   "MEDIUM DATE", "SHORT DATE",
                                  "LONG TIME",    "MEDIUM TIME", "SHORT TIME"};
    static const char* numeros[] = {"GENERAL NUMBER", "CURRENCY", "FIXED",      "STANDARD", "PERCENT",
                                    "SCIENTIFIC",     "YES/NO",   "TRUE/FALSE", "ON/OFF"};
    for (const char* d : datas)
        if (p == d) return true;
    for (const char* n : numeros)
        if (p == n) return false;
    bool aspas = false;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '"') {
            aspas = !aspas;
            continue;
        }
        if (aspas) continue;
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == 'E' && i + 1 < p.size() && (p[i + 1] == '+' || p[i + 1] == '-')) continue;
        if (std::strchr("DMYHNSWQ", c)) return true;
    }
    return false;
}

// ---------- conversões ----------
Valor fCDbl(Args a, int) { return Valor(fNum(a[0])); }
Valor fCLng(Args a, int) { return Valor(static_cast<long long>(fInt(a[0]))); }
Valor fCInt(Args a, int) {
    long long n = fInt(a[0]);
    if (n < -32768 || n > 32767) pErroRT(erros::Estouro);
    return Valor(n);
}
Valor fCByte(Args a, int) {
    long long n = fInt(a[0]);
    if (n < 0 || n > 255) pErroRT(erros::Estouro);
    return Valor(n);
}
Valor fCSng(Args a, int) { return Valor(static_cast<double>(static_cast<float>(fNum(a[0])))); }
Valor fCCur(Args a, int) {
    if (a[0].IsNull()) pErroRT(erros::UsoInvalidoNull);
    return Valor(a[0].fMoeda().fParaDouble());
}
Valor fCStr(Args a, int) {
    if (a[0].IsNull()) pErroRT(erros::UsoInvalidoNull);
    return Valor(fTxt(a[0]));
}
Valor fCBool(Args a, int) {
    if (a[0].IsNull()) pErroRT(erros::UsoInvalidoNull);
    return fBool(a[0].fBooleano());
}
Valor fCVDate(Args a, int) {
    if (a[0].IsNull()) return Valor::fNull();
    return Valor::fData(fDataArg(a[0]));
}
Valor fCDate(Args a, int) { return Valor::fData(fDataArg(a[0])); }

// ---------- lógica ----------
Valor fIIf(Args a, int) { return fVerdadeiro(a[0]) ? a[1] : a[2]; }
Valor fChoose(Args a, int n) {
    if (a[0].IsNull()) return Valor::fNull();
    double k = std::trunc(fNum(a[0]));
    if (k < 1 || k > n - 1) return Valor::fNull();
    return a[static_cast<int>(k)];
}
Valor fNz(Args a, int n) {
    if (!a[0].IsNull()) return a[0];
    return n > 1 ? a[1] : Valor(std::string());
}
Valor fIsDate(Args a, int) {
    const Valor& v = a[0];
    if (v.fTipo() == Valor::Tipo::Data) return fBool(true);
    if (v.fTipo() != Valor::Tipo::Texto) return fBool(false);
    if (fLerData(std::get<std::string>(v.fBruto()))) return fBool(true);
    try {
        v.fDataSerial();
        return fBool(true);
    } catch (const ErroTavix&) {
        return fBool(false);
    }
}
Valor fIsNumeric(Args a, int) {
    if (a[0].IsNull()) return fBool(false);
    return fBool(a[0].fNumerico());
}

// ---------- texto ----------
Valor fUCase(Args a, int) { return fNulo(a[0]) ? a[0] : Valor(UCase(fTxt(a[0]))); }
Valor fLCase(Args a, int) { return fNulo(a[0]) ? a[0] : Valor(LCase(fTxt(a[0]))); }
Valor fTrim(Args a, int) { return fNulo(a[0]) ? a[0] : Valor(Trim(fTxt(a[0]))); }
Valor fLTrim(Args a, int) { return fNulo(a[0]) ? a[0] : Valor(LTrim(fTxt(a[0]))); }
Valor fRTrim(Args a, int) { return fNulo(a[0]) ? a[0] : Valor(RTrim(fTxt(a[0]))); }
Valor fLen(Args a, int) { return fNulo(a[0]) ? a[0] : Valor(static_cast<long long>(Len(fTxt(a[0])))); }
Valor fMid(Args a, int n) {
    if (fNulo(a[0])) return a[0];
    long long ini = fInt(a[1]);
    if (ini < 1) pErroRT(erros::ChamadaInvalida);
    long long comp = -1;
    if (n > 2) {
        comp = fInt(a[2]);
        if (comp < 0) pErroRT(erros::ChamadaInvalida);
    }
    return Valor(Mid(fTxt(a[0]), static_cast<long>(ini), static_cast<long>(comp)));
}
Valor fLeft(Args a, int) {
    if (fNulo(a[0])) return a[0];
    long long k = fInt(a[1]);
    if (k < 0) pErroRT(erros::ChamadaInvalida);
    return Valor(Left(fTxt(a[0]), static_cast<long>(k)));
}
Valor fRight(Args a, int) {
    if (fNulo(a[0])) return a[0];
    long long k = fInt(a[1]);
    if (k < 0) pErroRT(erros::ChamadaInvalida);
    return Valor(Right(fTxt(a[0]), static_cast<long>(k)));
}
Valor fSpace(Args a, int) {
    long long k = fInt(a[0]);
    if (k < 0) pErroRT(erros::ChamadaInvalida);
    return Valor(Space(static_cast<long>(k)));
}
// InStr([início,] texto, procurado[, comparação]); comparação de texto (sem caixa) salvo 0 = binária.
Valor fInStr(Args a, int n) {
    long long ini = 1;
    int k = 0;
    if (n >= 3) {
        ini = fInt(a[0]);
        if (ini < 1) pErroRT(erros::ChamadaInvalida);
        k = 1;
    }
    const Valor& s = a[k];
    const Valor& p = a[k + 1];
    if (fNulo(s) || fNulo(p)) return Valor::fNull();
    bool binaria = n == 4 && !a[3].IsNull() && fInt(a[3]) == 0;
    std::string ts = fTxt(s), tp = fTxt(p);
    if (!binaria) {
        ts = UCase(ts);
        tp = UCase(tp);
    }
    return Valor(static_cast<long long>(InStr(ts, tp, static_cast<long>(ini))));
}
Valor fAsc(Args a, int) {
    if (a[0].IsNull()) pErroRT(erros::UsoInvalidoNull);
    std::string s = fTxt(a[0]);
    if (s.empty()) pErroRT(erros::ChamadaInvalida);
    std::string c = fParaCp1252(Left(s, 1));
    return Valor(static_cast<long long>(static_cast<unsigned char>(c.empty() ? '?' : c[0])));
}
Valor fChr(Args a, int) {
    long long k = fInt(a[0]);
    if (k < 0 || k > 255) pErroRT(erros::ChamadaInvalida);
    return Valor(fDeCp1252(std::string(1, static_cast<char>(k))));
}

// Str: ponto decimal, espaço na frente dos não negativos, sem o zero antes do ponto.
Valor fStr(Args a, int) {
    if (fNulo(a[0])) return a[0];
    double d = fNum(a[0]);
    std::string t;
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        t = std::to_string(static_cast<long long>(d));
    } else {
        // 15 algarismos com o ponto, seja qual for o locale do processo.
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
        t.assign(buf, r.ptr);
        for (auto& c : t)
            if (c == 'e') c = 'E';
        size_t e = t.find('E');
        if (e != std::string::npos && e + 2 < t.size() && t[e + 2] == '0' && t.size() - e > 4) t.erase(e + 2, 1);
        if (t.rfind("0.", 0) == 0)
            t.erase(0, 1);
        else if (t.rfind("-0.", 0) == 0)
            t.erase(1, 1);
    }
    if (d >= 0) t = " " + t;
    return Valor(t);
}

// Val: lê o número do começo do texto, ignorando espaços; ponto decimal; &H e &O.
Valor fVal(Args a, int) {
    if (a[0].IsNull()) pErroRT(erros::UsoInvalidoNull);
    std::string s;
    for (char c : fTxt(a[0]))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        long long v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            int dgt =
                std::isxdigit(static_cast<unsigned char>(s[i])) ? std::stoi(std::string(1, s[i]), nullptr, 16) : 99;
            if (dgt >= base) break;
            v = v * base + dgt;
        }
        return Valor(static_cast<double>(v));
    }
    size_t i = 0;
    std::string n;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n += s[i++];
    bool ponto = false, digito = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            n += c;
            digito = true;
        } else if (c == '.' && !ponto) {
            n += c;
            ponto = true;
        } else
            break;
    }
    if (digito && i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string e = "E";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
        size_t k = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') e += s[j++];
        if (j > k) n += e;
    }
    if (!digito) return Valor(0.0);
    // from_chars: o ponto decimal não depende do locale do processo (o Qt adota o do usuário).
    double d = 0.0;
    const char* ini = n.c_str();
    if (*ini == '+') ++ini;
    std::from_chars(ini, n.c_str() + n.size(), d);
    return Valor(d);
}

Valor fFormat(Args a, int n) {
    if (a[0].IsNull()) return a[0];
    std::string padrao = n > 1 && !a[1].IsNull() ? fTxt(a[1]) : std::string();
    Valor v = a[0];
    bool data = fPadraoDeData(padrao);
    if (data && v.fTipo() != Valor::Tipo::Data) {
        if (v.fTipo() == Valor::Tipo::Texto) {
            if (auto d = fLerData(std::get<std::string>(v.fBruto()))) v = Valor::fData(*d);
        } else if (v.fTipo() == Valor::Tipo::Inteiro || v.fTipo() == Valor::Tipo::Double) {
            v = Valor::fData(fNum(v));
        }
    } else if (!data && v.fTipo() == Valor::Tipo::Texto && !padrao.empty() && v.fNumerico()) {
        v = Valor(v.fDouble());
    }
    return Valor(Format(v, padrao));
}

// ---------- números ----------
Valor fIntJet(Args a, int) {
    if (fNulo(a[0])) return a[0];
    return fNumeroResultado(std::floor(fNum(a[0])));
}
Valor fFix(Args a, int) {
    if (fNulo(a[0])) return a[0];
    return fNumeroResultado(std::trunc(fNum(a[0])));
}
Valor fSgn(Args a, int) {
    if (fNulo(a[0])) return a[0];
    double d = fNum(a[0]);
    return Valor(static_cast<long long>(d > 0 ? 1 : d < 0 ? -1 : 0));
}
Valor fRound(Args a, int n) {
    if (fNulo(a[0])) return a[0];
    long long casas = n > 1 ? fInt(a[1]) : 0;
    if (casas < 0) pErroRT(erros::ChamadaInvalida);
    double escala = std::pow(10.0, static_cast<double>(casas));
    double r = std::nearbyint(fNum(a[0]) * escala) / escala;
    if (a[0].fTipo() == Valor::Tipo::Inteiro) return fNumeroResultado(r);
    return Valor(r);
}

// ---------- datas ----------
int fDiasNoMes(int ano, int mes) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes == 2 && ((ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0)) return 29;
    return d[mes - 1];
}

double fFracao(double serial) { return std::fabs(serial - std::trunc(serial)); }

double fSomarMeses(double serial, long long meses) {
    PartesData p = fPartesData(serial);
    long long m = static_cast<long long>(p.Ano) * 12 + (p.Mes - 1) + meses;
    int ano = static_cast<int>(m / 12), mes = static_cast<int>(m % 12) + 1;
    if (ano < 100 || ano > 9999) pErroRT(erros::ChamadaInvalida);
    int dia = std::min(p.Dia, fDiasNoMes(ano, mes));
    return fSerialData(ano, mes, dia, p.Hora, p.Minuto, p.Segundo);
}

long long fSegundos(double serial) {
    // Segundos desde a origem, com a hora tirada da parte fracionária como o Jet a lê.
    PartesData p = fPartesData(serial);
    double dia = std::floor(fSerialData(p.Ano, p.Mes, p.Dia));
    return static_cast<long long>(dia) * 86400 + p.Hora * 3600 + p.Minuto * 60 + p.Segundo;
}

double fDeSegundos(long long s) {
    long long dia = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long resto = s - dia * 86400;
    PartesData p = fPartesData(static_cast<double>(dia));
    return fSerialData(p.Ano, p.Mes, p.Dia, static_cast<int>(resto / 3600), static_cast<int>(resto % 3600 / 60),
                       static_cast<int>(resto % 60));
}

Valor fDateAdd(Args a, int) {
    if (a[0].IsNull() || a[1].IsNull()) pErroRT(erros::UsoInvalidoNull);
    if (a[2].IsNull()) return Valor::fNull();
    std::string i = fMinusculoAscii(fTxt(a[0]));
    long long k = fInt(a[1]);
    double d = fDataArg(a[2]);
    if (i == "yyyy") return Valor::fData(fSomarMeses(d, k * 12));
    if (i == "q") return Valor::fData(fSomarMeses(d, k * 3));
    if (i == "m") return Valor::fData(fSomarMeses(d, k));
    if (i == "d" || i == "y" || i == "w") return Valor::fData(fDeSegundos(fSegundos(d) + k * 86400));
    if (i == "ww") return Valor::fData(fDeSegundos(fSegundos(d) + k * 7 * 86400));
    if (i == "h") return Valor::fData(fDeSegundos(fSegundos(d) + k * 3600));
    if (i == "n") return Valor::fData(fDeSegundos(fSegundos(d) + k * 60));
    if (i == "s") return Valor::fData(fDeSegundos(fSegundos(d) + k));
    pErroRT(erros::ChamadaInvalida);
}

long long fDiaAbsoluto(double serial) {
    long long s = fSegundos(serial);
    return s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
}

Valor fDateDiff(Args a, int n) {
    if (a[0].IsNull()) pErroRT(erros::UsoInvalidoNull);
    if (a[1].IsNull() || a[2].IsNull()) return Valor::fNull();
    std::string i = fMinusculoAscii(fTxt(a[0]));
    double d1 = fDataArg(a[1]), d2 = fDataArg(a[2]);
    PartesData p1 = fPartesData(d1), p2 = fPartesData(d2);
    long long r;
    if (i == "yyyy")
        r = p2.Ano - p1.Ano;
    else if (i == "q")
        r = (p2.Ano - p1.Ano) * 4 + (p2.Mes - 1) / 3 - (p1.Mes - 1) / 3;
    else if (i == "m")
        r = (p2.Ano - p1.Ano) * 12LL + p2.Mes - p1.Mes;
    else if (i == "d" || i == "y")
        r = fDiaAbsoluto(d2) - fDiaAbsoluto(d1);
    else if (i == "w")
        r = (fDiaAbsoluto(d2) - fDiaAbsoluto(d1)) / 7;
    else if (i == "ww") {
        int primeiro = n > 3 && !a[3].IsNull() ? static_cast<int>(fInt(a[3])) : 1;
        if (primeiro == 0) primeiro = 1;
        auto inicioSemana = [&](double d) {
            long long dia = fDiaAbsoluto(d);
            int ds = fDiaSemana(static_cast<double>(dia));
            return dia - ((ds - primeiro + 7) % 7);
        };
        r = (inicioSemana(d2) - inicioSemana(d1)) / 7;
    } else if (i == "h") {
        auto h = [](long long s) { return s >= 0 ? s / 3600 : -((-s + 3599) / 3600); };
        r = h(fSegundos(d2)) - h(fSegundos(d1));
    } else if (i == "n") {
        auto m = [](long long s) { return s >= 0 ? s / 60 : -((-s + 59) / 60); };
        r = m(fSegundos(d2)) - m(fSegundos(d1));
    } else if (i == "s")
        r = fSegundos(d2) - fSegundos(d1);
    else
        pErroRT(erros::ChamadaInvalida);
    return Valor(r);
}

Valor fDatePart(Args a, int) {
    if (a[0].IsNull()) pErroRT(erros::UsoInvalidoNull);
    if (a[1].IsNull()) return Valor::fNull();
    std::string i = fMinusculoAscii(fTxt(a[0]));
    double d = fDataArg(a[1]);
    PartesData p = fPartesData(d);
    long long r;
    if (i == "yyyy")
        r = p.Ano;
    else if (i == "q")
        r = (p.Mes - 1) / 3 + 1;
    else if (i == "m")
        r = p.Mes;
    else if (i == "y")
        r = static_cast<long long>(std::floor(fSerialData(p.Ano, p.Mes, p.Dia)) -
                                   std::floor(fSerialData(p.Ano, 1, 1))) +
            1;
    else if (i == "d")
        r = p.Dia;
    else if (i == "w")
        r = fDiaSemana(d);
    else if (i == "ww") {
        double jan1 = fSerialData(p.Ano, 1, 1);
        long long deslocamento = fDiaSemana(jan1) - 1;
        r = (static_cast<long long>(std::floor(fSerialData(p.Ano, p.Mes, p.Dia)) - jan1) + deslocamento) / 7 + 1;
    } else if (i == "h")
        r = p.Hora;
    else if (i == "n")
        r = p.Minuto;
    else if (i == "s")
        r = p.Segundo;
    else
        pErroRT(erros::ChamadaInvalida);
    return Valor(r);
}

Valor fParte(const Valor& v, int PartesData::*campo) {
    if (v.IsNull()) return Valor::fNull();
    return Valor(static_cast<long long>(fPartesData(fDataArg(v)).*campo));
}
Valor fYear(Args a, int) { return fParte(a[0], &PartesData::Ano); }
Valor fMonth(Args a, int) { return fParte(a[0], &PartesData::Mes); }
Valor fDay(Args a, int) { return fParte(a[0], &PartesData::Dia); }
Valor fHour(Args a, int) { return fParte(a[0], &PartesData::Hora); }
Valor fMinute(Args a, int) { return fParte(a[0], &PartesData::Minuto); }
Valor fSecond(Args a, int) { return fParte(a[0], &PartesData::Segundo); }
Valor fWeekday(Args a, int n) {
    if (a[0].IsNull()) return Valor::fNull();
    int ds = fDiaSemana(fDataArg(a[0]));
    int primeiro = n > 1 && !a[1].IsNull() ? static_cast<int>(fInt(a[1])) : 1;
    if (primeiro == 0) primeiro = 1;
    return Valor(static_cast<long long>((ds - primeiro + 7) % 7 + 1));
}
Valor fDateValue(Args a, int) {
    if (a[0].IsNull()) return Valor::fNull();
    return Valor::fData(fSoData(fDataArg(a[0])));
}
Valor fTimeValue(Args a, int) {
    if (a[0].IsNull()) return Valor::fNull();
    return Valor::fData(fFracao(fDataArg(a[0])));
}
Valor fDateSerial(Args a, int) {
    long long ano = fInt(a[0]), mes = fInt(a[1]), dia = fInt(a[2]);
    if (ano >= 0 && ano < 30)
        ano += 2000;
    else if (ano >= 30 && ano < 100)
        ano += 1900;
    long long m = ano * 12 + (mes - 1);
    int a2 = static_cast<int>(m / 12), m2 = static_cast<int>(m % 12) + 1;
    if (m % 12 < 0) {
        a2 -= 1;
        m2 += 12;
    }
    if (a2 < 100 || a2 > 9999) pErroRT(erros::ChamadaInvalida);
    return Valor::fData(fSerialData(a2, m2, 1) + static_cast<double>(dia - 1));
}
Valor fNow(Args, int) { return Valor::fData(plataforma().fAgora()); }
Valor fDate(Args, int) { return Valor::fData(fSoData(plataforma().fAgora())); }
Valor fTime(Args, int) { return Valor::fData(fFracao(plataforma().fAgora())); }

// ---------- operadores ----------
bool fTextoPuro(const Valor& v) { return v.fTipo() == Valor::Tipo::Texto; }

Valor fMais(Args a, int) {
    if (a[0].IsNull() || a[1].IsNull()) return Valor::fNull();
    if (fTextoPuro(a[0]) && fTextoPuro(a[1]))
        return Valor(std::get<std::string>(a[0].fBruto()) + std::get<std::string>(a[1].fBruto()));
    if (a[0].fTipo() == Valor::Tipo::Inteiro && a[1].fTipo() == Valor::Tipo::Inteiro) {
        long long x = std::get<std::int64_t>(a[0].fBruto()), y = std::get<std::int64_t>(a[1].fBruto()), r;
        if (!__builtin_add_overflow(x, y, &r)) return Valor(r);
    }
    auto fOperando = [](const Valor& v) {
        OperandoExato o;
        o.Inteiro = v.fTipo() == Valor::Tipo::Inteiro;
        if (o.Inteiro) o.I = std::get<std::int64_t>(v.fBruto());
        o.D = fNum(v);
        return o;
    };
    double exata = 0;
    if (fAritmeticaExata('+', fOperando(a[0]), fOperando(a[1]), exata)) return Valor(exata);
    return Valor(fNum(a[0]) + fNum(a[1]));
}

Valor fConcat(Args a, int n) {
    std::string r;
    bool todosNulos = true;
    for (int i = 0; i < n; ++i) {
        if (a[i].IsNull()) continue;
        todosNulos = false;
        r += fTxt(a[i]);
    }
    if (todosNulos) return Valor::fNull();
    return Valor(std::move(r));
}

Valor fDiv(Args a, int) {
    if (a[0].IsNull() || a[1].IsNull()) return Valor::fNull();
    double y = fNum(a[1]);
    if (y == 0) pErroRT(11);
    return Valor(fNum(a[0]) / y);
}

long long fArredondadoInt(const Valor& v) { return static_cast<long long>(std::nearbyint(fNum(v))); }

Valor fDivInt(Args a, int) {
    if (a[0].IsNull() || a[1].IsNull()) return Valor::fNull();
    long long x = fArredondadoInt(a[0]), y = fArredondadoInt(a[1]);
    if (y == 0) pErroRT(11);
    return Valor(x / y);
}

Valor fMod(Args a, int) {
    if (a[0].IsNull() || a[1].IsNull()) return Valor::fNull();
    long long x = fArredondadoInt(a[0]), y = fArredondadoInt(a[1]);
    if (y == 0) pErroRT(11);
    return Valor(x % y);
}

Valor fPot(Args a, int) {
    if (a[0].IsNull() || a[1].IsNull()) return Valor::fNull();
    return Valor(std::pow(fNum(a[0]), fNum(a[1])));
}

// Texto comparado ou somado com número: o número que ele escreve (regras do runtime); senão 3464.
// O Jet converte pelas regras regionais da estação; aqui valem as do runtime brasileiro (duvidoso para "1.5").
Valor fNumJet(Args a, int) {
    if (a[0].fTipo() != Valor::Tipo::Texto) return a[0];
    try {
        return fNumeroResultado(a[0].fDouble());
    } catch (const ErroTavix&) {
        ErrosJet::pLancar(3464);
    }
}

// Subconsulta usada como valor recebe o número de linhas que deu (até onde foi lida): mais de uma é o erro
// 3354 do Jet; senão verdadeiro, para a condição deixar a linha passar.
Valor fUmRegistro(Args a, int) {
    if (!a[0].IsNull() && a[0].fDouble() > 1) ErrosJet::pLancar(3354);
    return fBool(true);
}

// LIKE do Jet sobre códigos UTF-8.
char32_t fProximoCodigo(const std::string& s, size_t& i) { return fProximoCodigoUtf8(s, i); }

std::string fUtf8(char32_t c) {
    std::string r;
    pAcrescentarUtf8(c, r);
    return r;
}

int fCompararCodigo(char32_t a, char32_t b) { return fCompararJet(fUtf8(a), fUtf8(b)); }

bool fCasa(const std::u32string& s, size_t i, const std::u32string& p, size_t j) {
    while (j < p.size()) {
        char32_t c = p[j];
        if (c == U'*') {
            while (j < p.size() && p[j] == U'*') ++j;
            if (j == p.size()) return true;
            for (size_t k = i; k <= s.size(); ++k)
                if (fCasa(s, k, p, j)) return true;
            return false;
        }
        if (i >= s.size()) return false;
        if (c == U'?') {
            ++i;
            ++j;
            continue;
        }
        if (c == U'#') {
            if (s[i] < U'0' || s[i] > U'9') return false;
            ++i;
            ++j;
            continue;
        }
        if (c == U'[') {
            size_t fim = p.find(U']', j + 1);
            if (fim == std::u32string::npos) return false;  // padrão inválido
            size_t k = j + 1;
            bool negar = k < fim && p[k] == U'!';
            if (negar) ++k;
            bool achou = false;
            if (k == fim) achou = false;
            for (; k < fim; ++k) {
                if (k + 2 < fim && p[k + 1] == U'-') {
                    if (fCompararCodigo(s[i], p[k]) >= 0 && fCompararCodigo(s[i], p[k + 2]) <= 0) achou = true;
                    k += 2;
                } else if (fCompararCodigo(s[i], p[k]) == 0) {
                    achou = true;
                }
            }
            if (achou == negar) return false;
            ++i;
            j = fim + 1;
            continue;
        }
        if (fCompararCodigo(s[i], c) != 0) return false;
        ++i;
        ++j;
    }
    return i == s.size();
}

std::u32string fCodigos(const std::string& s) {
    std::u32string r;
    for (size_t i = 0; i < s.size();) r += fProximoCodigo(s, i);
    return r;
}

Valor fLike(Args a, int) {
    if (a[0].IsNull() || a[1].IsNull()) return Valor::fNull();
    return fBool(fCasa(fCodigos(fTxt(a[0])), 0, fCodigos(fTxt(a[1])), 0));
}

// ---------- registro ----------
using Funcao = Valor (*)(Args, int);

struct Registro {
    const char* Nome;
    int MinArgs, MaxArgs;  // MaxArgs -1 = variável
    bool Deterministica;
    Funcao F;
};

const Registro Tabela[] = {
    {"CDBL", 1, 1, true, fCDbl},
    {"CLNG", 1, 1, true, fCLng},
    {"CINT", 1, 1, true, fCInt},
    {"CBYTE", 1, 1, true, fCByte},
    {"CSNG", 1, 1, true, fCSng},
    {"CCUR", 1, 1, true, fCCur},
    {"CSTR", 1, 1, true, fCStr},
    {"CBOOL", 1, 1, true, fCBool},
    {"CVDATE", 1, 1, true, fCVDate},
    {"CDATE", 1, 1, true, fCDate},
    {"IIF", 3, 3, true, fIIf},
    {"CHOOSE", 2, -1, true, fChoose},
    {"NZ", 1, 2, true, fNz},
    {"ISDATE", 1, 1, true, fIsDate},
    {"ISNUMERIC", 1, 1, true, fIsNumeric},
    {"UCASE", 1, 1, true, fUCase},
    {"LCASE", 1, 1, true, fLCase},
    {"TRIM", 1, 1, true, fTrim},
    {"LTRIM", 1, 1, true, fLTrim},
    {"RTRIM", 1, 1, true, fRTrim},
    {"LEN", 1, 1, true, fLen},
    {"MID", 2, 3, true, fMid},
    {"LEFT", 2, 2, true, fLeft},
    {"RIGHT", 2, 2, true, fRight},
    {"JETLEFT", 2, 2, true, fLeft},
    {"JETRIGHT", 2, 2, true, fRight},
    {"SPACE", 1, 1, true, fSpace},
    {"INSTR", 2, 4, true, fInStr},
    {"ASC", 1, 1, true, fAsc},
    {"CHR", 1, 1, true, fChr},
    {"STR", 1, 1, true, fStr},
    {"VAL", 1, 1, true, fVal},
    {"FORMAT", 1, 2, true, fFormat},
    {"INT", 1, 1, true, fIntJet},
    {"FIX", 1, 1, true, fFix},
    {"SGN", 1, 1, true, fSgn},
    {"ROUND", 1, 2, true, fRound},
    {"DATEADD", 3, 3, true, fDateAdd},
    {"DATEDIFF", 3, 4, true, fDateDiff},
    {"DATEPART", 2, 2, true, fDatePart},
    {"YEAR", 1, 1, true, fYear},
    {"MONTH", 1, 1, true, fMonth},
    {"DAY", 1, 1, true, fDay},
    {"HOUR", 1, 1, true, fHour},
    {"MINUTE", 1, 1, true, fMinute},
    {"SECOND", 1, 1, true, fSecond},
    {"WEEKDAY", 1, 2, true, fWeekday},
    {"DATEVALUE", 1, 1, true, fDateValue},
    {"TIMEVALUE", 1, 1, true, fTimeValue},
    {"DATESERIAL", 3, 3, true, fDateSerial},
    {"NOW", 0, 0, false, fNow},
    {"DATE", 0, 0, false, fDate},
    {"TIME", 0, 0, false, fTime},
    {"JETMAIS", 2, 2, true, fMais},
    {"JETCONCAT", 1, -1, true, fConcat},
    {"JETLIKE", 2, 2, true, fLike},
    {"JETDIV", 2, 2, true, fDiv},
    {"JETDIVINT", 2, 2, true, fDivInt},
    {"JETMOD", 2, 2, true, fMod},
    {"JETPOT", 2, 2, true, fPot},
    {"JETNUM", 1, 1, true, fNumJet},
    {"JETUMREGISTRO", 1, 1, true, fUmRegistro},
};

void pResultado(sqlite3_context* ctx, const Valor& v) {
    const auto& b = v.fBruto();
    switch (v.fTipo()) {
    case Valor::Tipo::Empty:
    case Valor::Tipo::Null:
        sqlite3_result_null(ctx);
        break;
    case Valor::Tipo::Booleano:
        sqlite3_result_int(ctx, std::get<bool>(b) ? -1 : 0);
        break;
    case Valor::Tipo::Inteiro:
        sqlite3_result_int64(ctx, std::get<std::int64_t>(b));
        break;
    case Valor::Tipo::Double:
        sqlite3_result_double(ctx, std::get<double>(b));
        break;
    case Valor::Tipo::Moeda:
        sqlite3_result_double(ctx, std::get<Moeda>(b).fParaDouble());
        break;
    case Valor::Tipo::Data:
        sqlite3_result_double(ctx, std::get<DataHora>(b).Serial);
        break;
    case Valor::Tipo::Texto: {
        const auto& s = std::get<std::string>(b);
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void pChamar(sqlite3_context* ctx, int n, sqlite3_value** argv) {
    const auto* r = static_cast<const Registro*>(sqlite3_user_data(ctx));
    try {
        if (n < r->MinArgs) throw ErroTavix(3075, ErrosJet::fDescricao(3075, std::string(r->Nome) + "()"), "Jet");
        std::array<Valor, 8> curtos;
        std::vector<Valor> longos;
        Valor* a = curtos.data();
        if (n > static_cast<int>(curtos.size())) {
            longos.resize(static_cast<size_t>(n));
            a = longos.data();
        }
        for (int i = 0; i < n; ++i) a[i] = MotorJetTipos::fValorSqlite(argv[i]);
        pResultado(ctx, r->F(a, n));
    } catch (const ErroTavix& e) {
        std::string m = ErrosJet::fMensagemFuncao(e.Numero(), e.Descricao());
        sqlite3_result_error(ctx, m.c_str(), static_cast<int>(m.size()));
    } catch (const std::exception& e) {
        std::string m = ErrosJet::fMensagemFuncao(3000, e.what());
        sqlite3_result_error(ctx, m.c_str(), static_cast<int>(m.size()));
    }
}

// FIRST e LAST do Jet: o valor da primeira (última) linha do grupo, na ordem em que chegam.
template <bool Ultimo>
void pPassoPrimeiroUltimo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto** guardado = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value*)));
    if (!guardado) return;
    if (*guardado && !Ultimo) return;
    sqlite3_value_free(*guardado);
    *guardado = sqlite3_value_dup(argv[0]);
}

void pFimPrimeiroUltimo(sqlite3_context* ctx) {
    auto** guardado = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, 0));
    if (guardado && *guardado) {
        sqlite3_result_value(ctx, *guardado);
        sqlite3_value_free(*guardado);
        *guardado = nullptr;
    } else {
        sqlite3_result_null(ctx);
    }
}

// SUM e AVG do Jet: valores com até quatro casas (a moeda, guardada como REAL) somados como inteiros de
// décimos de milésimo, para a soma sair exata como no Jet em vez de trazer o ruído do binário.
// Começa zerada pelo SQLite (sem construtor): cada campo vale o que zero significa.
struct Soma {
    sqlite3_int64 Linhas, Inteira;
    bool TemReal, Estouro, Inexata;
    __int128 Escalada;  // soma dos valores × 10000
    double Real;
};

void pPassoSoma(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<Soma*>(sqlite3_aggregate_context(ctx, sizeof(Soma)));
    if (!s) return;
    int tipo = sqlite3_value_numeric_type(argv[0]);
    if (tipo == SQLITE_NULL) return;
    ++s->Linhas;
    if (tipo == SQLITE_INTEGER) {
        sqlite3_int64 i = sqlite3_value_int64(argv[0]);
        s->Estouro = s->Estouro || __builtin_add_overflow(s->Inteira, i, &s->Inteira);
        s->Escalada += static_cast<__int128>(i) * 10000;
        s->Real += static_cast<double>(i);
        return;
    }
    s->TemReal = true;
    double d = sqlite3_value_double(argv[0]);
    s->Real += d;
    if (s->Inexata) return;
    if (!(std::fabs(d) < 9e14)) {
        s->Inexata = true;
        return;
    }
    double q = std::nearbyint(d * 10000);
    if (q / 10000.0 == d)
        s->Escalada += static_cast<__int128>(static_cast<long long>(q));
    else
        s->Inexata = true;
}

// Décimos de milésimo ÷ n: numa divisão só de double (arredondada uma vez) quando o quociente é inteiro e exato.
double fEscaladaParaDouble(__int128 v, long long n) {
    if (v % n == 0) {
        __int128 q = v / n;
        if (q > -(static_cast<__int128>(1) << 53) && q < (static_cast<__int128>(1) << 53))
            return static_cast<double>(static_cast<long long>(q)) / 10000.0;
    }
    return static_cast<double>(static_cast<long double>(v) / (10000.0L * static_cast<long double>(n)));
}

void pFimSoma(sqlite3_context* ctx) {
    auto* s = static_cast<Soma*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->Linhas == 0) {
        sqlite3_result_null(ctx);
    } else if (!s->TemReal) {
        if (s->Estouro)
            sqlite3_result_error(ctx, "integer overflow", -1);
        else
            sqlite3_result_int64(ctx, s->Inteira);
    } else {
        sqlite3_result_double(ctx, !s->Inexata ? fEscaladaParaDouble(s->Escalada, 1) : s->Real);
    }
}

void pFimMedia(sqlite3_context* ctx) {
    auto* s = static_cast<Soma*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->Linhas == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, !s->Inexata ? fEscaladaParaDouble(s->Escalada, s->Linhas)
                                           : s->Real / static_cast<double>(s->Linhas));
}

// JETSOMA ("+" entre números e "-" como soma do oposto) e JETVEZES ("*"), da esquerda para a direita, como as
// contas do SQLite uma a uma: inteiros como inteiros (o estouro passa ao binário); com valores de até quatro casas,
// exatos como a soma de moeda; os outros no binário. Null em qualquer um dá Null.
template <char Op>
void pAritmetica(sqlite3_context* ctx, int n, sqlite3_value** argv) {
    for (int k = 0; k < n; ++k)
        if (sqlite3_value_numeric_type(argv[k]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    auto fOperando = [&](int k) {
        OperandoExato o;
        o.Inteiro = sqlite3_value_numeric_type(argv[k]) == SQLITE_INTEGER;
        if (o.Inteiro) o.I = sqlite3_value_int64(argv[k]);
        o.D = sqlite3_value_double(argv[k]);
        return o;
    };
    OperandoExato r = fOperando(0);
    for (int k = 1; k < n; ++k) {
        const OperandoExato b = fOperando(k);
        if (r.Inteiro && b.Inteiro) {
            sqlite3_int64 v = 0;
            bool estouro = Op == '+' ? __builtin_add_overflow(r.I, b.I, &v) : __builtin_mul_overflow(r.I, b.I, &v);
            if (!estouro) {
                r.I = v;
                r.D = static_cast<double>(v);
                continue;
            }
        }
        double d = 0;
        if (!fAritmeticaExata(Op, r, b, d)) d = Op == '+' ? r.D + b.D : r.D * b.D;
        r = OperandoExato{false, 0, d};
    }
    if (r.Inteiro)
        sqlite3_result_int64(ctx, r.I);
    else
        sqlite3_result_double(ctx, r.D);
}

}  // namespace

void FuncoesJet::pRegistrar(sqlite3* vBanco) {
    const int deterministica = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(vBanco, "JETSOMA", -1, deterministica, nullptr, pAritmetica<'+'>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(vBanco, "JETVEZES", -1, deterministica, nullptr, pAritmetica<'*'>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(vBanco, "SUM", 1, SQLITE_UTF8, nullptr, nullptr, pPassoSoma, pFimSoma, nullptr);
    sqlite3_create_function_v2(vBanco, "AVG", 1, SQLITE_UTF8, nullptr, nullptr, pPassoSoma, pFimMedia, nullptr);
    sqlite3_create_function_v2(vBanco, "JETFIRST", 1, SQLITE_UTF8, nullptr, nullptr, pPassoPrimeiroUltimo<false>,
                               pFimPrimeiroUltimo, nullptr);
    sqlite3_create_function_v2(vBanco, "JETLAST", 1, SQLITE_UTF8, nullptr, nullptr, pPassoPrimeiroUltimo<true>,
                               pFimPrimeiroUltimo, nullptr);
    for (const auto& r : Tabela) {
        int flags = SQLITE_UTF8 | (r.Deterministica ? SQLITE_DETERMINISTIC : 0);
        void* dados = const_cast<Registro*>(&r);
        if (r.MaxArgs < 0) {
            sqlite3_create_function_v2(vBanco, r.Nome, -1, flags, dados, pChamar, nullptr, nullptr, nullptr);
        } else {
            for (int n = r.MinArgs; n <= r.MaxArgs; ++n)
                sqlite3_create_function_v2(vBanco, r.Nome, n, flags, dados, pChamar, nullptr, nullptr, nullptr);
        }
    }
}

const std::vector<std::string>& FuncoesJet::fNomes() {
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> v;
        for (const auto& r : Tabela) v.emplace_back(r.Nome);
        v.emplace_back("JETFIRST");
        v.emplace_back("JETLAST");
        return v;
    }();
    return nomes;
}

}  // namespace tavix
