// O livro de inventário: páginas com cabeçalho, uma linha por produto em estoque, totais e termos.
#include "book/Impressao.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "book/DadosEmpresa.h"
#include "book/LayoutLivroTexto.h"
#include "book/Livro.h"
#include "book/PainelProgresso.h"
#include "book/PosicoesNaData.h"
#include "book/SaidaTexto.h"
#include "book/Termos.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Impressora.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

constexpr int TempoLimite = 270;
const char* const QuebraLinha = "\r\n";

// Posições da página impressa (twips).
constexpr double ColunaDoisPontos = 1000;
constexpr double ColunaValorCabecalho = 1200;
constexpr double ColunaTotalizacao = 1500;

double fColunaUnitario(bool vICMS) { return vICMS ? 10800 : 10200; }

} // namespace

Impressao::Impressao() : semPainel_(std::make_unique<PainelProgresso>()) {}
Impressao::~Impressao() = default;

Impressao::Resultado Impressao::fExecutar() {
    if (Tarefa) return Tarefa(*this);
    return bSaldoFinal ? Sub_Rel_Inventario_Saldo_Final() : Rel_inventario();
}

std::string Impressao::Formata_quantidade(double vQuantidade) {
    if (std::floor(vQuantidade) != vQuantidade) return Format(vQuantidade, "###,###,##0.0000");
    return Format(vQuantidade, "###,###,##0");
}

Moeda Impressao::fValorLinha(Moeda vQuantidade, Moeda vCusto, int vCasas) {
    // Produto exato em 1e-8 unidades, arredondado uma só vez (metade longe do zero), como o Format.
    __int128 p = static_cast<__int128>(vQuantidade.Bruto()) * vCusto.Bruto();
    __int128 passo = 1;
    for (int i = vCasas; i < 8; ++i) passo *= 10;
    const bool negativo = p < 0;
    if (negativo) p = -p;
    __int128 q = (p + passo / 2) / passo;
    // volta à escala de 1e-4
    __int128 bruto = q;
    for (int i = vCasas; i < 4; ++i) bruto *= 10;
    for (int i = 4; i < vCasas; ++i) bruto /= 10;
    if (negativo) bruto = -bruto;
    if (bruto > INT64_MAX || bruto < INT64_MIN) pErroRunTime(erros::Estouro, "Impressao.fValorLinha");
    return Moeda::fDeBruto(static_cast<std::int64_t>(bruto));
}

void Impressao::pImprimirEm(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha) {
    vImpressora.CurrentX(vX);
    vImpressora.Print(vTexto, vNovaLinha);
}

void Impressao::pImprimirDireita(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha) {
    vImpressora.CurrentX(vX - vImpressora.TextWidth(vTexto));
    vImpressora.Print(vTexto, vNovaLinha);
}

void Impressao::pImprimeNaEsquerda(Impressora& vImpressora, std::string vTexto, double vPosicao, bool vNovaLinha,
                                   double vLargura) {
    try {
        if (vLargura > 0 && !Trim(vTexto).empty()) {
            const double largura = vImpressora.TextWidth(vTexto);
            if (largura > 0) {
                const long n = static_cast<long>(std::floor(static_cast<double>(Len(vTexto)) * vLargura / largura));
                vTexto = Left(vTexto, n);
                // A proporção é uma média: letras largas no começo ainda passariam da coluna.
                Tamanho(vImpressora, vTexto, vLargura);
            }
        }
        vImpressora.CurrentX(vPosicao);
        vImpressora.Print(vTexto, vNovaLinha);
    } catch (const ErroTavix& e) {
        std::string msg = "Ocorreu o erro " + std::to_string(e.Numero()) + " - " + e.Descricao();
        Sub_MsgErr_GravaLog(msg, "Impressao.pImprimeNaEsquerda");
    }
}

std::string Impressao::Tamanho(Impressora& vImpressora, std::string& vTexto, double vLargura) {
    while (!vTexto.empty() && vImpressora.TextWidth(vTexto) > vLargura) vTexto = Left(vTexto, Len(vTexto) - 1);
    return vTexto;
}

void Impressao::pMostrarPagina(const std::string& vTexto) {
    painel_->pLegenda(vTexto + " - Formatando página " + Format(static_cast<double>(NumeroFolha), "##,#00"));
    painel_->pRepintar();
}

void Impressao::pImprimirCabecalho() {
    const auto& empresa = Global_().DadosEmpresa;
    if (saida_) {
        if (ComCabecalho) {
            OpcoesLivroTexto op{Global_().bCodigoNoArquivo, bMostrarICMS};
            for (const auto& l : LayoutLivroTexto::fCabecalho(empresa, NumeroFolha, DataApuracao, op))
                saida_->pLinha(l);
        }
    } else if (impressora_) {
        Impressora& p = *impressora_;
        const double direita = p.ScaleWidth();
        const ColunasLivro& c = colunas_;
        const std::string titulo = "REGISTRO DE INVENTÁRIO";
        // O nome cabe entre a coluna dos valores e o título.
        std::string nome = empresa.Nome;
        Tamanho(p, nome, direita - p.TextWidth(titulo) - ColunaValorCabecalho - 240);

        pImprimirEm(p, "EMPRESA", 0, false);
        pImprimirEm(p, ":", ColunaDoisPontos, false);
        pImprimirEm(p, nome, ColunaValorCabecalho, false);
        pImprimirDireita(p, titulo, direita, true);
        pImprimirEm(p, "CNPJ", 0, false);
        pImprimirEm(p, ":", ColunaDoisPontos, false);
        pImprimirEm(p, empresa.CNPJ, ColunaValorCabecalho, true);
        pImprimirEm(p, "INSC.EST.", 0, false);
        pImprimirEm(p, ":", ColunaDoisPontos, false);
        pImprimirEm(p, empresa.IE, ColunaValorCabecalho, true);
        pImprimirEm(p, "FOLHA", 0, false);
        pImprimirEm(p, ":", ColunaDoisPontos, false);
        pImprimirEm(p, Format(static_cast<double>(NumeroFolha), "###0"), ColunaValorCabecalho, false);
        pImprimirDireita(p, "ESTOQUE EXISTENTE EM : " + DataApuracao, direita, true);
        p.Line(0, p.CurrentY(), direita, p.CurrentY());
        pImprimirEm(p, "", 0, true);
        pImprimirEm(p, "NCM", 0, false);
        pImprimirEm(p, "Discriminação", c.Descricao, false);
        pImprimirEm(p, "Unidade", c.Unidade, false);
        pImprimirDireita(p, "Quantidade", c.Quantidade, false);
        if (bMostrarICMS) pImprimirDireita(p, "ICMS", c.ICMS, false);
        pImprimirDireita(p, "Valor", direita, false);
        pImprimirDireita(p, "Valor", c.Unitario, true);
        pImprimirDireita(p, "Unitário", c.Unitario, false);
        pImprimirDireita(p, "Total", direita, true);
        p.Line(0, p.CurrentY(), direita, p.CurrentY());
        pImprimirEm(p, "", 0, true);
    }
    pMostrarPagina("Registro de Inventário");
}

void Impressao::pImprimirLinhaProduto(const LinhaLivro& l) {
    if (saida_) {
        OpcoesLivroTexto op{Global_().bCodigoNoArquivo, bMostrarICMS};
        LinhaArquivo = LayoutLivroTexto::fLinhaProduto(l.Codigo, l.NCM, l.Descricao, l.Unidade, l.QT, l.ICMS, l.CU,
                                                       l.VT, op);
        saida_->pLinha(LinhaArquivo);
        return;
    }
    Impressora& p = *impressora_;
    const ColunasLivro& c = colunas_;
    const std::string ncm = l.NCM.IsNull() ? " " : Trim(l.NCM.fTextoOuVazio());
    pImprimirEm(p, ncm, 0, false);
    pImprimeNaEsquerda(p, l.Descricao.fTextoOuVazio(), c.Descricao, false, c.LarguraDescricao);
    std::string unidade = l.Unidade.IsNull() ? " " : l.Unidade.fTextoOuVazio();
    // A unidade nunca encosta na quantidade, por larga que seja.
    Tamanho(p, unidade, c.Quantidade - p.TextWidth(l.QT) - FolgaColunas - c.Unidade);
    pImprimirEm(p, unidade.empty() ? " " : unidade, c.Unidade, false);
    pImprimirDireita(p, l.QT, c.Quantidade, false);
    if (bMostrarICMS) pImprimirDireita(p, l.ICMS, c.ICMS, false);
    pImprimirDireita(p, l.CU, c.Unitario, false);
    pImprimirDireita(p, l.VT, p.ScaleWidth(), true);
}

ColunasLivro Impressao::fColunasLivro(Impressora& p, bool vICMS, const std::vector<LinhaLivro>& vLinhas,
                                      const std::string& vQ, const std::string& vV) {
    ColunasLivro c;
    c.Unitario = fColunaUnitario(vICMS);
    double wVT = 0, wCU = 0, wI = 0, wQ = 0, wU = 0;
    // Larguras medidas uma vez por texto distinto: um livro grande repete muito os mesmos números.
    std::unordered_map<std::string, double> medidas;
    auto largura = [&](const std::string& t) {
        auto it = medidas.find(t);
        if (it != medidas.end()) return it->second;
        const double w = p.TextWidth(t);
        medidas.emplace(t, w);
        return w;
    };
    for (const auto& l : vLinhas) {
        wVT = std::max(wVT, largura(l.VT));
        wCU = std::max(wCU, largura(l.CU));
        if (vICMS) wI = std::max(wI, largura(l.ICMS));
        wQ = std::max(wQ, largura(l.QT));
        wU = std::max(wU, largura(l.Unidade.IsNull() ? " " : Left(l.Unidade.fTextoOuVazio(), 5)));
    }
    // Os totais saem em negrito nas colunas da quantidade e do valor.
    const bool negrito = p.fFonteNegrito();
    p.pFonteNegrito(true);
    wQ = std::max(wQ, p.TextWidth(vQ));
    wVT = std::max(wVT, p.TextWidth(vV));
    p.pFonteNegrito(negrito);

    const double F = FolgaColunas;
    const double direita = p.ScaleWidth();
    c.Unitario = std::min(c.Unitario, direita - wVT - F);
    double limiteQuantidade = c.Unitario - wCU - F;
    if (vICMS) {
        c.ICMS = std::min(c.ICMS, c.Unitario - wCU - F);
        limiteQuantidade = c.ICMS - wI - F;
    }
    c.Quantidade = std::min(c.Quantidade, limiteQuantidade);
    c.Unidade = std::min(c.Unidade, c.Quantidade - wQ - F - wU);
    c.LarguraDescricao = std::min(c.LarguraDescricao, c.Unidade - F - c.Descricao);
    return c;
}

std::string Impressao::fMensagemCancelamento() const {
    std::string m = "Impressão cancelada pelo usuário!";
    if (cancelouArquivo_) m += "\nNenhum arquivo foi gravado.";
    return m;
}

void Impressao::pQuebrarPagina(long& i) {
    if (i + 1 == LinhasPorPagina) {
        if (impressora_) impressora_->NewPage();
        else if (ComCabecalho) saida_->pTexto("\f");
        ++NumeroFolha;
        pImprimirCabecalho();
        i = 0;
    } else {
        ++i;
    }
}

void Impressao::pImprimirTotais(const std::string& vQ, const std::string& vV) {
    if (saida_) {
        OpcoesLivroTexto op{Global_().bCodigoNoArquivo, bMostrarICMS};
        saida_->pLinha("");
        saida_->pLinha(LayoutLivroTexto::fLinhaTotais(vQ, vV, op));
        return;
    }
    Impressora& p = *impressora_;
    pImprimirEm(p, "", 0, true);
    p.pFonteNegrito(true);
    pImprimirEm(p, "Valoração total de estoque:", ColunaTotalizacao, false);
    pImprimirDireita(p, vQ, colunas_.Quantidade, false);
    pImprimirDireita(p, vV, p.ScaleWidth(), true);
    p.pFonteNegrito(false);
}

void Impressao::pMensagemErro(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL) {
    std::string msg = "Ocorreu o erro " + std::to_string(vErro.Numero()) + " - " + vErro.Descricao() + QuebraLinha +
                      vOrigem + QuebraLinha;
    if (vErro.Numero() == 3146) msg += std::string(QuebraLinha) + "SQL: " + vSQL;
    plataforma().fMensagem(msg, Botoes::OK, Icone::Nenhum);
}

void Impressao::pFecharSaidas(bool vAbandonar) {
    // Nada fica aberto depois de um erro ou de um cancelamento, e nenhum arquivo pela metade fica no lugar.
    if (saida_) {
        try {
            saida_->pAbandonar();
        } catch (...) {
        }
        if (!FluxoSaida) cancelouArquivo_ = true;
    }
    if (impressora_) {
        try {
            if (vAbandonar || impressora_->fGravaArquivo()) {
                if (impressora_->fGravaArquivo()) cancelouArquivo_ = true;
                impressora_->KillDoc();
            } else {
                impressora_->EndDoc();
            }
        } catch (...) {
        }
    }
}

std::string Impressao::fSQLProdutosLivro(const std::string& vDataFim, long vUnidade) const {
    auto& bd = BaseDados();
    const std::string C = "CUSTO_MEDIO";
    const std::string literal = bd.Con_DataHora(Valor(vDataFim), true, true, true);
    if (ConfigBase().UsaUN) {
        return "SELECT TABELA_PRO.CODIGO, NCM, DESCRICAO, UNIDADE, " + C +
               ", PRECO_VENDA, SITUACAO_TRIBUTARIA_ICM_SAIDA_NE, UN_ESTOQUE AS QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE " +
               "FROM TABELA_PRO INNER JOIN TABELA_ESTOQUE_UN ON TABELA_PRO.CODIGO = TABELA_ESTOQUE_UN.CODIGO " +
               "WHERE " + C + " > 0 AND " + " SITUACAO = " + bd.Con_Boolean(true) + " AND " + " (" +
               bd.Con_IsNull("DATA_CADASTRO") + " OR DATA_CADASTRO <= " + literal + " ) AND " +
               " UNIDADE_NEGOCIO = " + std::to_string(vUnidade) + " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 " +
               " ORDER BY DESCRICAO";
    }
    return "SELECT CODIGO,NCM,DESCRICAO,UNIDADE," + C + ",QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE " + " FROM TABELA_PRO " +
           " WHERE " + C + " > 0 AND SITUACAO = " + bd.Con_Boolean(true) + " AND " + " (" +
           bd.Con_IsNull("DATA_CADASTRO") + " OR DATA_CADASTRO <= " + literal + ") " +
           " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 " + "ORDER BY DESCRICAO";
}

Impressao::Resultado Impressao::fCalcularLivro(CalculoLivro& vCalculo, const std::string& vOrigem) {
    std::string sql;
    std::unique_ptr<Recordset> rs;
    painel_ = Painel ? Painel : semPainel_.get();
    saida_ = nullptr;
    impressora_ = nullptr;
    cancelouArquivo_ = false;
    try {
        return fCalcularLinhas(vCalculo, sql, rs) ? Resultado::Concluido : Resultado::Cancelado;
    } catch (const ErroTavix& e) {
        return fFalhar(e, vOrigem, sql, rs);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), vOrigem, sql, rs);
    }
}

bool Impressao::fCalcularLinhas(CalculoLivro& vCalculo, std::string& sql, std::unique_ptr<Recordset>& rs) {
    auto& cfg = ConfigBase();
    auto& bd = BaseDados();
    // 1. Unidade e data.
    if (cfg.UsaUN) cfg.MinhaUN = UnidadeSelecionada.value_or(cfg.MinhaUN);
    const std::string D = fFimDoDia(DataApuracao);
    const long unidadeMov = fUnidadeMovimentos(UnidadeSelecionada);

    // 2. Quantidades de PDO em aberto.
    EstoquePDO pdo = fEstoquePDO(D, cfg.UsaUN ? std::to_string(cfg.MinhaUN) : std::string());

    // 3. Produtos.
    sql = fSQLProdutosLivro(D, cfg.MinhaUN);
    rs = bd.CONSULTA_Carregar(sql, false, true, TempoLimite);
    long registros = 0;
    if (rs && !rs->EOF_()) {
        rs->MoveLast();
        rs->MoveFirst();
        registros = rs->RecordCount();
    }

    // 4. As linhas do livro, calculadas antes de qualquer saída: um erro ou um cancelamento no meio
    // não deixa livro pela metade, e as colunas da página se ajustam aos maiores valores.
    double& Q = vCalculo.Q;
    Moeda& V = vCalculo.V;
    Q = 0;
    V = Moeda();
    std::vector<LinhaLivro>& linhas = vCalculo.Linhas;
    linhas.clear();
    linhas.reserve(static_cast<size_t>(std::max(0L, registros)));
    Global_().ContadorProgresso = 0;
    painel_->pValor(0);
    painel_->pMaximo(registros);
    PosicoesNaData posicoes(DataApuracao);
    while (rs && !rs->EOF_()) {
        const std::string codigo = rs->fValor("CODIGO").fTextoOuVazio();
        const Valor& estoque = rs->fValor("QT_ESTOQUE");
        double q = estoque.IsNull() ? 0.0 : Valor(Format(estoque, "0.000")).fDouble();
        Moeda c = rs->fValor("CUSTO_MEDIO").fMoeda();
        const PosicaoProduto pos = posicoes.fPosicao(codigo, unidadeMov, q, c, pdo);
        q = pos.Quantidade;
        c = pos.Custo;
        if (pos.fConta()) {
            LinhaLivro l;
            l.QT = Formata_quantidade(q);
            const Valor& aliquota = rs->fValor("ALIQUOTA_ICM_SAIDA_NE");
            l.ICMS = Formata_quantidade(aliquota.IsNull() ? 0.0 : aliquota.fDouble());
            Q += q;
            l.CU = Format(Valor(c), "##,##0.00");
            // O valor da linha sai da quantidade impressa e do custo em centavos; o total soma as linhas.
            // Os textos formatados são lidos como no Brasil: "." agrupa milhares.
            const Moeda vt = fValorLinha(Moeda::fDeTextoBR(l.QT), Moeda::fDeTextoBR(l.CU), 2);
            l.VT = Format(Valor(vt), "##,##0.00");
            l.Quantidade = q;
            l.Custo = Moeda::fDeTextoBR(l.CU);
            l.Total = Moeda::fDeTextoBR(l.VT);
            V += l.Total;
            l.Codigo = rs->fValor("CODIGO");
            l.NCM = rs->fValor("NCM");
            l.Descricao = rs->fValor("DESCRICAO");
            l.Unidade = rs->fValor("UNIDADE");
            linhas.push_back(std::move(l));
        }
        rs->MoveNext();
        pAvancarProgresso(*painel_);
        plataforma().pProcessarEventos();
        if (ImpressaoCancelada) {
            rs->Close();
            // Os custos que faltavam, já lidos, ficam gravados como na busca de um em um.
            posicoes.pGravarCustos();
            // Nada saiu ainda: o arquivo não é criado e o trabalho de impressão é abandonado.
            if (!ParaArquivo && ImpressoraLivro) {
                cancelouArquivo_ = ImpressoraLivro->fGravaArquivo();
                ImpressoraLivro->KillDoc();
            } else {
                cancelouArquivo_ = ParaArquivo && !FluxoSaida;
            }
            return false;
        }
    }
    rs->Close();
    rs.reset();
    posicoes.pGravarCustos();
    return true;
}

Impressao::Resultado Impressao::Rel_inventario() {
    std::string sql;
    std::unique_ptr<SaidaTexto> arquivo;
    std::unique_ptr<Recordset> rs;
    painel_ = Painel ? Painel : semPainel_.get();
    saida_ = nullptr;
    impressora_ = nullptr;
    cancelouArquivo_ = false;
    try {
        auto& cfg = ConfigBase();
        auto& bd = BaseDados();
        if (cfg.UsaUN) cfg.MinhaUN = UnidadeSelecionada.value_or(cfg.MinhaUN);

        // A empresa do cabeçalho e dos termos: sem ela o livro não é impresso.
        const bool precisaEmpresa = !ParaArquivo || ComCabecalho;
        if (precisaEmpresa && !fCarregarDadosEmpresa(cfg.UsaUN ? cfg.MinhaUN : bd.MinhaUN)) return Resultado::Erro;

        // 1 a 4: unidade, PDO, produtos e as linhas.
        CalculoLivro calculo;
        if (!fCalcularLinhas(calculo, sql, rs)) return Resultado::Cancelado;
        const std::vector<LinhaLivro>& linhas = calculo.Linhas;
        const double Q = calculo.Q;
        const Moeda V = calculo.V;

        // 5. Totais.
        const std::string Qs = Format(Q, std::floor(Q) != Q ? "###,###,##0.000" : "###,###,##0");
        const std::string Vs = Format(Valor(V), "Standard");

        // 6. Saída.
        if (ParaArquivo) {
            arquivo = FluxoSaida ? std::make_unique<SaidaTexto>(*FluxoSaida) : std::make_unique<SaidaTexto>(NomeArquivo);
            saida_ = arquivo.get();
            if (!ComCabecalho) saida_->pLinha(LayoutLivroTexto::fLinhaTitulos({false, bMostrarICMS}));
            LinhasPorPagina = 58;
        } else {
            impressora_ = ImpressoraLivro ? ImpressoraLivro : plataforma().fImpressora();
            if (!impressora_) throw ErroTavix(482, "Printer error", "Impressao.Rel_inventario");
            impressora_->pFonte("Times New Roman", 10, false);
            LinhasPorPagina = static_cast<long>((impressora_->ScaleHeight() - 2100) / impressora_->TextHeight("M"));
            if (LinhasPorPagina < 1) LinhasPorPagina = 1;
            colunas_ = fColunasLivro(*impressora_, bMostrarICMS, linhas, Qs, Vs);
        }

        // 7. Páginas: a primeira é a folha 2 (a 1 é o termo de abertura).
        NumeroFolha = 2;
        pImprimirCabecalho();
        long i = 0;
        for (const auto& l : linhas) {
            pImprimirLinhaProduto(l);
            const long folha = NumeroFolha;
            pQuebrarPagina(i);
            if (NumeroFolha != folha) {
                // Entre páginas, o botão de cancelar ainda vale.
                plataforma().pProcessarEventos();
                if (ImpressaoCancelada) {
                    pFecharSaidas(false);
                    return Resultado::Cancelado;
                }
            }
        }
        pImprimirTotais(Qs, Vs);

        // 8. Termos ou fim do arquivo.
        ++NumeroFolha;
        if (impressora_) {
            const double dataTermo = Global_().bTermosNaDataApuracao ? *fLerData(DataApuracao) : plataforma().fHoje();
            TermosLivro::pImprimir(*impressora_, NumeroFolha, Global_().DadosEmpresa, TermosLivro::fUF(), dataTermo);
            impressora_->EndDoc();
        } else {
            saida_->pFechar();
            plataforma().fMensagem(NomeArquivo + "\n" + "foi salvo com sucesso.", Botoes::OK, Icone::Informacao);
        }
        return Resultado::Concluido;
    } catch (const ErroTavix& e) {
        return fFalhar(e, "Impressao.Rel_inventario", sql, rs);
    } catch (const std::exception& e) {
        return fFalhar(ErroTavix(erros::ChamadaInvalida, e.what()), "Impressao.Rel_inventario", sql, rs);
    }
}

Impressao::Resultado Impressao::fFalhar(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL,
                                        std::unique_ptr<Recordset>& vConsulta) {
    pFecharSaidas(true);
    cancelouArquivo_ = false;
    if (vConsulta) vConsulta->Close();
    // Quem já mostrou a falha (a busca da posição) não a vê repetida.
    if (!dynamic_cast<const ErroJaInformado*>(&vErro)) pMensagemErro(vErro, vOrigem, vSQL);
    return Resultado::Erro;
}

} // namespace tavix
