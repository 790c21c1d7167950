#include "apoio/ConsultaArquivo.h"

#include <map>
#include <memory>
#include <sqlite3.h>
#include <sstream>

#include <gtest/gtest.h>

#include "apoio/BaseTeste.h"
#include "apoio/DeUmEmUm.h"
#include "apoio/EmFluxo.h"
#include "apoio/PedidoTeste.h"
#include "book/Impressao.h"
#include "book/Livro.h"
#include "book/PosicoesNaData.h"
#include "book/TotalizacaoGrupos.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/ArmazenamentoJet.h"

namespace tavix::teste {

std::string fConsultaArquivo(const std::string& vArquivo, const std::string& vSQL) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(vArquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    pRegistrarColacaoJet(db);
    sqlite3_stmt* st = nullptr;
    std::string r;
    if (sqlite3_prepare_v2(db, vSQL.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        r = std::string("ERRO ") + sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                r += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            r += "\n";
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

std::vector<std::string> fPosicoesDaBase(const std::string& vData, bool& vEmLote, bool vDeUmEmUm) {
    std::vector<std::string> r;
    const std::string D = fFimDoDia(vData);
    PosicoesNaData posicoes = vDeUmEmUm ? PosicoesNaData::fDeUmEmUm(vData, plataforma().fHoje())
                                        : PosicoesNaData(vData, plataforma().fHoje());
    vEmLote = posicoes.fEmLote();
    auto linha = [&](const std::string& vCodigo, long vUn, const PosicaoProduto& p) {
        std::ostringstream l;
        l.precision(17);
        l << vCodigo << "|" << vUn << "|" << p.Quantidade << "|" << p.Custo.fTextoSQL();
        r.push_back(l.str());
    };
    std::map<long, EstoquePDO> pdo;
    auto rs = BaseDados().CONSULTA_Carregar(
        "SELECT TABELA_ESTOQUE_UN.CODIGO, TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO, UN_ESTOQUE, CUSTO_MEDIO "
        "FROM TABELA_ESTOQUE_UN INNER JOIN TABELA_PRO ON TABELA_ESTOQUE_UN.CODIGO = TABELA_PRO.CODIGO "
        "ORDER BY TABELA_ESTOQUE_UN.CODIGO, TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO",
        false, true, 270);
    for (; rs && !rs->EOF_(); rs->MoveNext()) {
        const long un = rs->fValor("UNIDADE_NEGOCIO").fLong();
        if (!pdo.count(un)) pdo.emplace(un, fEstoquePDO(D, std::to_string(un)));
        const std::string codigo = rs->fValor("CODIGO").fTexto();
        const Valor& custo = rs->fValor("CUSTO_MEDIO");
        linha(codigo, un,
              posicoes.fPosicao(codigo, un, rs->fValor("UN_ESTOQUE").fDouble(),
                                custo.IsNull() ? Moeda() : custo.fMoeda(), pdo.at(un)));
    }
    if (rs) rs->Close();
    // Unidade -1: a busca sem condição de unidade, com o estoque geral do produto.
    const EstoquePDO todas = fEstoquePDO(D, "");
    rs = BaseDados().CONSULTA_Carregar("SELECT CODIGO, QT_ESTOQUE, CUSTO_MEDIO FROM TABELA_PRO ORDER BY CODIGO", false,
                                       true, 270);
    for (; rs && !rs->EOF_(); rs->MoveNext()) {
        const std::string codigo = rs->fValor("CODIGO").fTexto();
        const Valor& custo = rs->fValor("CUSTO_MEDIO");
        linha(codigo, -1,
              posicoes.fPosicao(codigo, -1, rs->fValor("QT_ESTOQUE").fDouble(),
                                custo.IsNull() ? Moeda() : custo.fMoeda(), todas));
    }
    if (rs) rs->Close();
    posicoes.pGravarCustos();
    return r;
}

void pConferirCasosDaRegra(const std::string& vArquivo, const std::string& vAtePDO) {
    auto n = [&](const std::string& sql) { return std::stol(fConsultaArquivo(vArquivo, sql)); };
    EXPECT_EQ(n("SELECT COUNT(*) FROM TABELA_MOV WHERE DIA < " + BaseTeste::Dia("02/01/2024")), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM TABELA_MOV WHERE TIPO = 9"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM TABELA_MOV WHERE TIPO = 10"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM TABELA_MOV WHERE SALDO_QUANTIDADE IS NULL"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM TABELA_MOV WHERE CUSTO_MEDIO IS NULL"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM Tabela_Nota1 WHERE Tipo = 23 AND StatusPDO = 2 AND Dia <= " +
                BaseTeste::Dia(vAtePDO)),
              0);
}

std::string fSaidasDaBase(const std::string& vData, const std::vector<std::pair<long, bool>>& vLivros,
                          const std::vector<long>& vGrupos, const std::vector<long>& vSaldos,
                          const std::function<std::string()>& vMensagens, bool vDeUmEmUm) {
    std::string r;
    auto fExecutor = [vDeUmEmUm]() -> std::unique_ptr<EmFluxo<Impressao>> {
        if (vDeUmEmUm) return std::make_unique<DeUmEmUm<EmFluxo<Impressao>>>();
        return std::make_unique<EmFluxo<Impressao>>();
    };
    for (const auto& [un, icms] : vLivros) {
        std::ostringstream fluxo;
        auto executor = fExecutor();
        EmFluxo<Impressao>& imp = *executor;
        imp.Pedido = fPedido(vData, un, icms);
        imp.ParaArquivo = true;
        imp.NomeArquivo = "livro.txt";
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << vMensagens();
        r += "== livro " + std::to_string(un) + "\n" + fluxo.str();
    }
    for (long un : vGrupos) {
        std::unique_ptr<TotalizacaoGrupos> executor =
            vDeUmEmUm ? std::make_unique<TotalizacaoDeUmEmUm>() : std::make_unique<TotalizacaoGrupos>();
        TotalizacaoGrupos& t = *executor;
        t.Pedido = fPedido(vData, un, false, true, Execucao::Grupos);
        EXPECT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << vMensagens();
        r += "== grupos " + std::to_string(un) + "\n";
        for (const auto& l : TotalizacaoGrupos::fLinhasLista(t.Totais)) r += l + "\n";
    }
    for (long un : vSaldos) {
        std::ostringstream fluxo;
        auto executor = fExecutor();
        EmFluxo<Impressao>& imp = *executor;
        imp.Pedido = fPedido(vData, un);
        imp.bSaldoFinal = true;
        imp.ParaArquivo = true;
        imp.NomeArquivo = "saldo.csv";
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << vMensagens();
        r += "== saldo final " + std::to_string(un) + "\n" + fluxo.str();
    }
    return r;
}

}  // namespace tavix::teste
