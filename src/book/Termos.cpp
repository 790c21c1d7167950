// Termos do livro: título centrado, frase com as folhas por extenso, quadro do contribuinte, data e assinatura.
#include "book/Termos.h"

#include <algorithm>
#include <cmath>

#include "book/Extenso.h"
#include "book/RenderLivro.h"
#include "comum/Data.h"
#include "comum/Formato.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Impressora.h"

namespace tavix {

namespace {

// Maior começo do texto que termina num espaço e cuja largura impressa é menor que o limite (0 = nenhum).
long fCorte(Impressora& p, const std::string& vTexto, double vLimite) {
    long melhor = 0;
    const long n = Len(vTexto);
    for (long i = 1; i <= n; ++i) {
        if (Mid(vTexto, i, 1) != " ") continue;
        if (p.TextWidth(Left(vTexto, i)) < vLimite)
            melhor = i;
        else
            break;
    }
    return melhor;
}

void pLinhasVazias(Impressora& p, int n) {
    for (int i = 0; i < n; ++i) Pagina::pImprimirEm(p, "", 0, true);
}

}  // namespace

std::string TermosLivro::fFrase(long vFolhas) {
    std::string singular, plural;
    const std::string extenso =
        Por_Extenso(Format(static_cast<double>(vFolhas), "00000000000000.00"), singular, plural, std::string("X"));
    return "O presente livro contém " + Format(static_cast<double>(vFolhas), "##,###,##0") + " (" + extenso +
           ") folhas numeradas eletronicamente do número " + " 001 a " +
           Format(static_cast<double>(vFolhas), "##,###,000") +
           " que servirá para o lançamento do contribuinte abaixo identificado :";
}

std::vector<std::string> TermosLivro::fQuebrarFrase(Impressora& vImpressora, const std::string& vFrase) {
    const double L = vImpressora.ScaleWidth();
    std::vector<std::string> linhas;
    long n1 = fCorte(vImpressora, vFrase, L - 4000);
    if (n1 == 0) n1 = Len(vFrase);
    linhas.push_back(Left(vFrase, n1));
    std::string resto = Mid(vFrase, n1 + 1);
    if (resto.empty()) return linhas;
    long n2 = Len(resto);
    if (vImpressora.TextWidth(resto) > L - 2000) {
        n2 = fCorte(vImpressora, resto, L - 2000);
        if (n2 == 0) n2 = Len(resto);
    }
    linhas.push_back(Left(resto, n2));
    // Uma frase que pedisse mais de três linhas fica com o resto inteiro na terceira.
    std::string terceira = Mid(resto, n2 + 1);
    if (!terceira.empty()) linhas.push_back(terceira);
    return linhas;
}

std::string TermosLivro::fLocalData(const std::string& vCidade, double vData) {
    const PartesData d = fPartesData(vData);
    return vCidade + ", " + Format(Valor::fData(vData), "DD") + " de " + Traduz_Mes_Extenso(d.Mes) + " de " +
           Format(Valor::fData(vData), "YYYY");
}

std::string TermosLivro::fUF() {
    auto rs = BaseDados().CONSULTA_Carregar("Tabela_config", false, true, TempoLimiteConsulta);
    std::string uf;
    if (rs && !rs->EOF_()) uf = Trim(rs->fValor("UF").fTextoOuVazio());
    if (rs) rs->Close();
    return uf.empty() ? "RS" : uf;
}

void TermosLivro::pImprimir(Impressora& vImpressora, long vFolhas, const TipoDadosEmpresa& vEmpresa,
                            const std::string& vUF, double vDataTermo) {
    pImprimirTermo(vImpressora, true, vFolhas, vEmpresa, vUF, vDataTermo);
    pImprimirTermo(vImpressora, false, vFolhas, vEmpresa, vUF, vDataTermo);
}

void TermosLivro::pImprimirTermo(Impressora& p, bool vAbertura, long vFolhas, const TipoDadosEmpresa& vEmpresa,
                                 const std::string& vUF, double vDataTermo, bool vNovaPagina) {
    const double L = p.ScaleWidth();
    p.pFonte("Times New Roman", 10, false);
    if (vNovaPagina) p.NewPage();
    pLinhasVazias(p, 4);

    Pagina::pImprimirEm(p, "FOLHA", 0, false);
    Pagina::pImprimirEm(p, ":", 1000, false);
    Pagina::pImprimirEm(p, Format(static_cast<double>(vAbertura ? 1 : vFolhas), "###0"), 1200, false);

    p.pFonteNegrito(true);
    auto centrado = [&](const std::string& t, double y) {
        p.CurrentY(y);
        Pagina::pImprimirEm(p, t, std::nearbyint((L - p.TextWidth(t)) / 2), true);
    };
    centrado("REGISTRO DE INVENTÁRIO", 2500);
    centrado(vAbertura ? "T E R M O   D E   A B E R T U R A" : "T E R M O   D E   F E C H A M E N T O", 4000);
    p.pFonteNegrito(false);
    pLinhasVazias(p, 3);

    const auto linhas = fQuebrarFrase(p, fFrase(vFolhas));
    for (size_t i = 0; i < linhas.size(); ++i) Pagina::pImprimirEm(p, linhas[i], i == 0 ? 3000 : 1000, true);
    pLinhasVazias(p, 3);

    const double y0 = p.CurrentY();
    pLinhasVazias(p, 1);
    std::string nome = vEmpresa.Nome, endereco = vEmpresa.Endereco, cidade = vEmpresa.Cidade;
    // O texto começa em 2800 e o quadro fecha em L - 2000: cada linha cabe dentro dele, com folga.
    const double dentro = std::min(L - 4000, L - 2000 - 2800 - LivroImpresso::FolgaColunas);
    const std::string uf = " - " + vUF;
    std::string ie = "Inscrição Estadual número  " + vEmpresa.IE, cnpj = "C.G.C.M.F. número  " + vEmpresa.CNPJ;
    const std::vector<std::string> quadro = {Pagina::Tamanho(p, nome, dentro), Pagina::Tamanho(p, endereco, dentro),
                                             Pagina::Tamanho(p, cidade, dentro - p.TextWidth(uf)) + uf,
                                             Pagina::Tamanho(p, ie, dentro), Pagina::Tamanho(p, cnpj, dentro)};
    for (const auto& t : quadro) {
        Pagina::pImprimirEm(p, t, 2800, true);
        pLinhasVazias(p, 1);
    }
    p.Line(2000, y0, L - 2000, p.CurrentY(), true);
    pLinhasVazias(p, 2);

    Pagina::pImprimirDireita(p, fLocalData(vEmpresa.Cidade, vDataTermo), L - 2000, true);
    pLinhasVazias(p, 4);

    const double xAssinatura = 2000 + (L - 4000) / 2;
    p.Line(xAssinatura, p.CurrentY(), L - 2000, p.CurrentY());
    pLinhasVazias(p, 1);
    p.pFonteTamanho(8);
    Pagina::pImprimirEm(p, "(Assinatura do Contribuinte ou seu Representante Legal)", xAssinatura, true);
}

}  // namespace tavix
