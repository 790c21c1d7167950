// Posição de estoque numa data: última movimentação, PDO em aberto, reparo único dos saldos de inventário.
#include "book/Livro.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "book/GravacaoComEspera.h"
#include "comum/Data.h"
#include "comum/Decimal.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "comum/Valor.h"
#include "config/ClassPermissoes.h"
#include "data/Camada_BaseDados.h"
#include "data/LeituraDeUmaPassada.h"
#include "fileops/Global.h"
#include "plataforma/Plataforma.h"
#include "log/mod_TratamentoErro.h"

namespace tavix {

namespace {

// Marca de "reparo já feito" na TABELA_HABILITA (funcionário 0).
constexpr long MarcaReparoSaldo = 9137;
const char* const DataInicioReparo = "20/10/2012";

PainelStatus& fPainel() {
    static PainelStatus painel;
    return painel;
}

// Custo do movimento: o gravado, ou (nulo) grava nele o custo que o chamador trouxe, que fica.
void pCustoDoMovimento(Camada_BaseDados& vBase, Recordset& vRs, Moeda& vCusto, std::string& vSQL) {
    const Valor& custo = vRs.fValor("CUSTO_MEDIO");
    if (custo.IsNull()) {
        vSQL = "UPDATE TABELA_MOV SET CUSTO_MEDIO = " + vCusto.fTextoSQL() +
               " WHERE Codigo_Contador = " + std::to_string(vRs.fValor("Codigo_Contador").fLong());
        vBase.COMANDO_Executar(vSQL, true, false, true, TempoLimiteConsulta);
    } else {
        vCusto = custo.fMoeda();
    }
}

void pMostrarErro(const ErroTavix& vErro, const std::string& vLocal, const std::string& vSQL) {
    std::string texto = fTextoOcorreuErro(vErro) + "\r\n" + vLocal + "\r\n";
    // 3146: falha numa chamada ao servidor; o comando ajuda a achar a causa e vai ao log, não à caixa.
    if (vErro.Numero() == 3146) sub_Grava_Log("Err", texto + "\r\nSQL: " + vSQL, true, true);
    plataforma().fMensagem(texto, Botoes::OK, Icone::Nenhum);
}

// Unidade vinda de fora (combo) entra no SQL só como número inteiro.
std::string fUnidadeSQL(const std::string& vUnidade) {
    std::string u = Trim(vUnidade);
    char* fim = nullptr;
    long n = std::strtol(u.c_str(), &fim, 10);
    if (u.empty() || fim == nullptr || *fim != '\0') pErroRunTime(erros::TipoIncompativel, "Livro.fEstoquePDO");
    return std::to_string(n);
}

}  // namespace

// Texto da consulta de movimentos: até a data (mais recente primeiro) ou depois dela (mais antigo primeiro).
// Montado por partes para que o código do produto nunca seja alcançado pela troca de "<=" e "DESC".
std::string fSQLUltimaMovimentacao(const Camada_BaseDados& vBase, const std::string& vCodigo, long vUnidade,
                                   const std::string& vData, bool vDepois) {
    std::string sSQL =
        "SELECT TOP 1 TABELA_MOV.DIA, TABELA_MOV.SALDO_QUANTIDADE, TABELA_MOV.CUSTO_MEDIO, "
        "TABELA_MOV.TIPO, TABELA_MOV.MOVIMENTACAO, TABELA_MOV.QUANTIDADE, TABELA_MOV.Codigo_Contador ";
    sSQL += "FROM TABELA_MOV ";
    // O código vai citado pelo construtor de dialeto: um apóstrofo no código não quebra nem altera a consulta.
    sSQL += "WHERE CODIGO = " + vBase.Con_Texto(vCodigo);
    if (vUnidade != -1) sSQL += "AND UNIDADE_NEGOCIO = " + std::to_string(vUnidade) + " ";
    sSQL += std::string(vDepois ? "AND DIA >= " : "AND DIA <= ") + vBase.Con_DataHora(Valor(vData), true, true, true);
    sSQL += vDepois ? "ORDER BY TABELA_MOV.DIA , TABELA_MOV.CONTADOR "
                    : "ORDER BY TABELA_MOV.DIA DESC, TABELA_MOV.CONTADOR DESC";
    return sSQL;
}

std::string fSQLVerificaSaldoInventario(const Camada_BaseDados& vBase) {
    const std::string data = vBase.Con_DataHora(Valor(DataInicioReparo), false, true, true);
    const std::string falso = vBase.Con_Boolean(false);
    std::string sSQL = "SELECT TABELA_MOV.CODIGO ";
    sSQL += " FROM TABELA_MOV INNER JOIN TABELA_PRO ON TABELA_MOV.CODIGO = TABELA_PRO.CODIGO ";
    sSQL += " WHERE ";
    sSQL += " TABELA_MOV.SALDO_QUANTIDADE <> TABELA_MOV.QUANTIDADE ";
    sSQL += " AND TABELA_MOV.TIPO = 9 ";
    sSQL += " AND TABELA_MOV.DIA >=  " + data;
    sSQL += " AND TABELA_PRO.GRADE = " + falso;
    sSQL += " AND TABELA_PRO.SERIE = " + falso;
    sSQL += " AND TABELA_PRO.TAPETES = " + falso;
    sSQL += " AND TABELA_PRO.TIPO_DO_PRODUTO = 0";
    return sSQL;
}

std::string fSQLArrumaSaldoInventario(const Camada_BaseDados& vBase) {
    const std::string data = vBase.Con_DataHora(Valor(DataInicioReparo), false, true, true);
    const std::string falso = vBase.Con_Boolean(false);
    // Sem condição no tipo do produto nem no saldo diferente: corrige todos os inventários do período.
    return vBase.Con_UpdateComJuncao("TABELA_MOV", "INNER JOIN TABELA_PRO ON TABELA_MOV.CODIGO = TABELA_PRO.CODIGO",
                                     "TABELA_MOV.SALDO_QUANTIDADE = TABELA_MOV.QUANTIDADE",
                                     "TABELA_MOV.TIPO = 9 AND TABELA_MOV.DIA >= " + data +
                                         " AND TABELA_PRO.GRADE = " + falso + " AND TABELA_PRO.SERIE = " + falso +
                                         " AND TABELA_PRO.TAPETES = " + falso);
}

std::string fSQLEstoquePDO(const Camada_BaseDados& vPrincipal, const Camada_BaseDados& vBase, const std::string& vData,
                           const std::string& vUnidade) {
    std::string sSQL = "SELECT Tabela_Nota2.Codigo, SUM(Tabela_Nota2.Quantidade) AS Estoque FROM Tabela_Nota2 ";
    sSQL += "INNER JOIN Tabela_Nota1 ON Tabela_Nota2.Link = Tabela_Nota1.Link ";
    // A data vem da base principal; o falso, da base onde a consulta roda.
    sSQL += "WHERE Tabela_Nota1.Tipo = 23 And Tabela_Nota1.StatusPDO = 2 AND Tabela_Nota1.Dia <= " +
            vPrincipal.Con_DataHora(Valor(vData), true, true, true);
    if (!vUnidade.empty()) {
        const std::string un = fUnidadeSQL(vUnidade);
        sSQL += " AND (Tabela_Nota1.Unidade_Negocio = " + un + " OR Tabela_Nota1.Unidade_Negocio IS NULL)";
    }
    sSQL += " AND Tabela_Nota2.situacao = " + vBase.Con_Boolean(false) + " GROUP BY Tabela_Nota2.Codigo ";
    return sSQL;
}

std::string fSQLEstoquePDOPorUnidade(const Camada_BaseDados& vPrincipal, const Camada_BaseDados& vBase,
                                     const std::string& vData) {
    std::string sSQL =
        "SELECT Tabela_Nota2.Codigo, Tabela_Nota1.Unidade_Negocio, SUM(Tabela_Nota2.Quantidade) AS "
        "Estoque FROM Tabela_Nota2 ";
    sSQL += "INNER JOIN Tabela_Nota1 ON Tabela_Nota2.Link = Tabela_Nota1.Link ";
    sSQL += "WHERE Tabela_Nota1.Tipo = 23 And Tabela_Nota1.StatusPDO = 2 AND Tabela_Nota1.Dia <= " +
            vPrincipal.Con_DataHora(Valor(vData), true, true, true);
    sSQL += " AND Tabela_Nota2.situacao = " + vBase.Con_Boolean(false) +
            " GROUP BY Tabela_Nota2.Codigo, Tabela_Nota1.Unidade_Negocio ";
    return sSQL;
}

const EstoquePDO& EstoquePDOTodas::fDaUnidade(long vUnidade) const {
    static const EstoquePDO vazio;
    auto it = PorUnidade.find(vUnidade);
    return it == PorUnidade.end() ? vazio : it->second;
}

std::string EstoquePDO::fChave(const std::string& vCodigo) { return UCase(vCodigo); }

void pDefinirPainelStatus(PainelStatus vPainel) { fPainel() = std::move(vPainel); }

namespace {

// Uma tentativa da busca; erros sobem para pBuscaUltimaMovimentacao.
void pBuscarPosicao(Camada_BaseDados& base, const std::string& vCodigo, long vUnidade, const std::string& vData,
                    double& vQuantidade, Moeda& vCusto, std::string& sSQL) {
    sSQL = fSQLUltimaMovimentacao(base, vCodigo, vUnidade, vData, false);
    std::unique_ptr<Recordset> rs = base.CONSULTA_Carregar(sSQL, false, true, TempoLimiteConsulta);
    if (rs && !rs->EOF_()) {
        pCustoDoMovimento(base, *rs, vCusto, sSQL);
        const Valor& saldo = rs->fValor("SALDO_QUANTIDADE");
        if (!saldo.IsNull()) vQuantidade = saldo.fDouble();
        rs->Close();
        return;
    }
    if (rs) rs->Close();

    // Nada até a data: o primeiro movimento depois dela diz o saldo de antes.
    sSQL = fSQLUltimaMovimentacao(base, vCodigo, vUnidade, vData, true);
    rs = base.CONSULTA_Carregar(sSQL, false, false, TempoLimiteConsulta);
    // A camada já mostrou a falha: sem a posição, o livro não pode seguir com o estoque de hoje.
    if (!rs) throw ErroJaInformado(ErroTavix(base.ErroNumero, base.ErroDescricao, "Livro.pBuscaUltimaMovimentacao"));
    if (!rs->EOF_()) {
        const Valor& tipo = rs->fValor("TIPO");
        const Valor& saldo = rs->fValor("SALDO_QUANTIDADE");
        const long nTipo = tipo.IsNull() ? -1 : static_cast<long>(tipo.fLong());
        if (nTipo == 10) {
            // O saldo do tipo 10 também é o de antes dele; nulo não informa nada.
            if (!saldo.IsNull()) vQuantidade = saldo.fDouble();
        } else if (nTipo == 9) {
            // Inventário depois da data: antes dele não havia estoque conhecido.
            vQuantidade = 0;
        } else {
            pCustoDoMovimento(base, *rs, vCusto, sSQL);
            if (!saldo.IsNull()) {
                const Valor& mov = rs->fValor("MOVIMENTACAO");
                const bool saida = !mov.IsNull() && mov.fDouble() == 0;
                const double qtd = rs->fValor("QUANTIDADE").fDouble();
                vQuantidade = saida ? saldo.fDouble() + qtd : saldo.fDouble() - qtd;
            }
        }
    }
    rs->Close();
}

}  // namespace

void pBuscaUltimaMovimentacao(const std::string& vCodigo, long vUnidade, const std::string& vData, double& vQuantidade,
                              Moeda& vCusto, double vHoje) {
    // Na data de hoje ou depois, os valores atuais já são a resposta.
    if (Valor(vData).fDataSerial() >= vHoje) return;
    Camada_BaseDados& base = BaseDados();
    const double quantidadeAtual = vQuantidade;
    const Moeda custoAtual = vCusto;
    std::string sSQL;
    try {
        // Base ocupada por outra estação (a gravação do custo que faltava): a busca recomeça do zero, com espera
        // crescente e depois a pergunta de sempre.
        pGravarComEspera(
            base, "Livro.pBuscaUltimaMovimentacao", sSQL,
            [&] {
                vQuantidade = quantidadeAtual;
                vCusto = custoAtual;
                pBuscarPosicao(base, vCodigo, vUnidade, vData, vQuantidade, vCusto, sSQL);
            },
            false);
    } catch (const ErroJaInformado&) {
        throw;
    } catch (const ErroTavix& e) {
        // Mostrada a falha, o chamador não segue com o estoque de hoje no lugar da posição na data.
        pMostrarErro(e, "Livro.pBuscaUltimaMovimentacao", sSQL);
        throw ErroJaInformado(e);
    }
}

namespace {

// Roda a consulta do PDO onde ele está (PDO.MDB na pasta atual, com a senha e as opções da base principal;
// senão a própria base principal) e entrega cada linha com código.
void pConsultarPDO(const std::function<std::string(const Camada_BaseDados&)>& vSQL,
                   const std::function<void(const std::string&, double, Recordset&)>& vLinha) {
    Camada_BaseDados& principal = BaseDados();
    std::unique_ptr<Camada_BaseDados> basePDO;
    Camada_BaseDados* base = &principal;

    std::string arquivo = plataforma().fPastaAtual() + "/PDO.MDB";
    if (fArquivoExiste(arquivo)) {
        basePDO = std::make_unique<Camada_BaseDados>();
        // Mesma senha e mesmas opções da base principal.
        basePDO->BASE_Definir(arquivo, principal.BancoDados_Senha, false, true, false, false, false, false);
        base = basePDO.get();
    }

    const std::string sSQL = vSQL(*base);

    std::unique_ptr<Recordset> rs;
    {
        LeituraDeUmaPassada umaPassada(*base);  // uma passada pelas notas
        rs = base->CONSULTA_Carregar(sSQL, false, true, TempoLimiteConsulta);
    }
    if (rs) {
        while (!rs->EOF_()) {
            const Valor& codigo = rs->fValor("Codigo");
            if (!codigo.IsNull()) {
                const Valor& estoque = rs->fValor("Estoque");
                vLinha(codigo.fTexto(), estoque.IsNull() ? 0.0 : estoque.fDouble(), *rs);
            }
            rs->MoveNext();
        }
        rs->Close();
    }
}

}  // namespace

EstoquePDO fEstoquePDO(const std::string& vData, const std::string& vUnidade) {
    EstoquePDO tabela;
    pConsultarPDO([&](const Camada_BaseDados& vBase) { return fSQLEstoquePDO(BaseDados(), vBase, vData, vUnidade); },
                  [&](const std::string& vCodigo, double vQuantidade, Recordset&) {
                      tabela.pSomar(vCodigo, vQuantidade);
                  });
    return tabela;
}

EstoquePDOTodas fEstoquePDOTodas(const std::string& vData) {
    EstoquePDOTodas r;
    pConsultarPDO([&](const Camada_BaseDados& vBase) { return fSQLEstoquePDOPorUnidade(BaseDados(), vBase, vData); },
                  [&](const std::string& vCodigo, double vQuantidade, Recordset& vRs) {
                      const Valor& u = vRs.fValor("Unidade_Negocio");
                      if (u.IsNull())
                          r.SemUnidade.pSomar(vCodigo, vQuantidade);
                      else
                          r.PorUnidade[static_cast<long>(u.fLong())].pSomar(vCodigo, vQuantidade);
                  });
    return r;
}

bool fArrumarSaldoQuantidadeErrados() {
    std::string sSQL;
    bool emTransacao = false, marcaGravada = false;
    try {
        if (fTemPermissao(MarcaReparoSaldo, 0, false, false)) return true;

        if (fPainel().pMostrarStatus) fPainel().pMostrarStatus("Analisando dados. Aguarde...");
        plataforma().pPonteiro(Ponteiro::Ampulheta);

        Camada_BaseDados& base = BaseDados();
        sSQL = fSQLVerificaSaldoInventario(base);
        const std::optional<bool> haErrados = base.CONSULTA_TemLinha(sSQL, TempoLimiteConsulta);
        if (!haErrados) {
            // A camada já mostrou a falha da verificação: sem ela o reparo não pode ser dado por feito.
            plataforma().pPonteiro(Ponteiro::Normal);
            if (fPainel().pEsconderStatus) fPainel().pEsconderStatus();
            return false;
        }

        // A correção e a marca de feito numa só transação: uma falha não deixa uma sem a outra. Com a base
        // ocupada por outro programa, a transação inteira é refeita (espera, depois a pergunta de repetir).
        const std::string sqlReparo = *haErrados ? fSQLArrumaSaldoInventario(base) : std::string();
        pGravarComEspera(base, "Livro.pArrumarSaldoQuantidadeErrados", sqlReparo, [&] {
            try {
                base.BeginTrans();
                emTransacao = true;
                if (!sqlReparo.empty()) {
                    sSQL = sqlReparo;
                    base.COMANDO_Executar(sSQL, true, false, true, TempoLimiteConsulta);
                }
                sSQL.clear();
                fTemPermissao(MarcaReparoSaldo, 0, true, true);
                marcaGravada = true;
                base.CommitTrans();
                emTransacao = false;
            } catch (const ErroTavix&) {
                if (emTransacao) {
                    try {
                        base.Rollback();
                        if (marcaGravada) fTemPermissao(MarcaReparoSaldo, 0, true, false);
                    } catch (const ErroTavix&) {}
                    emTransacao = marcaGravada = false;
                }
                throw;
            }
        });

        plataforma().pPonteiro(Ponteiro::Normal);
        if (fPainel().pEsconderStatus) fPainel().pEsconderStatus();
        return true;
    } catch (const ErroJaInformado&) {
        // Base ocupada e o operador cancelou: já informado; o reparo fica para a próxima vez.
        plataforma().pPonteiro(Ponteiro::Normal);
        if (fPainel().pEsconderStatus) fPainel().pEsconderStatus();
        return false;
    } catch (const ErroTavix& e) {
        if (emTransacao) {
            try {
                BaseDados().Rollback();
                // A marca desfeita na base também volta a falso na memória: o reparo é tentado de novo.
                if (marcaGravada) fTemPermissao(MarcaReparoSaldo, 0, true, false);
            } catch (const ErroTavix&) {}
        }
        pMostrarErro(e, "Livro.pArrumarSaldoQuantidadeErrados", sSQL);
        return false;
    }
}

void pArrumarSaldoQuantidadeErrados() { fArrumarSaldoQuantidadeErrados(); }

void pAvancarProgresso(BarraProgresso& vBarra) {
    long& contador = Global_().ContadorProgresso;
    if (contador < vBarra.fMaximo()) {
        ++contador;
        vBarra.pValor(contador);
    }
}

std::string fApenasDigitos(const std::string& vTexto) {
    std::string r;
    for (char c : vTexto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

Moeda fValorQuantidadeCusto(double vQuantidade, Moeda vCusto) {
    // A quantidade entra como o número que é (os algarismos do double), sem passar por moeda.
    const Decimal produto = fMultiplicarDecimal(fDecimalDeDouble(vQuantidade), fDecimalDeMoeda(vCusto));
    return Moeda::fDeDecimal(fArredondarDecimal(produto, 2, false));
}

std::string fFormatarNumero(double vValor) {
    if (vValor != std::trunc(vValor)) return Format(vValor, "###,###,##0.000");
    return Format(vValor, "###,###,##0");
}

std::string fFimDoDia(const std::string& vDataApuracao) {
    std::optional<double> data = fLerData(vDataApuracao);
    if (!data) pErroRunTime(erros::TipoIncompativel, "Livro.fFimDoDia");
    return Format(Valor::fData(fSoData(*data)), "DD/MM/YYYY") + " 23:59:59";
}

bool fUnidadeCadastrada(long vCodigo) {
    auto rs = BaseDados().CONSULTA_Carregar("SELECT Codigo FROM TABELA_UNIDADE_NEGOCIO WHERE Codigo = " +
                                                std::to_string(vCodigo),
                                            false, true, TempoLimiteConsulta);
    const bool existe = rs && !rs->EOF_();
    if (rs) rs->Close();
    return existe;
}

std::vector<std::optional<long>> fUnidadesDaApuracao(bool vUsaUN, long vUnidade) {
    if (!vUsaUN) return {std::nullopt};
    if (vUnidade != -1) return {vUnidade};
    std::vector<std::optional<long>> r;
    auto rs = BaseDados().CONSULTA_Carregar("SELECT Codigo FROM TABELA_UNIDADE_NEGOCIO ORDER BY Codigo", false, true,
                                            TempoLimiteConsulta);
    for (; rs && !rs->EOF_(); rs->MoveNext()) r.push_back(rs->fValor("Codigo").fLong());
    if (rs) rs->Close();
    return r;
}

PosicaoProduto fPosicaoProduto(const std::string& vCodigo, const std::string& vDataApuracao, long vUnidadeMov,
                               double vQuantidadeAtual, Moeda vCustoAtual, const EstoquePDO& vPDO, double vHoje) {
    PosicaoProduto p;
    p.Quantidade = vQuantidadeAtual;
    p.Custo = vCustoAtual;
    pBuscaUltimaMovimentacao(vCodigo, vUnidadeMov, fFimDoDia(vDataApuracao), p.Quantidade, p.Custo, vHoje);
    p.Quantidade += vPDO.fEstoque(vCodigo);
    return p;
}

}  // namespace tavix
