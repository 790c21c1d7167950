// Construtores de trechos de SQL: a grafia do Jet e a do T-SQL lado a lado, numa tabela só.
#include <array>
#include <cmath>
#include <map>
#include <string>

#include <fmt/format.h>

#include "comum/Data.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"

namespace tavix {

namespace {

// Um trecho com as duas grafias: [0] = Access (Jet), [1] = SQL Server (T-SQL).
// {0}, {1}, {2}, {3} marcam os argumentos; a troca é feita numa passada só, então um argumento
// que contenha "{0}" não é expandido de novo.
using Grafias = std::array<const char*, 2>;

enum class Trecho {
    Idioma,
    Now,
    IsDate,
    Money,
    Str,
    Ucase,
    Trim,
    Not,
    Inteiro,
    ASC,
    Val,
    Mid,
    Verdadeiro,
    Falso,
    PalavraVerdadeiro,
    PalavraFalso,
    IsNumeric,
    IsNull,
    NegacaoIsNull,
    IIf,
    FimIIf,
    InStr,
    InicioInStr,
    FormatZero,
    FormatCasasDecimais,
    ValorNumero,
    ValorDivisao,
    TextoEmValorMoeda,
    TextoEmValorPadrao,
    Data,
    Total
};

// clang-format off
constexpr std::array<Grafias, static_cast<size_t>(Trecho::Total)> tTrechos{{
    /* Idioma              */ {"", " SET LANGUAGE 'English' "},
    /* Now                 */ {" NOW() ", " GETDATE() "},
    /* IsDate              */ {" ISDATE({0}) ", " ISDATE({0}) "},
    /* Money               */ {"{0}", " CONVERT(MONEY,{0}) "},
    /* Str                 */ {" {0} ", " Str({0}) "},
    /* Ucase               */ {" UCASE({0}) ", " UPPER({0}) "},
    /* Trim                */ {" Trim({0}) ", " LTrim(RTrim({0})) "},
    /* Not                 */ {" NOT {0} ", " ~ {0} "},
    /* Inteiro             */ {" Int({0}) ", " CONVERT(INT,({0}), 1) "},
    /* ASC                 */ {" ASC({0}) ", " ASCII({0}) "},
    /* Val                 */ {" VAL({0}) ", " CONVERT(INT, LEFT({0},PATINDEX('%[^0-9]%',{0}+' ')-1)) "},
    /* Mid                 */ {" MID({0},{1},{2}) ", " SUBSTRING({0},{1},{2}) "},
    /* Verdadeiro          */ {" TRUE ", " 1 "},
    /* Falso               */ {" FALSE ", " 0 "},
    /* PalavraVerdadeiro   */ {"TRUE", "1"},
    /* PalavraFalso        */ {"FALSE", "0"},
    /* IsNumeric           */ {" ISNUMERIC({0}) = {1}", " ISNUMERIC({0}) = {1}"},
    /* IsNull ({1}=negação) */ {"{1} ISNULL({0}) ", " {0} IS {1} NULL "},
    /* NegacaoIsNull       */ {" NOT ", " NOT "},
    /* IIf ({3}=fim)       */ {" IIF({0},{1},{2}{3}", " (CASE WHEN {0} THEN {1} ELSE {2}{3}"},
    /* FimIIf              */ {") ", " END) "},
    /* InStr ({2}=início)  */ {" INSTR({2}{0},'{1}') ", " CHARINDEX('{1}',{0}{2}) "},
    /* InicioInStr         */ {"{0},", ",{0}"},
    /* FormatZero          */ {" FORMAT({0},'{1}') ", " SUBSTRING(CONVERT(VARCHAR,'1{1}' + {0}),2,{2}) "},
    /* FormatCasasDecimais */ {" FORMAT({0},'0.{1}') ", " CAST ({0} AS NUMERIC(12,{2}) ) "},
    /* ValorNumero         */ {"{0}", "({0})"},
    /* ValorDivisao        */ {"{0}", "('{0}')"},
    /* TextoEmValorMoeda   */ {" FORMAT({0}{1},'CURRENCY') ", " 'R$' +  REPLACE(CAST( CAST(REPLACE({0}, '.', '') AS MONEY){1} AS NUMERIC(10, 2)), '.', ',') "},
    /* TextoEmValorPadrao  */ {" FORMAT({0}{1},'STANDARD') ", " REPLACE(CAST( CAST(REPLACE({0}, '.', '') AS MONEY){1} AS NUMERIC(10, 2)), '.', ',') "},
    /* Data                */ {"DateValue({0})", "CAST({0} AS DATE)"},
}};

// Con_DateAdd e Con_DateDiff por vTipoDiferenca: abertura; o resto é {0} + "," + {1} + ") ".
struct GrafiasData { Grafias Somar; Grafias Diferenca; };
constexpr std::array<GrafiasData, 3> tUnidadesData{{
    /* 0 dia */ {{" DATEADD('D',", " DATEADD(DAY,"},     {" DATEDIFF('D',", " DATEDIFF(DAY,"}},
    /* 1 mês */ {{" DATEADD('M',", " DATEADD(MONTH,"},   {" DATEDIFF('M',", " DATEDIFF(MONTH,"}},
    /* 2 ano */ {{" DATEADD('YYYY',", " DATEADD(YEAR,"}, {" DATEDIFF('YYYY',", " DATEDIFF(YEAR,"}},
}};

// Con_Format por vTipoFormatacao; {0} = a expressão (às vezes duas vezes).
constexpr std::array<Grafias, 28> tFormatos{{
    /*  0 */ {" FORMAT({0},'DD') ", " DATEPART(DAY,{0}) "},
    /*  1 */ {" FORMAT({0},'W') ", " DATEPART(WEEKDAY,{0}) "},
    /*  2 */ {" FORMAT({0},'WW') ", " DATEPART(WEEK,{0}) "},
    /*  3 */ {" FORMAT({0},'MM/DD') ", " RIGHT(CONVERT(VARCHAR,{0}, 111),5) "},
    /*  4 */ {" FORMAT({0},'MMDD') ", " RIGHT(CONVERT(VARCHAR,{0}, 112),4) "},
    /*  5 */ {" FORMAT({0},'MM') ", " LEFT(CONVERT(VARCHAR,{0}, 110),2) "},
    /*  6 */ {" FORMAT({0},'MM/YYYY') ", " RIGHT(CONVERT(VARCHAR,{0}, 103),7) "},
    /*  7 */ {" FORMAT({0},'MMMM/YYYY') ", " CONVERT(VARCHAR,DATENAME(MONTH,{0}) + '/' + DATENAME(YEAR,{0})) "},
    /*  8 */ {" FORMAT({0},'YYYY') ", " CONVERT(VARCHAR,DATEPART(YEAR,{0})) "},
    /*  9 */ {" FORMAT({0},'YYYY/MM') ", " CONVERT(VARCHAR(7),{0}, 111) "},
    /* 10 */ {" FORMAT({0},'YYYYMM') ", " CONVERT(VARCHAR(6),{0}, 112) "},
    /* 11 */ {" FORMAT({0},'YYYY/') & CHOOSE(FORMAT({0},'M'),1,1,2,2,3,3,4,4,5,5,6,6) ",
              " CONVERT(VARCHAR,DATEPART(YEAR,{0})) + '/' + CONVERT(VARCHAR,(CASE CONVERT(VARCHAR,DATEPART(MONTH,{0})) WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 3 WHEN 7 THEN 4 WHEN 8 THEN 4 WHEN 9 THEN 5 WHEN 10 THEN 5 WHEN 11 THEN 6 WHEN 12 THEN 6 END)) "},
    /* 12 */ {" FORMAT({0},'YYYY/Q') ", " CONVERT(VARCHAR,DATEPART(YEAR,{0})) + '/' + CONVERT(VARCHAR,DATEPART(QUARTER,{0})) "},
    /* 13 */ {" FORMAT({0},'YYYY/') & IIF(FORMAT({0},'Q') <= 2, 1, 2) ",
              " CONVERT(VARCHAR,DATEPART(YEAR,{0})) + '/' + CONVERT(VARCHAR,(CASE WHEN CONVERT(VARCHAR,DATEPART(QUARTER,{0})) <= 2 THEN '1' ELSE '2' END)) "},
    /* 14 */ {" FORMAT({0},'Q') ", " CONVERT(VARCHAR,DATEPART(QUARTER,{0})) "},
    /* 15 */ {" FORMAT({0},'Q/YYYY') ", " CONVERT(VARCHAR,DATEPART(QUARTER,{0})) + '/' + CONVERT(VARCHAR,DATEPART(YEAR,{0})) "},
    /* 16 */ {" FORMAT({0},'DD/MM/YYYY') ", " CONVERT(VARCHAR,{0}, 103) "},
    /* 17 */ {" FORMAT({0},'YYYY/MM/DD') ", " CONVERT(VARCHAR,{0}, 111) "},
    /* 18 */ {" FORMAT({0},'DD/MM/YYYY HH:MM:SS') ", " CONVERT(VARCHAR,{0}, 103) + ' ' + CONVERT(VARCHAR,{0}, 08) "},
    /* 19 */ {" FORMAT({0},'YYYY/MM/DD HH:MM:SS') ", " CONVERT(VARCHAR,{0}, 111) + ' ' + CONVERT(VARCHAR,{0}, 08) "},
    /* 20 */ {" FORMAT({0},'HH') ", " DATEPART(HOUR,{0}) "},
    /* 21 */ {" FORMAT({0},'HH:MM:SS') ", " CONVERT(VARCHAR,{0}, 08) "},
    /* 22 */ {" FORMAT({0},'0') ", " CONVERT(INT,{0}) "},
    /* 23 */ {" FORMAT({0},'STANDARD') ", " CONVERT(MONEY,{0}) "},
    /* 24 */ {" FORMAT({0},'CURRENCY') ", " CONVERT(MONEY,{0}) "},
    /* 25 */ {" FORMAT({0},'MMMM') ", " DATENAME(MONTH,{0}) "},
    /* 26 */ {" IIF(FORMAT({0},'Q') <= 2, 1, 2) ",
              " CONVERT(VARCHAR,(CASE WHEN CONVERT(VARCHAR,DATEPART(QUARTER,{0})) <= 2 THEN '1' ELSE '2' END)) "},
    /* 27 */ {" CHOOSE(FORMAT({0},'M'),1,1,2,2,3,3,4,4,5,5,6,6) ",
              " CONVERT(VARCHAR,(CASE CONVERT(VARCHAR,DATEPART(MONTH,{0})) WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 3 WHEN 7 THEN 4 WHEN 8 THEN 4 WHEN 9 THEN 5 WHEN 10 THEN 5 WHEN 11 THEN 6 WHEN 12 THEN 6 END)) "},
}};

// Padrões de Con_DataHora: [sem hora, com hora], por tipo de base.
constexpr std::array<Grafias, 2> tPadroesData{{
    {"DD/MM/YYYY", "YYYYMMDD"},
    {"DD/MM/YYYY HH:MM:SS", "YYYYMMDD HH:MM:SS"},
}};
constexpr const char* tPadraoHora = "HH:MM:SS";
// clang-format on

// Troca {0}..{3} pelos argumentos numa passada.
std::string fAplicar(const char* vModelo, std::initializer_list<std::string_view> vArgs) {
    std::string r;
    const std::string_view m(vModelo);
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i] == '{' && i + 2 < m.size() && m[i + 2] == '}' && m[i + 1] >= '0' && m[i + 1] <= '3') {
            size_t n = static_cast<size_t>(m[i + 1] - '0');
            if (n < vArgs.size()) {
                r += *(vArgs.begin() + n);
                i += 2;
                continue;
            }
        }
        r += m[i];
    }
    return r;
}

std::string fZeros(long n) { return n > 0 ? std::string(static_cast<size_t>(n), '0') : std::string(); }

// Formata um número de dia pelo padrão de data (DD, MM, YYYY, HH:MM:SS, como a tabela escreve).
std::string fFormatarData(double vSerial, const std::string& vPadrao) {
    PartesData p = fPartesData(vSerial);
    std::string r;
    for (size_t i = 0; i < vPadrao.size();) {
        auto comeca = [&](const char* t) { return vPadrao.compare(i, std::char_traits<char>::length(t), t) == 0; };
        if (comeca("YYYY")) {
            r += fmt::format("{:04d}", p.Ano);
            i += 4;
        } else if (comeca("HH:MM:SS")) {
            r += fmt::format("{:02d}:{:02d}:{:02d}", p.Hora, p.Minuto, p.Segundo);
            i += 8;
        } else if (comeca("DD")) {
            r += fmt::format("{:02d}", p.Dia);
            i += 2;
        } else if (comeca("MM")) {
            r += fmt::format("{:02d}", p.Mes);
            i += 2;
        } else
            r += vPadrao[i++];
    }
    return r;
}

}  // namespace

#define GRAFIA(t) tTrechos[static_cast<size_t>(Trecho::t)][fSQLServer() ? 1 : 0]

std::string Camada_BaseDados::Con_Idioma() const { return GRAFIA(Idioma); }
std::string Camada_BaseDados::Con_Now() const { return GRAFIA(Now); }

std::string Camada_BaseDados::Con_Texto(const std::string& vExpressao) const {
    return " '" + Replace(vExpressao, "'", "''") + "' ";
}

std::string Camada_BaseDados::Con_IsDate(const std::string& e) const { return fAplicar(GRAFIA(IsDate), {e}); }
std::string Camada_BaseDados::Con_Money(const std::string& e) const { return fAplicar(GRAFIA(Money), {e}); }
std::string Camada_BaseDados::Con_Str(const std::string& e) const { return fAplicar(GRAFIA(Str), {e}); }
std::string Camada_BaseDados::Con_Ucase(const std::string& e) const { return fAplicar(GRAFIA(Ucase), {e}); }
std::string Camada_BaseDados::Con_Trim(const std::string& e) const { return fAplicar(GRAFIA(Trim), {e}); }
std::string Camada_BaseDados::Con_Not(const std::string& vCampo) const { return fAplicar(GRAFIA(Not), {vCampo}); }
std::string Camada_BaseDados::Con_Inteiro(const std::string& e) const { return fAplicar(GRAFIA(Inteiro), {e}); }
std::string Camada_BaseDados::Con_ASC(const std::string& e) const { return fAplicar(GRAFIA(ASC), {e}); }
std::string Camada_BaseDados::Con_Val(const std::string& e) const { return fAplicar(GRAFIA(Val), {e}); }

std::string Camada_BaseDados::Con_CaracterEspecial(const std::string& vExpressao) const {
    if (!fSQLServer()) return vExpressao;
    return Replace(Replace(vExpressao, "*", "%"), "?", "_");
}

std::string Camada_BaseDados::Con_Mid(const std::string& e, const std::string& vStart,
                                      const std::string& vLength) const {
    return fAplicar(GRAFIA(Mid), {e, vStart, vLength});
}

std::string Camada_BaseDados::Con_Boolean(bool vTrue) const { return vTrue ? GRAFIA(Verdadeiro) : GRAFIA(Falso); }

std::string Camada_BaseDados::Con_IsNumeric(const std::string& e, bool vNumerico) const {
    return fAplicar(GRAFIA(IsNumeric), {e, vNumerico ? GRAFIA(PalavraVerdadeiro) : GRAFIA(PalavraFalso)});
}

std::string Camada_BaseDados::Con_IsNull(const std::string& e, bool vNot) const {
    return fAplicar(GRAFIA(IsNull), {e, vNot ? GRAFIA(NegacaoIsNull) : ""});
}

std::string Camada_BaseDados::Con_IIf(const std::string& e, const std::string& vParteVerdadeira,
                                      const std::string& vParteFalsa, bool vNaoFinalizar) const {
    return fAplicar(GRAFIA(IIf), {e, vParteVerdadeira, vParteFalsa, vNaoFinalizar ? "" : GRAFIA(FimIIf)});
}

std::string Camada_BaseDados::Con_InStr(const std::string& e, const std::string& vProcurarPor, int vStart) const {
    std::string inicio = vStart > 0 ? fAplicar(GRAFIA(InicioInStr), {std::to_string(vStart)}) : std::string();
    return fAplicar(GRAFIA(InStr), {e, Replace(vProcurarPor, "'", ""), inicio});
}

std::string Camada_BaseDados::Con_FormatZero(const std::string& e, int vQtdZeros) const {
    return fAplicar(GRAFIA(FormatZero), {e, fZeros(vQtdZeros), std::to_string(vQtdZeros)});
}

std::string Camada_BaseDados::Con_FormatCasasDecimais(const std::string& e, int vQtdCasas) const {
    return fAplicar(GRAFIA(FormatCasasDecimais), {e, fZeros(vQtdCasas), std::to_string(vQtdCasas)});
}

std::string Camada_BaseDados::Con_DateAdd(long vTipoDiferenca, const std::string& vData1,
                                          const std::string& vData2) const {
    if (vTipoDiferenca < 0 || vTipoDiferenca >= static_cast<long>(tUnidadesData.size())) return {};
    return std::string(tUnidadesData[static_cast<size_t>(vTipoDiferenca)].Somar[fSQLServer() ? 1 : 0]) + vData1 + "," +
           vData2 + ") ";
}

std::string Camada_BaseDados::Con_DateDiff(long vTipoDiferenca, const std::string& vData1,
                                           const std::string& vData2) const {
    if (vTipoDiferenca < 0 || vTipoDiferenca >= static_cast<long>(tUnidadesData.size())) return {};
    return std::string(tUnidadesData[static_cast<size_t>(vTipoDiferenca)].Diferenca[fSQLServer() ? 1 : 0]) + vData1 +
           "," + vData2 + ") ";
}

std::string Camada_BaseDados::Con_Valor(const Valor& vValor, bool vDivisao) const {
    std::string t = vValor.fTexto();
    if (t.find(',') != std::string::npos && t.find('.') != std::string::npos) t = Replace(t, ".", "");
    t = Replace(t, ",", ".");
    return vDivisao ? fAplicar(GRAFIA(ValorDivisao), {t}) : fAplicar(GRAFIA(ValorNumero), {t});
}

std::string Camada_BaseDados::Con_FormatTextoEmValor(const std::string& e, bool vMonetario, int vDivisor) const {
    std::string d = vDivisor > 0 ? "/1" + fZeros(vDivisor) : std::string();
    return fAplicar(vMonetario ? GRAFIA(TextoEmValorMoeda) : GRAFIA(TextoEmValorPadrao), {e, d});
}

std::string Camada_BaseDados::Con_DataHora(const Valor& vExpressao, bool vComHora, bool vComFormatacao,
                                           bool vComApostrofe, bool vSoHora) const {
    const int k = fSQLServer() ? 1 : 0;
    std::string padrao = vSoHora ? (vComHora ? tPadraoHora : "") : tPadroesData[vComHora ? 1 : 0][k];
    std::string original = vExpressao.fTextoOuVazio();

    // A data: um valor de data ou um texto que se lê como dia/mês/ano.
    std::optional<double> serial;
    if (vExpressao.fTipo() == Valor::Tipo::Data)
        serial = vExpressao.fDataSerial();
    else if (vExpressao.fTipo() == Valor::Tipo::Texto)
        serial = fLerData(Trim(original));
    std::string formatado = (padrao.empty() || !serial) ? original : fFormatarData(*serial, padrao);

    const std::string q = vComApostrofe ? "'" : "";
    // Um texto que não é data vai entre apóstrofos como veio: aspas dobradas para continuar literal.
    auto literal = [&](const std::string& t) { return vComApostrofe ? Replace(t, "'", "''") : t; };
    if (k == 1) return " " + q + literal(formatado) + q + " ";
    return " CDBL(CVDATE(" + q + literal(vComFormatacao ? formatado : original) + q + ")) ";
}

std::string Camada_BaseDados::Con_Data(const std::string& vExpressao, const std::string& vAlias) const {
    std::string t = vExpressao;
    if (Len(t) <= 10 && t.find('/') != std::string::npos) t = Con_DataHora(Valor(t), false, true, true, false);
    std::string r = fAplicar(GRAFIA(Data), {Trim(t)});
    if (!vAlias.empty()) r += " AS " + vAlias;
    return r;
}

std::string Camada_BaseDados::Con_Format(const std::string& vExpressao, long vTipoFormatacao) const {
    if (vTipoFormatacao < 0 || vTipoFormatacao >= static_cast<long>(tFormatos.size())) return {};
    return fAplicar(tFormatos[static_cast<size_t>(vTipoFormatacao)][fSQLServer() ? 1 : 0], {vExpressao});
}

std::string Camada_BaseDados::Con_UpdateComJuncao(const std::string& vTabela, const std::string& vJuncao,
                                                  const std::string& vDefinir, const std::string& vOnde) const {
    // O T-SQL junta no FROM; o Jet, logo depois da tabela.
    if (fSQLServer())
        return "UPDATE " + vTabela + " SET " + vDefinir + " FROM " + vTabela + " " + vJuncao + " WHERE " + vOnde;
    return "UPDATE " + vTabela + " " + vJuncao + " SET " + vDefinir + " WHERE " + vOnde;
}

std::vector<std::string> Camada_BaseDados::Con_AtualizarPorChave(
    const std::string& vTabela, const std::string& vColuna, const std::string& vChave,
    const std::vector<std::pair<long long, std::string>>& vValores) const {
    std::map<long long, std::string> valores;
    for (const auto& [chave, valor] : vValores) valores[chave] = valor;
    std::vector<std::string> comandos;
    if (!fSQLServer()) {
        // No arquivo cada comando é local: um por linha, que o chamador junta numa transação.
        for (const auto& [chave, valor] : valores)
            comandos.push_back("UPDATE " + vTabela + " SET " + vColuna + " = " + valor + " WHERE " + vChave + " = " +
                               std::to_string(chave));
        return comandos;
    }
    // No servidor cada comando é uma viagem: até LinhasPorComando linhas num CASE.
    constexpr size_t LinhasPorComando = 200;
    for (auto it = valores.begin(); it != valores.end();) {
        std::string casos, lista;
        for (size_t n = 0; it != valores.end() && n < LinhasPorComando; ++it, ++n) {
            const std::string chave = std::to_string(it->first);
            casos += " WHEN " + chave + " THEN " + it->second;
            lista += (n ? ", " : "") + chave;
        }
        comandos.push_back("UPDATE " + vTabela + " SET " + vColuna + " = CASE " + vChave + casos + " END WHERE " +
                           vChave + " IN (" + lista + ")");
    }
    return comandos;
}

#undef GRAFIA

}  // namespace tavix
