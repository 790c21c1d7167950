// Totais por grupo: linhas de largura fixa, grupo nulo e nome com apóstrofo, "Todas" as unidades e a página.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "apoio/DeUmEmUm.h"
#include "book/PosicoesNaData.h"
#include "book/SaidasApoio.h"
#include "book/TotalizacaoGrupos.h"
#include "comum/Texto.h"
#include "apoio/BaseTeste.h"
#include "apoio/ImpressoraGravadora.h"
#include "fileops/ImpressoraPdf.h"

namespace tavix {
namespace {

using teste::Empresa;
using teste::Mov;
using teste::Produto;

TEST(LinhasGrupos, LargurasFixas) {
    EXPECT_EQ(TotalizacaoGrupos::fLinhaCabecalho(), "Grupo                              Quantidade       Valor TOTAL");
    EXPECT_EQ(TotalizacaoGrupos::fLinhaSeparador(), std::string(63, '='));
    // Nome em 31, quantidade à direita em 14, valor à direita em 18.
    EXPECT_EQ(TotalizacaoGrupos::fLinhaGrupo("BEBIDAS", 1234.5, Moeda::fDeTexto("98765,43")),
              "BEBIDAS" + std::string(24, ' ') + std::string(5, ' ') + "1.234,500" + std::string(6, ' ') +
                  "R$ 98.765,43");
    EXPECT_EQ(TotalizacaoGrupos::fLinhaGrupo("", 0, Moeda()),
              std::string(31, ' ') + std::string(13, ' ') + "0" + std::string(11, ' ') + "R$ 0,00");
    EXPECT_EQ(TotalizacaoGrupos::fLinhaTotal(12, Moeda::fDeTexto("1,5")),
              "TOTAL" + std::string(26, ' ') + std::string(12, ' ') + "12" + std::string(11, ' ') + "R$ 1,50");
    EXPECT_EQ(TotalizacaoGrupos::fLinhaGrupo("BEBIDAS", 1234.5, Moeda::fDeTexto("98765,43")).size(), 63u);
    // Nome maior que 31 é cortado; a linha fica com 63 caracteres.
    EXPECT_EQ(TotalizacaoGrupos::fLinhaGrupo(std::string(40, 'G'), 1, Moeda()).size(), 63u);
}

// Número que não cabe no campo: sai inteiro, depois de um espaço.
TEST(LinhasGrupos, NumeroLargoAlargaALinhaSemCortarNemEncostar) {
    using T = TotalizacaoGrupos;
    const std::string nome31(31, 'N');
    struct Caso {
        std::string Linha, Quantidade, Valor;
        size_t Tamanho;
    };
    const Caso casos[] = {
        // Cabe: a largura fixa de sempre.
        {T::fLinhaGrupo("BEBIDAS", 1234.5, Moeda::fDeTexto("98765,43")), "1.234,500", "R$ 98.765,43", 63},
        {T::fLinhaGrupo("BEBIDAS", 12345678.5, Moeda::fDeTexto("1")), "12.345.678,500", "R$ 1,00", 63},
        // Quantidade de 14 depois de um nome de 31: um espaço entre os dois.
        {T::fLinhaGrupo(nome31, 12345678.5, Moeda::fDeTexto("1")), "12.345.678,500", "R$ 1,00", 64},
        // Quantidade de 15 (cortada, perderia o 1).
        {T::fLinhaGrupo("AÃÃ"
                        "CAR",
                        123456789.5, Moeda::fDeTexto("2")),
         "123.456.789,500", "R$ 2,00", 65},
        // Valor acima de um bilhão (cortado, perderia o "R").
        {T::fLinhaTotal(29142077, Moeda::fDeTexto("1006246748,46")), "29.142.077", "R$ 1.006.246.748,46", 65},
        {T::fLinhaTotal(123456789.25, Moeda::fDeTexto("12345678901,5")), "123.456.789,250", "R$ 12.345.678.901,50", 68},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(static_cast<size_t>(Len(c.Linha)), c.Tamanho) << c.Linha;
        EXPECT_NE(c.Linha.find(" " + c.Quantidade + " "), std::string::npos) << c.Linha;
        EXPECT_EQ(c.Linha.substr(c.Linha.size() - c.Valor.size() - 1), " " + c.Valor) << c.Linha;
    }
}

class Grupos : public teste::BaseSaidas {
protected:
    void pBase() {
        auto& b = base_;
        b.Sql(
            "INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'REFRI', 'BEBIDAS', 1), "
            "(2, 'BISC', 'ALIMENTOS', 1), (3, 'SEM GRUPO', NULL, 1), (4, 'ASPAS', 'D''AGUA', 1), "
            "(5, 'OUTRO TIPO', 'BEBIDAS', 2), (6, 'VAZIO', 'LIMPEZA', 1);");
        b.Sql(Produto("'A1'", "'1'", "'REFRI LATA'", "'UN'", "2.5", "10", "0", "1"));
        b.Sql(Produto("'A2'", "'1'", "'AGUA'", "'UN'", "1.3333", "3", "0", "5"));  // tipo 2, grupo listado
        b.Sql(Produto("'B1'", "'1'", "'BISCOITO'", "'UN'", "2.35", "4.5", "0", "2"));
        b.Sql(Mov("B1", 1, "10/01/2025 10:00:00", 1, 1, 0, "0.5", "4.5", "2.35"));  // 5 na data
        b.Sql(Produto("'C1'", "'1'", "'SEM'", "'UN'", "10", "1", "0", "3"));
        b.Sql(Produto("'D1'", "'1'", "'COPO'", "'UN'", "1", "7", "0", "4"));
        b.Sql(Produto("'E1'", "'1'", "'ZERO'", "'UN'", "1", "0.01", "0", "1"));
    }
};

TEST_F(Grupos, TotalizaCadaGrupoComARegraDoLivro) {
    pBase();
    pAbrir();
    TotalizacaoGrupos t;
    t.Pedido = teste::fPedido("31/12/2024", std::nullopt, false, true, Execucao::Grupos);
    ASSERT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
    const auto linhas = TotalizacaoGrupos::fLinhasLista(t.Totais);
    ASSERT_EQ(linhas.size(), 9u);
    EXPECT_EQ(linhas[0], TotalizacaoGrupos::fLinhaCabecalho());
    EXPECT_EQ(linhas[1], TotalizacaoGrupos::fLinhaSeparador());
    // Ordem da consulta agrupada: o grupo nulo primeiro.
    EXPECT_EQ(linhas[2], TotalizacaoGrupos::fLinhaGrupo("", 1, Moeda::fDeTexto("10")));
    EXPECT_EQ(linhas[3], TotalizacaoGrupos::fLinhaGrupo("ALIMENTOS", 5, Moeda::fDeTexto("11,75")));
    // 10 × 2,50 + 3 × 1,3333 (3,9999 -> 4,00).
    EXPECT_EQ(linhas[4], TotalizacaoGrupos::fLinhaGrupo("BEBIDAS", 13, Moeda::fDeTexto("29")));
    EXPECT_EQ(linhas[5], TotalizacaoGrupos::fLinhaGrupo("D'AGUA", 7, Moeda::fDeTexto("7")));
    EXPECT_EQ(linhas[6], TotalizacaoGrupos::fLinhaGrupo("LIMPEZA", 0, Moeda()));
    EXPECT_EQ(linhas[7], TotalizacaoGrupos::fLinhaSeparador());
    EXPECT_EQ(linhas[8], TotalizacaoGrupos::fLinhaTotal(26, Moeda::fDeTexto("57,75")));
    EXPECT_TRUE(fake_.Mensagens.empty()) << fMensagens();
}

TEST_F(Grupos, TodasAsUnidadesSomamCadaUnidade) {
    auto& b = base_;
    b.Sql(
        "INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'REFRI', 'BEBIDAS', 1), "
        "(3, 'SEM GRUPO', NULL, 1);");
    b.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (1, 'UM'), (2, 'DOIS');");
    b.Sql(Produto("'A1'", "'1'", "'REFRI'", "'UN'", "2", "0", "0", "1"));
    b.Sql(Produto("'C1'", "'1'", "'SEM'", "'UN'", "3", "0", "0", "3"));
    b.Sql(
        "INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('A1', 1, 4), ('A1', 2, 6), "
        "('C1', 2, 1);");
    // Na unidade 2 houve uma saída depois da data: 6 + 2 = 8 na data.
    b.Sql(Mov("A1", 2, "05/01/2025 10:00:00", 1, 1, 0, "2", "6", "2"));
    pAbrir(true);
    TotalizacaoGrupos t;
    t.Pedido = teste::fPedido("31/12/2024", -1, false, true, Execucao::Grupos);
    ASSERT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
    const auto linhas = TotalizacaoGrupos::fLinhasLista(t.Totais);
    ASSERT_EQ(linhas.size(), 6u);
    EXPECT_EQ(linhas[2], TotalizacaoGrupos::fLinhaGrupo("", 1, Moeda::fDeTexto("3")));
    EXPECT_EQ(linhas[3], TotalizacaoGrupos::fLinhaGrupo("BEBIDAS", 12, Moeda::fDeTexto("24")));
    EXPECT_EQ(linhas[5], TotalizacaoGrupos::fLinhaTotal(13, Moeda::fDeTexto("27")));

    // Uma unidade só.
    TotalizacaoGrupos u2;
    u2.Pedido = teste::fPedido("31/12/2024", 2, false, true, Execucao::Grupos);
    ASSERT_EQ(u2.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
    EXPECT_EQ(TotalizacaoGrupos::fLinhasLista(u2.Totais)[3],
              TotalizacaoGrupos::fLinhaGrupo("BEBIDAS", 8, Moeda::fDeTexto("16")));
}

// Mais unidades que as de uma consulta: as somadas saem da memória e o resultado é o da busca de um em um.
TEST_F(Grupos, TodasEmVariasConsultasIgualABuscaDeUmEmUm) {
    auto& b = base_;
    b.Sql(
        "INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'REFRI', 'BEBIDAS', 1), "
        "(3, 'SEM GRUPO', NULL, 1);");
    b.Sql(Produto("'A1'", "'1'", "'REFRI'", "'UN'", "2", "0", "0", "1"));
    b.Sql(Produto("'C1'", "'1'", "'SEM'", "'UN'", "3", "0", "0", "3"));
    for (int u = 1; u <= 6; ++u) {
        b.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (" + std::to_string(u) + ", 'U');");
        b.Sql("INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('A1', " + std::to_string(u) +
              ", " + std::to_string(u) + ");");
    }
    b.Sql("INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('C1', 6, 10);");
    // Unidade 5: saída depois da data (5 + 2 = 7 na data). Unidade 6: movimento até a data sem custo (9 a 3).
    b.Sql(Mov("A1", 5, "05/01/2025 10:00:00", 1, 1, 0, "2", "5", "2"));
    b.Sql(Mov("C1", 6, "10/12/2024 10:00:00", 2, 1, 1, "1", "9", "NULL"));
    pAbrir(true);
    std::vector<std::string> linhas[2];
    for (const bool porProduto : {false, true}) {
        std::unique_ptr<TotalizacaoGrupos> executor =
            porProduto ? std::make_unique<teste::TotalizacaoDeUmEmUm>() : std::make_unique<TotalizacaoGrupos>();
        TotalizacaoGrupos& t = *executor;
        t.Pedido = teste::fPedido("31/12/2024", -1, false, true, Execucao::Grupos);
        const auto r = t.fTotalizar();
        ASSERT_EQ(r, TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
        linhas[porProduto] = TotalizacaoGrupos::fLinhasLista(t.Totais);
        if (!porProduto) {
            // O custo que faltava foi gravado pelo lote, depois de as posições da unidade saírem da memória.
            auto rs = BaseDados().CONSULTA_Carregar("SELECT CUSTO_MEDIO FROM TABELA_MOV WHERE CODIGO = 'C1'");
            ASSERT_TRUE(rs && !rs->EOF_());
            EXPECT_TRUE(rs->fValor("CUSTO_MEDIO") == Valor(Moeda::fDeTexto("3")));
        }
    }
    ASSERT_EQ(linhas[0].size(), 6u);
    // 1 + 2 + 3 + 4 + 7 + 6 = 23 a R$ 2,00; 9 a R$ 3,00.
    EXPECT_EQ(linhas[0][2], TotalizacaoGrupos::fLinhaGrupo("", 9, Moeda::fDeTexto("27")));
    EXPECT_EQ(linhas[0][3], TotalizacaoGrupos::fLinhaGrupo("BEBIDAS", 23, Moeda::fDeTexto("46")));
    EXPECT_EQ(linhas[0], linhas[1]);
}

TEST_F(Grupos, PaginaImpressa) {
    pBase();
    base_.Sql(Empresa("NULL"));
    pAbrir();
    TotalizacaoGrupos t;
    t.Pedido = teste::fPedido("31/12/2024", std::nullopt, false, true, Execucao::Grupos);
    ASSERT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido);
    ImpressoraGravadora p;
    ASSERT_EQ(TotalizacaoGrupos::pImprimir(p, t.Totais, t.Pedido), TotalizacaoGrupos::Resultado::Concluido)
        << fMensagens();
    EXPECT_EQ(p.Page(), 1);
    EXPECT_TRUE(p.fTerminado());
    const double W = p.ScaleWidth();
    const auto* titulo = p.fAchar("TOTALIZAÇÃO DE GRUPOS");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->X + titulo->Largura, W);
    EXPECT_EQ(titulo->Tamanho, 12);
    EXPECT_EQ(p.fAchar("C.G.C.")->X, 0);
    EXPECT_EQ(p.fAchar("12.345.678/0001-90")->X, 1380);
    const auto* grupo = p.fAchar("ALIMENTOS");
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->X, 1320);
    const auto* qtd = p.fAchar("5");
    ASSERT_NE(qtd, nullptr);
    EXPECT_EQ(qtd->X + qtd->Largura, 9000);
    const auto* valor = p.fAchar("R$ 11,75");
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->X + valor->Largura, W);
    EXPECT_EQ(valor->Y, grupo->Y);
    EXPECT_NE(p.fAchar("TOTAL"), nullptr);
    EXPECT_NE(p.fAchar("R$ 57,75"), nullptr);
    // Os separadores viram uma linha com um espaço.
    int espacos = 0;
    for (const auto& i : p.Itens)
        if (i.Tipo_ == ImpressoraGravadora::Tipo::Texto && i.Texto == " ") ++espacos;
    EXPECT_EQ(espacos, 1);
}

// Um grupo cujo nome começa com "===" é um grupo como os outros: sai com os seus números, e o TOTAL da página é a
// soma das linhas impressas.
TEST_F(Grupos, GrupoComNomeDeSeparadorSaiNaPaginaEOTotalSomaAsLinhas) {
    auto& b = base_;
    b.Sql(Empresa("NULL"));
    b.Sql(
        "INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'REFRI', 'BEBIDAS', 1), "
        "(2, 'SABAO', '=== LIMPEZA', 1);");
    b.Sql(Produto("'A1'", "'1'", "'REFRI'", "'UN'", "2.5", "10", "0", "1"));
    b.Sql(Produto("'L1'", "'1'", "'SABAO'", "'UN'", "3", "4", "0", "2"));
    pAbrir();
    TotalizacaoGrupos t;
    t.Pedido = teste::fPedido("31/12/2024", std::nullopt, false, true, Execucao::Grupos);
    ASSERT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
    ImpressoraGravadora p;
    ASSERT_EQ(TotalizacaoGrupos::pImprimir(p, t.Totais, t.Pedido), TotalizacaoGrupos::Resultado::Concluido)
        << fMensagens();
    const double W = p.ScaleWidth();
    // As linhas abaixo das colunas: o nome em 1320 e o valor à direita na mesma altura.
    const auto* colunas = p.fAchar("Valor TOTAL");
    ASSERT_NE(colunas, nullptr);
    std::map<std::string, std::string> valores;
    for (const auto& n : p.Itens) {
        if (n.Tipo_ != ImpressoraGravadora::Tipo::Texto || n.Y <= colunas->Y || n.X != 1320) continue;
        for (const auto& v : p.Itens)
            if (v.Tipo_ == ImpressoraGravadora::Tipo::Texto && v.Y == n.Y && v.X + v.Largura == W)
                valores[n.Texto] = v.Texto;
    }
    EXPECT_EQ(valores["=== LIMPEZA"], "R$ 12,00");
    EXPECT_EQ(valores["BEBIDAS"], "R$ 25,00");
    ASSERT_EQ(valores.count("TOTAL"), 1u);
    Moeda soma;
    for (const auto& [nome, valor] : valores)
        if (nome != "TOTAL") soma += Moeda::fDeTextoBR(valor);
    EXPECT_EQ(valores.size(), 3u);
    EXPECT_EQ(Moeda::fDeTextoBR(valores["TOTAL"]), soma);
    EXPECT_EQ(valores["TOTAL"], "R$ 37,00");
}

// Impressora que mede com outra (a do PDF, com as fontes de verdade) e guarda onde cada texto caiu.
class ImpressoraMedida : public Impressora {
public:
    struct Texto {
        int Pagina;
        double X, Y, Largura;
        std::string Conteudo;
    };
    explicit ImpressoraMedida(Impressora& vReal) : r_(vReal) {}
    std::vector<Texto> Textos;

    void pFonte(const std::string& n, double t, bool b) override { r_.pFonte(n, t, b); }
    std::string fFonteNome() const override { return r_.fFonteNome(); }
    double fFonteTamanho() const override { return r_.fFonteTamanho(); }
    bool fFonteNegrito() const override { return r_.fFonteNegrito(); }
    double CurrentX() const override { return r_.CurrentX(); }
    double CurrentY() const override { return r_.CurrentY(); }
    void CurrentX(double v) override { r_.CurrentX(v); }
    void CurrentY(double v) override { r_.CurrentY(v); }
    double TextWidth(const std::string& t) override { return r_.TextWidth(t); }
    double TextHeight(const std::string& t) override { return r_.TextHeight(t); }
    double ScaleWidth() const override { return r_.ScaleWidth(); }
    double ScaleHeight() const override { return r_.ScaleHeight(); }
    void Print(const std::string& t, bool f) override {
        Textos.push_back({r_.Page(), r_.CurrentX(), r_.CurrentY(), r_.TextWidth(t), t});
        r_.Print(t, f);
    }
    void Line(double a, double b, double c, double d, bool e) override { r_.Line(a, b, c, d, e); }
    void NewPage() override { r_.NewPage(); }
    void EndDoc() override { r_.EndDoc(); }
    void KillDoc() override { r_.KillDoc(); }
    int Page() const override { return r_.Page(); }

private:
    Impressora& r_;
};

// Números de trilhões e nomes de grupo cheios: na linha dos títulos das colunas, em cada grupo e no TOTAL, os
// textos medidos ficam a pelo menos 100 twips um do outro, dentro da página, e nenhum número é cortado. Medido na
// impressora de testes e no PDF (fontes de verdade).
TEST_F(Grupos, CamposCheiosNaoEncostamNosVizinhos) {
    base_.Sql(Empresa("NULL"));
    pAbrir();
    const std::string cheio(30, 'W');
    struct Caso {
        const char* Nome;
        std::vector<TotalGrupo> Grupos;
    };
    const Caso casos[] = {
        {"valor de trilhões", {{"BEBIDAS", false, 1, Moeda::fDeTexto("9999999999999,99")}}},
        {"bilhão com quantidade larga", {{"BEBIDAS", false, 123456789.5, Moeda::fDeTexto("1006246748,46")}}},
        {"quantidade larga e nome cheio", {{cheio, false, 9999999999.999, Moeda::fDeTexto("1")}}},
        {"tudo cheio em dois grupos",
         {{cheio, false, 999999999999.5, Moeda::fDeTexto("9999999999999,99")},
          {"ALIMENTOS", false, 999999999999.5, Moeda::fDeTexto("9999999999999,99")}}},
    };
    teste::PastaTemporaria pasta;
    for (const auto& c : casos) {
        TotaisGrupos totais;
        for (const auto& g : c.Grupos) totais.pSomar(g);
        ImpressoraGravadora gravadora;
        ImpressoraPdf pdf(pasta.Texto() + "/grupos.pdf");
        ImpressoraMedida medidaGravadora(gravadora), medidaPdf(pdf);
        for (ImpressoraMedida* p : {&medidaGravadora, &medidaPdf}) {
            SCOPED_TRACE(std::string(c.Nome) + (p == &medidaPdf ? " (PDF)" : " (gravadora)"));
            ASSERT_EQ(TotalizacaoGrupos::pImprimir(*p, totais,
                                                   teste::fPedido("31/12/2024", std::nullopt, false, true,
                                                                  Execucao::Grupos)),
                      TotalizacaoGrupos::Resultado::Concluido)
                << fMensagens();
            const auto titulos =
                std::find_if(p->Textos.begin(), p->Textos.end(), [](const auto& t) { return t.Conteudo == "Grupo"; });
            ASSERT_NE(titulos, p->Textos.end());
            std::map<double, std::vector<ImpressoraMedida::Texto>> porLinha;
            for (const auto& t : p->Textos)
                if (t.Y >= titulos->Y && !Trim(t.Conteudo).empty()) porLinha[t.Y].push_back(t);
            std::vector<std::string> numeros;
            for (const auto& g : totais.Grupos)
                for (const auto& n :
                     {TotalizacaoGrupos::fTextoQuantidade(g.Quantidade), TotalizacaoGrupos::fTextoValor(g.Valor_)})
                    numeros.push_back(n);
            numeros.push_back(TotalizacaoGrupos::fTextoQuantidade(totais.Quantidade));
            numeros.push_back(TotalizacaoGrupos::fTextoValor(totais.Valor_));
            std::vector<std::string> vistos;
            for (auto& [y, linha] : porLinha) {
                std::sort(linha.begin(), linha.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
                EXPECT_EQ(linha.size(), 3u) << linha.front().Conteudo;
                for (size_t k = 1; k < linha.size(); ++k)
                    EXPECT_GE(linha[k].X - (linha[k - 1].X + linha[k - 1].Largura), 100)
                        << "'" << linha[k - 1].Conteudo << "' e '" << linha[k].Conteudo << "'";
                EXPECT_GE(linha.front().X, 0);
                EXPECT_LE(linha.back().X + linha.back().Largura, p->ScaleWidth() + 0.5);
                for (const auto& t : linha) vistos.push_back(t.Conteudo);
            }
            // Os números saem inteiros; o nome cheio pode ser cortado, mas começa como o do grupo.
            for (const auto& n : numeros) EXPECT_NE(std::find(vistos.begin(), vistos.end(), n), vistos.end()) << n;
            for (const auto& g : totais.Grupos) {
                const auto nome = std::find_if(vistos.begin(), vistos.end(), [&](const std::string& v) {
                    return !v.empty() && g.Grupo.compare(0, v.size(), v) == 0;
                });
                EXPECT_NE(nome, vistos.end()) << g.Grupo;
            }
        }
    }
}

TEST_F(Grupos, PaginaSemEmpresaNaoImprime) {
    pBase();
    pAbrir();
    ImpressoraGravadora p;
    EXPECT_EQ(TotalizacaoGrupos::pImprimir(p, {},
                                           teste::fPedido("31/12/2024", std::nullopt, false, true, Execucao::Grupos)),
              TotalizacaoGrupos::Resultado::Erro);
    EXPECT_TRUE(p.Itens.empty());
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_NE(fake_.Mensagens[0].Texto.find("TABELA_EMPRESA"), std::string::npos);
}

TEST_F(Grupos, ConsultaCitaONomeEUsaOTesteDeNuloDoDialeto) {
    pAbrir(true);
    TotalizacaoGrupos t;
    t.Pedido = teste::fPedido("31/12/2024", 2, false, true, Execucao::Grupos);
    const std::string sql = t.fSQLProdutosGrupo("D'AGUA", false, 2);
    EXPECT_NE(sql.find(" AND GRUPO =  'D''AGUA'  "), std::string::npos) << sql;
    const std::string nulo = t.fSQLProdutosGrupo("", true, 2);
    EXPECT_NE(nulo.find(" AND  ISNULL(GRUPO)   AND TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO = 2 "), std::string::npos) << nulo;
}

}  // namespace
}  // namespace tavix
