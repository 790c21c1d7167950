// Totais por grupo com a mesma regra de posição do livro; "Todas" soma as unidades uma a uma.
#include "book/TotalizacaoGrupos.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

#include "book/DadosEmpresa.h"
#include "book/Impressao.h"
#include "book/Livro.h"
#include "book/PosicoesNaData.h"
#include "book/RenderLivro.h"
#include "comum/Blocos.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/LeituraDeUmaPassada.h"
#include "plataforma/Impressora.h"
#include "plataforma/Plataforma.h"
#include "log/mod_TratamentoErro.h"

namespace tavix {

namespace {

// Colunas da página impressa (twips): o nome do grupo e a quantidade (alinhada à direita) com números comuns.
constexpr double ColunaGrupo = 1320;
constexpr double ColunaQuantidade = 9000;

// À direita em n colunas depois de vAntes. Um número mais largo não é cortado (cortado, seria outro número) nem
// encosta no campo anterior: sai inteiro depois de um espaço e a linha fica mais longa.
std::string fDireita(const std::string& vAntes, const std::string& s, long n) {
    if (Len(s) < n) return Space(n - Len(s)) + s;
    if (Len(s) == n && (vAntes.empty() || vAntes.back() == ' ')) return s;
    return " " + s;
}

std::string fLinhaValores(std::string vInicio, double vQuantidade, Moeda vValor) {
    vInicio += fDireita(vInicio, TotalizacaoGrupos::fTextoQuantidade(vQuantidade), 14);
    return vInicio + fDireita(vInicio, TotalizacaoGrupos::fTextoValor(vValor), 18);
}

// A lista dos grupos: a consulta dela e a tabela derivada com que a consulta de todos os produtos acha o grupo
// de cada um (a mesma comparação de textos da base, a mesma grafia de cada grupo).
const char* const SQLGrupos = "SELECT GRUPO FROM TABELA_CATEG WHERE TIPO = 1 GROUP BY GRUPO";

// Os produtos de todos os grupos e de todas as unidades de uma vez: a consulta de fSQLProdutosGrupo sem a
// condição do grupo, que sai como coluna (GRUPO, o da categoria; GRUPO_LISTA, o da lista a que a base o iguala),
// e com as unidades da lista (a de cada linha também sai como coluna).
std::string fSQLProdutosUnidades(const PedidoLivro& vPedido, const std::vector<long>& vUnidades) {
    auto& bd = BaseDados();
    const std::string literal = bd.Con_DataHora(Valor(vPedido.fFimDoDia()), true, true, true);
    const std::string categorias =
        "(TABELA_PRO LEFT JOIN TABELA_CATEG ON TABELA_PRO.CATEGORIA = TABELA_CATEG.CODIGO)"
        " LEFT JOIN (" +
        std::string(SQLGrupos) + ") AS G ON TABELA_CATEG.GRUPO = G.GRUPO";
    std::string sql = "SELECT TABELA_PRO.CODIGO, CUSTO_MEDIO, TABELA_CATEG.GRUPO, G.GRUPO AS GRUPO_LISTA, ";
    if (vPedido.UsaUN) {
        sql += "UN_ESTOQUE AS QT_ESTOQUE, TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO FROM (" + categorias +
               ") LEFT JOIN TABELA_ESTOQUE_UN ON TABELA_PRO.CODIGO = TABELA_ESTOQUE_UN.CODIGO ";
    } else {
        sql += "QT_ESTOQUE FROM " + categorias + " ";
    }
    sql += "WHERE CUSTO_MEDIO > 0 AND SITUACAO = " + bd.Con_Boolean(true) + " AND (" + bd.Con_IsNull("DATA_CADASTRO") +
           " OR DATA_CADASTRO <= " + literal + ") ";
    if (vPedido.UsaUN) {
        std::string lista;
        for (long u : vUnidades) lista += (lista.empty() ? "" : ", ") + std::to_string(u);
        sql += "AND TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO IN (" + lista + ") ";
    }
    return sql + "AND TIPO_DO_PRODUTO = 0 ORDER BY TABELA_PRO.CODIGO";
}

// Um produto da consulta de todas as unidades, com o índice do seu grupo e o estoque e o custo atuais já lidos
// como a soma os lê (estoque nulo = 0).
struct ProdutoGrupo {
    size_t Grupo = 0;
    std::string Codigo;
    double Estoque = 0;
    Moeda Custo;
};

// Os produtos de cada unidade da lista (na ordem dela) numa consulta só, cada um no grupo em que a consulta do
// grupo o traria (a base iguala o grupo da categoria a um da lista) e, em cada unidade, na ordem de código.
// Um grupo da lista que a base escreveu de outro jeito nesta consulta: nada (as consultas por grupo decidem).
std::optional<std::vector<Blocos<ProdutoGrupo>>> fProdutosPorUnidade(
    const PedidoLivro& vPedido, const std::vector<std::optional<long>>& vUnidades,
    const std::vector<std::pair<std::string, bool>>& vGrupos, std::string& vSQL) {
    std::vector<long> codigos;
    for (const auto& u : vUnidades) codigos.push_back(u.value_or(-1));
    vSQL = fSQLProdutosUnidades(vPedido, codigos);
    std::vector<Blocos<ProdutoGrupo>> r(vUnidades.size());
    constexpr size_t SemGrupo = static_cast<size_t>(-1);
    std::unordered_map<std::string, size_t> daLista;
    size_t nulo = SemGrupo;
    for (size_t g = 0; g < vGrupos.size(); ++g) {
        if (vGrupos[g].second)
            nulo = g;
        else
            daLista.emplace(vGrupos[g].first, g);
    }
    bool outraGrafia = false;
    std::vector<std::string> colunas = {"CODIGO", "CUSTO_MEDIO", "GRUPO", "GRUPO_LISTA", "QT_ESTOQUE"};
    if (vPedido.UsaUN) colunas.push_back("UNIDADE_NEGOCIO");
    BaseDados().CONSULTA_Percorrer(vSQL, colunas, [&](const std::function<const Valor&(size_t)>& vCampo) {
        size_t g = nulo;
        if (!vCampo(2).IsNull()) {
            const Valor& lista = vCampo(3);
            if (lista.IsNull()) return;  // grupo fora da lista
            auto it = daLista.find(lista.fTexto());
            if (it == daLista.end()) {
                outraGrafia = true;
                return;
            }
            g = it->second;
        }
        if (g == SemGrupo) return;
        for (size_t u = 0; u < codigos.size(); ++u) {
            if (vPedido.UsaUN && (vCampo(5).IsNull() || vCampo(5).fLong() != codigos[u])) continue;
            const Valor& estoque = vCampo(4);
            r[u].fNovo() = {g, vCampo(0).fTextoOuVazio(), estoque.IsNull() ? 0.0 : estoque.fDouble(),
                            vCampo(1).fMoeda()};
        }
    });
    if (outraGrafia) return std::nullopt;
    return r;
}

}  // namespace

void TotaisGrupos::pSomar(TotalGrupo vGrupo) {
    Quantidade += vGrupo.Quantidade;
    Valor_ += vGrupo.Valor_;
    Grupos.push_back(std::move(vGrupo));
}

std::string TotalizacaoGrupos::fTextoQuantidade(double vQuantidade) { return fFormatarNumero(vQuantidade); }

std::string TotalizacaoGrupos::fTextoValor(Moeda vValor) { return "R$ " + Format(Valor(vValor), "#,###,##0.00"); }

std::string TotalizacaoGrupos::fLinhaCabecalho() {
    return "Grupo" + Space(30) + "Quantidade" + Space(7) + "Valor TOTAL";
}

std::string TotalizacaoGrupos::fLinhaSeparador() { return std::string(63, '='); }

std::string TotalizacaoGrupos::fLinhaGrupo(const std::string& vGrupo, double vQuantidade, Moeda vValor) {
    return fLinhaValores(fAjustarEsquerda(vGrupo, 31), vQuantidade, vValor);
}

std::string TotalizacaoGrupos::fLinhaTotal(double vQuantidade, Moeda vValor) {
    return fLinhaValores("TOTAL" + Space(26), vQuantidade, vValor);
}

std::vector<std::string> TotalizacaoGrupos::fLinhasLista(const TotaisGrupos& vTotais) {
    std::vector<std::string> r;
    for (const auto& g : vTotais.Grupos) {
        if (r.empty()) {
            r.push_back(fLinhaCabecalho());
            r.push_back(fLinhaSeparador());
        }
        r.push_back(fLinhaGrupo(g.Grupo, g.Quantidade, g.Valor_));
    }
    r.push_back(fLinhaSeparador());
    r.push_back(fLinhaTotal(vTotais.Quantidade, vTotais.Valor_));
    return r;
}

std::string TotalizacaoGrupos::fSQLProdutosGrupo(const std::string& vGrupo, bool vNulo, long vUnidade) const {
    auto& bd = BaseDados();
    const std::string C = "CUSTO_MEDIO";
    const std::string literal = bd.Con_DataHora(Valor(Pedido.fFimDoDia()), true, true, true);
    // O nome do grupo entra citado pelo construtor de dialeto; o grupo nulo usa o teste de nulo do dialeto.
    const std::string condicao =
        vNulo ? " AND " + bd.Con_IsNull("GRUPO") + " " : " AND GRUPO = " + bd.Con_Texto(vGrupo) + " ";
    if (Pedido.UsaUN) {
        return "SELECT TABELA_ESTOQUE_UN.CODIGO, " + C + ", UN_ESTOQUE AS QT_ESTOQUE " + "FROM " +
               "(TABELA_PRO LEFT JOIN TABELA_CATEG ON TABELA_PRO.CATEGORIA = TABELA_CATEG.CODIGO) " +
               "LEFT JOIN TABELA_ESTOQUE_UN ON TABELA_PRO.CODIGO = TABELA_ESTOQUE_UN.CODIGO " + "WHERE " + C +
               " > 0 AND SITUACAO = " + bd.Con_Boolean(true) + " AND (" + bd.Con_IsNull("DATA_CADASTRO") +
               " OR DATA_CADASTRO <= " + literal + ") " + condicao +
               " AND TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO = " + std::to_string(vUnidade) + " AND TIPO_DO_PRODUTO = 0 " +
               " ORDER BY TABELA_PRO.CODIGO";
    }
    return "SELECT TABELA_PRO.CODIGO, " + C + ", QT_ESTOQUE " +
           "FROM TABELA_PRO LEFT JOIN TABELA_CATEG ON TABELA_PRO.CATEGORIA = TABELA_CATEG.CODIGO " + "WHERE " + C +
           " > 0 AND SITUACAO = " + bd.Con_Boolean(true) + " AND (" + bd.Con_IsNull("DATA_CADASTRO") +
           " OR DATA_CADASTRO <= " + literal + ") " + condicao + " AND TIPO_DO_PRODUTO = 0 " +
           "ORDER BY TABELA_PRO.CODIGO";
}

PosicoesNaData TotalizacaoGrupos::fNovasPosicoes(const std::string& vDataApuracao, double vHoje) const {
    return PosicoesNaData(vDataApuracao, vHoje);
}

TotalizacaoGrupos::Resultado TotalizacaoGrupos::fTotalizar() {
    Totais = {};
    UltimaConsulta.clear();
    try {
        auto& bd = BaseDados();
        const std::string D = Pedido.fFimDoDia();
        // Cada consulta daqui passa uma vez pelas páginas que lê: cache pequeno (veja PosicoesNaData).
        LeituraDeUmaPassada umaPassada(bd);

        // Unidades a somar: a escolhida; "Todas" (-1) soma cada unidade cadastrada.
        const auto unidades = fUnidadesDaApuracao(Pedido.UsaUN, Pedido.Unidade.value_or(-1));

        // Grupos, na ordem da consulta.
        std::vector<std::pair<std::string, bool>> grupos;  // nome, nulo
        {
            auto rsG =
                bd.CONSULTA_Carregar(std::string(SQLGrupos) + " ORDER BY GRUPO", false, true, TempoLimiteConsulta);
            for (; rsG && !rsG->EOF_(); rsG->MoveNext()) {
                const Valor& g = rsG->fValor("GRUPO");
                grupos.emplace_back(g.fTextoOuVazio(), g.IsNull());
            }
            if (rsG) rsG->Close();
        }

        // "Todas": as notas de PDO sem unidade contam uma vez por produto, não uma vez por unidade.
        const bool todas = Pedido.UsaUN && Pedido.Unidade.value_or(-1) == -1;
        std::optional<EstoquePDOTodas> pdoTodas;
        if (todas) pdoTodas = fEstoquePDOTodas(D);

        std::vector<TotalGrupo> totais(grupos.size());
        for (size_t g = 0; g < grupos.size(); ++g) {
            totais[g].Grupo = grupos[g].first;
            totais[g].Nulo = grupos[g].second;
        }
        PosicoesNaData posicoes = fNovasPosicoes(Pedido.Data, Pedido.Hoje);
        std::vector<long> mov;
        for (const auto& u : unidades) mov.push_back(Pedido.fUnidadeMovimentos(u));
        // Todos os produtos numa consulta (com as posições em lote); as consultas por grupo são a referência.
        bool umaConsulta = posicoes.fEmLote();
        // Poucas unidades de cada vez: as posições e os produtos delas ficam na memória só enquanto são somados.
        for (size_t inicio = 0; inicio < unidades.size(); inicio += PosicoesNaData::UnidadesPorConsulta) {
            const size_t fim = std::min(unidades.size(), inicio + PosicoesNaData::UnidadesPorConsulta);
            posicoes.pPreparar({mov.begin() + static_cast<long>(inicio), mov.begin() + static_cast<long>(fim)});
            std::vector<Blocos<ProdutoGrupo>> produtos;
            if (umaConsulta) {
                auto lidos = fProdutosPorUnidade(Pedido,
                                                 {unidades.begin() + static_cast<long>(inicio),
                                                  unidades.begin() + static_cast<long>(fim)},
                                                 grupos, UltimaConsulta);
                if (lidos)
                    produtos = std::move(*lidos);
                else
                    umaConsulta = false;
            }
            for (size_t u = inicio; u < fim; ++u) {
                const auto& unidade = unidades[u];
                EstoquePDO pdoUnidade;
                if (!todas) pdoUnidade = fEstoquePDO(D, unidade ? std::to_string(*unidade) : std::string());
                const EstoquePDO& pdo = todas ? pdoTodas->fDaUnidade(unidade.value_or(-1)) : pdoUnidade;
                auto somar = [&](size_t g, const std::string& vCodigo, double vEstoque, Moeda vCusto) {
                    PosicaoProduto pos = posicoes.fPosicao(vCodigo, mov[u], vEstoque, vCusto, pdo);
                    if (todas) pos.Quantidade += pdoTodas->SemUnidade.fRetirar(vCodigo);
                    if (pos.fConta()) {
                        totais[g].Quantidade += pos.Quantidade;
                        // Quantidade × custo arredondado a centavos antes de somar.
                        totais[g].Valor_ += fValorQuantidadeCusto(pos.Quantidade, pos.Custo);
                    }
                };
                if (umaConsulta) {
                    // Unidade a unidade e, em cada uma, na ordem de código: as somas na ordem das consultas por
                    // grupo.
                    const auto& daUnidade = produtos[u - inicio];
                    for (size_t i = 0; i < daUnidade.size(); ++i)
                        somar(daUnidade[i].Grupo, daUnidade[i].Codigo, daUnidade[i].Estoque, daUnidade[i].Custo);
                    continue;
                }
                for (size_t g = 0; g < grupos.size(); ++g) {
                    UltimaConsulta = fSQLProdutosGrupo(grupos[g].first, grupos[g].second, unidade.value_or(-1));
                    auto rs = bd.CONSULTA_Carregar(UltimaConsulta, false, true, TempoLimiteConsulta);
                    for (; rs && !rs->EOF_(); rs->MoveNext()) {
                        const Valor& estoque = rs->fValor("QT_ESTOQUE");
                        somar(g, rs->fValor("CODIGO").fTextoOuVazio(), estoque.IsNull() ? 0.0 : estoque.fDouble(),
                              rs->fValor("CUSTO_MEDIO").fMoeda());
                    }
                    if (rs) rs->Close();
                }
            }
            // As posições das unidades já somadas saem da memória (salvo as de uma unidade que ainda vem).
            for (size_t u = inicio; u < fim; ++u)
                if (std::find(mov.begin() + static_cast<long>(fim), mov.end(), mov[u]) == mov.end())
                    posicoes.pDescartar(mov[u]);
        }

        umaPassada.pTerminar();  // a gravação dos custos volta ao cache normal
        posicoes.pGravarCustos();

        TotaisGrupos calculados;
        for (auto& t : totais) calculados.pSomar(std::move(t));
        Totais = std::move(calculados);
        return Resultado::Concluido;
    } catch (const ErroJaInformado&) {
        // A busca da posição já mostrou a falha: sem ela os totais estariam errados.
        return Resultado::Erro;
    } catch (const ErroTavix& e) {
        std::string msg = fTextoOcorreuErro(e) + "\r\n" + "Principal.Botao_Totalizar_Grupos_Click" + "\r\n";
        if (e.Numero() == 3146) sub_Grava_Log("Err", msg + "\r\nSQL: " + UltimaConsulta, true, true);
        plataforma().fMensagem(msg, Botoes::OK, Icone::Nenhum);
        return Resultado::Erro;
    }
}

TotalizacaoGrupos::Resultado TotalizacaoGrupos::pImprimir(Impressora& p, const TotaisGrupos& vTotais,
                                                          PedidoLivro vPedido) {
    if (!vPedido.Empresa && !fCarregarEmpresa(vPedido, Execucao::Grupos)) return Resultado::Erro;
    const std::string& vDataApuracao = vPedido.Data;
    plataforma().pPonteiro(Ponteiro::Ampulheta);
    for (int tentativa = 1;; ++tentativa) {
        try {
            const TipoDadosEmpresa& empresa = *vPedido.Empresa;
            const double direita = p.ScaleWidth();
            const std::string titulo = "TOTALIZAÇÃO DE GRUPOS";
            p.pFonte("Times New Roman", 12, false);
            std::string nome = empresa.Nome;
            Pagina::Tamanho(p, nome, direita - p.TextWidth(titulo) - 1380 - 240);
            // Colunas ajustadas aos números mais largos, como no livro: a quantidade anda para a esquerda quando
            // o valor não cabe entre ela e a margem, e o nome do grupo é cortado antes da quantidade. Nenhum
            // campo fica a menos de FolgaColunas do vizinho.
            const double F = LivroImpresso::FolgaColunas;
            double wQ = 0, wV = p.TextWidth("Valor TOTAL");
            auto medir = [&](double vQuantidade, Moeda vValor) {
                wQ = std::max(wQ, p.TextWidth(fTextoQuantidade(vQuantidade)));
                wV = std::max(wV, p.TextWidth(fTextoValor(vValor)));
            };
            for (const auto& g : vTotais.Grupos) medir(g.Quantidade, g.Valor_);
            if (!vTotais.Grupos.empty()) medir(vTotais.Quantidade, vTotais.Valor_);
            const double colunaQuantidade = std::min(ColunaQuantidade, direita - wV - F);
            const double larguraGrupo = colunaQuantidade - wQ - F - ColunaGrupo;
            long folha = 1;
            auto cabecalho = [&] {
                Pagina::pImprimirEm(p, "EMPRESA", 0, false);
                Pagina::pImprimirEm(p, ":", 1180, false);
                Pagina::pImprimirEm(p, nome, 1380, false);
                Pagina::pImprimirDireita(p, titulo, direita, true);
                Pagina::pImprimirEm(p, "C.G.C.", 0, false);
                Pagina::pImprimirEm(p, ":", 1180, false);
                Pagina::pImprimirEm(p, empresa.CNPJ, 1380, true);
                Pagina::pImprimirEm(p, "INSC.EST.", 0, false);
                Pagina::pImprimirEm(p, ":", 1180, false);
                Pagina::pImprimirEm(p, empresa.IE, 1380, true);
                Pagina::pImprimirEm(p, "FOLHA", 0, false);
                Pagina::pImprimirEm(p, ":", 1180, false);
                Pagina::pImprimirEm(p, std::to_string(folha), 1380, false);
                Pagina::pImprimirDireita(p, "ESTOQUE por GRUPO existente em : " + vDataApuracao, direita, true);
                // A página diz de que unidade são os números (ou que são de todas).
                if (!vPedido.NomeUnidade.empty()) {
                    Pagina::pImprimirEm(p, "UNIDADE", 0, false);
                    Pagina::pImprimirEm(p, ":", 1180, false);
                    Pagina::pImprimirEm(p, vPedido.NomeUnidade, 1380, true);
                }
                p.Line(0, p.CurrentY(), direita, p.CurrentY());
                Pagina::pImprimirEm(p, "", 0, true);
                Pagina::pImprimirEm(p, "Grupo", ColunaGrupo, false);
                Pagina::pImprimirDireita(p, "Quantidade", colunaQuantidade, false);
                Pagina::pImprimirDireita(p, "Valor TOTAL", direita, true);
                p.Line(0, p.CurrentY(), direita, p.CurrentY());
                Pagina::pImprimirEm(p, "", 0, true);
            };
            cabecalho();
            // A linha que não cabe vai para uma folha nova, com o mesmo cabeçalho: nenhum grupo (nem o TOTAL) é
            // desenhado abaixo da página.
            auto linha = [&](const std::string& vNome, const std::string& vQuantidade, const std::string& vValor) {
                if (p.CurrentY() + p.TextHeight("M") > p.ScaleHeight()) {
                    p.NewPage();
                    ++folha;
                    cabecalho();
                }
                if (vNome.empty() && vQuantidade.empty()) {
                    Pagina::pImprimirEm(p, " ", 0, true);
                    return;
                }
                std::string grupo = vNome;
                Pagina::Tamanho(p, grupo, larguraGrupo);
                Pagina::pImprimirEm(p, grupo, ColunaGrupo, false);
                Pagina::pImprimirDireita(p, vQuantidade, colunaQuantidade, false);
                Pagina::pImprimirDireita(p, vValor, direita, true);
            };
            // Sem grupo nenhum, a página fica só com o cabeçalho.
            if (!vTotais.Grupos.empty()) {
                for (const auto& g : vTotais.Grupos)
                    linha(Trim(Left(g.Grupo, 30)), fTextoQuantidade(g.Quantidade), fTextoValor(g.Valor_));
                linha({}, {}, {});
                linha("TOTAL", fTextoQuantidade(vTotais.Quantidade), fTextoValor(vTotais.Valor_));
            }
            p.EndDoc();
            plataforma().pPonteiro(Ponteiro::Normal);
            return Resultado::Concluido;
        } catch (const ErroTavix& e) {
            if (e.Numero() == 482) {
                if (plataforma().fMensagem("Ocorreu erro na impressão. Tentar novamente ?", Botoes::RepetirCancelar,
                                           Icone::Pergunta) == Resposta::Repetir &&
                    tentativa < 3) {
                    // A página recomeça numa folha nova.
                    try {
                        p.NewPage();
                        continue;
                    } catch (const ErroTavix&) {}
                }
            } else if (e.Numero() == erros::UsoInvalidoNull) {
                plataforma().fMensagem("Existem campos nulos na base de dados. O programa não poderá continuar !",
                                       Botoes::RepetirCancelar, Icone::Pergunta);
            } else {
                plataforma().fMensagem("Ocorreu o erro " + std::to_string(e.Numero()) +
                                           " e o relatório não será impresso !",
                                       Botoes::OK, Icone::Critico);
            }
            try {
                p.KillDoc();
            } catch (...) {}
            plataforma().pPonteiro(Ponteiro::Normal);
            return Resultado::Erro;
        }
    }
}

}  // namespace tavix
