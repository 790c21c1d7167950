// Conexão ODBC do tipo SQL Server: lotes de passagem, comandos com parâmetros, catálogo e erros do servidor.
#include "data/odbc/MotorOdbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <cctype>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "comum/Data.h"
#include "comum/Moeda.h"
#include "comum/Texto.h"

namespace tavix {

namespace {

bool fOk(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

std::atomic<long long> gComandosEnviados{0};

// Libera o comando ODBC ao sair do bloco, com erro ou sem.
struct ComandoLiberado {
    SQLHSTMT St;
    ~ComandoLiberado() { SQLFreeHandle(SQL_HANDLE_STMT, St); }
};

std::vector<DiagnosticoOdbc> fDiagnosticos(SQLSMALLINT vTipo, SQLHANDLE vHandle) {
    std::vector<DiagnosticoOdbc> r;
    if (!vHandle) return r;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR estado[6] = {0};
        SQLINTEGER nativo = 0;
        SQLCHAR msg[2048] = {0};
        SQLSMALLINT tam = 0;
        if (!fOk(SQLGetDiagRec(vTipo, vHandle, i, estado, &nativo, msg, sizeof msg, &tam))) break;
        r.push_back(
            DiagnosticoOdbc{reinterpret_cast<char*>(estado), static_cast<long>(nativo), reinterpret_cast<char*>(msg)});
    }
    return r;
}

// Texto de conexão do DAO ("ODBC;...") para o do gerenciador ODBC.
std::string fConexaoOdbc(const std::string& vConnect) {
    std::string s = fAparado(vConnect);
    if (fMaiusculasAscii(s.substr(0, 5)) == "ODBC;") s = s.substr(5);
    return s;
}

// Texto de uma coluna (SQLGetData em partes); nullopt = NULL.
std::optional<std::string> fTextoColuna(SQLHSTMT st, SQLUSMALLINT col, bool& vFalhou) {
    std::string r;
    char buf[4096];
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(st, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break;
        if (!fOk(rc)) {
            vFalhou = true;
            return std::nullopt;
        }
        if (ind == SQL_NULL_DATA) return std::nullopt;
        if (rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf))) {
            r.append(buf, sizeof buf - 1);
            continue;
        }
        r.append(buf, static_cast<size_t>(ind));
        break;
    }
    return r;
}

// Como cada coluna vem do driver: números e datas em binário (o texto de um driver pode seguir o locale);
// DECIMAL/NUMERIC/MONEY como texto exato, lido com o ponto decimal.
enum class LeituraColuna { Texto, Inteiro, Real, DataHora };

LeituraColuna fLeituraColuna(SQLSMALLINT vTipoSql) {
    switch (vTipoSql) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return LeituraColuna::Inteiro;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return LeituraColuna::Real;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_DATE:
        return LeituraColuna::DataHora;
    default:
        return LeituraColuna::Texto;
    }
}

Valor fValorInteiro(long long n, int vTipoDao) {
    switch (vTipoDao) {
    case dao::dbBoolean:
        return Valor(n != 0);
    case dao::dbSingle:
    case dao::dbDouble:
        return Valor(static_cast<double>(n));
    case dao::dbCurrency:
        return Valor(Moeda::fDeInteiro(n));
    default:
        return Valor(n);
    }
}

Valor fValorReal(double d, int vTipoDao) {
    switch (vTipoDao) {
    case dao::dbBoolean:
        return Valor(d != 0);
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
        return Valor(static_cast<long long>(std::llround(d)));
    case dao::dbCurrency:
        return Valor(Moeda::fDeDouble(d));
    case dao::dbDate:
        return Valor::fData(d);
    default:
        return Valor(d);
    }
}

Valor fLerColuna(SQLHSTMT st, SQLUSMALLINT col, LeituraColuna vLeitura, int vTipoDao, bool& vFalhou) {
    SQLLEN ind = 0;
    switch (vLeitura) {
    case LeituraColuna::Inteiro: {
        SQLBIGINT n = 0;
        if (!fOk(SQLGetData(st, col, SQL_C_SBIGINT, &n, sizeof n, &ind))) break;
        return ind == SQL_NULL_DATA ? Valor::fNull() : fValorInteiro(static_cast<long long>(n), vTipoDao);
    }
    case LeituraColuna::Real: {
        double d = 0;
        if (!fOk(SQLGetData(st, col, SQL_C_DOUBLE, &d, sizeof d, &ind))) break;
        return ind == SQL_NULL_DATA ? Valor::fNull() : fValorReal(d, vTipoDao);
    }
    case LeituraColuna::DataHora: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!fOk(SQLGetData(st, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind))) break;
        if (ind == SQL_NULL_DATA) return Valor::fNull();
        return Valor::fData(fSerialData(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second));
    }
    case LeituraColuna::Texto: {
        auto t = fTextoColuna(st, col, vFalhou);
        return t ? MotorOdbc::fValorDoServidor(*t, vTipoDao) : Valor::fNull();
    }
    }
    vFalhou = true;
    return Valor::fNull();
}

// Pares chave=valor de um texto de conexão do ODBC; um valor entre chaves pode levar ";".
std::vector<std::pair<std::string, std::string>> fParesConexao(const std::string& vTexto) {
    std::vector<std::pair<std::string, std::string>> r;
    size_t i = 0;
    while (i < vTexto.size()) {
        const size_t igual = vTexto.find('=', i);
        if (igual == std::string::npos) break;
        std::string chave = fMaiusculasAscii(fAparado(vTexto.substr(i, igual - i)));
        size_t j = igual + 1;
        while (j < vTexto.size() && vTexto[j] == ' ') ++j;
        std::string valor;
        if (j < vTexto.size() && vTexto[j] == '{') {
            const size_t fecha = vTexto.find('}', j + 1);
            valor = vTexto.substr(j + 1, (fecha == std::string::npos ? vTexto.size() : fecha) - j - 1);
            j = fecha == std::string::npos ? vTexto.size() : fecha + 1;
            const size_t pv = vTexto.find(';', j);
            i = pv == std::string::npos ? vTexto.size() : pv + 1;
        } else {
            const size_t pv = vTexto.find(';', j);
            valor = fAparado(vTexto.substr(j, (pv == std::string::npos ? vTexto.size() : pv) - j));
            i = pv == std::string::npos ? vTexto.size() : pv + 1;
        }
        r.emplace_back(std::move(chave), std::move(valor));
    }
    return r;
}

bool fDriverRegistrado(SQLHENV vAmbiente, const std::string& vNome) {
    SQLCHAR descricao[512], atributos[2048];
    SQLSMALLINT tamDescricao = 0, tamAtributos = 0;
    SQLUSMALLINT direcao = SQL_FETCH_FIRST;
    while (fOk(SQLDrivers(vAmbiente, direcao, descricao, sizeof descricao, &tamDescricao, atributos, sizeof atributos,
                          &tamAtributos))) {
        direcao = SQL_FETCH_NEXT;
        if (fMaiusculasAscii(reinterpret_cast<char*>(descricao)) == fMaiusculasAscii(vNome)) return true;
    }
    return false;
}

}  // namespace

int MotorOdbc::gTempoLimiteConexao = 10;

std::string MotorOdbc::fDriverRecusado(const std::string& vConnect, const std::vector<std::string>& vRegistrados) {
    for (const auto& [chave, valor] : fParesConexao(fConexaoOdbc(vConnect))) {
        if (chave == "FILEDSN" || chave == "SAVEFILE")
            return "O texto de conexão aponta um arquivo (" + chave +
                   "=); só drivers registrados no unixODBC e DSNs são aceitos.";
        if (chave != "DRIVER") continue;
        const bool caminho = valor.find('/') != std::string::npos || valor.find('\\') != std::string::npos;
        bool registrado = false;
        for (const auto& r : vRegistrados) registrado = registrado || fMaiusculasAscii(r) == fMaiusculasAscii(valor);
        if (caminho || !registrado)
            return "O driver ODBC \"" + valor +
                   "\" não está registrado no unixODBC: só drivers registrados (odbcinst.ini) e DSNs são aceitos, "
                   "nunca o caminho de uma biblioteca.";
    }
    return {};
}

struct MotorOdbc::Estado {
    SQLHENV Ambiente = SQL_NULL_HENV;
    SQLHDBC Conexao = SQL_NULL_HDBC;
    bool Conectado = false;
    std::string Citacao = "\"";
};

MotorOdbc::MotorOdbc() : e_(std::make_unique<Estado>()) {}

MotorOdbc::~MotorOdbc() {
    try {
        pFechar();
    } catch (...) {}
}

long long MotorOdbc::fComandosEnviados() { return gComandosEnviados.load(); }

// ---------------------------------------------------------------- conexão

void MotorOdbc::pAbrir(const std::string& vCaminho, bool, bool, const std::string&) {
    pFechar();
    connect_ = vCaminho;
    erros_.clear();
    if (!fOk(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e_->Ambiente)))
        throw ErrosOdbc::fErro(ErrosOdbc::Operacao::Conexao, ErrosOdbc::fNomeServidor(vCaminho), {}, erros_);
    SQLSetEnvAttr(e_->Ambiente, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!fOk(SQLAllocHandle(SQL_HANDLE_DBC, e_->Ambiente, &e_->Conexao)))
        pFalha(SQL_HANDLE_ENV, e_->Ambiente, ErrosOdbc::Operacao::Conexao, ErrosOdbc::fNomeServidor(vCaminho));
    // Um servidor fora do ar não prende a janela: a conexão desiste depois do tempo-limite de login.
    SQLSetConnectAttr(e_->Conexao, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(1, gTempoLimiteConexao))), 0);
    {
        // O driver é um nome registrado no unixODBC (ou vem de um DSN): um caminho de biblioteca no texto de
        // conexão rodaria o código dela antes mesmo do login.
        std::vector<std::string> registrados;
        for (const auto& [chave, valor] : fParesConexao(fConexaoOdbc(vCaminho)))
            if (chave == "DRIVER" && fDriverRegistrado(e_->Ambiente, valor)) registrados.push_back(valor);
        const std::string recusa = fDriverRecusado(vCaminho, registrados);
        if (!recusa.empty()) {
            std::vector<ErroMotor> lista;
            ErroTavix e = ErrosOdbc::fErro(ErrosOdbc::Operacao::Conexao, ErrosOdbc::fNomeServidor(vCaminho),
                                           {DiagnosticoOdbc{"IM002", 0, recusa}}, lista);
            pFechar();
            erros_ = std::move(lista);
            throw e;
        }
    }
    std::string texto = fConexaoOdbc(vCaminho);
    SQLCHAR saida[1024];
    SQLSMALLINT tamSaida = 0;
    SQLRETURN rc =
        SQLDriverConnect(e_->Conexao, nullptr, reinterpret_cast<SQLCHAR*>(texto.data()),
                         static_cast<SQLSMALLINT>(texto.size()), saida, sizeof saida, &tamSaida, SQL_DRIVER_NOPROMPT);
    // O texto da conexão leva a senha: some da memória do motor assim que usado.
    std::fill(texto.begin(), texto.end(), '\0');
    if (!fOk(rc)) {
        std::vector<ErroMotor> lista;
        ErroTavix e = ErrosOdbc::fErro(ErrosOdbc::Operacao::Conexao, ErrosOdbc::fNomeServidor(vCaminho),
                                       fDiagnosticos(SQL_HANDLE_DBC, e_->Conexao), lista);
        pFechar();
        erros_ = std::move(lista);
        throw e;
    }
    e_->Conectado = true;
    SQLCHAR aspas[8] = {0};
    SQLSMALLINT tam = 0;
    if (fOk(SQLGetInfo(e_->Conexao, SQL_IDENTIFIER_QUOTE_CHAR, aspas, sizeof aspas, &tam)) && aspas[0] != ' ' &&
        aspas[0] != 0)
        e_->Citacao = reinterpret_cast<char*>(aspas);
}

void MotorOdbc::pFechar() {
    if (e_->Conexao) {
        if (e_->Conectado) {
            if (nivelTransacao_ > 0) SQLEndTran(SQL_HANDLE_DBC, e_->Conexao, SQL_ROLLBACK);
            SQLDisconnect(e_->Conexao);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, e_->Conexao);
    }
    if (e_->Ambiente) SQLFreeHandle(SQL_HANDLE_ENV, e_->Ambiente);
    e_->Conexao = SQL_NULL_HDBC;
    e_->Ambiente = SQL_NULL_HENV;
    e_->Conectado = false;
    nivelTransacao_ = 0;
}

bool MotorOdbc::fAberto() const { return e_->Conectado; }

std::string MotorOdbc::fCaminho() const { return ErrosOdbc::fSemSenha(connect_); }

void MotorOdbc::pDerrubarConexao() {
    if (!e_->Conectado) return;
    // Como a queda da rede: o servidor desfaz a transação aberta e a conexão some.
    if (nivelTransacao_ > 0) SQLEndTran(SQL_HANDLE_DBC, e_->Conexao, SQL_ROLLBACK);
    SQLDisconnect(e_->Conexao);
}

void MotorOdbc::pFalha(int vTipoHandle, void* vHandle, ErrosOdbc::Operacao vOperacao, const std::string& vObjeto) {
    auto diag = fDiagnosticos(static_cast<SQLSMALLINT>(vTipoHandle), vHandle);
    // Conexão perdida: a próxima operação a reabre (esta não é repetida: uma gravação pela metade não se refaz).
    if (vOperacao != ErrosOdbc::Operacao::Conexao && ErrosOdbc::fConexaoPerdida(diag)) perdida_ = true;
    throw ErrosOdbc::fErro(vOperacao, vObjeto, diag, erros_);
}

std::string MotorOdbc::fCitar(const std::string& vNome) const {
    const std::string& q = e_->Citacao;
    std::string r = q;
    for (char c : vNome) {
        r += c;
        if (std::string(1, c) == q) r += c;
    }
    return r + q;
}

void MotorOdbc::pReabrirSePerdida() {
    // Depois de uma queda, a próxima operação reabre a conexão uma vez; fora de transação, que a queda desfez.
    if (perdida_ && nivelTransacao_ == 0 && !connect_.empty()) {
        perdida_ = false;
        const std::string texto = connect_;
        try {
            pAbrir(texto, false, false, {});
        } catch (...) {
            perdida_ = true;
            throw;
        }
        ++reconexoes_;
    }
}

void* MotorOdbc::fNovoComando() {
    SQLHSTMT st = SQL_NULL_HSTMT;
    pReabrirSePerdida();
    if (!e_->Conexao) {
        // Sem conexão nenhuma: é a queda, como o gerenciador responde (08003).
        throw ErrosOdbc::fErro(ErrosOdbc::Operacao::Comando, {},
                               {DiagnosticoOdbc{"08003", 0, "[unixODBC][Driver Manager]Connection not open"}}, erros_);
    }
    if (!fOk(SQLAllocHandle(SQL_HANDLE_STMT, e_->Conexao, &st)))
        pFalha(SQL_HANDLE_DBC, e_->Conexao, ErrosOdbc::Operacao::Comando, {});
    if (tempoLimite_ > 0)
        SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(tempoLimite_)), 0);
    return st;
}

// ---------------------------------------------------------------- tipos e valores

bool MotorOdbc::fTextoSemTipo(int vTipoSql) {
    return vTipoSql == SQL_VARCHAR || vTipoSql == SQL_CHAR || vTipoSql == SQL_LONGVARCHAR || vTipoSql == SQL_WVARCHAR ||
           vTipoSql == SQL_WCHAR || vTipoSql == SQL_WLONGVARCHAR || vTipoSql == SQL_UNKNOWN_TYPE;
}

CampoDef MotorOdbc::fCampoDoServidor(const std::string& vNome, int vTipoSql, long vTamanho,
                                     const std::string& vNomeTipo, int vDecimais) {
    CampoDef c;
    c.Nome = vNome;
    const std::string t = fMaiusculasAscii(vNomeTipo);
    // Um driver que não conhece o tipo declarado "DECIMAL(p,s)" (o do SQLite) o dá como texto: é número, e o
    // texto dele é lido com o ponto decimal, nunca pelo locale.
    if ((vTipoSql == SQL_VARCHAR || vTipoSql == SQL_CHAR || vTipoSql == SQL_WVARCHAR || vTipoSql == SQL_WCHAR ||
         vTipoSql == SQL_LONGVARCHAR || vTipoSql == SQL_WLONGVARCHAR) &&
        (t.rfind("DECIMAL", 0) == 0 || t.rfind("NUMERIC", 0) == 0)) {
        vTipoSql = SQL_DECIMAL;
        const size_t abre = t.find('('), virgula = t.find(',');
        int p = 18, e = 0;
        if (abre != std::string::npos) {
            std::from_chars(t.data() + abre + 1, t.data() + t.size(), p);
            if (virgula != std::string::npos) std::from_chars(t.data() + virgula + 1, t.data() + t.size(), e);
        }
        vTamanho = p;
        vDecimais = e;
    }
    auto tipo = [&](int d, long n) {
        c.Tipo = d;
        c.Tamanho = n;
    };
    if (t.find("MONEY") != std::string::npos ||
        ((vTipoSql == SQL_DECIMAL || vTipoSql == SQL_NUMERIC) && vTamanho == 19 && vDecimais == 4))
        tipo(dao::dbCurrency, 8);
    else if (t.find("IDENTITY") != std::string::npos && vTipoSql == SQL_INTEGER) {
        tipo(dao::dbLong, 4);
        c.AutoIncremento = true;
    } else {
        switch (vTipoSql) {
        case SQL_BIT:
            tipo(dao::dbBoolean, 1);
            break;
        case SQL_TINYINT:
            tipo(dao::dbByte, 1);
            break;
        case SQL_SMALLINT:
            tipo(dao::dbInteger, 2);
            break;
        case SQL_INTEGER:
            tipo(dao::dbLong, 4);
            break;
        case SQL_REAL:
            tipo(dao::dbSingle, 4);
            break;
        case SQL_BIGINT:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            tipo(dao::dbDouble, 8);
            break;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIME:
            tipo(dao::dbDate, 8);
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            tipo(dao::dbLongBinary, 0);
            break;
        case SQL_GUID:
            tipo(dao::dbGUID, 16);
            break;
        default:
            // Textos: até 255 caracteres é TEXT, acima disso memorando (como o Jet vincula).
            if (vTamanho > 0 && vTamanho <= 255)
                tipo(dao::dbText, vTamanho);
            else
                tipo(dao::dbMemo, 0);
        }
    }
    return c;
}

std::string MotorOdbc::fDeclaradoJet(const CampoDef& vCampo) {
    switch (vCampo.Tipo) {
    case dao::dbBoolean:
        return "YESNO";
    case dao::dbByte:
        return "BYTE";
    case dao::dbInteger:
        return "SHORT";
    case dao::dbLong:
        return "LONG";
    case dao::dbCurrency:
        return "CURRENCY";
    case dao::dbSingle:
        return "SINGLE";
    case dao::dbDouble:
        return "DOUBLE";
    case dao::dbDate:
        return "DATETIME";
    case dao::dbText:
        return "TEXT(" + std::to_string(vCampo.Tamanho > 0 ? vCampo.Tamanho : 255) + ")";
    case dao::dbLongBinary:
        return "LONGBINARY";
    default:
        return "LONGTEXT";
    }
}

std::optional<double> MotorOdbc::fNumeroC(const std::string& vTexto) {
    // O texto do servidor tem sempre o ponto decimal: lido sem passar pelo locale do processo.
    std::string t = fAparado(vTexto);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return std::nullopt;
    double d = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    // "inf" e "nan" são textos, não números do servidor.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> MotorOdbc::fNumeroDoDriver(const std::string& vTexto) {
    // O texto de um DECIMAL não tem separador de milhar: uma só "," é a vírgula decimal de um driver que formata
    // pelo locale (o psqlODBC faz assim); um "." é o ponto decimal. O locale do processo não é consultado.
    std::string t = fAparado(vTexto);
    const size_t virgula = t.find(',');
    if (virgula != std::string::npos && t.find(',', virgula + 1) == std::string::npos &&
        t.find('.') == std::string::npos)
        t[virgula] = '.';
    return fNumeroC(t);
}

Valor MotorOdbc::fValorDoServidor(const std::string& vTexto, int vTipoDao) {
    auto numero = [&]() { return fNumeroDoDriver(vTexto); };
    switch (vTipoDao) {
    case dao::dbBoolean: {
        const std::string m = fMaiusculasAscii(fAparado(vTexto));
        if (m == "TRUE" || m == "T") return Valor(true);
        if (m == "FALSE" || m == "F") return Valor(false);
        auto d = numero();
        return Valor(d && *d != 0);
    }
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
        if (auto d = numero()) return Valor(static_cast<long long>(std::llround(*d)));
        break;
    case dao::dbSingle:
    case dao::dbDouble:
        if (auto d = numero()) return Valor(*d);
        break;
    case dao::dbCurrency:
        // Exato: o texto decimal vira Moeda sem passar por double.
        if (numero()) return Valor(Moeda::fDeTexto(fAparado(vTexto)));
        break;
    case dao::dbDate:
        if (auto d = fLerDataHora(fAparado(vTexto.substr(0, 19)))) return Valor::fData(*d);
        if (auto d = fLerDataHora(fAparado(vTexto.substr(0, 10)))) return Valor::fData(*d);
        if (auto d = numero()) return Valor::fData(*d);
        break;
    default:
        break;
    }
    return Valor(vTexto);
}

// ---------------------------------------------------------------- lotes

MotorOdbc::Resultado MotorOdbc::fLerResultado(void* vComando, bool) {
    SQLHSTMT st = vComando;
    Resultado r;
    SQLSMALLINT n = 0;
    SQLNumResultCols(st, &n);
    std::vector<int> tipos;
    std::vector<LeituraColuna> leituras;
    for (SQLUSMALLINT i = 1; i <= n; ++i) {
        SQLCHAR nome[256] = {0};
        SQLSMALLINT tamNome = 0, tipoSql = 0, decimais = 0, nulo = 0;
        SQLULEN tamanho = 0;
        SQLDescribeCol(st, i, nome, sizeof nome, &tamNome, &tipoSql, &tamanho, &decimais, &nulo);
        SQLCHAR nomeTipo[128] = {0};
        SQLSMALLINT t2 = 0;
        SQLColAttribute(st, i, SQL_DESC_TYPE_NAME, nomeTipo, sizeof nomeTipo, &t2, nullptr);
        CampoDef c = fCampoDoServidor(reinterpret_cast<char*>(nome), tipoSql, static_cast<long>(tamanho),
                                      reinterpret_cast<char*>(nomeTipo), decimais);
        // Coluna sem tipo declarado (expressão num servidor sem tipos, como o SQLite): tipo pelos valores.
        if (nomeTipo[0] == 0 && MotorOdbc::fTextoSemTipo(tipoSql)) c.Tipo = 0;
        tipos.push_back(c.Tipo);
        leituras.push_back(c.Tipo ? fLeituraColuna(tipoSql) : LeituraColuna::Texto);
        r.Campos.push_back(std::move(c));
    }
    for (;;) {
        SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) break;
        if (!fOk(rc)) pFalha(SQL_HANDLE_STMT, st, ErrosOdbc::Operacao::Comando, {});
        std::vector<Valor> linha;
        linha.reserve(static_cast<size_t>(n));
        for (SQLUSMALLINT i = 1; i <= n; ++i) {
            bool falhou = false;
            Valor v = fLerColuna(st, i, leituras[i - 1], tipos[i - 1], falhou);
            if (falhou) pFalha(SQL_HANDLE_STMT, st, ErrosOdbc::Operacao::Comando, {});
            linha.push_back(std::move(v));
        }
        r.Linhas.push_back(std::move(linha));
    }
    for (size_t k = 0; k < r.Campos.size(); ++k) {
        if (r.Campos[k].Tipo) continue;
        // Número quando todos os valores não nulos são números (com ponto decimal); senão texto.
        bool numero = true, algum = false;
        for (const auto& l : r.Linhas)
            if (!l[k].IsNull()) {
                algum = true;
                if (!fNumeroC(l[k].fTexto())) numero = false;
            }
        r.Campos[k].Tipo = numero && algum ? dao::dbDouble : dao::dbText;
        r.Campos[k].Tamanho = numero && algum ? 8 : 255;
        if (numero && algum)
            for (auto& l : r.Linhas)
                if (!l[k].IsNull()) l[k] = fValorDoServidor(l[k].fTexto(), dao::dbDouble);
    }
    return r;
}

// Percorre os resultados do lote: contagens e mensagens ficam para trás; o último conjunto de linhas é lido.
MotorOdbc::Resultado MotorOdbc::fLote(const std::string& vSQL, bool vQuerLinhas) {
    erros_.clear();
    Resultado ultimo;
    bool temLinhas = false;
    ultimoTexto_ = vSQL;
    // O lote vai ao servidor como está, numa chamada só.
    {
        std::string texto = vSQL;
        SQLHSTMT st = fNovoComando();
        const ComandoLiberado liberar{st};
        ++gComandosEnviados;
        SQLRETURN rc =
            SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(texto.data()), static_cast<SQLINTEGER>(texto.size()));
        if (!fOk(rc) && rc != SQL_NO_DATA) pFalha(SQL_HANDLE_STMT, st, ErrosOdbc::Operacao::Comando, {});
        for (;;) {
            SQLSMALLINT n = 0;
            SQLNumResultCols(st, &n);
            if (n > 0) {
                ultimo = fLerResultado(st, true);
                temLinhas = true;
            } else {
                SQLLEN afetadas = -1;
                if (fOk(SQLRowCount(st, &afetadas))) ultimo.Afetados = static_cast<long>(afetadas);
            }
            rc = SQLMoreResults(st);
            if (rc == SQL_NO_DATA) break;
            if (!fOk(rc)) pFalha(SQL_HANDLE_STMT, st, ErrosOdbc::Operacao::Comando, {});
        }
    }
    // Lote sem nenhum conjunto de linhas aberto como consulta: o DAO diz que não há linhas a devolver.
    if (vQuerLinhas && !temLinhas) {
        erros_ = {ErroMotor{3065, "Cannot execute a select query.", "DAO.Database"}};
        throw ErroTavix(3065, "Cannot execute a select query.", "DAO.Database");
    }
    return ultimo;
}

long MotorOdbc::fExecutar(const std::string& vSQL) {
    Resultado r = fLote(vSQL, false);
    return r.Afetados < 0 ? 0 : r.Afetados;
}

std::unique_ptr<Recordset> MotorOdbc::fAbrirRecordset(const std::string& vSQL, int, int) {
    Resultado r = fLote(vSQL, true);
    auto rs = std::make_unique<Recordset>(std::move(r.Campos), std::move(r.Linhas));
    rs->Name(vSQL);
    return rs;
}

MotorOdbc::Resultado MotorOdbc::fComando(const std::string& vSQL, const std::vector<Parametro>& vParametros,
                                         ErrosOdbc::Operacao vOperacao, const std::string& vObjeto) {
    erros_.clear();
    SQLHSTMT st = fNovoComando();
    const ComandoLiberado liberar{st};
    std::string texto = vSQL;
    ultimoTexto_ = vSQL;
    if (!fOk(SQLPrepare(st, reinterpret_cast<SQLCHAR*>(texto.data()), static_cast<SQLINTEGER>(texto.size()))))
        pFalha(SQL_HANDLE_STMT, st, vOperacao, vObjeto);
    // Os buffers precisam viver até a execução.
    struct Ligado {
        std::string Texto;
        double Numero = 0;
        SQLBIGINT Inteiro = 0;
        SQLLEN Indicador = 0;
    };
    std::vector<Ligado> ligados(vParametros.size());
    for (size_t i = 0; i < vParametros.size(); ++i) {
        const Valor& v = vParametros[i].Dado;
        Ligado& l = ligados[i];
        SQLUSMALLINT n = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN rc;
        if (v.IsNull() || v.IsEmpty()) {
            l.Indicador = SQL_NULL_DATA;
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &l.Indicador);
        } else {
            switch (vParametros[i].TipoDao) {
            case dao::dbBoolean:
                l.Inteiro = v.fBooleano() ? 1 : 0;
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &l.Inteiro, 0, nullptr);
                break;
            case dao::dbByte:
            case dao::dbInteger:
            case dao::dbLong:
                l.Inteiro = static_cast<SQLBIGINT>(v.fLong());
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &l.Inteiro, 0, nullptr);
                break;
            case dao::dbSingle:
            case dao::dbDouble:
            case dao::dbCurrency:
                l.Numero = v.fDouble();
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &l.Numero, 0, nullptr);
                break;
            case dao::dbDate: {
                const PartesData p = fPartesData(v.fDataSerial());
                char buf[32];
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Ano, p.Mes, p.Dia, p.Hora, p.Minuto,
                              p.Segundo);
                l.Texto = buf;
                l.Indicador = static_cast<SQLLEN>(l.Texto.size());
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 19, 0, l.Texto.data(), 0,
                                      &l.Indicador);
                break;
            }
            default:
                l.Texto = v.fTexto();
                l.Indicador = static_cast<SQLLEN>(l.Texto.size());
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                      l.Texto.empty() ? 1 : l.Texto.size(), 0, l.Texto.data(), 0, &l.Indicador);
            }
        }
        if (!fOk(rc)) pFalha(SQL_HANDLE_STMT, st, vOperacao, vObjeto);
    }
    ++gComandosEnviados;
    SQLRETURN rc = SQLExecute(st);
    if (!fOk(rc) && rc != SQL_NO_DATA) pFalha(SQL_HANDLE_STMT, st, vOperacao, vObjeto);
    Resultado r;
    SQLSMALLINT n = 0;
    SQLNumResultCols(st, &n);
    if (n > 0) {
        r = fLerResultado(st, true);
    } else {
        SQLLEN afetadas = -1;
        if (fOk(SQLRowCount(st, &afetadas))) r.Afetados = static_cast<long>(afetadas);
    }
    return r;
}

// ---------------------------------------------------------------- catálogo

std::vector<std::string> MotorOdbc::fTabelas() {
    erros_.clear();
    SQLHSTMT st = fNovoComando();
    const ComandoLiberado liberar{st};
    SQLCHAR tipo[] = "TABLE";
    ++gComandosEnviados;
    if (!fOk(SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, tipo, SQL_NTS)))
        pFalha(SQL_HANDLE_STMT, st, ErrosOdbc::Operacao::Comando, {});
    std::vector<std::string> r;
    while (fOk(SQLFetch(st))) {
        bool falhou = false;
        if (auto nome = fTextoColuna(st, 3, falhou)) r.push_back(*nome);
    }
    return r;
}

std::optional<TabelaDef> MotorOdbc::fTabela(const std::string& vNome) {
    erros_.clear();
    TabelaDef t;
    t.Nome = vNome;
    t.SourceTableName = vNome;
    std::string nome = vNome;
    {
        SQLHSTMT st = fNovoComando();
        const ComandoLiberado liberar{st};
        ++gComandosEnviados;
        if (!fOk(SQLColumns(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(nome.data()),
                            static_cast<SQLSMALLINT>(nome.size()), nullptr, 0)))
            pFalha(SQL_HANDLE_STMT, st, ErrosOdbc::Operacao::Comando, {});
        while (fOk(SQLFetch(st))) {
            bool falhou = false;
            auto coluna = fTextoColuna(st, 4, falhou);
            auto tipoSql = fTextoColuna(st, 5, falhou);
            auto nomeTipo = fTextoColuna(st, 6, falhou);
            auto tamanho = fTextoColuna(st, 7, falhou);
            auto decimais = fTextoColuna(st, 9, falhou);
            auto anulavel = fTextoColuna(st, 11, falhou);
            if (!coluna) continue;
            CampoDef c = fCampoDoServidor(*coluna, tipoSql ? std::atoi(tipoSql->c_str()) : SQL_VARCHAR,
                                          tamanho ? std::atol(tamanho->c_str()) : 0, nomeTipo.value_or(""),
                                          decimais ? std::atoi(decimais->c_str()) : -1);
            c.Requerido = anulavel && std::atoi(anulavel->c_str()) == SQL_NO_NULLS;
            t.Campos.push_back(std::move(c));
        }
    }
    if (t.Campos.empty()) return std::nullopt;
    // Chave primária do servidor.
    IndiceDef primaria;
    {
        SQLHSTMT st = fNovoComando();
        const ComandoLiberado liberar{st};
        ++gComandosEnviados;
        if (fOk(SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(nome.data()),
                               static_cast<SQLSMALLINT>(nome.size())))) {
            std::vector<std::pair<int, std::string>> cols;
            while (fOk(SQLFetch(st))) {
                bool falhou = false;
                auto coluna = fTextoColuna(st, 4, falhou);
                auto seq = fTextoColuna(st, 5, falhou);
                auto nomeChave = fTextoColuna(st, 6, falhou);
                if (!coluna) continue;
                cols.emplace_back(seq ? std::atoi(seq->c_str()) : 0, *coluna);
                if (nomeChave && primaria.Nome.empty()) primaria.Nome = *nomeChave;
            }
            std::sort(cols.begin(), cols.end());
            for (auto& [s, c] : cols) primaria.Campos.push_back(c);
        }
    }
    // Demais índices (SQLStatistics).
    {
        SQLHSTMT st = fNovoComando();
        const ComandoLiberado liberar{st};
        ++gComandosEnviados;
        if (fOk(SQLStatistics(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(nome.data()),
                              static_cast<SQLSMALLINT>(nome.size()), SQL_INDEX_ALL, SQL_QUICK))) {
            while (fOk(SQLFetch(st))) {
                bool falhou = false;
                auto naoUnico = fTextoColuna(st, 4, falhou);
                auto nomeIndice = fTextoColuna(st, 6, falhou);
                auto coluna = fTextoColuna(st, 9, falhou);
                if (!nomeIndice || !coluna) continue;
                IndiceDef* ind = nullptr;
                for (auto& i : t.Indices)
                    if (i.Nome == *nomeIndice) ind = &i;
                if (!ind) {
                    t.Indices.push_back(
                        IndiceDef{*nomeIndice, {}, false, naoUnico && std::atoi(naoUnico->c_str()) == 0, false});
                    ind = &t.Indices.back();
                }
                ind->Campos.push_back(*coluna);
            }
        }
    }
    if (!primaria.Campos.empty()) {
        bool achou = false;
        for (auto& i : t.Indices)
            if (!primaria.Nome.empty() && fMaiusculasAscii(i.Nome) == fMaiusculasAscii(primaria.Nome)) {
                i.Primario = i.Unico = achou = true;
                i.Campos = primaria.Campos;
            }
        if (!achou) {
            // O Jet chama a chave primária de uma tabela vinculada de "PrimaryKey" quando o servidor não a nomeia.
            primaria.Nome = primaria.Nome.empty() ? "PrimaryKey" : primaria.Nome;
            primaria.Primario = primaria.Unico = true;
            t.Indices.insert(t.Indices.begin(), primaria);
        }
    }
    return t;
}

namespace {
[[noreturn]] void pNaoSuportado() {
    throw ErroTavix(3251, "Operation is not supported for this type of object.", "DAO.Database");
}
}  // namespace

void MotorOdbc::pCriarTabelaVinculada(const TabelaDef&) { pNaoSuportado(); }
void MotorOdbc::pAlterarConnect(const std::string&, const std::string&) { pNaoSuportado(); }
void MotorOdbc::pRenomearTabela(const std::string&, const std::string&) { pNaoSuportado(); }
void MotorOdbc::pExcluirTabela(const std::string&) { pNaoSuportado(); }
std::vector<std::string> MotorOdbc::fConsultas() { return {}; }
std::optional<ConsultaDef> MotorOdbc::fConsulta(const std::string&) { return std::nullopt; }
void MotorOdbc::pCriarConsulta(const ConsultaDef&) { pNaoSuportado(); }
void MotorOdbc::pAlterarConsulta(const ConsultaDef&) { pNaoSuportado(); }
void MotorOdbc::pExcluirConsulta(const std::string&) { pNaoSuportado(); }
void MotorOdbc::pNovaSenha(const std::string&, const std::string&) { pNaoSuportado(); }

// ---------------------------------------------------------------- transações

void MotorOdbc::pIniciarTransacao() {
    erros_.clear();
    // Uma gravação depois da queda também reabre a conexão (a transação começa na conexão nova).
    pReabrirSePerdida();
    if (!e_->Conexao)
        throw ErrosOdbc::fErro(ErrosOdbc::Operacao::Comando, {},
                               {DiagnosticoOdbc{"08003", 0, "[unixODBC][Driver Manager]Connection not open"}}, erros_);
    if (nivelTransacao_ == 0 &&
        !fOk(SQLSetConnectAttr(e_->Conexao, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        pFalha(SQL_HANDLE_DBC, e_->Conexao, ErrosOdbc::Operacao::Comando, {});
    ++nivelTransacao_;
}

void MotorOdbc::pConfirmarTransacao() {
    if (nivelTransacao_ == 0)
        throw ErroTavix(3034, "You tried to commit or rollback a transaction without first beginning a transaction.",
                        "DAO.Workspace");
    if (--nivelTransacao_ > 0) return;
    if (!fOk(SQLEndTran(SQL_HANDLE_DBC, e_->Conexao, SQL_COMMIT)))
        pFalha(SQL_HANDLE_DBC, e_->Conexao, ErrosOdbc::Operacao::Comando, {});
    SQLSetConnectAttr(e_->Conexao, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

void MotorOdbc::pDesfazerTransacao() {
    if (nivelTransacao_ == 0)
        throw ErroTavix(3034, "You tried to commit or rollback a transaction without first beginning a transaction.",
                        "DAO.Workspace");
    if (--nivelTransacao_ > 0) return;
    if (!fOk(SQLEndTran(SQL_HANDLE_DBC, e_->Conexao, SQL_ROLLBACK)))
        pFalha(SQL_HANDLE_DBC, e_->Conexao, ErrosOdbc::Operacao::Comando, {});
    SQLSetConnectAttr(e_->Conexao, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

}  // namespace tavix
