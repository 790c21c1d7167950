// Inventário para a EFD: arquivos esperados (motivos 01 e 02), leiaute conferido por um leitor próprio,
// as mesmas linhas e o mesmo total do livro, avisos e a página de código.
#include <gtest/gtest.h>

#include <charconv>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "apoio/EmFluxo.h"
#include "apoio/LeitorEFD.h"
#include "book/BlocoH.h"
#include "book/Impressao.h"
#include "book/SaidasApoio.h"
#include "comum/Texto.h"

namespace tavix {
namespace {
// Número com ponto decimal lido sem o locale do processo (os testes também rodam sob o pt_BR).
double fNumeroC(const std::string& vTexto) {
    double d = 0;
    const char* ini = vTexto.c_str();
    if (*ini == '+') ++ini;
    std::from_chars(ini, vTexto.c_str() + vTexto.size(), d);
    return d;
}

using teste::BaseTeste;
using teste::Empresa;
using teste::Mov;
using teste::PDO;
using teste::Produto;

constexpr const char* DataLivro = "31/12/2024";

class InventarioEFD : public teste::BaseSaidas {
protected:
    // O mesmo cadastro do livro em texto, com um "|" numa descrição e os campos de ICMS do H020.
    void pProdutos() {
        auto& b = base_;
        b.Sql(Empresa("NULL"));
        b.Sql(Produto("'P001'", "'8471.30.12'", "'CANETA ESFEROGRÁFICA AZUL'", "'UN'", "1.5", "120", "18"));
        b.Sql(Produto("'P002'", "'6109.10.00'", "'CAMISETA ALGODÃO | BRANCA'", "'PC'", "25.3333", "3.5", "7.5"));
        b.Sql(Produto("'PRODUTO-CODIGO-20CHR'", "NULL", "'ARROZ TIPO 1 5KG'", "NULL", "22.9", "12", "NULL"));
        b.Sql(Produto("'P004'", "'2203.00.00'", "'CERVEJA LATA 350ML'", "'CX'", "48.6", "0.005", "25"));
        b.Sql(Produto("'P005'", "'1905.31.00'", "'BISCOITO MAISENA 400G'", "'PCT'", "2.35", "10", "12"));
        b.Sql(Mov("P005", 1, "10/01/2025 10:00:00", 1, 1, 0, "5", "10", "2.35"));
        b.Sql(Produto("'P006'", "'1234.56.78'", "'INATIVO'", "'UN'", "5", "10", "0", "NULL", "0"));
        b.Sql(Produto("'P009'", "'1701.99.00'", "'AÇÚCAR CRISTAL 1KG'", "'KG'", "4.1", "0", "18"));
        b.Sql(PDO(1, "20/12/2024 10:00:00", "NULL", "P009", "2"));
        b.Sql(Produto("'P010'", "'1234.56.78'", "'SERVIÇO'", "'UN'", "5", "10", "0", "NULL", "1", "NULL", "1"));
        b.Sql(Produto("'P011'", "'0901.210'", "'CAFÉ TORRADO MOÍDO 500G'", "'un'", "0.3333", "1234.5678", "12"));
        b.Sql(Produto("'P012'", "'2201.10.00'", "'ÁGUA MINERAL 500ML'", "'UN'", "1.1", "24", "18"));
        b.Sql("UPDATE TABELA_PRO SET SITUACAO_TRIBUTARIA_ICM_SAIDA_NE = 0, BASE_ICM_SAIDA_NE = 100");
        b.Sql(
            "UPDATE TABELA_PRO SET SITUACAO_TRIBUTARIA_ICM_SAIDA_NE = 20, BASE_ICM_SAIDA_NE = 61.11 "
            "WHERE CODIGO = 'P002'");
        b.Sql("UPDATE TABELA_PRO SET SITUACAO_TRIBUTARIA_ICM_SAIDA_NE = 60 WHERE CODIGO = 'P012'");
        b.Sql(
            "UPDATE TABELA_PRO SET SITUACAO_TRIBUTARIA_ICM_SAIDA_NE = NULL, BASE_ICM_SAIDA_NE = NULL "
            "WHERE CODIGO = 'P009'");
    }

    std::string fArquivo(const std::string& vMotivo, teste::EmFluxo<BlocoH>* vBloco = nullptr,
                         Impressao::Resultado vEsperado = Impressao::Resultado::Concluido,
                         const char* vData = DataLivro) {
        std::ostringstream fluxo;
        Impressao livro;
        livro.Pedido = teste::fPedido(vData);
        livro.ParaArquivo = true;
        teste::EmFluxo<BlocoH> local;
        teste::EmFluxo<BlocoH>& b = vBloco ? *vBloco : local;
        b.Motivo = vMotivo;
        b.NomeArquivo = "inventario.txt";
        b.Fluxo = &fluxo;
        EXPECT_EQ(b.fGerar(livro), vEsperado) << fMensagens();
        return fluxo.str();
    }

    // Livro em texto sem cabeçalho, com o código: código → (QT, CU, VT) e o total.
    struct LinhaTexto {
        std::string QT, CU, VT;
    };
    std::map<std::string, LinhaTexto> fLivro(std::string& vTotal) {
        std::ostringstream fluxo;
        teste::Opcoes().CodigoNoArquivo = true;
        teste::EmFluxo<Impressao> imp;
        imp.Pedido = teste::fPedido(DataLivro, std::nullopt, false, false);
        imp.ParaArquivo = true;
        imp.NomeArquivo = "livro.txt";
        imp.Fluxo = &fluxo;
        EXPECT_EQ(imp.fExecutar(), Impressao::Resultado::Concluido) << fMensagens();
        teste::Opcoes().CodigoNoArquivo = false;
        std::map<std::string, LinhaTexto> r;
        std::istringstream in(fluxo.str());
        std::string l;
        std::getline(in, l);  // títulos
        while (std::getline(in, l)) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l.empty()) continue;
            if (l.rfind("Valoracao total", 0) == 0) {
                vTotal = Trim(l.substr(l.size() - 24));
                continue;
            }
            // Largura fixa: código 21, NCM 10, descrição 51, unidade 5, quantidade 10, custo 12, valor 12.
            r[Trim(l.substr(0, 21))] = {Trim(l.substr(87, 10)), Trim(l.substr(97, 12)), Trim(l.substr(109, 12))};
        }
        return r;
    }
};

TEST_F(InventarioEFD, ArquivoEsperadoMotivo01) {
    pProdutos();
    pAbrir();
    teste::EmFluxo<BlocoH> b;
    b.ContaContabil = "1.1.4.01";
    const std::string t = fArquivo("01", &b);
    teste::pConferirEsperado("efd_inventario_motivo_01.txt", t);
    // O NCM de 7 dígitos do café sai vazio (com aviso); o arquivo segue o leiaute.
    const auto a = teste::fLerArquivoEFD(t);
    EXPECT_TRUE(a.Problemas.empty()) << ::testing::PrintToString(a.Problemas);
    EXPECT_TRUE(a.fRegistros("H020").empty());
    for (const auto& h : a.fRegistros("H010")) EXPECT_EQ(h[9], "1.1.4.01");
}

TEST_F(InventarioEFD, ArquivoEsperadoMotivo02ComH020SoDosItensDaLista) {
    pProdutos();
    pAbrir();
    teste::EmFluxo<BlocoH> b;
    // Por código, por NCM com pontos, um sem CST no cadastro e um que não está no inventário.
    b.ItensH020 = {"P002", "P012", "8471.30.12", "P009", "XYZ"};
    const std::string t = fArquivo("02", &b);
    teste::pConferirEsperado("efd_inventario_motivo_02.txt", t);
    const auto a = teste::fLerArquivoEFD(t);
    EXPECT_TRUE(a.Problemas.empty()) << ::testing::PrintToString(a.Problemas);
    // Camiseta: custo 25,33, base 61,11 % = 15,48, ICMS 7,5 % = 1,16. Água (CST 60): sem ICMS próprio.
    std::map<std::string, std::vector<std::string>> h020;
    const auto& linhas = a.Linhas;
    for (size_t i = 0; i + 1 < linhas.size(); ++i)
        if (linhas[i][0] == "H010" && linhas[i + 1][0] == "H020") h020[linhas[i][1]] = linhas[i + 1];
    EXPECT_EQ(h020, (std::map<std::string, std::vector<std::string>>{{"P002", {"H020", "020", "15,48", "1,16"}},
                                                                     {"P001", {"H020", "000", "1,50", "0,27"}},
                                                                     {"P012", {"H020", "060", "0,00", "0,00"}}}));
    std::string avisos;
    for (const auto& x : b.Avisos) avisos += x + "\n";
    EXPECT_NE(avisos.find("(código P009): sem o CST do ICMS; o item ficou sem o H020."), std::string::npos) << avisos;
    EXPECT_NE(avisos.find("O item \"XYZ\" da lista do motivo 02 não está no inventário"), std::string::npos);
}

TEST_F(InventarioEFD, MesmasLinhasETotalDoLivro) {
    pProdutos();
    pAbrir();
    std::string total;
    const auto livro = fLivro(total);
    const auto a = teste::fLerArquivoEFD(fArquivo("01"));
    ASSERT_TRUE(a.Problemas.empty()) << ::testing::PrintToString(a.Problemas);
    const auto h010 = a.fRegistros("H010");
    ASSERT_EQ(h010.size(), livro.size());
    for (const auto& h : h010) {
        // O livro corta um código de mais de 19 caracteres em 18 e um ponto.
        auto it = livro.find(h[1].size() > 19 ? h[1].substr(0, 18) + "." : h[1]);
        ASSERT_NE(it, livro.end()) << h[1];
        // O livro escreve "1.234,5678"; o H010 a mesma quantidade com 3 casas.
        const double qLivro = fNumeroC(Replace(Replace(it->second.QT, ".", ""), ",", "."));
        EXPECT_EQ(teste::fNumeroEFD(h[3]), std::llround(qLivro * 1000)) << h[1];
        EXPECT_EQ(teste::fNumeroEFD(h[4]), teste::fNumeroEFD(Replace(it->second.CU, ".", "")) * 10000) << h[1];
        EXPECT_EQ(teste::fNumeroEFD(h[5]), teste::fNumeroEFD(Replace(it->second.VT, ".", ""))) << h[1];
    }
    EXPECT_EQ(teste::fNumeroEFD(a.fRegistros("H005").at(0)[2]), teste::fNumeroEFD(Replace(total, ".", "")));
}

TEST_F(InventarioEFD, SemEstoqueEInventarioZeradoComDataEMotivo) {
    base_.Sql(Produto("'P1'", "'12345678'", "'ZERADO'", "'UN'", "5", "0", "18"));
    pAbrir();
    const std::string t = fArquivo("01");
    EXPECT_EQ(t, "|H001|0|\r\n|H005|31122024|0,00|01|\r\n|H990|3|\r\n");
    EXPECT_TRUE(teste::fLerArquivoEFD(t).Problemas.empty());
}

TEST_F(InventarioEFD, AvisosPeloNomeEArquivoGravado) {
    pProdutos();
    pAbrir();
    teste::EmFluxo<BlocoH> b;
    const std::string t = fArquivo("01", &b);
    std::string avisos;
    for (const auto& a : b.Avisos) avisos += a + "\n";
    // Sem NCM, NCM de 7 dígitos e sem unidade: pelo nome; os bons não aparecem. E a conta contábil vazia.
    EXPECT_NE(avisos.find("\"ARROZ TIPO 1 5KG\" (código PRODUTO-CODIGO-20CHR): o NCM não tem 8 dígitos; o COD_NCM "
                          "ficou vazio."),
              std::string::npos)
        << avisos;
    EXPECT_NE(avisos.find("\"ARROZ TIPO 1 5KG\" (código PRODUTO-CODIGO-20CHR) sem unidade"), std::string::npos);
    EXPECT_NE(avisos.find("CAFÉ TORRADO MOÍDO 500G\" (código P011): o NCM não tem 8 dígitos"), std::string::npos);
    EXPECT_NE(avisos.find("(COD_CTA) não foi informada"), std::string::npos);
    EXPECT_EQ(avisos.find("CANETA"), std::string::npos);
    EXPECT_EQ(b.Avisos.size(), 4u) << avisos;
    ASSERT_FALSE(fake_.Mensagens.empty());
    const std::string msg = fake_.Mensagens.back().Texto;
    EXPECT_EQ(msg.rfind("inventario.txt\nfoi salvo com sucesso.", 0), 0u) << msg;
    EXPECT_NE(msg.find("ARROZ TIPO 1 5KG"), std::string::npos);
    EXPECT_NE(t.find("|H010|PRODUTO-CODIGO-20CHR|UN|12,000|"), std::string::npos);
    // Com um limite, a mensagem lista os primeiros e conta o resto.
    teste::EmFluxo<BlocoH> curto;
    curto.AvisosNaMensagem = 1;
    fArquivo("01", &curto);
    const std::string m = fake_.Mensagens.back().Texto;
    EXPECT_NE(m.find("\n- " + curto.Avisos[0]), std::string::npos) << m;
    EXPECT_EQ(m.find(curto.Avisos[1]), std::string::npos) << m;
    EXPECT_NE(m.find("... e mais 3 avisos."), std::string::npos) << m;
}

// Cadastros hostis: cada caso dá um arquivo que o leitor do leiaute aceita, ou uma parada que nomeia os produtos.
struct CasoHostil {
    const char* Nome;
    std::vector<std::string> Sql;
    std::string Motivo = "01";
    std::vector<std::string> Lista = {};
    std::string Conta = "1.1.4.01";
    const char* Data = DataLivro;
    bool Para = false;
    // No arquivo (lido de volta do Latin-1) ou na mensagem da parada.
    std::vector<std::string> Contem = {};
    std::vector<std::string> Avisos = {};
    std::vector<std::string> NaoContem = {};
};

std::string P(const std::string& vCodigo, const std::string& vDescricao, const std::string& vUnidade = "'UN'",
              const std::string& vNCM = "'1234.56.78'", const std::string& vCusto = "2",
              const std::string& vQtd = "10") {
    return Produto(vCodigo, vNCM, vDescricao, vUnidade, vCusto, vQtd, "18");
}

std::string CST(const std::string& vCodigo, const std::string& vCST) {
    return "UPDATE TABELA_PRO SET SITUACAO_TRIBUTARIA_ICM_SAIDA_NE = " + vCST + ", BASE_ICM_SAIDA_NE = 100 " +
           "WHERE CODIGO = '" + vCodigo + "'";
}

const std::vector<CasoHostil> CasosHostis = {
    {.Nome = "Motivo06SemH030Recusado",
     .Sql = {P("'A1'", "'LAPIS'"), CST("A1", "60")},
     .Motivo = "06",
     .Para = true,
     .Contem = {"O motivo 06", "H030"}},
    {.Nome = "InventarioZeradoComDataEMotivo",
     .Sql = {P("'A1'", "'LAPIS'", "'UN'", "'12345678'", "2", "0")},
     .Motivo = "03",
     .Contem = {"|H001|0|\r\n|H005|31122024|0,00|03|\r\n|H990|3|\r\n"},
     .NaoContem = {"|0200|", "|H010|"}},
    {.Nome = "Motivo02SemLista",
     .Sql = {P("'A1'", "'LAPIS'"), CST("A1", "0")},
     .Motivo = "02",
     .Para = true,
     .Contem = {"O motivo 02 pede a lista"}},
    {.Nome = "Motivo02SoOsItensDoNCMDaLista",
     .Sql = {P("'A1'", "'LAPIS'"), CST("A1", "0"), P("'B1'", "'BORRACHA'", "'UN'", "'87654321'"), CST("B1", "20")},
     .Motivo = "02",
     .Lista = {" 12345678 "},
     .Contem = {"|H010|A1|UN|10,000|2,000000|20,00|0|||1.1.4.01||\r\n|H020|000|2,00|0,36|\r\n"},
     .NaoContem = {"|H020|020|"}},
    {.Nome = "Motivo02ListaForaDoInventario",
     .Sql = {P("'A1'", "'LAPIS'"), CST("A1", "0")},
     .Motivo = "02",
     .Lista = {"ZZZ"},
     .Para = true,
     .Contem = {"Nenhum item da lista do motivo 02"}},
    {.Nome = "CodigosQueColidemSemABarra",
     .Sql = {P("'P|1'", "'CANETA'"), P("'P1'", "'LAPIS'")},
     .Para = true,
     .Contem = {"\"CANETA\" (código P|1)", "\"LAPIS\" (código P1)", "mesmo código P1"}},
    {.Nome = "CodigosQueColidemSemOEspaco",
     .Sql = {P("'P2 '", "'CANETA'"), P("'P2'", "'LAPIS'")},
     .Para = true,
     .Contem = {"\"CANETA\" (código P2)", "\"LAPIS\" (código P2)", "mesmo código P2"}},
    {.Nome = "CaracteresTipograficosControleEEspacoSemQuebra",
     .Sql = {P("'C–1'", "'CAIXA “LUXO” —\x01 10€'", "'UN\u00A0'"), P("'C2'", "'LIXA\tFINA'", "'un'")},
     .Contem = {"|0190|UN|UNIDADE|\r\n|0200|", "|0200|C-1|CAIXA \"LUXO\" - 10EUR|||UN|", "|0200|C2|LIXA FINA|||UN|"},
     .Avisos = {"(código C–1): o código foi gravado como C-1."},
     .NaoContem = {"?", "|UN |"}},
    {.Nome = "CodigoSemEquivalenteNoLatin1",
     .Sql = {P("'P中1'", "'LAPIS'")},
     .Para = true,
     .Contem = {"\"LAPIS\" (código P中1): o código tem caracteres sem equivalente no Latin-1"}},
    {.Nome = "UnidadeSemEquivalenteNoLatin1",
     .Sql = {P("'A1'", "'LAPIS'", "'ｋｇ'")},
     .Para = true,
     .Contem = {"\"LAPIS\" (código A1): a unidade \"ｋｇ\" não pode ir como está"}},
    {.Nome = "UnidadeComMaisDeSeisCaracteres",
     .Sql = {P("'A1'", "'LAPIS'", "'UNIDADE'")},
     .Para = true,
     .Contem = {"(código A1): a unidade \"UNIDADE\""}},
    {.Nome = "CodigoComMaisDeSessentaCaracteres",
     .Sql = {P("'" + std::string(61, 'C') + "'", "'LAPIS'")},
     .Para = true,
     .Contem = {"o código tem mais de 60 caracteres"}},
    {.Nome = "DescricaoTransliteradaComAviso",
     .Sql = {P("'A1'", "'LINHA ő Ź'")},
     .Contem = {"|0200|A1|LINHA o Z|"},
     .Avisos = {"(código A1): a descrição tem caracteres fora do Latin-1 e foi gravada como \"LINHA o Z\"."}},
    {.Nome = "DescricaoVazia",
     .Sql = {P("'A1'", "'\x01 '"), P("'A2'", "'LAPIS'")},
     .Para = true,
     .Contem = {"(código A1): sem descrição"},
     .NaoContem = {"A2"}},
    {.Nome = "CSTVazioNoMotivo03",
     .Sql = {P("'A1'", "'LAPIS'")},
     .Motivo = "03",
     .Para = true,
     .Contem = {"\"LAPIS\" (código A1): sem o CST do ICMS (o H020 é obrigatório no motivo 03)."}},
    {.Nome = "CSTForaDaTabelaNoMotivo04",
     .Sql = {P("'A1'", "'LAPIS'"), CST("A1", "99")},
     .Motivo = "04",
     .Para = true,
     .Contem = {"(código A1): o CST do ICMS 99 não está na Tabela 4.3.1 (o H020 é obrigatório no motivo 04)."}},
    {.Nome = "CSTComOrigemNoMotivo05",
     .Sql = {P("'A1'", "'LAPIS'"), CST("A1", "260")},
     .Motivo = "05",
     .Contem = {"|H020|260|0,00|0,00|"}},
    {.Nome = "NCMSemOitoDigitosVazio",
     .Sql = {P("'A1'", "'LAPIS'", "'UN'", "'0901.210'")},
     .Contem = {"|0200|A1|LAPIS|||UN|00|||||18,00||"},
     .Avisos = {"(código A1): o NCM não tem 8 dígitos; o COD_NCM ficou vazio."}},
    {.Nome = "QuantidadeDoHistoricoComQuatroCasas",
     .Sql = {P("'A1'", "'LAPIS'", "'UN'", "'12345678'", "5000", "1"),
             Mov("A1", 1, "10/12/2024 10:00:00", 1, 1, 1, "1", "2.0004", "5000")},
     .Contem = {"|H005|31122024|10002,00|01|", "|H010|A1|UN|2,000|5001,000000|10002,00|0|"}},
    {.Nome = "Motivo01ForaDoFimDoPeriodo",
     .Sql = {P("'A1'", "'LAPIS'")},
     .Data = "15/06/2025",
     .Contem = {"|H005|15062025|20,00|01|"},
     .Avisos = {"O motivo 01 é o inventário no final do período (em geral 31/12), e 15/06/2025 não é o último dia "
                "de um mês."}},
    {.Nome = "SemContaContabil",
     .Sql = {P("'A1'", "'LAPIS'")},
     .Conta = "",
     .Contem = {"|H010|A1|UN|10,000|2,000000|20,00|0|||||"},
     .Avisos = {"(COD_CTA) não foi informada"}},
    {.Nome = "ContaContabilSemEquivalente",
     .Sql = {P("'A1'", "'LAPIS'")},
     .Conta = "1.1中",
     .Para = true,
     .Contem = {"A conta contábil \"1.1中\""}},
};

void PrintTo(const CasoHostil& vCaso, std::ostream* vSaida) { *vSaida << vCaso.Nome; }

class CadastroHostil : public InventarioEFD, public ::testing::WithParamInterface<CasoHostil> {};

TEST_P(CadastroHostil, ArquivoValidoOuParadaComOsProdutos) {
    const CasoHostil& c = GetParam();
    base_.Sql(Empresa("NULL"));
    for (const auto& s : c.Sql) base_.Sql(s);
    pAbrir();
    teste::EmFluxo<BlocoH> b;
    b.ItensH020 = c.Lista;
    b.ContaContabil = c.Conta;
    const std::string t =
        fArquivo(c.Motivo, &b, c.Para ? Impressao::Resultado::Erro : Impressao::Resultado::Concluido, c.Data);
    std::string avisos;
    for (const auto& a : b.Avisos) avisos += a + "\n";
    if (c.Para) {
        // Nada gravado, e a mensagem diz por quê, pelo produto.
        EXPECT_TRUE(t.empty()) << t;
        ASSERT_FALSE(fake_.Mensagens.empty());
        const std::string msg = fake_.Mensagens.back().Texto;
        EXPECT_EQ(fake_.Mensagens.back().Icone_, Icone::Critico);
        for (const auto& x : c.Contem) EXPECT_NE(msg.find(x), std::string::npos) << x << "\n" << msg;
        for (const auto& x : c.NaoContem) EXPECT_EQ(msg.find(x), std::string::npos) << x << "\n" << msg;
        return;
    }
    const auto a = teste::fLerArquivoEFD(t);
    EXPECT_TRUE(a.Problemas.empty()) << ::testing::PrintToString(a.Problemas) << "\n" << t;
    const std::string texto = fDeCp1252(t);
    for (const auto& x : c.Contem) EXPECT_NE(texto.find(x), std::string::npos) << x << "\n" << texto;
    for (const auto& x : c.NaoContem) EXPECT_EQ(texto.find(x), std::string::npos) << x << "\n" << texto;
    for (const auto& x : c.Avisos) EXPECT_NE(avisos.find(x), std::string::npos) << x << "\n" << avisos;
}

INSTANTIATE_TEST_SUITE_P(RegrasDoGuia, CadastroHostil, ::testing::ValuesIn(CasosHostis),
                         [](const ::testing::TestParamInfo<CasoHostil>& i) { return std::string(i.param.Nome); });

TEST_F(InventarioEFD, DestinoRecusadoNaoGrava) {
    pProdutos();
    pAbrir();
    Impressao livro;
    livro.Pedido = teste::fPedido(DataLivro);
    livro.ParaArquivo = true;
    BlocoH b;
    b.NomeArquivo = base_.Arquivo();
    EXPECT_EQ(b.fGerar(livro), Impressao::Resultado::Erro);
    ASSERT_FALSE(fake_.Mensagens.empty());
    EXPECT_NE(fake_.Mensagens.back().Texto.find("Ocorreu o erro 75"), std::string::npos)
        << fake_.Mensagens.back().Texto;
}

TEST(BlocoHFormatos, NumerosEMotivos) {
    const std::vector<std::tuple<std::int64_t, int, std::string>> casos = {
        {12345678, 3, "1234,568"}, {12345678, 6, "1234,567800"},
        {-5, 2, "0,00"},           {5000, 2, "0,50"},
        {25, 2, "0,00"},           {50, 2, "0,01"},
        {-50, 2, "-0,01"},         {1234567890000, 2, "123456789,00"}};
    for (const auto& [bruto, casas, esperado] : casos)
        EXPECT_EQ(BlocoH::fNumero(Moeda::fDeBruto(bruto), casas), esperado) << bruto << " " << casas;
    for (const char* m : {"01", "02", "03", "04", "05"}) EXPECT_TRUE(BlocoH::fMotivoValido(m)) << m;
    for (const char* m : {"", "1", "00", "06", "07", "10", "1a", "001", " 01"})
        EXPECT_FALSE(BlocoH::fMotivoValido(m)) << m;
    EXPECT_NE(BlocoH::fMotivoRecusado("06").find("H030"), std::string::npos);
    EXPECT_EQ(BlocoH::fMotivoRecusado("07"), "Motivo do inventário inválido: 07 (use 01 a 05).");
}

}  // namespace
}  // namespace tavix
