// O livro em texto e na impressora: arquivos esperados byte a byte, posições impressas, páginas e termos.
#include <gtest/gtest.h>

#include <algorithm>

#include "apoio/EmFluxo.h"
#include "book/Impressao.h"
#include "book/PainelProgresso.h"
#include "book/SaidaTexto.h"
#include "apoio/PainelTeste.h"
#include "book/SaidasApoio.h"
#include "comum/Moeda.h"
#include "comum/Texto.h"
#include "apoio/ImpressoraGravadora.h"

namespace tavix {
namespace {

using teste::BaseTeste;
using teste::Empresa;
using teste::Mov;
using teste::PDO;
using teste::Produto;

constexpr const char* DataLivro = "31/12/2024";

class LivroImpresso : public teste::BaseSaidas {
protected:
    // Produtos que cobrem o que o livro lista e o que deixa de fora.
    void pProdutosPadrao() {
        auto& b = base_;
        b.Sql(Empresa("NULL"));
        b.Sql(Produto("'P001'", "'8471.30.12'", "'CANETA ESFEROGRÁFICA AZUL'", "'UN'", "1.5", "120", "18"));
        b.Sql(Produto("'P002'", "'6109.10.00'",
                      "'CAMISETA ALGODÃO BRANCA TAMANHO ÚNICO COM ESTAMPA DE ÁRVORE E AÇÃO SOCIAL'", "'PC'", "25.3333",
                      "3.5", "7.5"));
        b.Sql(Produto("'PRODUTO-CODIGO-20CHR'", "NULL", "'ARROZ TIPO 1 5KG'", "NULL", "22.9", "12", "NULL"));
        b.Sql(Produto("'P004'", "'2203.00.00'", "'CERVEJA LATA 350ML'", "'CX'", "48.6", "0.005", "25"));
        b.Sql(Produto("'P005'", "'1905.31.00'", "'BISCOITO MAISENA 400G'", "'PCT'", "2.35", "10", "12"));
        b.Sql(Mov("P005", 1, "10/01/2025 10:00:00", 1, 1, 0, "5", "10", "2.35"));
        b.Sql(Produto("'P006'", "'1234.56.78'", "'INATIVO'", "'UN'", "5", "10", "0", "NULL", "0"));
        b.Sql(Produto("'P007'", "'1234.56.78'", "'SEM CUSTO'", "'UN'", "0", "10", "0"));
        b.Sql(Produto("'P008'", "'1234.56.78'", "'CADASTRADO DEPOIS'", "'UN'", "5", "10", "0", "NULL", "1",
                      BaseTeste::Dia("02/01/2025")));
        b.Sql(Produto("'P009'", "'1701.99.00'", "'AÇÚCAR CRISTAL 1KG'", "'KG'", "4.1", "0", "18"));
        b.Sql(PDO(1, "20/12/2024 10:00:00", "NULL", "P009", "2"));
        b.Sql(Produto("'P010'", "'1234.56.78'", "'SERVIÇO'", "'UN'", "5", "10", "0", "NULL", "1", "NULL", "1"));
        b.Sql(Produto("'P011'", "'0901.21.00'", "'CAFÉ TORRADO MOÍDO 500G'", "'UN'", "0.3333", "1234.5678", "12"));
    }

    // Livro em texto num fluxo de memória.
    std::string fLivroTexto(bool vCabecalho, bool vICMS,
                            Impressao::Resultado vEsperado = Impressao::Resultado::Concluido) {
        std::ostringstream fluxo;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido(DataLivro, std::nullopt, vICMS, vCabecalho);
        imp.ParaArquivo = true;
        imp.NomeArquivo = "livro.txt";
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), vEsperado) << fMensagens();
        return fluxo.str();
    }
};

TEST_F(LivroImpresso, TextoComCabecalho) {
    pProdutosPadrao();
    pAbrir();
    const std::string t = fLivroTexto(true, false);
    teste::pConferirEsperado("livro_texto_com_cabecalho.txt", t);
    ASSERT_FALSE(fake_.Mensagens.empty());
    EXPECT_EQ(fake_.Mensagens.back().Texto, "livro.txt\nfoi salvo com sucesso.");
}

TEST_F(LivroImpresso, TextoSemCabecalhoTemSoALinhaDeTitulos) {
    pProdutosPadrao();
    pAbrir();
    const std::string t = fLivroTexto(false, false);
    teste::pConferirEsperado("livro_texto_sem_cabecalho.txt", t);
    EXPECT_EQ(t.find('\f'), std::string::npos);
    EXPECT_EQ(t.find("FOLHA"), std::string::npos);
    EXPECT_EQ(t.find("-----"), std::string::npos);
    EXPECT_EQ(t.rfind("  NCM      DESCRICAO", 0), 0u);
}

TEST_F(LivroImpresso, TextoComColunaICMS) {
    pProdutosPadrao();
    pAbrir();
    teste::pConferirEsperado("livro_texto_icms.txt", fLivroTexto(true, true));
}

TEST_F(LivroImpresso, TextoComCodigoDoProduto) {
    pProdutosPadrao();
    pAbrir();
    teste::Opcoes().CodigoNoArquivo = true;
    teste::pConferirEsperado("livro_texto_codigo.txt", fLivroTexto(true, false));
}

TEST_F(LivroImpresso, UltimaPaginaCheiaAbreUmaPaginaSoComCabecalhoETotais) {
    base_.Sql(Empresa("NULL"));
    for (int i = 1; i <= 58; ++i) {
        char cod[16], desc[40];
        std::snprintf(cod, sizeof cod, "'C%03d'", i);
        std::snprintf(desc, sizeof desc, "'PRODUTO %03d'", i);
        base_.Sql(Produto(cod, "'1234.56.78'", desc, "'UN'", "1.25", std::to_string(i), "18"));
    }
    pAbrir();
    const std::string t = fLivroTexto(true, false);
    teste::pConferirEsperado("livro_texto_pagina_cheia.txt", t);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\f'), 1);
    const std::string depois = t.substr(t.find('\f') + 1);
    EXPECT_NE(depois.find("FOLHA    : 3"), std::string::npos);
    EXPECT_EQ(depois.find("PRODUTO"), std::string::npos);
    EXPECT_NE(depois.find("Valoracao total de estoque:"), std::string::npos);
}

TEST_F(LivroImpresso, TotalEASomaDasLinhasImpressas) {
    pProdutosPadrao();
    pAbrir();
    const std::string t = fDeCp1252(fLivroTexto(false, false));
    std::istringstream linhas(t);
    std::string l;
    Moeda soma, total;
    bool titulo = true;
    while (std::getline(linhas, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (titulo) {
            titulo = false;
            continue;
        }
        if (l.empty()) continue;
        if (l.rfind("Valoracao", 0) == 0)
            total = Moeda::fDeTexto(Trim(Right(l, 24)));
        else
            soma += Moeda::fDeTexto(Trim(Right(l, 12)));
    }
    EXPECT_EQ(total, soma);
    EXPECT_EQ(total, Moeda::fDeTexto("994,32"));
}

TEST_F(LivroImpresso, NomeDeEmpresaLongoECortadoNoCabecalho) {
    base_.Sql(Empresa("NULL", std::string(75, 'N')));
    base_.Sql(Produto("'P1'", "'1'", "'X'", "'UN'", "1", "1", "0"));
    pAbrir();
    const std::string t = fLivroTexto(true, false);
    const std::string primeira = t.substr(0, t.find("\r\n"));
    // Cortado no espaço reservado, com ao menos um branco antes do título.
    EXPECT_EQ(primeira, "EMPRESA  : " + std::string(67, 'N') + " REGISTRO DE INVENTARIO");
}

TEST_F(LivroImpresso, SemDadosDaEmpresaNaoImprimeEDizOQueFalta) {
    base_.Sql(Empresa("7"));
    base_.Sql(Produto("'P1'", "'1'", "'X'", "'UN'", "1", "1", "0"));
    pAbrir();
    const std::string t = fLivroTexto(true, false, Impressao::Resultado::Erro);
    EXPECT_TRUE(t.empty());
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_NE(fake_.Mensagens[0].Texto.find("TABELA_EMPRESA"), std::string::npos);
    EXPECT_NE(fake_.Mensagens[0].Texto.find("sem unidade de negócio"), std::string::npos);
    // Sem cabeçalho o arquivo não precisa da empresa.
    fake_.Mensagens.clear();
    EXPECT_FALSE(fLivroTexto(false, false).empty());
}

TEST_F(LivroImpresso, MovimentosNoMesmoDiaEContadorNaoParamOLivro) {
    base_.Sql(Empresa("NULL"));
    base_.Sql(Produto("'P1'", "'1'", "'DUPLICADO'", "'UN'", "2", "99", "0"));
    // Dois movimentos com o mesmo dia e contador: vale o gravado por último (saldo 7).
    base_.Sql(Mov("P1", 1, "10/12/2024 10:00:00", 4, 1, 0, "1", "3", "2"));
    base_.Sql(Mov("P1", 1, "10/12/2024 10:00:00", 4, 1, 0, "1", "7", "2"));
    pAbrir();
    const std::string t = fLivroTexto(true, false);
    EXPECT_NE(t.find("DUPLICADO"), std::string::npos) << t;
    EXPECT_NE(t.find("         7        2,00       14,00"), std::string::npos) << t;
}

TEST_F(LivroImpresso, EmpresaDaUnidadeTemPreferencia) {
    base_.Sql(Empresa("NULL", "MATRIZ"));
    base_.Sql(Empresa("2", "FILIAL DOIS"));
    base_.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (2, 'FILIAL');");
    base_.Sql(Produto("'P1'", "'1'", "'X'", "'UN'", "1", "1", "0"));
    base_.Sql("INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES ('P1', 2, 5);");
    pAbrir(true);
    std::ostringstream fluxo;
    teste::EmFluxo<Impressao> imp;
    imp.Pedido = teste::fPedido(DataLivro, 2);
    imp.ParaArquivo = true;
    imp.Fluxo = &fluxo;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_EQ(fluxo.str().rfind("EMPRESA  : FILIAL DOIS ", 0), 0u);
    // A quantidade vem do estoque da unidade.
    EXPECT_NE(fluxo.str().find("         5        1,00        5,00"), std::string::npos) << fluxo.str();
}

TEST_F(LivroImpresso, DiscoCheioParaORelatorioComOErro61) {
    pProdutosPadrao();
    pAbrir();
    teste::BufferCheio cheio(700);
    std::ostream fluxo(&cheio);
    teste::EmFluxo<Impressao> imp;
    imp.Pedido = teste::fPedido(DataLivro);
    imp.ParaArquivo = true;
    imp.Fluxo = &fluxo;
    EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Erro);
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto.rfind("Ocorreu o erro 61 - ", 0), 0u) << fake_.Mensagens[0].Texto;
    EXPECT_NE(fake_.Mensagens[0].Texto.find("Impressao.Rel_inventario"), std::string::npos);
    EXPECT_EQ(cheio.Conteudo.size(), 700u);
}

TEST_F(LivroImpresso, CancelarParaDepoisDoProdutoSemTotais) {
    pProdutosPadrao();
    pAbrir();
    std::ostringstream fluxo;
    teste::EmFluxo<Impressao> imp;
    imp.Pedido = teste::fPedido(DataLivro, std::nullopt, false, false);
    imp.ParaArquivo = true;
    imp.Fluxo = &fluxo;
    teste::PainelTeste painel;
    painel.AoValor = [&](long) { imp.ImpressaoCancelada.pCancelar(); };
    imp.Painel = &painel;
    EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Cancelado);
    // As linhas são calculadas antes de qualquer saída: cancelado, nada do livro é escrito.
    EXPECT_TRUE(fluxo.str().empty());
    EXPECT_EQ(Global_().ContadorProgresso, 1);
}

// ---- impressora ----

class LivroNaImpressora : public LivroImpresso {
protected:
    Impressao::Resultado fImprimir(ImpressoraGravadora& vImp, bool vICMS = false) {
        Impressao imp;
        imp.Pedido = teste::fPedido(DataLivro, std::nullopt, vICMS);
        imp.ImpressoraLivro = &vImp;
        return imp.fExecutar();
    }
};

TEST_F(LivroNaImpressora, CabecalhoELinhasNasPosicoes) {
    pProdutosPadrao();
    pAbrir();
    ImpressoraGravadora p;
    ASSERT_EQ(fImprimir(p, true), Impressao::Resultado::Concluido) << fMensagens();
    const double W = p.ScaleWidth();
    auto em = [&](const std::string& t, int pagina) {
        const auto* i = p.fAchar(t, pagina);
        EXPECT_NE(i, nullptr) << t;
        return i ? *i : ImpressoraGravadora::Item{};
    };
    EXPECT_EQ(em("EMPRESA", 1).X, 0);
    EXPECT_EQ(em(":", 1).X, 1000);
    EXPECT_EQ(em("COMÉRCIO DE TESTE LTDA", 1).X, 1200);
    const auto titulo = em("REGISTRO DE INVENTÁRIO", 1);
    EXPECT_EQ(titulo.X + titulo.Largura, W);
    EXPECT_EQ(titulo.Y, em("EMPRESA", 1).Y);
    EXPECT_EQ(em("2", 1).X, 1200);  // FOLHA 2
    const auto data = em("ESTOQUE EXISTENTE EM : 31/12/2024", 1);
    EXPECT_EQ(data.X + data.Largura, W);
    EXPECT_EQ(em("Discriminação", 1).X, 1320);
    // Na medida da impressora de teste (120 twips por caractere) a unidade cede para a quantidade.
    EXPECT_LE(em("Unidade", 1).X, 7360);
    EXPECT_EQ(em("PCT", 1).X, em("Unidade", 1).X);
    // Com a coluna do ICMS as colunas de valores cedem para a esquerda só o que falta para não se
    // encostarem; títulos e valores continuam alinhados pela direita.
    const auto qtd = em("Quantidade", 1);
    const auto icms = em("ICMS", 1);
    const auto unit = em("Unitário", 1);
    EXPECT_LE(qtd.X + qtd.Largura, 9000);
    EXPECT_EQ(icms.X + icms.Largura, 9800);
    EXPECT_LE(unit.X + unit.Largura, 10800);
    // Linha do café: estoque arredondado a 3 casas, 1.234,568 × 0,33 = 407,41.
    const auto q = em("1.234,5680", 1);
    EXPECT_EQ(q.X + q.Largura, qtd.X + qtd.Largura);
    const auto cu = em("0,33", 1);
    EXPECT_EQ(cu.X + cu.Largura, unit.X + unit.Largura);
    const auto vt = em("407,41", 1);
    EXPECT_EQ(vt.X + vt.Largura, W);
    EXPECT_TRUE(vt.FimLinha);
    EXPECT_GE(vt.X - (cu.X + cu.Largura), 100);
    const auto aliquota = em("7,5000", 1);
    EXPECT_EQ(aliquota.X + aliquota.Largura, 9800);
    EXPECT_GE(aliquota.X - (q.X + q.Largura), 100);
    // NCM sem o ponto cortado; descrição cortada na largura 5440 (120 twips por caractere: 45).
    EXPECT_EQ(em("0901.21.00", 1).X, 0);
    EXPECT_NE(p.fAchar("CAMISETA ALGODÃO BRANCA TAMANHO ÚNICO COM EST", 1), nullptr);
    // NCM nulo e unidade nula saem como um espaço.
    const auto arroz = em("ARROZ TIPO 1 5KG", 1);
    int espacos = 0;
    for (const auto& i : p.fTextosDaPagina(1))
        if (i.Y == arroz.Y && i.Texto == " ") ++espacos;
    EXPECT_EQ(espacos, 2);
    // Réguas do cabeçalho.
    int reguas = 0;
    for (const auto& i : p.Itens)
        if (i.Tipo_ == ImpressoraGravadora::Tipo::Linha && i.Pagina == 1 && i.X == 0 && i.X2 == W) ++reguas;
    EXPECT_EQ(reguas, 2);
}

TEST_F(LivroNaImpressora, TotaisEmNegritoETermosEmPaginasProprias) {
    pProdutosPadrao();
    pAbrir();
    ImpressoraGravadora p;
    ASSERT_EQ(fImprimir(p), Impressao::Resultado::Concluido) << fMensagens();
    const auto* rotulo = p.fAchar("Valoração total de estoque:");
    ASSERT_NE(rotulo, nullptr);
    EXPECT_TRUE(rotulo->Negrito);
    EXPECT_EQ(rotulo->X, 1500);
    const auto* total = p.fAchar("994,32");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->Negrito);
    EXPECT_EQ(total->X + total->Largura, p.ScaleWidth());
    // Uma página de livro (folha 2) e os dois termos: N = 3.
    EXPECT_EQ(p.Page(), 3);
    const auto* abertura = p.fAchar("T E R M O   D E   A B E R T U R A", 2);
    const auto* fechamento = p.fAchar("T E R M O   D E   F E C H A M E N T O", 3);
    ASSERT_NE(abertura, nullptr);
    ASSERT_NE(fechamento, nullptr);
    EXPECT_TRUE(abertura->Negrito);
    auto folha = [&](int pagina) {
        const auto textos = p.fTextosDaPagina(pagina);
        for (size_t i = 0; i + 2 < textos.size(); ++i)
            if (textos[i].Texto == "FOLHA") return textos[i + 2].Texto;
        return std::string();
    };
    EXPECT_EQ(folha(2), "1");
    EXPECT_EQ(folha(3), "3");
    std::string frase;
    for (const auto& i : p.fTextosDaPagina(3))
        if (i.Y >= 4000 && i.Tamanho == 10 && !i.Negrito && (i.X == 3000 || i.X == 1000)) frase += i.Texto;
    EXPECT_EQ(frase.substr(0, frase.find(" :") + 2),
              "O presente livro contém 3 (TRÊS) folhas numeradas eletronicamente do número  001 a 003 que servirá "
              "para o lançamento do contribuinte abaixo identificado :");
    EXPECT_TRUE(p.fTerminado());
    EXPECT_FALSE(p.fAbandonado());
}

TEST_F(LivroNaImpressora, QuebraDePaginaComNovoCabecalho) {
    base_.Sql(Empresa("NULL"));
    for (int i = 1; i <= 7; ++i)
        base_.Sql(
            Produto("'C" + std::to_string(i) + "'", "'1'", "'ITEM " + std::to_string(i) + "'", "'UN'", "1", "1", "0"));
    pAbrir();
    // Altura útil 2100 + 3 linhas de 240: três produtos por página.
    ImpressoraGravadora p(11400, 2100 + 3 * 240);
    ASSERT_EQ(fImprimir(p), Impressao::Resultado::Concluido) << fMensagens();
    // Folhas 2, 3 e 4 do livro (3 + 3 + 1) e os dois termos.
    EXPECT_EQ(p.Page(), 5);
    EXPECT_NE(p.fAchar("ITEM 3", 1), nullptr);
    EXPECT_NE(p.fAchar("ITEM 4", 2), nullptr);
    EXPECT_NE(p.fAchar("ITEM 7", 3), nullptr);
    for (int pagina = 1; pagina <= 3; ++pagina) {
        const auto textos = p.fTextosDaPagina(pagina);
        ASSERT_GE(textos.size(), 7u);
        EXPECT_EQ(textos[0].Texto, "EMPRESA");
        EXPECT_EQ(textos[0].Y, 0);
        EXPECT_EQ(textos[10].Texto, "FOLHA");
        EXPECT_EQ(textos[12].Texto, std::to_string(pagina + 1));
    }
    EXPECT_NE(p.fAchar("O presente livro contém 5 (CINCO) folhas numeradas ", 4), nullptr);
}

TEST_F(LivroNaImpressora, ErroNoMeioTerminaOTrabalhoDeImpressao) {
    pProdutosPadrao();
    pAbrir();
    ImpressoraGravadora p;
    p.FalharNoPrint = 40;
    p.ErroDaFalha = 482;
    EXPECT_EQ(fImprimir(p), Impressao::Resultado::Erro);
    EXPECT_TRUE(p.fAbandonado());
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto, "Ocorreu o erro 482 - Printer error\r\nImpressao.Rel_inventario\r\n");
}

TEST_F(LivroNaImpressora, TermosNaDataDaApuracao) {
    pProdutosPadrao();
    pAbrir();
    teste::Opcoes().TermosNaDataApuracao = true;
    ImpressoraGravadora p;
    ASSERT_EQ(fImprimir(p), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_NE(p.fAchar("PORTO ALEGRE, 31 de Dezembro de 2024", 3), nullptr);
    teste::Opcoes().TermosNaDataApuracao = false;
    ImpressoraGravadora hoje;
    ASSERT_EQ(fImprimir(hoje), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_NE(hoje.fAchar("PORTO ALEGRE, 15 de Junho de 2025", 3), nullptr);
}

}  // namespace
}  // namespace tavix

namespace tavix {
namespace {

// O painel que guarda as legendas e o máximo de cada fase.
class PainelGravador : public PainelProgresso {
public:
    std::vector<std::string> Legendas;
    std::vector<long> Maximos;
    void pLegenda(const std::string& vTexto) override { Legendas.push_back(vTexto); }
    void pMaximo(long vMaximo) override {
        PainelProgresso::pMaximo(vMaximo);
        Maximos.push_back(vMaximo);
    }
};

// Uma impressora que grava um arquivo (como a de PDF): as folhas seguem a ordem do livro encadernado.
class GravadoraDeArquivo : public ImpressoraGravadora {
public:
    using ImpressoraGravadora::ImpressoraGravadora;
    bool fGravaArquivo() const override { return true; }
};

class LivroEmFases : public LivroNaImpressora {
protected:
    void pSeteProdutos() {
        base_.Sql(Empresa("NULL"));
        for (int i = 1; i <= 7; ++i)
            base_.Sql(Produto("'C" + std::to_string(i) + "'", "'1'", "'ITEM " + std::to_string(i) + "'", "'UN'", "1",
                              "1", "0"));
        pAbrir();
    }
};

TEST_F(LivroEmFases, CalculandoDepoisPaginandoNDeM) {
    pSeteProdutos();
    ImpressoraGravadora p(11400, 2100 + 3 * 240);
    PainelGravador painel;
    Impressao imp;
    imp.Pedido = teste::fPedido(DataLivro, std::nullopt, false);
    imp.ImpressoraLivro = &p;
    imp.Painel = &painel;
    ASSERT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_EQ(painel.Legendas, (std::vector<std::string>{"Registro de Inventário - calculando",
                                                         "Registro de Inventário - paginando 1 de 3",
                                                         "Registro de Inventário - paginando 2 de 3",
                                                         "Registro de Inventário - paginando 3 de 3"}));
    // A barra vai até os produtos no cálculo e recomeça com as páginas.
    EXPECT_EQ(painel.Maximos, (std::vector<long>{7, 3}));
}

TEST_F(LivroEmFases, NoArquivoAAberturaVemNaFrenteENaImpressoraNoFim) {
    pSeteProdutos();
    GravadoraDeArquivo arquivo(11400, 2100 + 3 * 240);
    ASSERT_EQ(fImprimir(arquivo), Impressao::Resultado::Concluido) << fMensagens();
    ASSERT_EQ(arquivo.Page(), 5);
    EXPECT_NE(arquivo.fAchar("T E R M O   D E   A B E R T U R A", 1), nullptr);
    EXPECT_NE(arquivo.fAchar("O presente livro contém 5 (CINCO) folhas numeradas ", 1), nullptr);
    EXPECT_NE(arquivo.fAchar("ITEM 1", 2), nullptr);
    EXPECT_NE(arquivo.fAchar("ITEM 7", 4), nullptr);
    EXPECT_NE(arquivo.fAchar("T E R M O   D E   F E C H A M E N T O", 5), nullptr);
    EXPECT_EQ(arquivo.fAchar("T E R M O   D E   A B E R T U R A", 4), nullptr);
    // A impressora de verdade segue a ordem de impressão: livro, abertura, fechamento.
    ImpressoraGravadora papel(11400, 2100 + 3 * 240);
    ASSERT_EQ(fImprimir(papel), Impressao::Resultado::Concluido) << fMensagens();
    EXPECT_NE(papel.fAchar("ITEM 1", 1), nullptr);
    EXPECT_NE(papel.fAchar("T E R M O   D E   A B E R T U R A", 4), nullptr);
    EXPECT_NE(papel.fAchar("T E R M O   D E   F E C H A M E N T O", 5), nullptr);
}

}  // namespace
}  // namespace tavix
