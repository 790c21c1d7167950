// Linhas do livro em texto; cada campo tem largura fixa, com cortes e alinhamentos da suíte.
#include "book/LayoutLivroTexto.h"

#include <algorithm>

#include "book/Livro.h"
#include "comum/Formato.h"
#include "comum/Texto.h"

namespace tavix {

namespace {

// Número alinhado à direita em n. Um número mais longo que o campo nunca perde algarismos: ocupa os
// espaços finais do campo anterior (fica ao menos um) e, se ainda faltar lugar, a linha cresce. Um número
// que enche o campo exatamente também não encosta no campo anterior: sem branco antes, a linha cresce um.
void pNumero(std::string& vLinha, const std::string& s, long n) {
    long brancos = 0;
    while (brancos < static_cast<long>(vLinha.size()) &&
           vLinha[vLinha.size() - 1 - static_cast<size_t>(brancos)] == ' ')
        ++brancos;
    const long falta = Len(s) - n;
    if (falta < 0 || (falta == 0 && (brancos > 0 || vLinha.empty()))) {
        vLinha += Space(n - Len(s)) + s;
        return;
    }
    const long tirar = std::min(falta, std::max(0L, brancos - 1));
    vLinha.erase(vLinha.size() - static_cast<size_t>(tirar));
    if (brancos == 0) vLinha += ' ';
    vLinha += s;
}

// Quebras de linha e tabulações de um texto do cadastro viram espaços: a linha do produto fica uma só linha.
std::string fUmaLinha(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t' || c == '\f') c = ' ';
    return s;
}

// Alinha à esquerda em n (completa com espaços ou corta).
std::string fEsquerda(const std::string& s, long n) { return fAjustarEsquerda(s, n); }

}  // namespace

long LayoutLivroTexto::fLargura(const OpcoesLivroTexto& vOpcoes) { return vOpcoes.CodigoNoArquivo ? 121 : 101; }

std::vector<std::string> LayoutLivroTexto::fCabecalho(const TipoDadosEmpresa& vEmpresa, long vFolha,
                                                      const std::string& vData, const OpcoesLivroTexto& vOpcoes) {
    const long espacoNome = vOpcoes.CodigoNoArquivo ? 88 : 68;
    const long espacoFolha = vOpcoes.CodigoNoArquivo ? 77 : 57;
    const std::string tracos(static_cast<size_t>(fLargura(vOpcoes)), '-');
    std::vector<std::string> linhas;
    // Um nome maior que o espaço reservado é cortado nele, para não empurrar o título, e nunca
    // encosta no título: fica ao menos um espaço entre os dois.
    linhas.push_back("EMPRESA  : " + fEsquerda(Left(vEmpresa.Nome, espacoNome - 1), espacoNome) +
                     "REGISTRO DE INVENTARIO");
    linhas.push_back("CNPJ     : " + vEmpresa.CNPJ);
    linhas.push_back("INSC.EST.: " + vEmpresa.IE);
    linhas.push_back("FOLHA    : " + fEsquerda(Format(static_cast<double>(vFolha), "###0"), espacoFolha) +
                     "ESTOQUE EXISTENTE EM : " + vData);
    linhas.push_back(tracos);
    linhas.push_back(fLinhaTitulos(vOpcoes));
    linhas.push_back(tracos);
    return linhas;
}

std::string LayoutLivroTexto::fLinhaTitulos(const OpcoesLivroTexto& vOpcoes) {
    std::string t = "  ";
    if (vOpcoes.CodigoNoArquivo) t += "CODIGO" + Space(14);
    t += "NCM" + Space(6) + "DESCRICAO" + Space(38);
    if (!vOpcoes.MostrarICMS) t += Space(4);
    t += "UNID QUANTIDADE";
    if (vOpcoes.MostrarICMS) t += " ICM";
    t += Space(4) + "UNITARIO" + Space(7) + "TOTAL";
    return t;
}

std::string LayoutLivroTexto::fLinhaProduto(const Valor& vCodigo, const Valor& vNCM, const Valor& vDescricao,
                                            const Valor& vUnidade, const std::string& vQT, const std::string& vICMS,
                                            const std::string& vCU, const std::string& vVT,
                                            const OpcoesLivroTexto& vOpcoes) {
    std::string linha;
    if (vOpcoes.CodigoNoArquivo) {
        std::string codigo = Trim(fUmaLinha(vCodigo.fTextoOuVazio()));
        if (Len(codigo) > 19) codigo = Left(codigo, 18) + ".";
        linha += "  " + fEsquerda(codigo, 19);
    }
    std::string ncm = Trim(fApenasDigitos(vNCM.fTextoOuVazio()));
    if (Len(ncm) > 9) ncm = Left(ncm, 9);
    linha += " " + fEsquerda(ncm, 9);

    const std::string descricao = fUmaLinha(vDescricao.fTextoOuVazio());
    if (vOpcoes.MostrarICMS)
        linha += fEsquerda(Left(Trim(descricao), 46), 47);
    else
        linha += fEsquerda(Trim(Left(descricao, 50)), 51);

    linha += fEsquerda(Left(fUmaLinha(vUnidade.fTextoOuVazio()), 5), 5);
    pNumero(linha, vQT, 10);
    // A alíquota sai inteira (cortada, 12,25 viraria 12,2).
    if (vOpcoes.MostrarICMS) pNumero(linha, vICMS, 4);
    pNumero(linha, vCU, 12);
    pNumero(linha, vVT, 12);
    return linha;
}

std::string LayoutLivroTexto::fLinhaTotais(const std::string& vQ, const std::string& vV,
                                           const OpcoesLivroTexto& vOpcoes) {
    long espacos = vOpcoes.MostrarICMS ? 32 : 36;
    if (vOpcoes.CodigoNoArquivo) espacos += 20;
    // Os totais seguem a regra das linhas: nenhum algarismo cortado, nunca encostados.
    std::string linha = "Valoracao total de estoque:" + Space(espacos);
    pNumero(linha, vQ, 14);
    pNumero(linha, vV, vOpcoes.MostrarICMS ? 28 : 24);
    return linha;
}

}  // namespace tavix
