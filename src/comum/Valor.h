// Valor que pode ser Null ou Empty além de texto, booleano, inteiro, double, moeda e data.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "comum/Moeda.h"

namespace tavix {

struct Vazio {};  // Empty
struct Nulo {};   // Null
inline bool operator==(Vazio, Vazio) { return true; }
inline bool operator==(Nulo, Nulo) { return true; }
struct DataHora {  // data como número de dia
    double Serial = 0;
    bool operator==(const DataHora&) const = default;
};

class Valor {
public:
    enum class Tipo { Empty, Null, Booleano, Inteiro, Double, Moeda, Data, Texto };

    Valor() : v_(Vazio{}) {}
    Valor(Nulo) : v_(Nulo{}) {}
    Valor(bool b) : v_(b) {}
    Valor(int i) : v_(static_cast<std::int64_t>(i)) {}
    Valor(long i) : v_(static_cast<std::int64_t>(i)) {}
    Valor(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Valor(double d) : v_(d) {}
    Valor(tavix::Moeda m) : v_(m) {}
    Valor(DataHora d) : v_(d) {}
    Valor(std::string s) : v_(std::move(s)) {}
    Valor(const char* s) : v_(std::string(s)) {}

    static Valor fNull() { return Valor(Nulo{}); }
    static Valor fData(double vSerial) { return Valor(DataHora{vSerial}); }

    Tipo fTipo() const { return static_cast<Tipo>(v_.index()); }
    bool IsNull() const { return fTipo() == Tipo::Null; }
    bool IsEmpty() const { return fTipo() == Tipo::Empty; }
    bool fNumerico() const;  // IsNumeric do run time

    // Conversões do run time; Null dá erro 94, texto não convertível dá erro 13.
    std::string fTexto() const;   // CStr (Empty = ""); datas "dd/mm/yyyy[ hh:mm:ss]"
    double fDouble() const;       // CDbl (Empty = 0)
    std::int64_t fLong() const;   // CLng: arredonda metade para o par; estouro = erro 6
    tavix::Moeda fMoeda() const;  // CCur
    double fDataSerial() const;   // CDate
    bool fBooleano() const;       // CBool: número não zero = verdadeiro; "True"/"False"/"Verdadeiro"/"Falso"
    // Texto sem erro: Null vira "" (como `campo & ""`).
    std::string fTextoOuVazio() const;

    // Acesso direto ao conteúdo (para os motores e os formatadores).
    const std::variant<Vazio, Nulo, bool, std::int64_t, double, tavix::Moeda, DataHora, std::string>& fBruto() const {
        return v_;
    }

    // Igualdade estrita de tipo e conteúdo (para testes e tabelas em memória).
    bool operator==(const Valor& o) const;

private:
    std::variant<Vazio, Nulo, bool, std::int64_t, double, tavix::Moeda, DataHora, std::string> v_;
};

// CStr de um Double: 15 algarismos significativos, "," decimal ("1E+15", "1E-05" como o run time).
std::string fTextoDouble(double vValor);
// CStr de uma data: "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss", ou só "hh:mm:ss" quando o dia é 0.
std::string fTextoData(double vSerial);

// Operações do run time com propagação de Null (Null op x = Null). Double domina, depois moeda,
// depois data; inteiros ficam inteiros (estouro = erro 6). "+" entre textos concatena.
Valor fSomar(const Valor& a, const Valor& b);
Valor fSubtrair(const Valor& a, const Valor& b);
Valor fMultiplicar(const Valor& a, const Valor& b);
Valor fDividir(const Valor& a, const Valor& b);  // sempre Double; divisor 0 = erro 11
// Operador "&": Null vira "", só Null & Null dá Null.
Valor fConcatenar(const Valor& a, const Valor& b);
// Nz: o valor, ou vSeNulo quando é Null.
Valor fNz(const Valor& v, const Valor& vSeNulo);

// Ordem de dois valores (-1, 0, 1) para ordenar e procurar: Null antes de tudo, depois Empty;
// números, moedas, datas e booleanos pelo valor numérico (moedas e inteiros entre si, exatos);
// textos entre si em ordem binária de UTF-8, ou sem distinguir maiúsculas com vSemCaixa;
// número antes de texto.
int fCompararValores(const Valor& a, const Valor& b, bool vSemCaixa = false);

// IsDate: data, ou texto que se lê como data/hora.
bool fEhData(const Valor& v);
// Val: lê o número do começo do texto com "." decimal (não depende da região), ignora espaços,
// para no primeiro caractere que não serve; aceita "&H"/"&O". Nada de número = 0.
double Val(std::string_view vTexto);
// Str: número com "." decimal e um espaço no lugar do sinal dos positivos (" 1.5", "-2").
std::string Str(double vValor);
// Número com "." decimal para SQL, sem espaço nem milhar (15 algarismos significativos).
std::string fTextoSQL(double vValor);
// Round do run time: metade para o par sobre o valor decimal (Round(2.5) = 2, Round(0.125, 2) = 0.12).
double Round(double vValor, int vCasas = 0);
double Int(double vValor);  // maior inteiro <= valor
double Fix(double vValor);  // parte inteira, na direção do zero

}  // namespace tavix
