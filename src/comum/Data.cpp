// Datas como número de dia (30/12/1899 = 0), hora na fração, e leitura de dd/mm/yyyy.
#include "comum/Data.h"

#include <cmath>

#include "comum/Erro.h"

namespace tavix {

namespace {

// Dias desde 01/01/1970 no calendário gregoriano proléptico (algoritmo de H. Hinnant).
long fDiasCivis(long y, long m, long d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void pCivilDeDias(long z, int& y, int& m, int& d) {
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long yy = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

const long kBase = fDiasCivis(1899, 12, 30);

bool fDigitos(const std::string& s, size_t& p, int vMin, int vMax, int& v) {
    size_t ini = p;
    v = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9' && static_cast<int>(p - ini) < vMax) {
        v = v * 10 + (s[p] - '0');
        ++p;
    }
    int n = static_cast<int>(p - ini);
    return n >= vMin && !(p < s.size() && s[p] >= '0' && s[p] <= '9');
}

}  // namespace

bool fDataValida(int vAno, int vMes, int vDia) {
    if (vAno < 100 || vAno > 9999 || vMes < 1 || vMes > 12 || vDia < 1) return false;
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bissexto = (vAno % 4 == 0 && vAno % 100 != 0) || vAno % 400 == 0;
    int max = dias[vMes - 1] + (vMes == 2 && bissexto ? 1 : 0);
    return vDia <= max;
}

// Antes de 1899 a parte inteira é negativa e a hora continua positiva: o número é
// -(dias + fração), como o run time guarda (29/12/1899 06:00 = -1,25).
double fSerialData(int vAno, int vMes, int vDia, int vHora, int vMinuto, int vSegundo) {
    long dia = fDiasCivis(vAno, vMes, vDia) - kBase;
    double fracao = (vHora * 3600.0 + vMinuto * 60.0 + vSegundo) / 86400.0;
    return dia >= 0 ? static_cast<double>(dia) + fracao : static_cast<double>(dia) - fracao;
}

PartesData fPartesData(double vSerial) {
    double inteiro = std::trunc(vSerial);
    long dia = static_cast<long>(inteiro);
    long segundos = std::lround(std::fabs(vSerial - inteiro) * 86400.0);
    if (segundos >= 86400) {
        segundos -= 86400;
        ++dia;  // 23:59:59,5 vira o dia seguinte no tempo, para frente mesmo antes de 1899
    }
    PartesData p;
    pCivilDeDias(dia + kBase, p.Ano, p.Mes, p.Dia);
    p.Hora = static_cast<int>(segundos / 3600);
    p.Minuto = static_cast<int>(segundos / 60 % 60);
    p.Segundo = static_cast<int>(segundos % 60);
    return p;
}

std::optional<double> fLerData(const std::string& vTexto) {
    size_t ini = vTexto.find_first_not_of(' ');
    if (ini == std::string::npos) return std::nullopt;
    std::string s = vTexto.substr(ini, vTexto.find_last_not_of(' ') - ini + 1);
    size_t p = 0;
    int d, m, a, h = 0, mi = 0, se = 0;
    if (!fDigitos(s, p, 1, 2, d) || p >= s.size() || (s[p] != '/' && s[p] != '-')) return std::nullopt;
    char sep = s[p++];
    if (!fDigitos(s, p, 1, 2, m) || p >= s.size() || s[p] != sep) return std::nullopt;
    ++p;
    size_t iniAno = p;
    if (!fDigitos(s, p, 4, 4, a)) {
        // ano de dois algarismos: 00-29 = 2000-2029, 30-99 = 1930-1999 (janela do Windows)
        p = iniAno;
        if (!fDigitos(s, p, 2, 2, a)) return std::nullopt;
        a += a < 30 ? 2000 : 1900;
    }
    if (p < s.size()) {
        if (s[p] != ' ') return std::nullopt;
        while (p < s.size() && s[p] == ' ') ++p;
        if (!fDigitos(s, p, 1, 2, h) || p >= s.size() || s[p] != ':') return std::nullopt;
        ++p;
        if (!fDigitos(s, p, 1, 2, mi)) return std::nullopt;
        if (p < s.size() && s[p] == ':') {
            ++p;
            if (!fDigitos(s, p, 1, 2, se)) return std::nullopt;
        }
        if (p != s.size() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    }
    if (!fDataValida(a, m, d)) return std::nullopt;
    return fSerialData(a, m, d, h, mi, se);
}

std::optional<double> fLerDataHora(const std::string& vTexto) {
    if (auto d = fLerData(vTexto)) return d;
    size_t ini = vTexto.find_first_not_of(' ');
    if (ini == std::string::npos) return std::nullopt;
    std::string s = vTexto.substr(ini, vTexto.find_last_not_of(' ') - ini + 1);
    size_t p = 0;
    int a, m, d, h = 0, mi = 0, se = 0;
    auto lerHora = [&]() -> bool {
        if (!fDigitos(s, p, 1, 2, h) || p >= s.size() || s[p] != ':') return false;
        ++p;
        if (!fDigitos(s, p, 1, 2, mi)) return false;
        if (p < s.size() && s[p] == ':') {
            ++p;
            if (!fDigitos(s, p, 1, 2, se)) return false;
        }
        return p == s.size() && h <= 23 && mi <= 59 && se <= 59;
    };
    // só a hora
    if (lerHora()) return (h * 3600.0 + mi * 60.0 + se) / 86400.0;
    p = 0;
    h = mi = se = 0;
    if (!fDigitos(s, p, 4, 4, a) || p >= s.size() || (s[p] != '-' && s[p] != '/')) return std::nullopt;
    char sep = s[p++];
    if (!fDigitos(s, p, 1, 2, m) || p >= s.size() || s[p] != sep) return std::nullopt;
    ++p;
    if (!fDigitos(s, p, 1, 2, d)) return std::nullopt;
    if (p < s.size()) {
        if (s[p] != ' ' && s[p] != 'T') return std::nullopt;
        while (p < s.size() && (s[p] == ' ' || s[p] == 'T')) ++p;
        if (!lerHora()) return std::nullopt;
    }
    if (!fDataValida(a, m, d)) return std::nullopt;
    return fSerialData(a, m, d, h, mi, se);
}

double fSoData(double vSerial) { return std::trunc(vSerial); }

int fDiaSemana(double vSerial) {
    long d = static_cast<long>(std::trunc(vSerial));
    return static_cast<int>(((d + 6) % 7 + 7) % 7) + 1;
}

namespace {

// Tempo contínuo (dia + fração positiva) e volta ao número de dia do run time.
double fTempoReal(double vSerial) {
    double d = std::trunc(vSerial);
    return d + std::fabs(vSerial - d);
}

double fSerialDeTempoReal(double t) {
    double d = std::floor(t);
    double f = t - d;
    return d >= 0 ? d + f : d - f;
}

std::string fIntervalo(const std::string& v) {
    std::string r;
    for (char c : v)
        if (c != ' ') r += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return r;
}

double fConferirAlcance(double vSerial) {
    if (!(vSerial >= -657434.0 && vSerial < 2958466.0)) pErroRunTime(erros::ChamadaInvalida);
    return vSerial;
}

double fSomarMeses(double vSerial, long long vMeses) {
    PartesData p = fPartesData(vSerial);
    long long total = static_cast<long long>(p.Ano) * 12 + (p.Mes - 1) + vMeses;
    long long ano = total >= 0 ? total / 12 : -((-total + 11) / 12);
    int mes = static_cast<int>(total - ano * 12) + 1;
    if (ano < 100 || ano > 9999) pErroRunTime(erros::ChamadaInvalida);
    int dia = p.Dia;
    while (!fDataValida(static_cast<int>(ano), mes, dia)) --dia;  // 31/01 + 1 mês = último dia de fevereiro
    return fSerialData(static_cast<int>(ano), mes, dia, p.Hora, p.Minuto, p.Segundo);
}

}  // namespace

double fDateAdd(const std::string& vIntervalo, double vQuantidade, double vSerial) {
    std::string i = fIntervalo(vIntervalo);
    double n = std::nearbyint(vQuantidade);  // quantidade fracionária: arredondada
    if (std::fabs(n) > 1e10) pErroRunTime(erros::ChamadaInvalida);
    long long q = static_cast<long long>(n);
    fConferirAlcance(vSerial);
    if (i == "yyyy") return fConferirAlcance(fSomarMeses(vSerial, q * 12));
    if (i == "q") return fConferirAlcance(fSomarMeses(vSerial, q * 3));
    if (i == "m") return fConferirAlcance(fSomarMeses(vSerial, q));
    double t = fTempoReal(vSerial), passo;
    if (i == "y" || i == "d" || i == "w")
        passo = 1;
    else if (i == "ww")
        passo = 7;
    else if (i == "h")
        passo = 1.0 / 24;
    else if (i == "n")
        passo = 1.0 / 1440;
    else if (i == "s")
        passo = 1.0 / 86400;
    else
        pErroRunTime(erros::ChamadaInvalida);
    if (passo < 1) {
        // horas, minutos e segundos: conta em segundos inteiros para não acumular erro
        double seg = std::nearbyint(t * 86400.0) + static_cast<double>(q) * std::nearbyint(passo * 86400.0);
        return fConferirAlcance(fSerialDeTempoReal(seg / 86400.0));
    }
    return fConferirAlcance(fSerialDeTempoReal(t + static_cast<double>(q) * passo));
}

long long fDateDiff(const std::string& vIntervalo, double vSerial1, double vSerial2) {
    std::string i = fIntervalo(vIntervalo);
    PartesData a = fPartesData(vSerial1), b = fPartesData(vSerial2);
    double t1 = fTempoReal(vSerial1), t2 = fTempoReal(vSerial2);
    if (i == "yyyy") return b.Ano - a.Ano;
    if (i == "q") return (b.Ano * 4LL + (b.Mes - 1) / 3) - (a.Ano * 4LL + (a.Mes - 1) / 3);
    if (i == "m") return (b.Ano * 12LL + b.Mes) - (a.Ano * 12LL + a.Mes);
    long long d1 = static_cast<long long>(std::floor(t1)), d2 = static_cast<long long>(std::floor(t2));
    auto divChao = [](long long x, long long y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
    if (i == "y" || i == "d") return d2 - d1;
    if (i == "w") return (d2 - d1) / 7;                             // semanas inteiras de 7 dias
    if (i == "ww") return divChao(d2 - 1, 7) - divChao(d1 - 1, 7);  // domingos atravessados
    long long s1 = static_cast<long long>(std::llround(t1 * 86400.0));
    long long s2 = static_cast<long long>(std::llround(t2 * 86400.0));
    if (i == "h") return divChao(s2, 3600) - divChao(s1, 3600);
    if (i == "n") return divChao(s2, 60) - divChao(s1, 60);
    if (i == "s") return s2 - s1;
    pErroRunTime(erros::ChamadaInvalida);
}

int fDatePart(const std::string& vIntervalo, double vSerial) {
    std::string i = fIntervalo(vIntervalo);
    PartesData p = fPartesData(vSerial);
    double dia = fSerialData(p.Ano, p.Mes, p.Dia);
    int diaDoAno = static_cast<int>(dia - fSerialData(p.Ano, 1, 1)) + 1;
    if (i == "yyyy") return p.Ano;
    if (i == "q") return (p.Mes - 1) / 3 + 1;
    if (i == "m") return p.Mes;
    if (i == "y") return diaDoAno;
    if (i == "d") return p.Dia;
    if (i == "w") return fDiaSemana(dia);
    if (i == "ww") return (diaDoAno - 1 + fDiaSemana(fSerialData(p.Ano, 1, 1)) - 1) / 7 + 1;
    if (i == "h") return p.Hora;
    if (i == "n") return p.Minuto;
    if (i == "s") return p.Segundo;
    pErroRunTime(erros::ChamadaInvalida);
}

}  // namespace tavix
