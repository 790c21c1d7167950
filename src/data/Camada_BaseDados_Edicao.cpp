// Edição de registros: pares coluna/valor, INSERT, UPDATE, cópia de linha e a família dos contadores.
#include <algorithm>
#include <cstdint>
#include <string>

#include "comum/Data.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/ErrosJet.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

const std::string CRLF = "\r\n";

bool fTemOperador(const std::string& v) { return v.find_first_of("+-*/") != std::string::npos; }

// Por quanto tempo o INSERT com troca tenta de novo quando outra estação segura a base.
constexpr long long EsperaOcupadaMs = 30000;

bool fOcupadaInsert(long n) { return ErrosJet::fOcupado(n) || n == 3211 || n == 3262; }

std::string fZeros(long long v, int vDigitos) {
    std::string t = std::to_string(v);
    if (static_cast<int>(t.size()) < vDigitos) t.insert(0, static_cast<size_t>(vDigitos) - t.size(), '0');
    return t;
}

}  // namespace

// Uma tabela da família dos contadores: onde ler o contador e que coluna recebe o código final.
struct Camada_BaseDados::TabelaContador {
    const char* Tabela;
    const char* Consulta;
    const char* Campo;
    const char* Chave;
    const char* Data;
    std::string Camada_BaseDados::*Membro;
};

// clang-format off
static const Camada_BaseDados::TabelaContador tContadores[] = {
    {"TABELA_FLUXO", "SELECT CODIGO FROM TABELA_FLUXO WHERE CODIGO_FLUXO = ", "Codigo", "CODIGO_FLUXO", "DATA_INCLUSAO", &Camada_BaseDados::CodigoFluxoTemp},
    {"TABELA_MOV", "SELECT CONTADOR FROM TABELA_MOV WHERE CODIGO_CONTADOR = ", "Contador", "CODIGO_CONTADOR", "DATA_INCLUSAO", &Camada_BaseDados::CodigoMovTemp},
    {"TABELA_MOV_BANCARIA", "SELECT CODIGO FROM TABELA_MOV_BANCARIA WHERE CODIGO_MOV_BANCARIA = ", "Codigo", "CODIGO_MOV_BANCARIA", "DATA_INCLUSAO", &Camada_BaseDados::CodigoMovBancariaTemp},
    {"TABELA_CHEQUE", "SELECT CONTADOR FROM TABELA_CHEQUE WHERE CODIGO = ", "Contador", "CODIGO", "DATA_INCLUSAO", &Camada_BaseDados::CodigoChequeTemp},
    {"TABELA_CREDITOS", "SELECT CODIGO FROM TABELA_CREDITOS WHERE CODIGO_CONTADOR = ", "Codigo", "CODIGO_CONTADOR", "DATA_ATUALIZADO", &Camada_BaseDados::CodigoCreditoTemp},
    {"TABELA_USO_SENHA", "SELECT CONTADOR FROM TABELA_USO_SENHA WHERE CODIGO_CONTADOR = ", "Contador", "CODIGO_CONTADOR", "DATA_INCLUSAO", &Camada_BaseDados::CodigoSenhaTemp},
    {"TABELA_USO_CUPONS", "SELECT CONTADOR FROM TABELA_USO_CUPONS WHERE CODIGO_CONTADOR = ", "Contador", "CODIGO_CONTADOR", "DATA_ATUALIZADO", &Camada_BaseDados::CodigoCupomTemp},
};
// clang-format on

namespace {

const Camada_BaseDados::TabelaContador* fContador(const std::string& vTabela) {
    const std::string t = UCase(vTabela);
    for (const auto& c : tContadores)
        if (t == c.Tabela) return &c;
    return nullptr;
}

const Camada_BaseDados::TabelaContador& fContadorDe(const char* vTabela) { return *fContador(vTabela); }

}  // namespace

// ---------------------------------------------------------------- pares pendentes

void Camada_BaseDados::EDITAR_Limpar() { EditarCampoValor.clear(); }

void Camada_BaseDados::EDITAR_CampoValor(const std::string& vCampo, const Valor& vValor, long vTipo) {
    std::string literal;
    if (vValor.IsNull()) {
        literal = "NULL";
    } else {
        const std::string t = Trim(vValor.fTexto());
        switch (vTipo) {
        case 0:
            literal = Con_Texto(t);
            break;
        case 2:
            // Uma expressão ("-5", "A + 1") vai como está; um número passa antes pela moeda (quatro casas).
            literal = fTemOperador(vValor.fTexto()) ? Con_Valor(Valor(t), false)
                                                    : Con_Valor(Valor(Trim(Valor(Valor(t).fMoeda()).fTexto())), false);
            break;
        case 3:
            literal = Con_DataHora(Valor(t), false, true, true);
            break;
        case 4:
            literal = Con_DataHora(Valor(t), true, true, true);
            break;
        case 5:
            literal = Con_Boolean(vValor.fBooleano());
            break;
        default:
            literal = t;
            break;  // 1, 6 e qualquer outro: cru
        }
    }
    EditarCampoValor.emplace_back(vCampo, literal);
}

// ---------------------------------------------------------------- INSERT e UPDATE

std::string Camada_BaseDados::fComandoInsert(const std::string& vTabela, bool bInsert_Key_Unidade_Negocio) const {
    std::string colunas, valores;
    for (size_t i = 0; i < EditarCampoValor.size(); ++i) {
        if (i) {
            colunas += ", ";
            valores += ", ";
        }
        colunas += EditarCampoValor[i].first;
        valores += EditarCampoValor[i].second;
    }
    std::string sql = "INSERT INTO " + vTabela + " (" + colunas + ") VALUES (" + valores + ")";
    if (fSQLServer() && (bInsert_Key_Unidade_Negocio || UCase(vTabela) == "TABELA_OPER"))
        // O SET que desliga o IDENTITY_INSERT zera o @@ROWCOUNT que o comando lê no fim: a contagem do INSERT é
        // guardada antes e devolvida ao @@ROWCOUNT pela última instrução (uma seleção de 0 ou 1 linha).
        sql = "SET IDENTITY_INSERT " + vTabela + " ON" + CRLF + sql + CRLF +
              "DECLARE @RegistrosInseridos INT = @@ROWCOUNT" + CRLF + "SET IDENTITY_INSERT " + vTabela + " OFF" + CRLF +
              "SELECT @RegistrosInseridos = @RegistrosInseridos WHERE @RegistrosInseridos > 0";
    return sql;
}

void Camada_BaseDados::EDITAR_Executar_INSERT(const std::string& vTabela, bool vRotinaQueChamaTemTratamentoErro,
                                              bool vCopiandoRegistro, bool bInsert_Key_Unidade_Negocio) {
    const std::string sql = fComandoInsert(vTabela, bInsert_Key_Unidade_Negocio);
    const TabelaContador* contador = vCopiandoRegistro ? nullptr : fContador(vTabela);
    if (contador && !fSQLServer() && motor_) {
        pInserirComContador(sql, *contador, vRotinaQueChamaTemTratamentoErro);
        return;
    }
    COMANDO_Executar(sql, vRotinaQueChamaTemTratamentoErro, false, true, 270);
    EditarCampoValor.clear();
    // Um INSERT que falhou não troca nada: sob o mesmo código temporário pode estar a linha de outra estação.
    if (!contador || ErroNumero != 0) return;
    try {
        fTrocarCodigo(*contador);
    } catch (const ErroTavix& e) {
        if (vRotinaQueChamaTemTratamentoErro) throw;
        Erro_Carregar(e);
        Erro_Tratar(true, "Camada_BaseDados.EDITAR_Executar_INSERT", "", false, false, true, "");
    }
}

// INSERT e troca numa transação só: outra estação nunca vê (nem troca) a linha sob o código temporário,
// e uma falha da troca desfaz a inclusão.
void Camada_BaseDados::pInserirComContador(const std::string& vSQL, const TabelaContador& vTabela,
                                           bool vRotinaQueChamaTemTratamentoErro) {
    const std::string temporario = this->*vTabela.Membro;
    const long long limite = plataforma().fMilissegundos() + EsperaOcupadaMs;
    for (;;) {
        bool aberta = false;
        try {
            BeginTrans();
            aberta = true;
            COMANDO_Executar(vSQL, true, false, true, 270);
            EditarCampoValor.clear();
            if (!fTrocarCodigo(vTabela) && ErroNumero != 0) {
                // A troca falhou e já foi relatada pela camada: nada fica gravado.
                aberta = false;
                Rollback();
                this->*vTabela.Membro = temporario;
                return;
            }
            aberta = false;
            CommitTrans();
            return;
        } catch (const ErroTavix& e) {
            if (aberta) {
                try {
                    Rollback();
                } catch (...) {}
            }
            this->*vTabela.Membro = temporario;
            if (fOcupadaInsert(e.Numero()) && plataforma().fMilissegundos() < limite) {
                // Espera um pouco, com um sorteio, para as estações não tentarem juntas de novo.
                Outros_Aguardar(0.01 + 0.04 * plataforma().fAleatorio());
                continue;
            }
            EditarCampoValor.clear();
            if (vRotinaQueChamaTemTratamentoErro) throw;
            Erro_Carregar(e);
            Erro_Tratar(true, "Camada_BaseDados.EDITAR_Executar_INSERT", Func_Get_Error_DAO(), false, false, true,
                        " SQL = " + vSQL);
            return;
        }
    }
}

std::string Camada_BaseDados::Func_Get_SQL_EDITAR_Executar_UPDATE(const std::string& vTabela, const std::string& vWhere,
                                                                  bool, bool, int) {
    std::string atribuicoes;
    for (size_t i = 0; i < EditarCampoValor.size(); ++i) {
        if (i) atribuicoes += ", ";
        atribuicoes += EditarCampoValor[i].first + " = " + EditarCampoValor[i].second;
    }
    std::string sql = "UPDATE " + vTabela + " SET " + atribuicoes;
    if (!Trim(vWhere).empty()) sql += " WHERE " + vWhere;
    return sql;
}

void Camada_BaseDados::EDITAR_Executar_UPDATE(const std::string& vTabela, const std::string& vWhere,
                                              bool vRotinaQueChamaTemTratamentoErro, bool vRodarComoAccess,
                                              int vTimeOut) {
    const std::string t = UCase(vTabela);
    if (Trim(vWhere).empty() && t != "TABELA_NF" && t != "TABELA_CONFIG") {
        plataforma().fMensagem("Erro catastrófico: UPDATE SEM TABELA!" + CRLF + "O comando não foi executado!",
                               Botoes::OK, Icone::Critico, "ATENÇÃO!");
        return;
    }
    const std::string sql = Func_Get_SQL_EDITAR_Executar_UPDATE(vTabela, vWhere);
    COMANDO_Executar(sql, vRotinaQueChamaTemTratamentoErro, vRodarComoAccess, true, vTimeOut);
    EditarCampoValor.clear();
}

// ---------------------------------------------------------------- cópia de registro

std::string Camada_BaseDados::Func_Get_SQL_Consulta(const std::string& vNome) {
    try {
        if (motor_)
            if (auto q = motor_->fConsulta(vNome)) return q->SQL;
    } catch (...) {}
    return vNome;
}

bool Camada_BaseDados::EDITAR_CopiarRegistros(Recordset& RSTabelaOrigem, const std::string& vRestricoes,
                                              const std::string& vNaoNulos, const std::string& vTabelaRecebidaDireto) {
    try {
        std::string tabela;
        if (!Trim(vTabelaRecebidaDireto).empty()) {
            tabela = UCase(vTabelaRecebidaDireto);
        } else {
            std::string nome = RSTabelaOrigem.Name();
            if (fSQLServer()) nome = Func_Get_SQL_Consulta(nome);
            const std::string maiusculo = UCase(nome);
            if (Left(maiusculo, 7) == "TABELA_") {
                tabela = maiusculo;
            } else {
                const long p = InStr(maiusculo, "TABELA_");
                // Sem TABELA_ no texto não há destino: o Mid do run time falharia aqui.
                if (p == 0) pErroRunTime(erros::ChamadaInvalida, "Camada_BaseDados.EDITAR_CopiarRegistros");
                const std::string resto = Mid(maiusculo, p);
                const size_t espaco = resto.find(' ');
                tabela = espaco == std::string::npos ? resto : resto.substr(0, espaco);
            }
        }
        const std::string restricoes = UCase(vRestricoes), naoNulos = UCase(vNaoNulos);
        for (int i = 0; i < RSTabelaOrigem.fQuantidadeCampos(); ++i) {
            Campo campo = RSTabelaOrigem.Fields(i);
            const std::string nome = campo.Name();
            if (!Existe_Campo(tabela, nome)) continue;
            const std::string marcado = "," + UCase(nome) + ",";
            if (restricoes.find(marcado) != std::string::npos) {
                if (naoNulos.find(marcado) != std::string::npos) EDITAR_CampoValor(nome, Valor(0), 1);
                continue;
            }
            const Valor& v = campo.Value();
            long tipo = 6;
            switch (campo.Type()) {
            case dao::dbBoolean:
                tipo = 5;
                break;
            case dao::dbByte:
            case dao::dbInteger:
            case dao::dbLong:
                tipo = 1;
                break;
            case dao::dbCurrency:
            case dao::dbSingle:
            case dao::dbDouble:
                tipo = 2;
                break;
            case dao::dbDate:
            case 22:
                tipo = (!v.IsNull() && Len(Trim(v.fTexto())) >= 12) ? 4 : 3;
                break;
            case dao::dbText:
            case dao::dbMemo:
                tipo = 0;
                break;
            default:
                break;
            }
            EDITAR_CampoValor(nome, v, tipo);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- contadores

void Camada_BaseDados::Outros_Aguardar(double vSegundos) {
    Plataforma& p = plataforma();
    const long long fim = p.fMilissegundos() + static_cast<long long>(vSegundos * 1000 + 0.5);
    for (;;) {
        p.pProcessarEventos();
        const long long falta = fim - p.fMilissegundos();
        if (falta <= 0) break;
        p.pEsperar(static_cast<int>(std::min<long long>(falta, 50)));
    }
}

std::string Camada_BaseDados::fBuscarCodigo(const TabelaContador& vTabela) {
    const double r = plataforma().fAleatorio();
    const long n = static_cast<long>(987 * r + 1);
    const PartesData agora = fPartesData(plataforma().fAgora());
    const std::string t = fZeros(agora.Minuto, 2) + fZeros(agora.Segundo, 2) + fZeros(n, 3);
    const std::string codigo = std::to_string(-std::stoll(t)) + MinhaMaquina;
    this->*vTabela.Membro = codigo;
    return codigo;
}

// Procura o contador da linha sob o código temporário e troca a chave pelo código final.
// Falso quando não trocou (linha sem contador depois das tentativas, ou falha relatada pela camada).
bool Camada_BaseDados::fTrocarCodigo(const TabelaContador& vTabela) {
    const std::string temporario = this->*vTabela.Membro;
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        long long contador = 0;
        if (auto rs = CONSULTA_Carregar(vTabela.Consulta + temporario, false, false, 270)) {
            if (!rs->EOF_()) {
                const Valor& v = rs->fValor(vTabela.Campo);
                if (!v.IsNull()) contador = v.fLong();
            }
            rs->Close();
        }
        if (contador > 0) {
            // Unidade com dois dígitos e contador com oito, lidos como número de 32 bits.
            const std::string texto = fZeros(MinhaUN, 2) + fZeros(contador, 8);
            const long long final = std::stoll(texto);
            if (final > INT32_MAX) pErroRunTime(erros::Estouro, "Camada_BaseDados.Editar_Trocar");
            EDITAR_CampoValor(vTabela.Chave, Valor(std::to_string(final)), 1);
            EDITAR_CampoValor(vTabela.Data, Valor::fData(plataforma().fHoje()), 3);
            EDITAR_Executar_UPDATE(vTabela.Tabela, std::string(vTabela.Chave) + " = " + temporario, false, false, 3);
            if (ErroNumero != 0) return false;
            this->*vTabela.Membro = std::to_string(final);
            return true;
        }
        Outros_Aguardar(0.5);
    }
    return false;
}

std::string Camada_BaseDados::Editar_Buscar_CodigoFluxo() { return fBuscarCodigo(fContadorDe("TABELA_FLUXO")); }
std::string Camada_BaseDados::Editar_Buscar_CodigoMov() { return fBuscarCodigo(fContadorDe("TABELA_MOV")); }
std::string Camada_BaseDados::Editar_Buscar_CodigoMovBancaria() {
    return fBuscarCodigo(fContadorDe("TABELA_MOV_BANCARIA"));
}
std::string Camada_BaseDados::Editar_Buscar_CodigoCheque() { return fBuscarCodigo(fContadorDe("TABELA_CHEQUE")); }
std::string Camada_BaseDados::Editar_Buscar_CodigoCredito() { return fBuscarCodigo(fContadorDe("TABELA_CREDITOS")); }
std::string Camada_BaseDados::Editar_Buscar_CodigoSenha() { return fBuscarCodigo(fContadorDe("TABELA_USO_SENHA")); }
std::string Camada_BaseDados::Editar_Buscar_CodigoCupom() { return fBuscarCodigo(fContadorDe("TABELA_USO_CUPONS")); }

void Camada_BaseDados::Editar_Trocar_CodigoFluxo() { fTrocarCodigo(fContadorDe("TABELA_FLUXO")); }
void Camada_BaseDados::Editar_Trocar_CodigoMov() { fTrocarCodigo(fContadorDe("TABELA_MOV")); }
void Camada_BaseDados::Editar_Trocar_CodigoMovBancaria() { fTrocarCodigo(fContadorDe("TABELA_MOV_BANCARIA")); }
void Camada_BaseDados::Editar_Trocar_CodigoCheque() { fTrocarCodigo(fContadorDe("TABELA_CHEQUE")); }
void Camada_BaseDados::Editar_Trocar_CodigoCredito() { fTrocarCodigo(fContadorDe("TABELA_CREDITOS")); }
void Camada_BaseDados::Editar_Trocar_CodigoSenha() { fTrocarCodigo(fContadorDe("TABELA_USO_SENHA")); }
void Camada_BaseDados::Editar_Trocar_CodigoCupom() { fTrocarCodigo(fContadorDe("TABELA_USO_CUPONS")); }

}  // namespace tavix
