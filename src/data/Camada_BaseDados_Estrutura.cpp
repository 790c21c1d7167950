// Manutenção da estrutura: filas Est_, descrições, comandos de cada tipo de base e a execução com erros tolerados.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

const std::string CRLF = "\r\n";

std::string fLinha(const std::string& vRotulo, const std::string& vValor) { return CRLF + "\t" + vRotulo + vValor; }
std::string fSimNao(bool v) { return v ? "Sim" : "Não"; }

// Erros que querem dizer "a alteração já está feita": [fila][código] → Access, SQL Server.
struct Tolerados {
    std::vector<long> Access, SQLServer;
};

const Tolerados* fTolerados(Camada_BaseDados::FilaEstrutura vFila, long vTipo) {
    using F = Camada_BaseDados::FilaEstrutura;
    // clang-format off
    static const Tolerados tabela[3][5] = {
        /* tabela */ {{{3010}, {2714}}, {{3376, 3265}, {3701}}, {{3010, 3265}, {15335, 15225}}, {}, {}},
        /* campo  */ {{{3380, 3265}, {2705}}, {{3381, 3265, 3371}, {4924, 4902, 3728}}, {{3191, 3265}, {15335, 15248}},
                      {{}, {3728}}, {{}, {3728}}},
        /* índice */ {{{3375, 3283}, {1913, 1902}}, {{3372, 3265, 3371}, {3701}}, {{3284, 3265}, {15335, 15248}}, {}, {}},
    };
    // clang-format on
    const int f = static_cast<int>(vFila);
    const int limite = vFila == F::Campo ? 5 : 3;
    if (vTipo < 0 || vTipo >= limite) return nullptr;
    return &tabela[f][vTipo];
}

// A criação de campo e a atualização final dos vínculos toleram os mesmos erros.
const Tolerados tVinculos{{3380, 3265}, {2705}};

bool fContem(const std::vector<long>& v, long n) { return std::find(v.begin(), v.end(), n) != v.end(); }

}  // namespace

bool Camada_BaseDados::fErroToleradoEstrutura(FilaEstrutura vFila, long vTipoOperacao, bool vSQLServer, long vNumero) {
    const Tolerados* t = fTolerados(vFila, vTipoOperacao);
    return t && fContem(vSQLServer ? t->SQLServer : t->Access, vNumero);
}

// ---------------------------------------------------------------- filas

void Camada_BaseDados::Est_Tabela_Criar(const std::string& vTabela, const std::string& vCampos, bool vIgnorarErro) {
    EstruturaTabela.emplace_back().AddTabela(0, vTabela, vCampos, "", vIgnorarErro);
}
void Camada_BaseDados::Est_Tabela_Deletar(const std::string& vTabela, bool vIgnorarErro) {
    EstruturaTabela.emplace_back().AddTabela(1, vTabela, "", "", vIgnorarErro);
}
void Camada_BaseDados::Est_Tabela_AlterarNome(const std::string& vTabela, const std::string& vTabelaDestino,
                                              bool vIgnorarErro) {
    EstruturaTabela.emplace_back().AddTabela(2, vTabela, "", vTabelaDestino, vIgnorarErro);
}
void Camada_BaseDados::Est_Campo_Criar(const std::string& vTabela, const std::string& vCampo, bool vIgnorarErro) {
    EstruturaCampo.emplace_back().AddCampo(0, vTabela, vCampo, "", "", false, vIgnorarErro);
}
void Camada_BaseDados::Est_Campo_Deletar(const std::string& vTabela, const std::string& vCampo, bool vIgnorarErro) {
    EstruturaCampo.emplace_back().AddCampo(1, vTabela, vCampo, "", "", false, vIgnorarErro);
}
void Camada_BaseDados::Est_Campo_AlterarNome(const std::string& vTabela, const std::string& vCampoOrigem,
                                             const std::string& vCampoDestino, bool vIgnorarErro) {
    EstruturaCampo.emplace_back().AddCampo(2, vTabela, vCampoOrigem, vCampoDestino, "", false, vIgnorarErro);
}
void Camada_BaseDados::Est_Campo_AlterarValorPadrao(const std::string& vTabela, const std::string& vCampo,
                                                    const std::string& vValorPadrao, bool vCampoTexto,
                                                    bool vIgnorarErro) {
    EstruturaCampo.emplace_back().AddCampo(3, vTabela, vCampo, "", vValorPadrao, vCampoTexto, vIgnorarErro);
}
void Camada_BaseDados::Est_Campo_AlterarTamanho(const std::string& vTabela, const std::string& vCampo,
                                                const std::string& vTamanho, bool vIgnorarErro) {
    EstruturaCampo.emplace_back().AddCampo(4, vTabela, vCampo, "(" + vTamanho + ")", "", true, vIgnorarErro);
}
void Camada_BaseDados::Est_Indice_Criar(const std::string& vTabela, const std::string& vCampos,
                                        const std::string& vIndice, bool vUnico, bool vPrimario, bool vIgnorarErro) {
    EstruturaIndice.emplace_back().AddIndice(0, vTabela, vIndice, vCampos, vUnico, vPrimario, "", vIgnorarErro);
}
void Camada_BaseDados::Est_Indice_Deletar(const std::string& vTabela, const std::string& vIndice, bool vIgnorarErro) {
    EstruturaIndice.emplace_back().AddIndice(1, vTabela, vIndice, "", false, false, "", vIgnorarErro);
}
void Camada_BaseDados::Est_Indice_AlterarNome(const std::string& vTabela, const std::string& vIndiceOrigem,
                                              const std::string& vIndiceDestino, bool vIgnorarErro) {
    EstruturaIndice.emplace_back().AddIndice(2, vTabela, vIndiceOrigem, "", false, false, vIndiceDestino, vIgnorarErro);
}

namespace {

bool fCriado(const std::vector<Camada_BaseDados_Estrutura>& vFila, long vTipo, const std::string& vTabela,
             const std::string& vNome, std::string Camada_BaseDados_Estrutura::*vMembro) {
    for (const auto& r : vFila)
        if (r.TipoOperacao == vTipo && r.Tabela == vTabela && r.*vMembro == vNome) return r.Criado;
    return false;
}

}  // namespace

bool Camada_BaseDados::Est_Campo_Criado(long vTipoOperacao, const std::string& vTabela,
                                        const std::string& vCampo) const {
    return fCriado(EstruturaCampo, vTipoOperacao, vTabela, vCampo, &Camada_BaseDados_Estrutura::Campo);
}
bool Camada_BaseDados::Est_Indice_Criado(long vTipoOperacao, const std::string& vTabela,
                                         const std::string& vIndice) const {
    return fCriado(EstruturaIndice, vTipoOperacao, vTabela, vIndice, &Camada_BaseDados_Estrutura::Indice);
}

// ---------------------------------------------------------------- tipos do SQL Server

std::string Camada_BaseDados::Est_TrocarTipoCampo(const std::string& vCampo) const {
    std::string nome, tipo;
    const size_t espaco = vCampo.find(' ');
    if (espaco == std::string::npos) {
        tipo = UCase(vCampo);
    } else {
        nome = vCampo.substr(0, espaco + 1);
        tipo = UCase(vCampo.substr(espaco + 1));
    }
    std::string tamanho;
    if (Left(tipo, 4) == "TEXT") {
        // TEXT(50): o tamanho vai da sexta posição até o primeiro ")".
        const long fecha = InStr(tipo, ")");
        if (fecha < 6) pErroRunTime(erros::ChamadaInvalida, "Camada_BaseDados.Est_TrocarTipoCampo");
        tamanho = Mid(tipo, 6, fecha - 6);
        tipo = "TEXT";
    }
    tipo = Trim(tipo);
    std::string r;
    if (tipo == "TEXT")
        r = "NVARCHAR(" + tamanho + ")";
    else if (tipo == "MEMO")
        r = "NVARCHAR(MAX)";
    else if (tipo == "BYTE")
        r = "TINYINT";
    else if (tipo == "INTEGER")
        r = "SMALLINT";
    else if (tipo == "LONG")
        r = "INT";
    else if (tipo == "SINGLE")
        r = "REAL";
    else if (tipo == "DOUBLE")
        r = "FLOAT";
    else if (tipo == "DATE" || tipo == "DATETIME")
        r = "DATETIME";
    else if (tipo == "CURRENCY")
        r = "MONEY";
    else if (tipo == "COUNTER")
        r = "INT IDENTITY(1,1) NOT NULL";
    else
        r = "BIT";
    return nome + r;
}

// ---------------------------------------------------------------- descrições e comandos

std::string Camada_BaseDados::fDescricaoEstrutura(FilaEstrutura vFila, const Camada_BaseDados_Estrutura& r) {
    const std::string T = fLinha("Tabela: ", r.Tabela);
    switch (vFila) {
    case FilaEstrutura::Tabela:
        switch (r.TipoOperacao) {
        case 0:
            return "Criando Tabela" + T + fLinha("Campos: ", r.CamposSeparadosPorVirgula);
        case 1:
            return "Deletando Tabela" + T;
        case 2:
            return "Alterando Nome de Tabela" + T + fLinha("Nova Tabela: ", r.TabelaDestino);
        }
        break;
    case FilaEstrutura::Campo: {
        const std::string F = fLinha("Campo: ", r.Campo);
        switch (r.TipoOperacao) {
        case 0:
            return "Criando Campo" + T + F;
        case 1:
            return "Deletando Campo" + T + F;
        case 2:
            return "Alterando Nome de Campo" + T + F + fLinha("Novo Campo: ", r.CampoDestino);
        case 3:
            return "Alterando Valor Padrão de Campo" + T + F + fLinha("Valor Padrão: ", r.ValorPadrao) +
                   fLinha("Campo Texto: ", fSimNao(r.CampoTexto));
        case 4:
            return "Alterando Tamanho do Campo" + T + F + fLinha("Tamanho: ", r.CampoDestino) +
                   fLinha("Campo Texto: ", "Sim");
        }
        break;
    }
    case FilaEstrutura::Indice: {
        const std::string I = fLinha("Índice: ", r.Indice);
        switch (r.TipoOperacao) {
        case 0:
            return "Criando Índice" + T + I + fLinha("Campos: ", r.CamposSeparadosPorVirgula) +
                   fLinha("Índice Único: ", fSimNao(r.Unico)) + fLinha("Índice Primário: ", fSimNao(r.Primario));
        case 1:
            return "Deletando Índice" + T + I;
        case 2:
            return "Alterando Nome de Índice" + T + I + fLinha("Novo Índice: ", r.IndiceDestino);
        }
        break;
    }
    }
    return {};
}

std::vector<std::string> Camada_BaseDados::fComandosEstrutura(FilaEstrutura vFila,
                                                              const Camada_BaseDados_Estrutura& r) const {
    const bool sql = fSQLServer();
    const std::string& T = r.Tabela;
    switch (vFila) {
    case FilaEstrutura::Tabela:
        switch (r.TipoOperacao) {
        case 0: {
            if (!sql) return {"CREATE TABLE " + T + "(" + r.CamposSeparadosPorVirgula + ")"};
            // Cada definição traduzida; os espaços entre elas ficam como vieram.
            std::string colunas;
            size_t ini = 0;
            for (;;) {
                const size_t virgula = r.CamposSeparadosPorVirgula.find(',', ini);
                std::string parte =
                    r.CamposSeparadosPorVirgula.substr(ini, virgula == std::string::npos ? std::string::npos
                                                                                         : virgula - ini);
                const size_t p = parte.find_first_not_of(" \t");
                if (ini) colunas += ",";
                colunas += p == std::string::npos ? parte : parte.substr(0, p) + Est_TrocarTipoCampo(parte.substr(p));
                if (virgula == std::string::npos) break;
                ini = virgula + 1;
            }
            return {"CREATE TABLE " + T + "(" + colunas + ")"};
        }
        case 1:
            return {"DROP TABLE " + T};
        case 2:
            if (sql) return {"EXEC SP_RENAME '" + T + "', '" + r.TabelaDestino + "'"};
            return {};
        }
        break;
    case FilaEstrutura::Campo: {
        const std::string& F = r.Campo;
        const std::string vp = "[VP_" + T + "_" + F + "]";
        // Um apóstrofo dentro do valor padrão de texto vai dobrado (D'OESTE), como em qualquer literal.
        const std::string V = r.CampoTexto ? "'" + Replace(r.ValorPadrao, "'", "''") + "'" : r.ValorPadrao;
        switch (r.TipoOperacao) {
        case 0:
            return {"ALTER TABLE " + T + (sql ? " ADD " + Est_TrocarTipoCampo(F) : " ADD COLUMN " + F)};
        case 1:
            if (sql) return {"ALTER TABLE " + T + " DROP CONSTRAINT " + vp, "ALTER TABLE " + T + " DROP COLUMN " + F};
            return {"ALTER TABLE " + T + " DROP COLUMN " + F};
        case 2:
            if (sql) return {"EXEC SP_RENAME '" + T + ".[" + F + "]', '" + r.CampoDestino + "', 'COLUMN'"};
            return {};
        case 3:
            if (sql)
                return {"ALTER TABLE " + T + " DROP CONSTRAINT " + vp,
                        "ALTER TABLE " + T + " ADD CONSTRAINT " + vp + " DEFAULT " + V + " FOR " + F,
                        "UPDATE " + T + " SET " + F + " = " + V + " WHERE " + F + " IS NULL"};
            return {"UPDATE " + T + " SET " + F + " = " + V + " WHERE ISNULL(" + F + ")"};
        case 4:
            if (sql)
                return {"ALTER TABLE " + T + " ALTER COLUMN " + F + " " + Est_TrocarTipoCampo("TEXT" + r.CampoDestino)};
            return {"ALTER TABLE " + T + " ALTER COLUMN " + F + " " + "TEXT" + r.CampoDestino};
        }
        break;
    }
    case FilaEstrutura::Indice: {
        const std::string& I = r.Indice;
        switch (r.TipoOperacao) {
        case 0:
            if (sql)
                return {"CREATE " + std::string(r.Unico ? " UNIQUE " : "") + (r.Primario ? " CLUSTERED " : "") +
                        " INDEX " + I + " ON " + T + " (" + r.CamposSeparadosPorVirgula + ")" +
                        (r.Primario ? " ON [PRIMARY]" : "")};
            return {"CREATE " + std::string(r.Unico ? "UNIQUE" : "") + " INDEX " + I + " ON " + T + " (" +
                    r.CamposSeparadosPorVirgula + ")" + (r.Primario ? " WITH PRIMARY" : "")};
        case 1:
            return {"DROP INDEX " + I + " ON " + T};
        case 2:
            if (sql) return {"EXEC SP_RENAME '" + T + ".[" + I + "]', '" + r.IndiceDestino + "', 'INDEX'"};
            return {};
        }
        break;
    }
    }
    return {};
}

// ---------------------------------------------------------------- execução

namespace {

// Pedido de recomeçar a execução inteira (resposta Repetir da base ocupada).
struct Recomecar {};
// Fim da execução por um erro já relatado.
struct Parar {};

}  // namespace

void Camada_BaseDados::ESTRUTURA_Executar(bool vMostrarErro) {
    if (!fDefinida()) return;
    ResultadosEstrutura.clear();
    const bool sql = fSQLServer();
    std::string D;

    // Roda um passo; um erro é tolerado (volta), faz recomeçar ou para a execução.
    auto passo = [&](auto&& vAcao, const std::string& vComando, const Tolerados* vTolerados, bool vIgnorar,
                     ResultadoEstrutura& vResultado) {
        for (;;) {
            try {
                vAcao();
                return;
            } catch (const ErroTavix& e) {
                long n = e.Numero();
                std::string descricao = e.Descricao();
                if (sql && motor_ && !motor_->fErros().empty()) {
                    n = motor_->fErros().front().Numero;
                    descricao = motor_->fErros().front().Descricao;
                }
                if (e.Numero() == 3283 && !vComando.empty() && Est_Indice_DeletarPrimario(vComando)) continue;
                // 3260: o motor embutido dá este número à tabela presa por outra conexão, onde o Jet dá 3211.
                if ((!sql && (n == 3211 || n == 3260)) || n == 3262 || n == 3218) {
                    const Resposta r = plataforma().fMensagem(
                        "As modificações na base de dados não puderam ser efetuadas pois a base de dados está "
                        "ocupada!" +
                            CRLF + CRLF + "Gostaria de tentar fazer a operação novamente?",
                        Botoes::RepetirCancelar, Icone::Critico);
                    if (r == Resposta::Repetir) throw Recomecar{};
                } else if (vTolerados && fContem(sql ? vTolerados->SQLServer : vTolerados->Access, n)) {
                    vResultado.Erro = n;
                    vResultado.Tolerado = true;
                    return;
                } else if (vIgnorar) {
                    // Passa adiante, mas não como feita: quem lê os resultados sabe que ela falhou.
                    vResultado.Erro = n;
                    vResultado.Ignorado = true;
                    return;
                }
                vResultado.Erro = n;
                ErroNumero = n;
                ErroDescricao = descricao;
                Erro_Tratar(vMostrarErro, "Camada_BaseDados.ESTRUTURA_Executar", D, true, false, true, "");
                throw Parar{};
            }
        }
    };

    const FilaEstrutura ordem[] = {FilaEstrutura::Tabela, FilaEstrutura::Campo, FilaEstrutura::Indice};
    for (;;) {
        try {
            for (FilaEstrutura f : ordem) {
                auto& fila = f == FilaEstrutura::Tabela  ? EstruturaTabela
                             : f == FilaEstrutura::Campo ? EstruturaCampo
                                                         : EstruturaIndice;
                for (auto& r : fila) {
                    if (r.TipoOperacao < 0 || r.TipoOperacao > (f == FilaEstrutura::Campo ? 4 : 2)) continue;
                    D = fDescricaoEstrutura(f, r);
                    ResultadosEstrutura.push_back({D, 0, false});
                    const Tolerados* tol = fTolerados(f, r.TipoOperacao);
                    auto executar = [&](const std::string& c) {
                        passo([&] { COMANDO_Executar(c, true, false, false, 270); }, c, tol, r.IgnorarErro,
                              ResultadosEstrutura.back());
                    };
                    // Alterações do DAO no Access: renomear e valor padrão.
                    if (!sql && f == FilaEstrutura::Tabela && r.TipoOperacao == 2)
                        passo([&] { motor_->pRenomearTabela(r.Tabela, r.TabelaDestino); }, "", tol, r.IgnorarErro,
                              ResultadosEstrutura.back());
                    if (!sql && f == FilaEstrutura::Campo && r.TipoOperacao == 2)
                        passo([&] { motor_->pRenomearCampo(r.Tabela, r.Campo, r.CampoDestino); }, "", tol,
                              r.IgnorarErro, ResultadosEstrutura.back());
                    if (!sql && f == FilaEstrutura::Campo && r.TipoOperacao == 3)
                        passo(
                            [&] {
                                motor_->pDefinirValorPadrao(r.Tabela, r.Campo,
                                                            r.CampoTexto ? "'" + Replace(r.ValorPadrao, "'", "''") + "'"
                                                                         : r.ValorPadrao);
                            },
                            "", tol, r.IgnorarErro, ResultadosEstrutura.back());
                    if (!sql && f == FilaEstrutura::Indice && r.TipoOperacao == 2)
                        passo([&] { motor_->pRenomearIndice(r.Tabela, r.Indice, r.IndiceDestino); }, "", tol,
                              r.IgnorarErro, ResultadosEstrutura.back());
                    // Montar já pode falhar (um TEXT sem tamanho não se traduz): é um passo como os outros.
                    std::vector<std::string> comandos;
                    passo([&] { comandos = fComandosEstrutura(f, r); }, "", tol, r.IgnorarErro,
                          ResultadosEstrutura.back());
                    for (const auto& c : comandos) executar(c);
                    if (sql && f == FilaEstrutura::Tabela && r.TipoOperacao == 0 &&
                        ResultadosEstrutura.back().Erro == 0)
                        Est_Tabela_Vincular(r.Tabela);
                    r.Criado = true;
                }
                fila = std::vector<Camada_BaseDados_Estrutura>();
            }
            D = "Atualizando os vínculos das tabelas!";
            ResultadosEstrutura.push_back({D, 0, false});
            passo([&] { Est_Tabela_AtualizarVinculos(); }, "", &tVinculos, false, ResultadosEstrutura.back());
            return;
        } catch (const Recomecar&) {
            ResultadosEstrutura.clear();
            continue;
        } catch (const Parar&) {
            return;
        }
    }
}

// ---------------------------------------------------------------- índices

bool Camada_BaseDados::Est_Indice_DeletarPrimario(const std::string& vSQL) {
    try {
        const long p = InStr(vSQL, " ON ");
        if (p == 0 || !motor_) return false;
        std::string tabela = Mid(vSQL, p + 4);
        const size_t espaco = tabela.find(' ');
        if (espaco != std::string::npos) tabela = tabela.substr(0, espaco);
        auto t = motor_->fTabela(tabela);
        if (!t) return false;
        for (const auto& i : t->Indices) {
            if (!i.Primario) continue;
            motor_->fExecutar("DROP INDEX " + i.Nome + " ON " + tabela);
            return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool Camada_BaseDados::Func_Tabela_tem_este_Indice(const std::string& vTabela, const std::string& vIndice,
                                                   std::string& vTexto, bool vPrimario, bool vUnico,
                                                   bool vIgnorarNulos) {
    try {
        if (!motor_) throw ErroTavix(91, "Object variable or With block variable not set");
        auto t = motor_->fTabela(vTabela);
        // Tabela sem definição ou sem índices: nada a conferir.
        if (!t || t->Indices.empty()) return true;
        const IndiceDef* achado = nullptr;
        for (const auto& i : t->Indices)
            if (UCase(i.Nome) == UCase(vIndice)) achado = &i;
        if (!achado) return true;
        auto vf = [](bool b) { return std::string(b ? "True" : "False"); };
        if (achado->Primario != vPrimario) {
            vTexto += "Primary: " + vf(achado->Primario) + " <> " + vf(vPrimario);
            return false;
        }
        if (achado->Unico != vUnico) {
            vTexto += "Unique: " + vf(achado->Unico) + " <> " + vf(vUnico);
            return false;
        }
        if (achado->IgnorarNulos != vIgnorarNulos) {
            vTexto += "IgnoreNulls: " + vf(achado->IgnorarNulos) + " <> " + vf(vIgnorarNulos);
            return false;
        }
        return true;
    } catch (const ErroTavix& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + CRLF + "Camada_BaseDados.Func_Tabela_tem_este_Indice", Botoes::OK,
                               Icone::Nenhum);
        return false;
    }
}

void Camada_BaseDados::Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar(std::string& vTexto) {
    try {
        // Percorre uma cópia: a exclusão de um índice não conforme roda sozinha e a fila volta inteira
        // depois dela (a criação refaz o índice com as propriedades pedidas).
        const auto fila = EstruturaIndice;
        for (size_t i = 0; i < fila.size(); ++i) {
            const auto& r = fila[i];
            if (r.TipoOperacao != 0) continue;
            std::string diferenca;
            if (Func_Tabela_tem_este_Indice(r.Tabela, r.Indice, diferenca, r.Primario, r.Unico, false)) continue;
            EstruturaIndice.clear();
            Est_Indice_Deletar(r.Tabela, r.Indice, true);
            ESTRUTURA_Executar(false);
            EstruturaIndice = fila;
            auto vf = [](bool b) { return std::string(b ? "True" : "False"); };
            vTexto = "Deletar Índice não conforme. (" + r.Tabela + "." + r.Indice + ") - {Unique: " + vf(r.Unico) +
                     "; Primario: " + vf(r.Primario) + "; IgnoreNulls: False} => " + diferenca;
        }
    } catch (const ErroTavix& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + CRLF +
                                   "Camada_BaseDados.Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar",
                               Botoes::OK, Icone::Nenhum);
    }
}

// ---------------------------------------------------------------- vínculos do SQL Server

void Camada_BaseDados::Est_Tabela_Vincular(const std::string& vTabela) {
    if (!fSQLServer() || !motor_) return;
    TabelaDef t;
    t.Nome = vTabela;
    t.SourceTableName = vTabela;
    t.Connect = fDefinicaoTabela("TABELA_CONFIG").value_or(TabelaDef{}).Connect;
    motor_->pCriarTabelaVinculada(t);
}

void Camada_BaseDados::Est_Tabela_AtualizarVinculos() {
    if (!fDefinida() || !fSQLServer()) return;
    std::string atual;  // definição em trabalho (detalhe do erro)
    try {
        // 1. Cada vínculo "TABELA_..." relido no servidor; o que não vale mais sai do arquivo e a volta recomeça.
        //    Tabela local de mesmo nome não é vínculo: fica como está (nunca se apaga dado local aqui).
        for (bool recomecar = true; recomecar;) {
            recomecar = false;
            for (const auto& nome : motor_->fTabelas()) {
                if (UCase(Left(nome, 7)) != "TABELA_") continue;
                auto def = motor_->fTabela(nome);
                if (!def || Trim(def->Connect).empty()) continue;
                atual = nome;
                try {
                    motor_->pAtualizarVinculo(nome);
                } catch (const ErroTavix& e) {
                    if (e.Numero() != 3011 && e.Numero() != 3219) throw;
                    motor_->pExcluirTabela(nome);
                    recomecar = true;
                    break;
                }
            }
        }
        atual.clear();
        // 2. Tabelas do servidor sem vínculo no arquivo ganham um; a leitura recomeça da primeira linha.
        bool vinculou = false;
        auto rs = CONSULTA_Carregar("SELECT * FROM sysobjects WHERE xtype='U' ORDER BY NAME", false, true, 270);
        while (rs && !rs->EOF_()) {
            const std::string nome = rs->fValor("Name").fTexto();
            atual = nome;
            if (!motor_->fTabela(nome)) {
                Est_Tabela_Vincular(nome);
                vinculou = true;
                rs->MoveFirst();
                continue;
            }
            rs->MoveNext();
        }
        if (rs) rs->Close();
        atual.clear();
        // 3. Vínculos novos na cópia local: a cópia vai por cima do arquivo compartilhado e a base é redefinida.
        //    Sem cópia local (arquivo aberto direto) os vínculos já estão no arquivo compartilhado.
        if (vinculou && !vBancoTemporario_Local.empty() &&
            UCase(vBancoTemporario_Local) != UCase(vBancoOriginal_Local)) {
            pFecharBanco();
            pCopiarArquivo(vBancoTemporario_Local, vBancoOriginal_Local);
            std::string local = vBancoTemporario_Local;
            BASE_Definir(local, BancoDados_Senha, true, true, true, false, false, false);
        }
    } catch (const ErroTavix& e) {
        Erro_Carregar(e);
        Erro_Tratar(true, "Camada_BaseDados.Est_Tabela_AtualizarVinculos", atual, false, false, false, "");
    }
}

}  // namespace tavix
