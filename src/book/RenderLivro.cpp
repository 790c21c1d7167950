// O livro calculado em arquivo texto ou na página impressa.
#include "book/RenderLivro.h"

#include <algorithm>
#include <cmath>

#include "book/LayoutLivroTexto.h"
#include "book/SaidaTexto.h"
#include "book/Termos.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/MapaTexto.h"
#include "comum/Texto.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Impressora.h"

namespace tavix {

namespace {

// Posições da página impressa (twips).
constexpr double ColunaDoisPontos = 1000;
constexpr double ColunaValorCabecalho = 1200;
constexpr double ColunaTotalizacao = 1500;

double fColunaUnitario(bool vICMS) { return vICMS ? 10800 : 10200; }

}  // namespace

// ---- desenho na página ----

void Pagina::pImprimirEm(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha) {
    vImpressora.CurrentX(vX);
    vImpressora.Print(vTexto, vNovaLinha);
}

void Pagina::pImprimirDireita(Impressora& vImpressora, const std::string& vTexto, double vX, bool vNovaLinha) {
    vImpressora.CurrentX(vX - vImpressora.TextWidth(vTexto));
    vImpressora.Print(vTexto, vNovaLinha);
}

void Pagina::pImprimeNaEsquerda(Impressora& vImpressora, std::string vTexto, double vPosicao, bool vNovaLinha,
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
        std::string msg = fTextoOcorreuErro(e);
        Sub_MsgErr_GravaLog(msg, "Impressao.pImprimeNaEsquerda");
    }
}

std::string Pagina::Tamanho(Impressora& vImpressora, std::string& vTexto, double vLargura) {
    while (!vTexto.empty() && vImpressora.TextWidth(vTexto) > vLargura) vTexto = Left(vTexto, Len(vTexto) - 1);
    return vTexto;
}

// ---- o percurso ----

long fPercorrerLivro(const CalculoLivro& vCalculo, RenderLivro& vSaida, const std::function<void(long)>& vAoCabecalho,
                     const std::function<bool()>& vContinuar) {
    long folha = 2;
    vSaida.pCabecalho(folha);
    vAoCabecalho(folha);
    const long porPagina = vSaida.fLinhasPorPagina();
    long i = 0;
    for (const auto& l : vCalculo.Linhas) {
        vSaida.pLinha(l);
        if (i + 1 == porPagina) {
            vSaida.pNovaPagina();
            ++folha;
            vSaida.pCabecalho(folha);
            vAoCabecalho(folha);
            i = 0;
            // Entre páginas, o botão de cancelar ainda vale.
            if (!vContinuar()) return 0;
        } else {
            ++i;
        }
    }
    vSaida.pTotais(vCalculo);
    return ++folha;
}

// ---- arquivo texto ----

LivroTexto::LivroTexto(SaidaTexto& vSaida, const PedidoLivro& vPedido, bool vArquivo)
    : saida_(vSaida), pedido_(vPedido), arquivo_(vArquivo) {}

void LivroTexto::pCabecalho(long vFolha) {
    const OpcoesLivroTexto op{pedido_.Opcoes.CodigoNoArquivo, pedido_.MostrarICMS};
    if (pedido_.ComCabecalho) {
        for (const auto& l : LayoutLivroTexto::fCabecalho(*pedido_.Empresa, vFolha, pedido_.Data, op)) saida_.pLinha(l);
    } else if (vFolha == 2) {
        // Sem cabeçalho, só a linha de títulos no começo (sem a parte do código).
        saida_.pLinha(LayoutLivroTexto::fLinhaTitulos({false, pedido_.MostrarICMS}));
    }
}

void LivroTexto::pLinha(const LinhaLivro& l) {
    const OpcoesLivroTexto op{pedido_.Opcoes.CodigoNoArquivo, pedido_.MostrarICMS};
    saida_.pLinha(
        LayoutLivroTexto::fLinhaProduto(l.Codigo, l.NCM, l.Descricao, l.Unidade, l.QT, l.ICMS, l.CU, l.VT, op));
}

void LivroTexto::pNovaPagina() {
    if (pedido_.ComCabecalho) saida_.pTexto("\f");
}

void LivroTexto::pTotais(const CalculoLivro& vCalculo) {
    const OpcoesLivroTexto op{pedido_.Opcoes.CodigoNoArquivo, pedido_.MostrarICMS};
    saida_.pLinha("");
    saida_.pLinha(LayoutLivroTexto::fLinhaTotais(vCalculo.QTexto, vCalculo.VTexto, op));
}

void LivroTexto::pFim(long) { saida_.pFechar(); }

bool LivroTexto::fAbandonar(bool) {
    try {
        saida_.pAbandonar();
    } catch (...) {}
    return arquivo_;
}

// ---- página impressa ----

LivroImpresso::LivroImpresso(Impressora& vImpressora, const PedidoLivro& vPedido, const CalculoLivro& vCalculo,
                             std::string vUF)
    : p_(vImpressora), pedido_(vPedido), uf_(std::move(vUF)) {
    p_.pFonte("Times New Roman", 10, false);
    linhasPorPagina_ = std::max(1L, static_cast<long>((p_.ScaleHeight() - 2100) / p_.TextHeight("M")));
    colunas_ = fColunasLivro(p_, pedido_.MostrarICMS, vCalculo.Linhas, vCalculo.QTexto, vCalculo.VTexto);
    // Num arquivo (PDF) as folhas ficam na ordem do livro encadernado: o termo de abertura (folha 1) na frente.
    // A contagem das folhas é a do percurso: as do livro a partir da 2 e a do termo de fechamento.
    if (p_.fGravaArquivo()) folhasPrevistas_ = 3 + static_cast<long>(vCalculo.Linhas.size()) / linhasPorPagina_;
}

void LivroImpresso::pCabecalho(long vFolha) {
    Impressora& p = p_;
    if (folhasPrevistas_ > 0 && vFolha == 2) {
        TermosLivro::pImprimirTermo(p, true, folhasPrevistas_, *pedido_.Empresa, uf_, pedido_.DiaTermos, false);
        p.NewPage();
        p.pFonte("Times New Roman", 10, false);
    }
    const TipoDadosEmpresa& empresa = *pedido_.Empresa;
    const double direita = p.ScaleWidth();
    const ColunasLivro& c = colunas_;
    const std::string titulo = "REGISTRO DE INVENTÁRIO";
    // O nome cabe entre a coluna dos valores e o título.
    std::string nome = empresa.Nome;
    Pagina::Tamanho(p, nome, direita - p.TextWidth(titulo) - ColunaValorCabecalho - 240);

    Pagina::pImprimirEm(p, "EMPRESA", 0, false);
    Pagina::pImprimirEm(p, ":", ColunaDoisPontos, false);
    Pagina::pImprimirEm(p, nome, ColunaValorCabecalho, false);
    Pagina::pImprimirDireita(p, titulo, direita, true);
    Pagina::pImprimirEm(p, "CNPJ", 0, false);
    Pagina::pImprimirEm(p, ":", ColunaDoisPontos, false);
    Pagina::pImprimirEm(p, empresa.CNPJ, ColunaValorCabecalho, true);
    Pagina::pImprimirEm(p, "INSC.EST.", 0, false);
    Pagina::pImprimirEm(p, ":", ColunaDoisPontos, false);
    Pagina::pImprimirEm(p, empresa.IE, ColunaValorCabecalho, true);
    Pagina::pImprimirEm(p, "FOLHA", 0, false);
    Pagina::pImprimirEm(p, ":", ColunaDoisPontos, false);
    Pagina::pImprimirEm(p, Format(static_cast<double>(vFolha), "###0"), ColunaValorCabecalho, false);
    Pagina::pImprimirDireita(p, "ESTOQUE EXISTENTE EM : " + pedido_.Data, direita, true);
    p.Line(0, p.CurrentY(), direita, p.CurrentY());
    Pagina::pImprimirEm(p, "", 0, true);
    Pagina::pImprimirEm(p, "NCM", 0, false);
    Pagina::pImprimirEm(p, "Discriminação", c.Descricao, false);
    Pagina::pImprimirEm(p, "Unidade", c.Unidade, false);
    Pagina::pImprimirDireita(p, "Quantidade", c.Quantidade, false);
    if (pedido_.MostrarICMS) Pagina::pImprimirDireita(p, "ICMS", c.ICMS, false);
    Pagina::pImprimirDireita(p, "Valor", direita, false);
    Pagina::pImprimirDireita(p, "Valor", c.Unitario, true);
    Pagina::pImprimirDireita(p, "Unitário", c.Unitario, false);
    Pagina::pImprimirDireita(p, "Total", direita, true);
    p.Line(0, p.CurrentY(), direita, p.CurrentY());
    Pagina::pImprimirEm(p, "", 0, true);
}

void LivroImpresso::pLinha(const LinhaLivro& l) {
    Impressora& p = p_;
    const ColunasLivro& c = colunas_;
    const std::string ncm = l.NCM.IsNull() ? " " : Trim(l.NCM.fTextoOuVazio());
    Pagina::pImprimirEm(p, ncm, 0, false);
    Pagina::pImprimeNaEsquerda(p, l.Descricao.fTextoOuVazio(), c.Descricao, false, c.LarguraDescricao);
    std::string unidade = l.Unidade.IsNull() ? " " : l.Unidade.fTextoOuVazio();
    // A unidade nunca encosta na quantidade, por larga que seja.
    Pagina::Tamanho(p, unidade, c.Quantidade - p.TextWidth(l.QT) - FolgaColunas - c.Unidade);
    Pagina::pImprimirEm(p, unidade.empty() ? " " : unidade, c.Unidade, false);
    Pagina::pImprimirDireita(p, l.QT, c.Quantidade, false);
    if (pedido_.MostrarICMS) Pagina::pImprimirDireita(p, l.ICMS, c.ICMS, false);
    Pagina::pImprimirDireita(p, l.CU, c.Unitario, false);
    Pagina::pImprimirDireita(p, l.VT, p.ScaleWidth(), true);
}

void LivroImpresso::pNovaPagina() { p_.NewPage(); }

void LivroImpresso::pTotais(const CalculoLivro& vCalculo) {
    Impressora& p = p_;
    Pagina::pImprimirEm(p, "", 0, true);
    p.pFonteNegrito(true);
    Pagina::pImprimirEm(p, "Valoração total de estoque:", ColunaTotalizacao, false);
    Pagina::pImprimirDireita(p, vCalculo.QTexto, colunas_.Quantidade, false);
    Pagina::pImprimirDireita(p, vCalculo.VTexto, p.ScaleWidth(), true);
    p.pFonteNegrito(false);
}

void LivroImpresso::pFim(long vFolhas) {
    if (folhasPrevistas_ > 0) {
        // A abertura já saiu na frente, com a mesma contagem.
        if (vFolhas != folhasPrevistas_)
            throw ErroTavix(erros::ChamadaInvalida, "Contagem de folhas", "LivroImpresso.pFim");
        TermosLivro::pImprimirTermo(p_, false, vFolhas, *pedido_.Empresa, uf_, pedido_.DiaTermos);
    } else {
        TermosLivro::pImprimir(p_, vFolhas, *pedido_.Empresa, uf_, pedido_.DiaTermos);
    }
    p_.EndDoc();
}

bool LivroImpresso::fAbandonar(bool vCancelado) {
    const bool arquivo = p_.fGravaArquivo();
    try {
        // Cancelado numa impressora de verdade, o que já saiu é enviado; num arquivo (PDF) nada fica.
        if (!vCancelado || arquivo)
            p_.KillDoc();
        else
            p_.EndDoc();
    } catch (...) {}
    return arquivo;
}

ColunasLivro LivroImpresso::fColunasLivro(Impressora& p, bool vICMS, const LinhasLivro& vLinhas, const std::string& vQ,
                                          const std::string& vV) {
    ColunasLivro c;
    c.Unitario = fColunaUnitario(vICMS);
    double wVT = 0, wCU = 0, wI = 0, wQ = 0, wU = 0;
    // Larguras medidas uma vez por texto distinto: um livro grande repete muito os mesmos números.
    MapaTexto<double> medidas;
    auto largura = [&](const std::string& t) {
        if (const double* w = medidas.fAchar(t)) return *w;
        const double w = p.TextWidth(t);
        medidas.fInserir(t, w);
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
    // Os títulos do cabeçalho ficam nas colunas dos valores: quando as colunas andam para a esquerda, "ICMS" e
    // "Valor" (mais largos que valores estreitos) também não encostam no título do lado, e a unidade anda junto
    // com a quantidade, sem ficar mais perto dela que no livro.
    const ColunasLivro padrao = c;
    c.Unitario = std::min(c.Unitario, direita - wVT - F);
    double limiteQuantidade = c.Unitario - wCU - F;
    if (vICMS) {
        c.ICMS = std::min(c.ICMS, c.Unitario - std::max(wCU, largura("Valor")) - F);
        limiteQuantidade = c.ICMS - std::max(wI, largura("ICMS")) - F;
    }
    c.Quantidade = std::min(c.Quantidade, limiteQuantidade);
    c.Unidade = std::min({c.Unidade, c.Quantidade - wQ - F - wU, c.Quantidade - (padrao.Quantidade - padrao.Unidade)});
    c.LarguraDescricao = std::min(c.LarguraDescricao, c.Unidade - F - c.Descricao);
    return c;
}

}  // namespace tavix
