// Valores além do exemplo: milhares e milhões no livro, nas colunas impressas, no CSV e nos totais por grupo.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "apoio/EmFluxo.h"
#include "book/Impressao.h"
#include "book/SaidasApoio.h"
#include "book/TotalizacaoGrupos.h"
#include "comum/Texto.h"
#include "apoio/ImpressoraGravadora.h"

namespace tavix {
namespace {

using teste::BaseTeste;
using teste::Empresa;
using teste::Mov;
using teste::Produto;

constexpr const char* Data = "31/12/2024";

// Campos de uma linha CSV com ";" no fim de cada campo e aspas quando o campo as pede.
std::vector<std::string> fCamposCSV(const std::string& vLinha) {
    std::vector<std::string> r;
    std::string campo;
    bool aspas = false;
    for (size_t i = 0; i < vLinha.size(); ++i) {
        const char c = vLinha[i];
        if (aspas) {
            if (c == '"' && i + 1 < vLinha.size() && vLinha[i + 1] == '"') {
                campo += '"';
                ++i;
            } else if (c == '"') {
                aspas = false;
            } else {
                campo += c;
            }
        } else if (c == '"') {
            aspas = true;
        } else if (c == ';') {
            r.push_back(campo);
            campo.clear();
        } else {
            campo += c;
        }
    }
    if (!campo.empty()) r.push_back(campo);
    return r;
}

std::vector<std::string> fLinhas(const std::string& vTexto) {
    std::vector<std::string> r;
    std::istringstream s(fDeCp1252(vTexto));
    std::string l;
    while (std::getline(s, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        r.push_back(l);
    }
    return r;
}

class ValoresGrandes : public teste::BaseSaidas {
protected:
    std::string fTexto(bool vICMS = false) {
        std::ostringstream fluxo;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido(Data, std::nullopt, vICMS);
        imp.ParaArquivo = true;
        imp.NomeArquivo = "livro.txt";
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
        return fluxo.str();
    }
    std::string fCSV(std::optional<long> vUnidade = std::nullopt) {
        std::ostringstream fluxo;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido(Data, vUnidade);
        imp.bSaldoFinal = true;
        imp.ParaArquivo = true;
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
        return fDeCp1252(fluxo.str());
    }
    void pMilhares() {
        base_.Sql(Empresa("NULL"));
        base_.Sql(Produto("'P1'", "'1234.56.78'", "'PRODUTO MIL'", "'UN'", "148.04", "1234", "18"));
        base_.Sql(Produto("'P2'", "'1234.56.78'", "'PRODUTO FRACAO'", "'KG'", "2", "12500.75", "18"));
    }
};

TEST_F(ValoresGrandes, MilharesValoradosNoLivroEmTexto) {
    pMilhares();
    pAbrir();
    const auto linhas = fLinhas(fTexto());
    auto achar = [&](const std::string& inicio) {
        for (const auto& l : linhas)
            if (l.find(inicio) != std::string::npos) return l;
        return std::string();
    };
    // 1.234 × 148,04 = 182.681,36 (e não 1,234 × 148,04 = 182,68).
    const std::string mil = achar("PRODUTO MIL");
    EXPECT_NE(mil.find("     1.234      148,04  182.681,36"), std::string::npos) << mil;
    // A quantidade com onze caracteres sai inteira, sem perder o primeiro algarismo.
    const std::string fracao = achar("PRODUTO FRACAO");
    EXPECT_NE(fracao.find(" 12.500,7500        2,00   25.001,50"), std::string::npos) << fracao;
    const std::string total = achar("Valoracao total de estoque:");
    EXPECT_NE(total.find("13.734,750"), std::string::npos) << total;
    EXPECT_NE(total.find("207.682,86"), std::string::npos) << total;
}

TEST_F(ValoresGrandes, MilharesValoradosNoLivroImpresso) {
    pMilhares();
    pAbrir();
    ImpressoraGravadora p;
    Impressao imp;
    imp.Pedido = teste::fPedido(Data);
    imp.ImpressoraLivro = &p;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_NE(p.fAchar("182.681,36"), nullptr);
    EXPECT_NE(p.fAchar("25.001,50"), nullptr);
    const auto* total = p.fAchar("207.682,86");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->Negrito);
}

TEST_F(ValoresGrandes, MilharesNosDoisLayoutsDoCSV) {
    pMilhares();
    pAbrir();
    const std::string detalhado = fCSV();
    EXPECT_NE(detalhado.find("\r\nP1;PRODUTO MIL;1234.56.78;;;1.234;;;;;;\r\n"), std::string::npos) << detalhado;
    EXPECT_NE(detalhado.find("\r\nP2;PRODUTO FRACAO;1234.56.78;;;12.500,7500;;;;;;\r\n"), std::string::npos);
    teste::Opcoes().SaldoFinalResumido = true;
    const std::string resumido = fCSV();
    // 1.234 × 148,040 = 182.681,360 (e não 1,234 × 148,040).
    EXPECT_NE(resumido.find("\r\nP1;31/12/2024;1.234;182.681,360;148,040000;\r\n"), std::string::npos) << resumido;
    EXPECT_NE(resumido.find("\r\nP2;31/12/2024;12.500,7500;25.001,500;2,000000;\r\n"), std::string::npos);
}

// Os textos de cada linha de produto e dos totais, da esquerda para a direita, nunca a menos de 100 twips.
void pConferirColunasSeparadas(const ImpressoraGravadora& p, const std::vector<std::string>& vValores) {
    std::map<std::pair<int, double>, std::vector<ImpressoraGravadora::Item>> porLinha;
    for (const auto& i : p.Itens)
        if (i.Tipo_ == ImpressoraGravadora::Tipo::Texto && !Trim(i.Texto).empty())
            porLinha[{i.Pagina, i.Y}].push_back(i);
    int conferidas = 0;
    for (auto& [chave, itens] : porLinha) {
        const bool temValor = std::any_of(itens.begin(), itens.end(), [&](const auto& i) {
            return std::find(vValores.begin(), vValores.end(), i.Texto) != vValores.end();
        });
        if (!temValor) continue;
        ++conferidas;
        std::sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
        for (size_t k = 1; k < itens.size(); ++k) {
            const double folga = itens[k].X - (itens[k - 1].X + itens[k - 1].Largura);
            EXPECT_GE(folga, 100) << "'" << itens[k - 1].Texto << "' e '" << itens[k].Texto << "'";
        }
        EXPECT_LE(itens.back().X + itens.back().Largura, p.ScaleWidth());
        EXPECT_GE(itens.front().X, 0);
    }
    EXPECT_EQ(conferidas, 3);  // duas linhas de produto e a dos totais
}

TEST_F(ValoresGrandes, ColunasImpressasNuncaSeEncostam) {
    base_.Sql(Empresa("NULL"));
    base_.Sql(Produto("'G1'", "'12345678'", "'" + std::string(60, 'W') + "'", "'CAIXA'", "9.99", "1", "17.5"));
    // A quantidade com quatro casas vem do saldo do último movimento até a data.
    base_.Sql(Mov("G1", 1, "10/12/2024 10:00:00", 1, 1, 1, "9999999.9999", "9999999.9999", "9.99"));
    base_.Sql(Produto("'G2'", "'87654321'", "'UM SO'", "'UN'", "99999999.99", "1", "7"));
    pAbrir();
    for (const bool icms : {false, true}) {
        SCOPED_TRACE(icms ? "com ICMS" : "sem ICMS");
        ImpressoraGravadora p;
        Impressao imp;
        imp.Pedido = teste::fPedido(Data, std::nullopt, icms);
        imp.ImpressoraLivro = &p;
        ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
        ASSERT_NE(p.fAchar("9.999.999,9999"), nullptr);
        ASSERT_NE(p.fAchar("99.900.000,00"), nullptr);
        ASSERT_NE(p.fAchar("99.999.999,99"), nullptr);
        pConferirColunasSeparadas(p, {"9.999.999,9999", "99.999.999,99", "199.899.999,99"});
    }
}

// Custo largo e quantidade e alíquota estreitas: as colunas andam para a esquerda, e os títulos "Quantidade",
// "ICMS" e "Valor" (mais largos que os valores das suas colunas) continuam separados.
TEST_F(ValoresGrandes, TitulosSeparadosComColunasDeslocadas) {
    base_.Sql(Empresa("NULL"));
    base_.Sql(Produto("'G2'", "'87654321'", "'UM SO'", "'UN'", "99999999.99", "1", "7"));
    pAbrir();
    ImpressoraGravadora p;
    Impressao imp;
    imp.Pedido = teste::fPedido(Data, std::nullopt, true);
    imp.ImpressoraLivro = &p;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    const auto* qtd = p.fAchar("Quantidade");
    const auto* icms = p.fAchar("ICMS");
    ASSERT_NE(qtd, nullptr);
    ASSERT_NE(icms, nullptr);
    const ImpressoraGravadora::Item* valor = nullptr;  // o "Valor" do unitário, na linha dos títulos
    for (const auto& i : p.Itens)
        if (i.Texto == "Valor" && i.Y == icms->Y && i.X > icms->X && (!valor || i.X < valor->X)) valor = &i;
    ASSERT_NE(valor, nullptr);
    EXPECT_LT(icms->X + icms->Largura, 9800);  // as colunas andaram
    EXPECT_GE(icms->X - (qtd->X + qtd->Largura), 100);
    EXPECT_GE(valor->X - (icms->X + icms->Largura), 100);
}

TEST_F(ValoresGrandes, ValoresComunsFicamNasPosicoesDoLivro) {
    base_.Sql(Empresa("NULL"));
    base_.Sql(Produto("'P1'", "'1234.56.78'", "'CANETA'", "'UN'", "1.5", "12", "18"));
    pAbrir();
    ImpressoraGravadora p;
    Impressao imp;
    imp.Pedido = teste::fPedido(Data);
    imp.ImpressoraLivro = &p;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    const auto* q = p.fAchar("12");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->X + q->Largura, 9000);
    const auto* cu = p.fAchar("1,50");
    ASSERT_NE(cu, nullptr);
    EXPECT_EQ(cu->X + cu->Largura, 10200);
    EXPECT_EQ(p.fAchar("UN")->X, 7360);
}

TEST_F(ValoresGrandes, OitentaGruposContinuamNaFolhaSeguinteComOTotal) {
    base_.Sql(Empresa("NULL"));
    for (int g = 1; g <= 80; ++g) {
        char grupo[16];
        std::snprintf(grupo, sizeof grupo, "GRUPO %02d", g);
        base_.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (" + std::to_string(g) + ", 'C', '" +
                  grupo + "', 1);");
        base_.Sql(
            Produto("'P" + std::to_string(g) + "'", "'1'", "'X'", "'UN'", "1000", "1500", "0", std::to_string(g)));
    }
    pAbrir();
    TotalizacaoGrupos t;
    t.Pedido = teste::fPedido(Data, std::nullopt, false, true, Execucao::Grupos);
    ASSERT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
    ImpressoraGravadora p;
    ASSERT_EQ(TotalizacaoGrupos::pImprimir(p, t.Totais, t.Pedido), TotalizacaoGrupos::Resultado::Concluido)
        << fMensagens();
    EXPECT_EQ(p.Page(), 2);
    EXPECT_TRUE(p.fTerminado());
    // Nada abaixo da página; a folha 2 repete o cabeçalho; o último grupo e o TOTAL estão lá.
    for (const auto& i : p.Itens)
        if (i.Tipo_ == ImpressoraGravadora::Tipo::Texto) {
            EXPECT_LE(i.Y + 12 * 24, p.ScaleHeight()) << i.Texto;
        }
    EXPECT_NE(p.fAchar("TOTALIZAÇÃO DE GRUPOS", 2), nullptr);
    EXPECT_NE(p.fAchar("2", 2), nullptr);
    EXPECT_NE(p.fAchar("GRUPO 80"), nullptr);
    const auto* total = p.fAchar("TOTAL");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Pagina, 2);
    // 80 × 1.500 × 1.000,00 = R$ 120.000.000,00
    EXPECT_NE(p.fAchar("R$ 120.000.000,00"), nullptr);
}

TEST_F(ValoresGrandes, NomeLongoDaEmpresaCabeNoQuadroDosTermos) {
    base_.Sql(Empresa("NULL", std::string(150, 'M')));
    base_.Sql(Produto("'P1'", "'1'", "'X'", "'UN'", "1", "1", "0"));
    pAbrir();
    ImpressoraGravadora p;
    Impressao imp;
    imp.Pedido = teste::fPedido(Data);
    imp.ImpressoraLivro = &p;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    const double L = p.ScaleWidth();
    int nomes = 0;
    for (const auto& i : p.Itens) {
        if (i.Tipo_ != ImpressoraGravadora::Tipo::Texto || i.Pagina < 2 || i.X != 2800) continue;
        ++nomes;
        EXPECT_LE(i.X + i.Largura, L - 2000 - 100) << i.Texto;
    }
    EXPECT_EQ(nomes, 10);  // cinco linhas do quadro em cada termo
}

TEST_F(ValoresGrandes, CampoComPontoEVirgulaEAspasFicaNumSoCampo) {
    base_.Sql(Produto("'P;1'", "'1'", "'CANETA; AZUL \"GEL\"'", "'UN'", "1", "2", "0"));
    base_.Sql(Produto("'P2'", "'1'", "'COMUM'", "'UN'", "1", "2", "0"));
    pAbrir();
    const auto linhas = fLinhas(fCSV());
    ASSERT_GE(linhas.size(), 3u);
    const auto cabecalho = fCamposCSV(linhas[0]);
    const auto especial =
        std::find_if(linhas.begin(), linhas.end(), [](const auto& l) { return l.rfind("\"P;1\"", 0) == 0; });
    const auto comum = std::find_if(linhas.begin(), linhas.end(), [](const auto& l) { return l.rfind("P2;", 0) == 0; });
    ASSERT_NE(especial, linhas.end());
    ASSERT_NE(comum, linhas.end());
    const auto campos = fCamposCSV(*especial);
    ASSERT_EQ(campos.size(), cabecalho.size()) << *especial;
    EXPECT_EQ(campos[0], "P;1");
    EXPECT_EQ(campos[1], "CANETA; AZUL \"GEL\"");
    EXPECT_EQ(campos[5], "2");
    // Campo sem nada especial sai como sempre.
    EXPECT_EQ(*comum, "P2;COMUM;1;;;2;;;;;;");
}

TEST_F(ValoresGrandes, SemProdutoComSaldoOArquivoAntigoViraSoOCabecalho) {
    base_.Sql(Produto("'P1'", "'1'", "'X'", "'UN'", "1", "0", "0"));
    pAbrir();
    const std::string caminho = base_.Pasta() + "/estoque.csv";
    std::ofstream(caminho, std::ios::binary) << "ARQUIVO ANTIGO;\r\n";
    Impressao imp;
    imp.Pedido = teste::fPedido(Data);
    imp.bSaldoFinal = true;
    imp.ParaArquivo = true;
    imp.NomeArquivo = caminho;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_EQ(fDeCp1252(teste::fLerArquivo(caminho)),
              "CÓDIGO;DESCRIÇÃO;NCM;GRUPO;CATEGORIA;ESTOQUE;PREÇO COMPRA;TOTAL COMPRA;CÓD. FORNECEDOR;FORNECEDOR;"
              "NF DE COMPRA;\r\n");
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto, "Nenhum produto com saldo na data.");
}

// Livro, totais por grupo e CSV dão a mesma quantidade a cada produto, por unidade e em "Todas".
TEST_F(ValoresGrandes, LivroGruposECSVConcordamNasQuantidades) {
    auto& b = base_;
    b.Sql(Empresa("NULL"));
    b.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (1, 'UM'), (2, 'DOIS');");
    b.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'C', 'G', 1);");
    b.Sql(Produto("'A'", "'1'", "'ANTES DE TUDO'", "'UN'", "2", "0", "0", "1"));
    b.Sql(Produto("'B'", "'1'", "'INVENTARIO DEPOIS'", "'UN'", "2", "0", "0", "1"));
    b.Sql(Produto("'C'", "'1'", "'MOVIDO ANTES'", "'UN'", "2", "0", "0", "1"));
    b.Sql(
        "INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('A', 1, 1006), ('A', 2, 5), "
        "('B', 1, 3), ('C', 1, 1);");
    // A: o primeiro movimento (depois da data) foi uma saída de 4 que deixou 1.006: na data eram 1.010.
    b.Sql(Mov("A", 1, "05/01/2025 10:00:00", 1, 1, 0, "4", "1006", "2"));
    // B: um inventário depois da data: antes dele, nada.
    b.Sql(Mov("B", 1, "05/01/2025 10:00:00", 1, 9, 1, "3", "3", "2"));
    // C: saldo 7 na data, 1 hoje.
    b.Sql(Mov("C", 1, "10/12/2024 10:00:00", 1, 1, 1, "7", "7", "2"));
    b.Sql(Mov("C", 1, "10/01/2025 10:00:00", 2, 1, 0, "6", "1", "2"));
    pAbrir(true);

    // Livro da unidade 1.
    std::ostringstream fluxo;
    teste::EmFluxo<Impressao> imp;
    imp.Pedido = teste::fPedido(Data, 1);
    imp.ParaArquivo = true;
    imp.Fluxo = &fluxo;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    const std::string livro = fDeCp1252(fluxo.str());
    EXPECT_NE(livro.find("ANTES DE TUDO"), std::string::npos);
    EXPECT_NE(livro.find("     1.010"), std::string::npos) << livro;
    EXPECT_EQ(livro.find("INVENTARIO DEPOIS"), std::string::npos);
    EXPECT_NE(livro.find("MOVIDO ANTES"), std::string::npos);

    auto quantidades = [&](const std::string& csv) {
        std::map<std::string, std::string> r;
        const auto linhas = fLinhas(csv);
        for (size_t i = 1; i < linhas.size(); ++i) {
            const auto c = fCamposCSV(linhas[i]);
            if (c.size() > 5) r[c[0]] = c[5];
        }
        return r;
    };
    const auto un1 = quantidades(fCSV(1));
    EXPECT_EQ(un1, (std::map<std::string, std::string>{{"A", "1.010"}, {"C", "7"}}));
    const auto todas = quantidades(fCSV(-1));
    EXPECT_EQ(todas, (std::map<std::string, std::string>{{"A", "1.015"}, {"C", "7"}}));

    for (const auto& [unidade, total] : std::vector<std::pair<long, double>>{{1, 1017}, {-1, 1022}}) {
        TotalizacaoGrupos t;
        t.Pedido = teste::fPedido(Data, unidade, false, true, Execucao::Grupos);
        ASSERT_EQ(t.fTotalizar(), TotalizacaoGrupos::Resultado::Concluido) << fMensagens();
        EXPECT_EQ(TotalizacaoGrupos::fLinhasLista(t.Totais).back(),
                  TotalizacaoGrupos::fLinhaTotal(total, Moeda::fDeInteiro(2 * static_cast<long>(total))))
            << unidade;
    }
}

}  // namespace
}  // namespace tavix
