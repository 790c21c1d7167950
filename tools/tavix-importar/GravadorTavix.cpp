// Gravação pelo catálogo do motor: o arquivo sai igual ao que a DDL do Jet deste programa criaria.
#include "GravadorTavix.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "comum/Erro.h"
#include "comum/Moeda.h"
#include "comum/Valor.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/MotorJetCatalogo.h"
#include "data/motor/MotorJetComando.h"
#include "data/motor/MotorJetTipos.h"
#include "data/motor/TradutorJet.h"

namespace tavix::importar {

namespace {

using C = MotorJetComando;

constexpr std::int64_t MaiorMoedaExata = std::int64_t(1) << 53;

void pLigar(sqlite3_stmt* st, int k, const ValorLido& v) {
    using T = ValorLido::Tipo;
    switch (v.T) {
    case T::Nulo:
        sqlite3_bind_null(st, k);
        break;
    // Sim/não, moeda e data como o motor grava os seus.
    case T::Booleano:
        MotorJetTipos::pLigar(st, k, Valor(v.Inteiro != 0));
        break;
    case T::Moeda:
        MotorJetTipos::pLigar(st, k, Valor(Moeda::fDeBruto(v.Inteiro)));
        break;
    case T::Data:
        MotorJetTipos::pLigar(st, k, Valor::fData(v.Real));
        break;
    case T::Inteiro:
        sqlite3_bind_int64(st, k, v.Inteiro);
        break;
    case T::Real:
        sqlite3_bind_double(st, k, v.Real);
        break;
    case T::Texto:
        sqlite3_bind_text(st, k, v.Texto.data(), static_cast<int>(v.Texto.size()), SQLITE_TRANSIENT);
        break;
    case T::Binario:
        sqlite3_bind_blob(st, k, v.Texto.data(), static_cast<int>(v.Texto.size()), SQLITE_TRANSIENT);
        break;
    case T::Decimal: {
        // Guardado como o motor lê um DECIMAL (número): exato até 15 algarismos significativos.
        double d = 0;
        std::from_chars(v.Texto.data(), v.Texto.data() + v.Texto.size(), d);
        sqlite3_bind_double(st, k, d);
        break;
    }
    }
}

// Algarismos significativos de um decimal em texto ("-0.00120" tem 3).
int fAlgarismos(const std::string& s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    size_t i = d.find_first_not_of('0');
    if (i == std::string::npos) return 0;
    d.erase(0, i);
    if (s.find('.') != std::string::npos) {
        size_t f = d.find_last_not_of('0');
        d.erase(f + 1);
    } else {
        while (!d.empty() && d.back() == '0') d.pop_back();
    }
    return static_cast<int>(d.size());
}

bool fIguaisSemCaixa(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string fErroMotor(const ErroTavix& e) { return e.Descricao() + " (erro " + std::to_string(e.Numero()) + ")"; }

}  // namespace

GravadorTavix::GravadorTavix(sqlite3* vBanco) : db_(vBanco) {
    pRegistrarColacaoJet(db_);
    // Arquivo temporário: sem diário; a falha descarta o arquivo inteiro.
    C::pExecutar(db_, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE");
    C::pExecutar(db_, "BEGIN");
}

GravadorTavix::~GravadorTavix() { sqlite3_finalize(insercao_); }

bool GravadorTavix::fCriarTabela(const TabelaAccess& t, std::vector<std::string>& vOmitidos) {
    sqlite3_finalize(insercao_);
    insercao_ = nullptr;
    atual_ = t;
    usadas_.clear();
    DefinicaoJet d;
    d.Op = DefinicaoJet::Operacao::CriarTabela;
    d.Tabela = t.Nome;
    bool contador = false;
    for (size_t i = 0; i < t.Colunas.size(); ++i) {
        const auto& c = t.Colunas[i];
        if (c.Declarado.empty()) {
            vOmitidos.push_back("coluna " + c.Nome + " da tabela " + t.Nome + ": " + c.Motivo);
            continue;
        }
        std::string tipo = c.Declarado;
        // Um só auto-incremento por tabela no formato; um segundo fica como LONG.
        if (tipo == "COUNTER" && contador) tipo = "LONG";
        contador = contador || tipo == "COUNTER";
        d.Definicoes.emplace_back(c.Nome, tipo);
        usadas_.push_back(i);
    }
    if (usadas_.empty()) {
        vOmitidos.push_back("tabela " + t.Nome + ": nenhuma coluna importável");
        return false;
    }
    try {
        MotorJetCatalogo(db_).pExecutarDefinicao(d);
        std::string cols, marcas;
        for (size_t k = 0; k < usadas_.size(); ++k) {
            cols += (k ? ", " : "") + C::fNome(t.Colunas[usadas_[k]].Nome);
            marcas += (k ? ", ?" : "?") + std::to_string(k + 1);
        }
        std::string sql = "INSERT INTO " + C::fNome(t.Nome) + " (" + cols + ") VALUES (" + marcas + ")";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &insercao_, nullptr) != SQLITE_OK)
            throw ErroImportacao("Falha ao preparar a gravação da tabela " + t.Nome + ": " + sqlite3_errmsg(db_));
    } catch (const ErroTavix& e) {
        throw ErroImportacao("Falha ao criar a tabela " + t.Nome + ": " + fErroMotor(e));
    }
    return true;
}

void GravadorTavix::pIniciarTabela() { C::pExecutar(db_, "SAVEPOINT importar_tabela"); }

void GravadorTavix::pConfirmarTabela() { C::pExecutar(db_, "RELEASE importar_tabela"); }

void GravadorTavix::pDescartarTabela() {
    sqlite3_finalize(insercao_);
    insercao_ = nullptr;
    arredondados_.clear();
    C::pExecutar(db_, "ROLLBACK TO importar_tabela; RELEASE importar_tabela");
}

void GravadorTavix::pInserir(const std::vector<ValorLido>& v) {
    for (size_t k = 0; k < usadas_.size(); ++k) {
        const ValorLido& x = v.at(usadas_[k]);
        // A moeda vai como REAL: só até 2^53 décimos de milésimo ela volta exata (e legível) para o motor.
        if (x.T == ValorLido::Tipo::Moeda && (x.Inteiro > MaiorMoedaExata || x.Inteiro < -MaiorMoedaExata))
            throw ErroImportacao("O valor de moeda " + Moeda::fDeBruto(x.Inteiro).fTexto() + " da coluna " +
                                 atual_.Colunas[usadas_[k]].Nome + " da tabela " + atual_.Nome +
                                 " passa de ±900 bilhões e não cabe exato neste formato.");
        if (x.T == ValorLido::Tipo::Decimal && fAlgarismos(x.Texto) > 15) {
            auto& a = arredondados_[usadas_[k]];
            if (a.first++ == 0) a.second = x.Texto;
        }
        pLigar(insercao_, static_cast<int>(k + 1), x);
    }
    int rc = sqlite3_step(insercao_);
    sqlite3_reset(insercao_);
    sqlite3_clear_bindings(insercao_);
    if (rc != SQLITE_DONE)
        throw ErroImportacao("Falha ao gravar uma linha da tabela " + atual_.Nome + ": " + sqlite3_errmsg(db_));
}

long GravadorTavix::fCriarIndices(std::vector<std::string>& vOmitidos) {
    for (const auto& [i, a] : arredondados_)
        vOmitidos.push_back("coluna " + atual_.Colunas[i].Nome + " da tabela " + atual_.Nome + ": " +
                            std::to_string(a.first) +
                            " valor(es) decimal(is) com mais de 15 algarismos significativos ficaram arredondados "
                            "(por exemplo " +
                            a.second + ")");
    arredondados_.clear();
    long n = 0;
    std::string contador;
    for (size_t i : usadas_)
        if (atual_.Colunas[i].Declarado == "COUNTER") {
            contador = atual_.Colunas[i].Nome;
            break;
        }
    for (const auto& x : atual_.Indices) {
        // A chave primária "PrimaryKey" só do auto-incremento já é a do formato (a coluna COUNTER).
        if (x.Primario && x.Colunas.size() == 1 && !contador.empty() && fIguaisSemCaixa(x.Colunas[0], contador) &&
            fIguaisSemCaixa(x.Nome, "PrimaryKey")) {
            ++n;
            continue;
        }
        DefinicaoJet d;
        d.Op = DefinicaoJet::Operacao::CriarIndice;
        d.Tabela = atual_.Nome;
        d.Coluna = x.Nome;
        d.Colunas = x.Colunas;
        d.Unico = x.Unico;
        d.Primario = x.Primario;
        d.IgnorarNulos = x.IgnorarNulos;
        try {
            MotorJetCatalogo(db_).pExecutarDefinicao(d);
        } catch (const ErroTavix& e) {
            // A lista de índices do arquivo às vezes erra a coluna de um índice único: os dados desmentem.
            if (x.Unico && e.Numero() == 3022)
                vOmitidos.push_back("índice " + x.Nome + " da tabela " + atual_.Nome +
                                    ": único no arquivo, mas os dados têm valores repetidos nas colunas que ele "
                                    "indica (lista de índices do arquivo não confiável)");
            else
                vOmitidos.push_back("índice " + x.Nome + " da tabela " + atual_.Nome + ": " + fErroMotor(e));
            continue;
        }
        ++n;
    }
    return n;
}

bool GravadorTavix::fCriarVinculo(const VinculoAccess& v, std::string& vMotivo) {
    TabelaDef def;
    def.Nome = v.Nome;
    def.Connect = v.Connect;
    def.SourceTableName = v.TabelaOrigem;
    try {
        MotorJetCatalogo(db_).pCriarTabelaVinculada(def);
        return true;
    } catch (const ErroTavix& e) {
        vMotivo = fErroMotor(e);
        return false;
    }
}

bool GravadorTavix::fCriarConsulta(const std::string& vNome, const std::string& vSQL, std::string& vMotivo) {
    ConsultaDef def;
    def.Nome = vNome;
    def.SQL = vSQL;
    try {
        MotorJetCatalogo(db_).pCriarConsulta(def);
        return true;
    } catch (const ErroTavix& e) {
        vMotivo = fErroMotor(e);
        return false;
    }
}

void GravadorTavix::pConcluir(const std::string& vSenha) {
    sqlite3_finalize(insercao_);
    insercao_ = nullptr;
    try {
        pGravarSenhaJet(db_, vSenha);
        C::pExecutar(db_, "COMMIT");
    } catch (const ErroTavix& e) {
        throw ErroImportacao("Falha ao concluir o arquivo: " + fErroMotor(e));
    }
}

}  // namespace tavix::importar
