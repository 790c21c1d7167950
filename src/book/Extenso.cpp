// Números e meses por extenso: grupos de três dígitos lidos pela posição no texto.
#include "book/Extenso.h"

#include <array>

#include "comum/Texto.h"

namespace tavix {

namespace {

int fDigito(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

long fGrupo(const std::string& s) {
    long v = 0;
    for (char c : s) v = v * 10 + fDigito(c);
    return v;
}

// Tira um espaço do fim, se houver.
void pTirarEspacoFinal(std::string& t) {
    if (!t.empty() && t.back() == ' ') t.pop_back();
}

// Texto numérico com "," ou "." decimal; só dígitos e um separador.
bool fNumerico(const std::string& s) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    bool separador = false, digito = false;
    for (char c : t) {
        if (c >= '0' && c <= '9')
            digito = true;
        else if ((c == ',' || c == '.') && !separador)
            separador = true;
        else
            return false;
    }
    return digito;
}

// Acima de 99.999.999.999.999,99: mais de 14 dígitos significativos na parte inteira.
bool fGrandeDemais(const std::string& s) {
    std::string t = Trim(s);
    auto p = t.find_first_of(",.");
    std::string inteira = p == std::string::npos ? t : t.substr(0, p);
    auto q = inteira.find_first_not_of('0');
    return q != std::string::npos && inteira.size() - q > 14;
}

}  // namespace

std::string Traduz(std::string& pvalor, const std::optional<std::string>& GENERO) {
    static const std::array<const char*, 10> centenasM = {"",
                                                          "",
                                                          " duzentos",
                                                          " trezentos",
                                                          " quatrocentos",
                                                          " quinhentos",
                                                          " seiscentos",
                                                          " setecentos",
                                                          " oitocentos",
                                                          " novecentos"};
    static const std::array<const char*, 10> centenasF = {"",
                                                          "",
                                                          " duzentas",
                                                          " trezentas",
                                                          " quatrocentas",
                                                          " quinhentas",
                                                          " seiscentas",
                                                          " setecentas",
                                                          " oitocentas",
                                                          " novecentas"};
    static const std::array<const char*, 10> dezenas = {"",           " dez",      " vinte",   " trinta",  " quarenta",
                                                        " cinquenta", " sessenta", " setenta", " oitenta", " noventa"};
    static const std::array<const char*, 10> especiais = {"",          " onze",    " doze",      " treze",
                                                          " quatorze", " quinze",  " dezesseis", " dezessete",
                                                          " dezoito",  " dezenove"};
    static const std::array<const char*, 10> unidades = {"",       " um",   " dois", " três", " quatro",
                                                         " cinco", " seis", " sete", " oito", " nove"};
    const bool feminino = GENERO.has_value();

    const bool veioComTres = Len(pvalor) >= 3;
    if (!veioComTres) pvalor = std::string(static_cast<size_t>(3 - Len(pvalor)), '0') + pvalor;

    std::string resultado;
    const int h = fDigito(pvalor[0]);
    const long r = fGrupo(pvalor.substr(1, 2));
    if (veioComTres) {
        if (h == 1)
            resultado = r == 0 ? " cem" : " cento";
        else if (h >= 2)
            resultado = feminino ? centenasF[h] : centenasM[h];
        if (h > 0 && r > 0) resultado += " e";
    }
    const int t = fDigito(pvalor[1]);
    const int u = fDigito(pvalor[2]);
    if (t == 1 && u != 0) {
        resultado += especiais[u];
    } else {
        resultado += dezenas[t];
        if (t > 0 && u > 0) resultado += " e";
        if (u == 1)
            resultado += feminino ? " uma" : " um";
        else if (u == 2)
            resultado += feminino ? " duas" : " dois";
        else
            resultado += unidades[u];
    }
    return resultado;
}

std::string Por_Extenso(const std::string& vValor, std::string& SINGULAR, std::string& PLURAL,
                        const std::optional<std::string>& GENERO) {
    if (!fNumerico(vValor) || fGrandeDemais(vValor)) return {};

    if (!Trim(SINGULAR).empty() && SINGULAR.front() != ' ') SINGULAR = " " + SINGULAR;
    if (!Trim(PLURAL).empty() && PLURAL.front() != ' ') PLURAL = " " + PLURAL;

    std::string trilhoes = Mid(vValor, 1, 2), bilhoes = Mid(vValor, 3, 3), milhoes = Mid(vValor, 6, 3),
                milhares = Mid(vValor, 9, 3), unidades = Mid(vValor, 12, 3), centavos = Mid(vValor, 16, 2);

    std::string t;
    bool escrito = false;
    // Trilhão, bilhão e milhão são masculinos: o multiplicador deles nunca vai para o feminino
    // ("duas milhões" não existe); o milhar e as unidades seguem o gênero pedido ("duas mil folhas").
    const std::optional<std::string> masculino;
    if (fGrupo(trilhoes) > 0) {
        t = Traduz(trilhoes, masculino) + (fGrupo(trilhoes) > 1 ? " trilhões " : " trilhão ");
        escrito = true;
    }
    auto grupoGrande = [&](std::string& g, const char* plural, const char* singular,
                           const std::optional<std::string>& genero) {
        if (fGrupo(g) <= 0) return;
        pTirarEspacoFinal(t);
        if (escrito) t += ",";
        t += Traduz(g, genero) + (fGrupo(g) > 1 ? plural : singular);
        escrito = true;
    };
    grupoGrande(bilhoes, " bilhões ", " bilhão ", masculino);
    grupoGrande(milhoes, " milhões ", " milhão ", masculino);
    grupoGrande(milhares, " mil ", " mil ", GENERO);
    pTirarEspacoFinal(t);

    const bool inteiroMaiorQueUm = fGrupo(trilhoes) > 0 || fGrupo(bilhoes) > 0 || fGrupo(milhoes) > 0 ||
                                   fGrupo(milhares) > 0 || fGrupo(unidades) > 1;
    if (fGrupo(unidades) > 0) {
        if (escrito) t += " e";
        t += Traduz(unidades, GENERO);
        t += inteiroMaiorQueUm ? PLURAL : SINGULAR;
        escrito = true;
    } else if (escrito) {
        // "dois milhões de reais"; sem palavra de unidade o "DE" ficaria pendurado ("UM MILHÃO DE").
        if (fGrupo(milhares) > 0 || Trim(PLURAL).empty())
            t += PLURAL;
        else
            t += " DE" + PLURAL;
    }
    if (fGrupo(centavos) > 0) {
        pTirarEspacoFinal(t);
        if (escrito) t += " e";
        t += Traduz(centavos, GENERO);
        if (UCase(Trim(SINGULAR)) == "REAL") t += fGrupo(centavos) > 1 ? " centavos" : " centavo";
        escrito = true;
    }
    if (!escrito) return {};
    return UCase(Trim(t));
}

std::string Traduz_Mes_Extenso(long vMes) {
    static const std::array<const char*, 12> meses = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                                      "Maio",     "Junho",     "Julho",    "Agosto",
                                                      "Setembro", "Outubro",   "Novembro", "Dezembro"};
    if (vMes < 1 || vMes > 12) return {};
    return meses[static_cast<size_t>(vMes - 1)];
}

}  // namespace tavix
