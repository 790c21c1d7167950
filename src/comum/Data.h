// Datas como números de dia desde 30/12/1899 (hora na fração), como a suíte as guarda.
#pragma once
#include <optional>
#include <string>

namespace tavix {

struct PartesData {
    int Ano = 1899, Mes = 12, Dia = 30;
    int Hora = 0, Minuto = 0, Segundo = 0;
};

// Número de dia de uma data (válida) e hora.
double fSerialData(int vAno, int vMes, int vDia, int vHora = 0, int vMinuto = 0, int vSegundo = 0);
// Partes de um número de dia (segundos arredondados como o run time).
PartesData fPartesData(double vSerial);
bool fDataValida(int vAno, int vMes, int vDia);
// Lê "dd/mm/yyyy" ou "dd/mm/yyyy hh:mm[:ss]" (também "-" como separador); nulo se inválido.
std::optional<double> fLerData(const std::string& vTexto);
// Como fLerData e também só a hora ("hh:mm[:ss]", dia 0) e "yyyy-mm-dd[ hh:mm:ss]" / "yyyy/mm/dd".
std::optional<double> fLerDataHora(const std::string& vTexto);
// Parte inteira (a data sem a hora).
double fSoData(double vSerial);
// Dia da semana 1 = domingo ... 7 = sábado.
int fDiaSemana(double vSerial);

// DateAdd/DateDiff/DatePart do run time (domingo é o primeiro dia da semana; a semana 1 é a de
// 1º de janeiro). Intervalos: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (sem distinguir
// maiúsculas). Intervalo desconhecido ou resultado fora de 01/01/100..31/12/9999 = erro 5.
double fDateAdd(const std::string& vIntervalo, double vQuantidade, double vSerial);
long long fDateDiff(const std::string& vIntervalo, double vSerial1, double vSerial2);
int fDatePart(const std::string& vIntervalo, double vSerial);

}  // namespace tavix
