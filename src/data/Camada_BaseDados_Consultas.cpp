// Consultas e comandos: Jet direto no Access; lotes de passagem no SQL Server.
#include <optional>
#include <string>
#include <vector>

#include "comum/Data.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/MotorJet.h"
#include "data/motor/MotorPassagem.h"
#include "data/motor/Recordset.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

const std::string CRLF = "\r\n";

constexpr const char* TextoDuplicado =
    "As alterações solicitadas para a tabela não tiveram êxito porque criariam valores duplicados no índice, "
    "chave primária ou relação.";

// Split do run time: texto vazio = nenhuma parte.
std::vector<std::string> fPartes(const std::string& vTexto) {
    std::vector<std::string> r;
    if (vTexto.empty()) return r;
    size_t ini = 0;
    for (;;) {
        const size_t p = vTexto.find('|', ini);
        r.push_back(vTexto.substr(ini, p == std::string::npos ? std::string::npos : p - ini));
        if (p == std::string::npos) break;
        ini = p + 1;
    }
    return r;
}

[[noreturn]] void pIndiceForaDoIntervalo() { throw ErroTavix(9, "Subscript out of range"); }

// O valor de busca no tipo do campo, como o DAO o converte antes de comparar.
Valor fValorSeek(const std::string& vTexto, int vTipoCampo) {
    if (UCase(vTexto) == "NULL") return Valor::fNull();
    const Valor texto(vTexto);
    switch (vTipoCampo) {
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
        if (texto.fNumerico()) return Valor(static_cast<long long>(texto.fLong()));
        break;
    case dao::dbSingle:
    case dao::dbDouble:
        if (texto.fNumerico()) return Valor(texto.fDouble());
        break;
    case dao::dbCurrency:
        if (texto.fNumerico()) return Valor(texto.fMoeda());
        break;
    case dao::dbDate:
        if (auto d = fLerData(vTexto)) return Valor::fData(*d);
        break;
    case dao::dbBoolean:
        return Valor(texto.fBooleano());
    default:
        break;
    }
    return texto;
}

// O lote vai direto pela conexão da consulta de passagem guardada (o Connect dela), com o tempo-limite de agora:
// nada é gravado no arquivo por comando, e duas instâncias nunca dividem o texto de um comando.
std::unique_ptr<Recordset> fAbrirPassagem(Motor& vMotor, const std::string& vNome, const std::string& vLote,
                                          int vTimeOut) {
    auto* passagem = dynamic_cast<MotorPassagem*>(&vMotor);
    if (!passagem) throw ErroTavix(3251, "Operation is not supported for this type of object.", "DAO.QueryDef");
    auto q = vMotor.fConsulta(vNome);
    if (!q) throw ErroTavix(3265, "Item not found in this collection.", "DAO.QueryDefs");
    q->SQL = vLote;
    q->ODBCTimeout = vTimeOut;
    return passagem->fAbrirPassagem(*q);
}

}  // namespace

// ---------------------------------------------------------------- textos do SQL Server

std::string Camada_BaseDados::fComandoConsultaSQLServer(const std::string& vSQL) {
    if (UCase(Left(vSQL, 7)) == "TABELA_") return "SELECT * FROM " + vSQL;
    return vSQL;
}

std::string Camada_BaseDados::fLoteConsulta(const std::string& vSQL) const {
    return Con_Idioma() + CRLF + "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED" + CRLF + vSQL;
}

std::string Camada_BaseDados::fLoteComando(const std::string& vSQL, bool vDefinirIdioma) const {
    std::string lote;
    if (vDefinirIdioma) lote = Con_Idioma() + CRLF;
    return lote + " SET NOCOUNT ON " + CRLF + vSQL + CRLF + " SELECT @@RowCount AS RegistroAfetados ";
}

std::string Camada_BaseDados::fComandoSeekSQLServer(const std::string& vTabela, const std::vector<std::string>& vCampos,
                                                    const std::vector<std::string>& vValores,
                                                    const std::vector<std::string>& vFormato) const {
    std::string condicao;
    for (size_t i = 0; i < vValores.size(); ++i) {
        if (i >= vCampos.size()) pIndiceForaDoIntervalo();
        if (i) condicao += " AND ";
        const std::string& v = vValores[i];
        if (UCase(v) == "NULL") {
            condicao += Con_IsNull(Trim(vCampos[i]), false);
        } else if (i < vFormato.size() && vFormato[i] == "1") {
            // Texto entre apóstrofos: os de dentro são dobrados, o valor não muda o comando.
            condicao += vCampos[i] + " = '" + Replace(v, "'", "''") + "'";
        } else {
            // Sem apóstrofos só passa número.
            if (!Valor(v).fNumerico()) throw ErroTavix(3464, "Data type mismatch in criteria expression.");
            condicao += vCampos[i] + " = " + Trim(v);
        }
    }
    return "SELECT * FROM " + vTabela + " WHERE " + condicao;
}

// ---------------------------------------------------------------- CONSULTA_Carregar

std::unique_ptr<Recordset> Camada_BaseDados::CONSULTA_Carregar(const std::string& vSQL, bool vEdit,
                                                               bool vRotinaQueChamaTemTratamentoErro, int vTimeOut) {
    if (!motor_) return nullptr;
    Erro_Limpar();
    try {
        const int tempo = EmTransacao ? 3 : vTimeOut;
        std::unique_ptr<Recordset> rs;
        if (!fSQLServer()) {
            rs = motor_->fAbrirRecordset(vSQL, vEdit ? 0 : dao::dbOpenSnapshot);
        } else if (vEdit) {
            // Edição: pelo Jet, nas tabelas vinculadas, gravando pela chave do servidor.
            rs = motor_->fAbrirRecordset(fComandoConsultaSQLServer(vSQL), dao::dbOpenDynaset, dao::dbSeeChanges);
        } else {
            CONSULTA_CriarConsultaPassagem(false);
            rs = fAbrirPassagem(*motor_, cConsultaPadrao, fLoteConsulta(fComandoConsultaSQLServer(vSQL)), tempo);
        }
        if (rs) rs->Name(vSQL);
        return rs;
    } catch (const ErroTavix& e) {
        if (vRotinaQueChamaTemTratamentoErro) throw;
        Erro_Carregar(e);
        Erro_Tratar(true, "Camada_BaseDados.CONSULTA_Carregar", "", false, false, true, " SQL = " + vSQL);
        return nullptr;
    }
}

// ---------------------------------------------------------------- COMANDO_Executar

void Camada_BaseDados::COMANDO_Executar(const std::string& vSQL, bool vRotinaQueChamaTemTratamentoErro,
                                        bool vRodarComoAccess, bool vDefinirIdioma, int vTimeOut) {
    if (!motor_) return;
    Erro_Limpar();
    RegistrosAfetados = 0;
    std::string comando = vSQL;
    try {
        if (!fSQLServer() || vRodarComoAccess) {
            const long n = motor_->fExecutar(vSQL);
            // Um INSERT que não inseriu nada é tratado como chave duplicada (o Jet não avisa).
            if (InStr(UCase(vSQL), "MS ACCESS;DATABASE") == 0 && n == 0 && UCase(Left(vSQL, 6)) == "INSERT") {
                EditarCampoValor.clear();
                throw ErroTavix(3022,
                                std::string(TextoDuplicado) + CRLF + CRLF + "RecordsAffected = 0" + CRLF +
                                    "Comando: " + vSQL,
                                "Camada_BaseDados.COMANDO_Executar");
            }
            RegistrosAfetados = n;
            return;
        }
        CONSULTA_CriarConsultaPassagem(true);
        comando = fLoteComando(vSQL, vDefinirIdioma);
        auto rs = fAbrirPassagem(*motor_, cConsultaExecutar, comando, vTimeOut);
        if (rs && !rs->EOF_()) RegistrosAfetados = static_cast<long>(rs->fValor("RegistroAfetados").fLong());
        if (rs) rs->Close();
    } catch (const ErroTavix& e) {
        if (vRotinaQueChamaTemTratamentoErro) throw;
        Erro_Carregar(e);
        if (fSQLServer()) {
            const auto& lista = motor_->fErros();
            if (!lista.empty() && (lista.front().Numero == 5701 || lista.front().Numero == 5703))
                ErroDescricao = "(Tamanho do banco de dados atingiu o limite de dados)";
        }
        Erro_Tratar(true, "Camada_BaseDados.COMANDO_Executar", Func_Get_Error_DAO(), false, false, true,
                    " SQL = " + comando);
        RegistrosAfetados = 0;
    }
}

// ---------------------------------------------------------------- consultas de passagem

bool Camada_BaseDados::Existe_Consulta(const std::string& vNome) {
    try {
        return motor_ && motor_->fConsulta(vNome).has_value();
    } catch (...) {
        return false;
    }
}

void Camada_BaseDados::CONSULTA_CriarConsultaPassagem(bool vExecutar) {
    if (Trim(cConsultaExecutar).empty()) cConsultaExecutar = "ConsultaExecutar" + plataforma().fNomeExecutavel();
    if (Trim(cConsultaPadrao).empty()) cConsultaPadrao = "ConsultaPadrao" + plataforma().fNomeExecutavel();
    const std::string nome = vExecutar ? cConsultaExecutar : cConsultaPadrao;
    if (!motor_) return;
    const std::string conexao = fDefinicaoTabela("TABELA_CONFIG").value_or(TabelaDef{}).Connect;
    try {
        if (!Existe_Consulta(nome)) {
            ConsultaDef q;
            q.Nome = nome;
            q.SQL = "SELECT VERSAO FROM TABELA_CONFIG";
            q.Connect = conexao;
            q.ReturnsRecords = true;
            motor_->pCriarConsulta(q);
        }
    } catch (const ErroTavix& e) {
        if (e.Numero() == 3012) {
            // Outro programa criou a consulta no meio tempo: só confere a conexão.
            try {
                if (auto q = motor_->fConsulta(nome); q && q->Connect != conexao) {
                    q->Connect = conexao;
                    q->ReturnsRecords = true;
                    motor_->pAlterarConsulta(*q);
                }
                return;
            } catch (const ErroTavix& e2) {
                Erro_Carregar(e2);
            }
        } else {
            Erro_Carregar(e);
        }
        Erro_Tratar(true, "Camada_BaseDados.CONSULTA_CriarConsultaPassagem", "", false, false, true, "");
    }
}

void Camada_BaseDados::CONSULTA_Limpar() {
    if (!motor_) return;
    const std::string exe = plataforma().fNomeExecutavel();
    try {
        for (const auto& nome : motor_->fConsultas()) {
            try {
                auto q = motor_->fConsulta(nome);
                if (q && !Trim(q->Connect).empty() && InStr(nome, exe) > 0) motor_->pExcluirConsulta(nome);
            } catch (...) {}
        }
    } catch (...) {}
}

// ---------------------------------------------------------------- Seek, Refresh, tamanho

bool Camada_BaseDados::CONSULTA_Seek(std::unique_ptr<Recordset>& vRecordset, const std::string& vTabela,
                                     const std::string& vIndex, const std::string& vCampos, const std::string& vValores,
                                     const std::string& vFormato, bool vRotinaQueChamaTemTratamentoErro) {
    if (!motor_) return false;
    Erro_Limpar();
    try {
        const auto valores = fPartes(vValores);
        const auto campos = fPartes(vCampos);
        const auto formato = fPartes(vFormato);
        if (!fSQLServer()) {
            if (!vRecordset) throw ErroTavix(91, "Object variable or With block variable not set");
            vRecordset->Index(vIndex);
            if (valores.size() <= 5) {
                std::vector<Valor> chave;
                for (size_t i = 0; i < valores.size(); ++i) {
                    int tipo = 0;
                    if (i < campos.size())
                        if (int c = vRecordset->fIndiceCampo(Trim(campos[i])); c >= 0)
                            tipo = vRecordset->fCampos()[static_cast<size_t>(c)].Tipo;
                    chave.push_back(fValorSeek(valores[i], tipo));
                }
                vRecordset->Seek("=", chave);
            }
            return vRecordset->NoMatch();
        }
        if (!valores.empty())
            vRecordset = CONSULTA_Carregar(fComandoSeekSQLServer(vTabela, campos, valores, formato), true, true, 270);
        if (!vRecordset) throw ErroTavix(91, "Object variable or With block variable not set");
        return vRecordset->EOF_();
    } catch (const ErroTavix& e) {
        if (vRotinaQueChamaTemTratamentoErro) throw;
        Erro_Carregar(e);
        Erro_Tratar(true, "Camada_BaseDados.CONSULTA_Seek", "", false, false, true, "");
        return false;
    }
}

void Camada_BaseDados::CONSULTA_Refresh(Recordset& vRecordset, bool vNoAccess, bool vNoSQLServer) {
    const bool pedido = fSQLServer() ? vNoSQLServer : vNoAccess;
    if (pedido && !vRecordset.EOF_() && vRecordset.RecordCount() == 1) {
        vRecordset.MoveLast();
        vRecordset.MoveFirst();
    }
}

int Camada_BaseDados::CONSULTA_TamanhoCampo(const std::string& vTabela, const std::string& vCampo) {
    try {
        if (!fSQLServer()) {
            auto t = fDefinicaoTabela(vTabela);
            if (!t) return -1;
            const std::string procurado = UCase(vCampo);
            for (const auto& c : t->Campos)
                if (UCase(c.Nome) == procurado) return static_cast<int16_t>(c.Tamanho);
            return -1;
        }
        auto rs = CONSULTA_Carregar(
            "SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE "
            "TABLE_NAME = '" +
                Replace(vTabela, "'", "''") + "' AND COLUMN_NAME = '" + Replace(vCampo, "'", "''") + "'",
            false, true, 270);
        if (!rs || rs->EOF_()) return -1;
        const Valor& v = rs->fValor("CHARACTER_MAXIMUM_LENGTH");
        return v.IsNull() ? -1 : static_cast<int16_t>(v.fLong());
    } catch (...) {
        return -1;
    }
}

void Camada_BaseDados::CONSULTA_Percorrer(
    const std::string& vSQL, const std::vector<std::string>& vColunas,
    const std::function<void(const std::function<const Valor&(size_t)>&)>& vLinha) {
    // No SQL Server o motor é o do arquivo Jet, mas o texto é T-SQL: vai de passagem, como conjunto.
    auto* motor = fSQLServer() ? nullptr : dynamic_cast<MotorJet*>(motor_.get());
    if (motor) {
        std::vector<size_t> indices;
        motor->pPercorrer(
            vSQL,
            [&](const std::vector<std::string>& vNomes) {
                for (const auto& c : vColunas) {
                    size_t k = 0;
                    while (k < vNomes.size() && UCase(vNomes[k]) != c) ++k;
                    if (k == vNomes.size()) throw ErroTavix(3265, "Item não encontrado nesta coleção.");
                    indices.push_back(k);
                }
            },
            [&](const MotorJet::ValorDaColuna& vValor) {
                vLinha([&](size_t k) -> const Valor& { return vValor(indices[k]); });
                return true;
            });
        return;
    }
    auto rs = CONSULTA_Carregar(vSQL, false, true, TempoLimiteConsulta);
    if (!rs) return;
    std::vector<int> indices;
    for (const auto& c : vColunas) {
        const int k = rs->fIndiceCampo(c);
        if (k < 0) throw ErroTavix(3265, "Item não encontrado nesta coleção.");
        indices.push_back(k);
    }
    for (; !rs->EOF_(); rs->MoveNext())
        vLinha([&](size_t k) -> const Valor& { return rs->Fields(indices[k]).Value(); });
    rs->Close();
}

std::vector<std::size_t> Camada_BaseDados::CONSULTA_PercorrerEmOrdem(
    const std::string& vSQL, const std::string& vOrdem, const std::vector<std::string>& vColunas, size_t vColunaOrdem,
    const std::function<void()>& vRecomecar,
    const std::function<void(const std::function<const Valor&(size_t)>&)>& vLinha) {
    if (!fSQLServer() && vColunaOrdem < vColunas.size()) {
        // No arquivo Jet a ordem é feita aqui, com a comparação do motor e os empates na ordem lida, como no
        // ordenador dele (que copia e decodifica cada linha inteira e custa mais que a própria leitura).
        std::vector<std::optional<std::string>> textos;
        bool soTextos = true;
        vRecomecar();
        CONSULTA_Percorrer(vSQL, vColunas, [&](const std::function<const Valor&(size_t)>& vCampo) {
            const Valor& v = vCampo(vColunaOrdem);
            if (const std::string* t = std::get_if<std::string>(&v.fBruto()))
                textos.emplace_back(*t);
            else
                textos.emplace_back();
            soTextos = soTextos && (v.IsNull() || textos.back());
            vLinha(vCampo);
        });
        // Um valor que não é texto (nem nulo) fica para o ordenador do motor.
        if (soTextos) return fOrdemComoJet(textos.size(), [&](size_t i) { return textos[i] ? &*textos[i] : nullptr; });
    }
    vRecomecar();
    size_t n = 0;
    CONSULTA_Percorrer(vSQL + " ORDER BY " + vOrdem, vColunas, [&](const std::function<const Valor&(size_t)>& vCampo) {
        ++n;
        vLinha(vCampo);
    });
    std::vector<size_t> ordem(n);
    for (size_t i = 0; i < n; ++i) ordem[i] = i;
    return ordem;
}

void Camada_BaseDados::COMANDO_ExecutarJuntos(const std::vector<std::string>& vComandos, std::string& vSQL,
                                              int vTimeOut) {
    if (fSQLServer()) {
        for (const auto& c : vComandos) {
            vSQL = c;
            COMANDO_Executar(vSQL, true, false, true, vTimeOut);
        }
        return;
    }
    BeginTrans();
    try {
        for (const auto& c : vComandos) {
            vSQL = c;
            COMANDO_Executar(vSQL, true, false, true, vTimeOut);
        }
        CommitTrans();
    } catch (const ErroTavix&) {
        try {
            Rollback();
        } catch (const ErroTavix&) {}
        throw;
    }
}

std::optional<bool> Camada_BaseDados::CONSULTA_TemLinha(const std::string& vSQL, int vTimeOut) {
    // No SQL Server o texto vai de passagem (o motor é o do arquivo Jet, com as tabelas vinculadas).
    auto* motor = fSQLServer() ? nullptr : dynamic_cast<MotorJet*>(motor_.get());
    if (!motor) {
        auto rs = CONSULTA_Carregar(vSQL, false, false, vTimeOut);
        if (!rs) return std::nullopt;
        const bool tem = !rs->EOF_();
        rs->Close();
        return tem;
    }
    Erro_Limpar();
    try {
        // Para na primeira linha: o conjunto inteiro não é montado nem lido.
        bool tem = false;
        motor->pPercorrer(
            vSQL, [](const std::vector<std::string>&) {},
            [&](const MotorJet::ValorDaColuna&) {
                tem = true;
                return false;
            });
        return tem;
    } catch (const ErroTavix& e) {
        Erro_Carregar(e);
        Erro_Tratar(true, "Camada_BaseDados.CONSULTA_Carregar", "", false, false, true, " SQL = " + vSQL);
        return std::nullopt;
    }
}

}  // namespace tavix
