// Posições na data lidas numa consulta por unidade, com a regra de pBuscaUltimaMovimentacao aplicada em memória.
#include "book/PosicoesNaData.h"

#include <algorithm>
#include <memory>

#include "book/GravacaoComEspera.h"
#include "comum/Erro.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/LeituraDeUmaPassada.h"
#include "plataforma/Plataforma.h"
#include "log/mod_TratamentoErro.h"

namespace tavix {

namespace {

const char* const LocalBusca = "Livro.pBuscaUltimaMovimentacao";

void pMostrarErro(const ErroTavix& vErro, const std::string& vLocal, const std::string& vSQL) {
    std::string texto =
        "Ocorreu o erro " + std::to_string(vErro.Numero()) + " - " + vErro.Descricao() + "\r\n" + vLocal + "\r\n";
    // 3146: o comando que falhou vai ao log (para achar a causa), não à caixa da pessoa.
    if (vErro.Numero() == 3146) sub_Grava_Log("Err", texto + "\r\nSQL: " + vSQL, true, true);
    plataforma().fMensagem(texto, Botoes::OK, Icone::Nenhum);
}

// Movimento de um produto até a data (vDepois falso, o mais recente) ou depois dela (o mais antigo): a mesma
// ordem da busca de um produto, sobre o mesmo índice.
std::string fSubconsulta(const std::string& vLiteral, long vUnidade, bool vDepois) {
    std::string s = "SELECT TOP 1 M.Codigo_Contador FROM TABELA_MOV AS M WHERE M.CODIGO = TABELA_PRO.CODIGO ";
    if (vUnidade != -1) s += "AND M.UNIDADE_NEGOCIO = " + std::to_string(vUnidade) + " ";
    s += std::string(vDepois ? "AND M.DIA >= " : "AND M.DIA <= ") + vLiteral;
    // Dois movimentos no mesmo dia e contador: o de Codigo_Contador maior é o mais recente (sem o desempate o
    // TOP 1 devolveria os dois e a consulta pararia com o erro 3354).
    s += vDepois ? " ORDER BY M.DIA, M.CONTADOR, M.Codigo_Contador"
                 : " ORDER BY M.DIA DESC, M.CONTADOR DESC, M.Codigo_Contador DESC";
    return s;
}

}  // namespace

PosicoesNaData PosicoesNaData::fDeUmEmUm(const std::string& vDataApuracao, double vHoje) {
    PosicoesNaData p(vDataApuracao, vHoje);
    p.emLote_ = false;
    return p;
}

std::string PosicoesNaData::fSQLPosicoes(const Camada_BaseDados& vBase, long vUnidade, const std::string& vData) {
    return fSQLPosicoes(vBase, std::vector<long>{vUnidade}, vData);
}

std::string PosicoesNaData::fSQLPosicoes(const Camada_BaseDados& vBase, const std::vector<long>& vUnidades,
                                         const std::string& vData) {
    const std::string literal = vBase.Con_DataHora(Valor(vData), true, true, true);
    // Os produtos que o livro, os totais e o saldo final podem listar; cada um com os dois movimentos de cada
    // unidade (colunas com o número da unidade na lista: ANTES1, A_SALDO1, ...). As subconsultas ficam nas
    // condições das junções (numa tabela derivada o SQLite a desfaz e avalia cada subconsulta duas vezes); a
    // do movimento depois da data só roda quando não há um até ela. Várias unidades na mesma consulta leem
    // as folhas do índice de cada produto uma vez só.
    std::string colunas = "SELECT TABELA_PRO.CODIGO";
    std::string origem = "TABELA_PRO";
    for (size_t i = 0; i < vUnidades.size(); ++i) {
        const std::string n = std::to_string(i + 1), a = "A" + n, d = "D" + n;
        colunas += ", " + a + ".Codigo_Contador AS ANTES" + n + ", " + d + ".Codigo_Contador AS DEPOIS" + n + ", " + a +
                   ".SALDO_QUANTIDADE AS A_SALDO" + n + ", " + a + ".CUSTO_MEDIO AS A_CUSTO" + n + ", " + d +
                   ".TIPO AS D_TIPO" + n + ", " + d + ".MOVIMENTACAO AS D_MOVIMENTACAO" + n + ", " + d +
                   ".QUANTIDADE AS D_QUANTIDADE" + n + ", " + d + ".SALDO_QUANTIDADE AS D_SALDO" + n + ", " + d +
                   ".CUSTO_MEDIO AS D_CUSTO" + n;
        origem = "(" + origem + " LEFT JOIN TABELA_MOV AS " + a + " ON " + a + ".Codigo_Contador = (" +
                 fSubconsulta(literal, vUnidades[i], false) + "))";
        const std::string depois = "(" + fSubconsulta(literal, vUnidades[i], true) + ")";
        const std::string seNenhumAntes = vBase.Con_IIf(vBase.Con_IsNull(a + ".Codigo_Contador"), depois, "NULL");
        origem =
            "(" + origem + " LEFT JOIN TABELA_MOV AS " + d + " ON " + d + ".Codigo_Contador = " + seNenhumAntes + ")";
    }
    if (origem.size() > 1 && origem.front() == '(') origem = origem.substr(1, origem.size() - 2);
    return colunas + " FROM " + origem +
           " WHERE TABELA_PRO.CUSTO_MEDIO > 0 AND TABELA_PRO.SITUACAO = " + vBase.Con_Boolean(true) + " AND (" +
           vBase.Con_IsNull("TABELA_PRO.DATA_CADASTRO") + " OR TABELA_PRO.DATA_CADASTRO <= " + literal +
           ") AND TABELA_PRO.TIPO_DO_PRODUTO = 0";
}

PosicoesNaData::PosicoesNaData(const std::string& vDataApuracao, double vHoje)
    : dataApuracao_(vDataApuracao), fimDoDia_(fFimDoDia(vDataApuracao)), hoje_(vHoje) {
    // Na data de hoje ou depois, os valores atuais já são a resposta (nenhuma consulta).
    hojeOuDepois_ = Valor(fimDoDia_).fDataSerial() >= hoje_;
}

void PosicoesNaData::pPreparar(const std::vector<long>& vUnidades) {
    if (!emLote_ || hojeOuDepois_) return;
    std::vector<long> faltam;
    for (long u : vUnidades)
        if (!tabelas_.count(u) && std::find(faltam.begin(), faltam.end(), u) == faltam.end()) faltam.push_back(u);
    // Poucas unidades por consulta: as junções crescem com elas.
    for (size_t i = 0; i < faltam.size(); i += UnidadesPorConsulta)
        pCarregar(
            std::vector<long>(faltam.begin() + static_cast<long>(i),
                              faltam.begin() + static_cast<long>(std::min(faltam.size(), i + UnidadesPorConsulta))));
}

PosicoesNaData::Tabela& PosicoesNaData::fTabela(long vUnidade) {
    auto it = tabelas_.find(vUnidade);
    if (it != tabelas_.end()) return it->second;
    pCarregar({vUnidade});
    return tabelas_.at(vUnidade);
}

void PosicoesNaData::pCarregar(const std::vector<long>& vUnidades) {
    Camada_BaseDados& base = BaseDados();
    // A consulta passa uma vez pelas folhas do índice e pela linha de cada produto: com o cache pequeno, as
    // páginas lidas não ocupam memória nova (o que custa mais que relê-las).
    LeituraDeUmaPassada umaPassada(base);
    const std::string sSQL = fSQLPosicoes(base, vUnidades, fimDoDia_);
    std::vector<Tabela> tabelas(vUnidades.size());
    // Colunas pela ordem: CODIGO e, de cada unidade, as nove do movimento até a data e do de depois dela.
    constexpr size_t PorUnidade = 9;
    std::vector<std::string> colunas = {"CODIGO"};
    for (size_t i = 0; i < vUnidades.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        for (const char* c : {"ANTES", "A_SALDO", "A_CUSTO", "DEPOIS", "D_TIPO", "D_MOVIMENTACAO", "D_QUANTIDADE",
                              "D_SALDO", "D_CUSTO"})
            colunas.push_back(c + n);
    }
    // Uma linha da consulta, com vCampo(k) = valor da coluna colunas[k].
    auto linha = [&](const auto& vCampo) {
        const Valor& codigo = vCampo(0);
        if (codigo.IsNull()) return;
        const std::string texto = codigo.fTexto();
        const std::string chave = UCase(texto);
        for (size_t i = 0; i < vUnidades.size(); ++i) {
            const size_t c = 1 + i * PorUnidade;
            Linha l;
            l.Codigo = texto;
            const Valor& antes = vCampo(c);
            if (!antes.IsNull()) {
                l.Antes.Existe = true;
                l.Antes.Contador = static_cast<long long>(antes.fDouble());
                l.Antes.Saldo = vCampo(c + 1);
                l.Antes.Custo = vCampo(c + 2);
            }
            // O primeiro movimento depois da data só conta quando não há nenhum até ela.
            const Valor& depois = vCampo(c + 3);
            if (!l.Antes.Existe && !depois.IsNull()) {
                l.Depois = std::make_unique<MovimentoDepois>();
                l.Depois->Existe = true;
                l.Depois->Contador = static_cast<long long>(depois.fDouble());
                l.Depois->Tipo = vCampo(c + 4);
                l.Depois->Movimentacao = vCampo(c + 5);
                l.Depois->Quantidade = vCampo(c + 6);
                l.Depois->Saldo = vCampo(c + 7);
                l.Depois->Custo = vCampo(c + 8);
            }
            auto [pos, novo] = tabelas[i].fInserir(chave, std::move(l));
            // Dois códigos com a mesma chave: nenhum dos dois sai daqui, cada um segue pela busca de um em um.
            if (!novo) pos->Ambiguo = true;
        }
    };
    for (;;) {
        try {
            for (auto& t : tabelas) t.clear();
            base.CONSULTA_Percorrer(sSQL, colunas, linha);
            break;
        } catch (const ErroTavix& e) {
            if (Camada_BaseDados::fErroBaseOcupada(e.Numero())) {
                base.Erro_Carregar(e);
                if (base.Erro_Tratar(true, LocalBusca, "", false, false, false, sSQL) == 4) continue;
                throw ErroJaInformado(e);
            }
            pMostrarErro(e, LocalBusca, sSQL);
            throw ErroJaInformado(e);
        }
    }
    for (size_t i = 0; i < vUnidades.size(); ++i) tabelas_.emplace(vUnidades[i], std::move(tabelas[i]));
}

void PosicoesNaData::pCustoDoMovimento(Movimento& vMov, Moeda& vCusto) {
    if (vMov.Custo.IsNull()) {
        // O custo que faltava recebe o do chamador, que fica; vale também para um segundo uso do movimento.
        custos_.emplace_back(vMov.Contador, vCusto);
        vMov.Custo = Valor(vCusto);
    } else {
        vCusto = vMov.Custo.fMoeda();
    }
}

PosicaoProduto PosicoesNaData::fPosicao(const std::string& vCodigo, long vUnidadeMov, double vQuantidadeAtual,
                                        Moeda vCustoAtual, const EstoquePDO& vPDO) {
    if (!emLote_)
        return fPosicaoProduto(vCodigo, dataApuracao_, vUnidadeMov, vQuantidadeAtual, vCustoAtual, vPDO, hoje_);
    PosicaoProduto p;
    p.Quantidade = vQuantidadeAtual;
    p.Custo = vCustoAtual;
    if (!hojeOuDepois_) {
        Tabela& tabela = fTabela(vUnidadeMov);
        Linha* achada = tabela.fAchar(UCase(vCodigo));
        // Fora da consulta, código ambíguo ou escrito de outro jeito: a busca de um em um dá a resposta (ela
        // compara os códigos como a base compara, com ou sem caixa e acento).
        if (!achada || achada->Ambiguo || achada->Codigo != vCodigo)
            return fPosicaoProduto(vCodigo, dataApuracao_, vUnidadeMov, vQuantidadeAtual, vCustoAtual, vPDO, hoje_);
        Linha& l = *achada;
        try {
            if (l.Antes.Existe) {
                pCustoDoMovimento(l.Antes, p.Custo);
                if (!l.Antes.Saldo.IsNull()) p.Quantidade = l.Antes.Saldo.fDouble();
            } else if (l.Depois) {
                MovimentoDepois& m = *l.Depois;
                const long tipo = m.Tipo.IsNull() ? -1 : static_cast<long>(m.Tipo.fLong());
                if (tipo == 10) {
                    if (!m.Saldo.IsNull()) p.Quantidade = m.Saldo.fDouble();
                } else if (tipo == 9) {
                    p.Quantidade = 0;
                } else {
                    pCustoDoMovimento(m, p.Custo);
                    if (!m.Saldo.IsNull()) {
                        const bool saida = !m.Movimentacao.IsNull() && m.Movimentacao.fDouble() == 0;
                        const double qtd = m.Quantidade.fDouble();
                        p.Quantidade = saida ? m.Saldo.fDouble() + qtd : m.Saldo.fDouble() - qtd;
                    }
                }
            }
        } catch (const ErroTavix& e) {
            pMostrarErro(e, LocalBusca, "");
            throw ErroJaInformado(e);
        }
    }
    p.Quantidade += vPDO.fEstoque(vCodigo);
    return p;
}

void PosicoesNaData::pGravarCustos() {
    if (custos_.empty()) return;
    Camada_BaseDados& base = BaseDados();
    std::vector<std::pair<long long, std::string>> valores;
    valores.reserve(custos_.size());
    for (const auto& [contador, custo] : custos_) valores.emplace_back(contador, custo.fTextoSQL());
    const std::vector<std::string> comandos =
        base.Con_AtualizarPorChave("TABELA_MOV", "CUSTO_MEDIO", "Codigo_Contador", valores);
    std::string sSQL;
    try {
        // Base ocupada por outro programa: tudo é refeito (espera, depois a pergunta de repetir). No arquivo os
        // comandos vão numa transação; no servidor cada um é atômico, e os já gravados são os mesmos custos que
        // a busca de um em um grava na hora.
        pGravarComEspera(base, LocalBusca, sSQL,
                         [&] { base.COMANDO_ExecutarJuntos(comandos, sSQL, TempoLimiteConsulta); });
        custos_.clear();
    } catch (const ErroJaInformado&) {
        custos_.clear();
        throw;
    } catch (const ErroTavix& e) {
        // Nada fica pela metade no arquivo: a transação foi desfeita e a falha é mostrada como na busca da
        // posição.
        custos_.clear();
        pMostrarErro(e, LocalBusca, sSQL);
        throw ErroJaInformado(e);
    }
}

}  // namespace tavix
