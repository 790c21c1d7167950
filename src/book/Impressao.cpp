// O livro de inventário: páginas com cabeçalho, uma linha por produto em estoque, totais e termos.
#include "book/Impressao.h"

#include <cmath>

#include "book/DadosEmpresa.h"
#include "book/LayoutLivroTexto.h"
#include "book/Livro.h"
#include "book/PainelProgresso.h"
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
constexpr double ColunaDescricao = 1320;
constexpr double LarguraDescricao = 5440;
constexpr double ColunaUnidade = 7360;
constexpr double ColunaQuantidade = 9000;
constexpr double ColunaICMS = 9800;
constexpr double ColunaTotalizacao = 1500;

double fColunaUnitario(bool vICMS) { return vICMS ? 10800 : 10200; }

} // namespace

Impressao::Impressao() : semPainel_(std::make_unique<PainelProgresso>()) {}
Impressao::~Impressao() = default;

Impressao::Resultado Impressao::fExecutar() {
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
        const double k = fColunaUnitario(bMostrarICMS);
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
        pImprimirEm(p, "Discriminação", ColunaDescricao, false);
        pImprimirEm(p, "Unidade", ColunaUnidade, false);
        pImprimirDireita(p, "Quantidade", ColunaQuantidade, false);
        if (bMostrarICMS) pImprimirDireita(p, "ICMS", ColunaICMS, false);
        pImprimirDireita(p, "Valor", direita, false);
        pImprimirDireita(p, "Valor", k, true);
        pImprimirDireita(p, "Unitário", k, false);
        pImprimirDireita(p, "Total", direita, true);
        p.Line(0, p.CurrentY(), direita, p.CurrentY());
        pImprimirEm(p, "", 0, true);
    }
    pMostrarPagina("Registro de Inventário");
}

void Impressao::pImprimirLinhaProduto(const Valor& vCodigo, const Valor& vNCM, const Valor& vDescricao,
                                      const Valor& vUnidade, const std::string& vQT, const std::string& vICMS,
                                      const std::string& vCU, const std::string& vVT) {
    if (saida_) {
        OpcoesLivroTexto op{Global_().bCodigoNoArquivo, bMostrarICMS};
        LinhaArquivo = LayoutLivroTexto::fLinhaProduto(vCodigo, vNCM, vDescricao, vUnidade, vQT, vICMS, vCU, vVT, op);
        saida_->pLinha(LinhaArquivo);
        return;
    }
    Impressora& p = *impressora_;
    const std::string ncm = vNCM.IsNull() ? " " : Trim(vNCM.fTextoOuVazio());
    pImprimirEm(p, ncm, 0, false);
    pImprimeNaEsquerda(p, vDescricao.fTextoOuVazio(), ColunaDescricao, false, LarguraDescricao);
    pImprimirEm(p, vUnidade.IsNull() ? " " : vUnidade.fTextoOuVazio(), ColunaUnidade, false);
    pImprimirDireita(p, vQT, ColunaQuantidade, false);
    if (bMostrarICMS) pImprimirDireita(p, vICMS, ColunaICMS, false);
    pImprimirDireita(p, vCU, fColunaUnitario(bMostrarICMS), false);
    pImprimirDireita(p, vVT, p.ScaleWidth(), true);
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
    pImprimirDireita(p, vQ, ColunaQuantidade, false);
    pImprimirDireita(p, vV, p.ScaleWidth(), true);
    p.pFonteNegrito(false);
}

void Impressao::pMensagemErro(const ErroTavix& vErro, const std::string& vOrigem, const std::string& vSQL) {
    std::string msg = "Ocorreu o erro " + std::to_string(vErro.Numero()) + " - " + vErro.Descricao() + QuebraLinha +
                      vOrigem + QuebraLinha;
    if (vErro.Numero() == 3146) msg += std::string(QuebraLinha) + "SQL: " + vSQL;
    plataforma().fMensagem(msg, Botoes::OK, Icone::Nenhum);
}

void Impressao::pFecharSaidas(bool vAbandonarImpressao) {
    // Nada fica aberto depois de um erro: o arquivo é fechado e o trabalho de impressão termina.
    if (saida_) {
        try {
            saida_->pFechar();
        } catch (...) {
        }
    }
    if (impressora_) {
        try {
            if (vAbandonarImpressao) impressora_->KillDoc();
            else impressora_->EndDoc();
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

Impressao::Resultado Impressao::Rel_inventario() {
    std::string sql;
    std::unique_ptr<SaidaTexto> arquivo;
    std::unique_ptr<Recordset> rs;
    painel_ = Painel ? Painel : semPainel_.get();
    saida_ = nullptr;
    impressora_ = nullptr;
    try {
        auto& cfg = ConfigBase();
        auto& bd = BaseDados();
        // 1. Unidade e data.
        if (cfg.UsaUN) cfg.MinhaUN = UnidadeSelecionada.value_or(cfg.MinhaUN);
        const std::string D = fFimDoDia(DataApuracao);
        const long unidadeMov = fUnidadeMovimentos(UnidadeSelecionada);

        // A empresa do cabeçalho e dos termos: sem ela o livro não é impresso.
        const bool precisaEmpresa = !ParaArquivo || ComCabecalho;
        if (precisaEmpresa && !fCarregarDadosEmpresa(cfg.UsaUN ? cfg.MinhaUN : bd.MinhaUN)) return Resultado::Erro;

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

        // 4. Saída.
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
        }

        // 5. Primeira página.
        NumeroFolha = 2;
        pImprimirCabecalho();
        double Q = 0;
        Moeda V;
        Global_().ContadorProgresso = 0;
        painel_->pValor(0);
        painel_->pMaximo(registros);
        long i = 0;

        // 6. Produtos.
        while (rs && !rs->EOF_()) {
            const std::string codigo = rs->fValor("CODIGO").fTextoOuVazio();
            const Valor& estoque = rs->fValor("QT_ESTOQUE");
            double q = estoque.IsNull() ? 0.0 : Valor(Format(estoque, "0.000")).fDouble();
            Moeda c = rs->fValor("CUSTO_MEDIO").fMoeda();
            const PosicaoProduto pos = fPosicaoProduto(codigo, DataApuracao, unidadeMov, q, c, pdo);
            q = pos.Quantidade;
            c = pos.Custo;
            const std::string QT = Formata_quantidade(q);
            const Valor& aliquota = rs->fValor("ALIQUOTA_ICM_SAIDA_NE");
            const std::string ICMS = Formata_quantidade(aliquota.IsNull() ? 0.0 : aliquota.fDouble());

            if (pos.fConta()) {
                Q += q;
                const std::string CU = Format(Valor(c), "##,##0.00");
                // O valor da linha sai da quantidade impressa e do custo em centavos; o total soma as linhas.
                const Moeda vt = fValorLinha(Moeda::fDeTexto(QT), Moeda::fDeTexto(CU), 2);
                const std::string VT = Format(Valor(vt), "##,##0.00");
                V += Moeda::fDeTexto(VT);
                pImprimirLinhaProduto(rs->fValor("CODIGO"), rs->fValor("NCM"), rs->fValor("DESCRICAO"),
                                      rs->fValor("UNIDADE"), QT, ICMS, CU, VT);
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
            rs->MoveNext();
            pAvancarProgresso(*painel_);
            plataforma().pProcessarEventos();
            if (ImpressaoCancelada) {
                // O que já saiu fica: o arquivo é fechado, a impressão enviada.
                pFecharSaidas(false);
                rs->Close();
                return Resultado::Cancelado;
            }
        }

        // 7. Totais.
        const std::string Qs = Format(Q, std::floor(Q) != Q ? "###,###,##0.000" : "###,###,##0");
        const std::string Vs = Format(Valor(V), "Standard");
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
        if (rs) rs->Close();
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
    if (vConsulta) vConsulta->Close();
    pMensagemErro(vErro, vOrigem, vSQL);
    return Resultado::Erro;
}

} // namespace tavix
