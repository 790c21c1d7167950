// Inventário para a EFD: arquivos esperados (motivos 01 e 02), leiaute conferido por um leitor próprio,
// as mesmas linhas e o mesmo total do livro, avisos e a página de código.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "apoio/LeitorEFD.h"
#include "book/BlocoH.h"
#include "book/Impressao.h"
#include "book/SaidasApoio.h"
#include "comum/Texto.h"

namespace tavix {
namespace {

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

    std::string fArquivo(const std::string& vMotivo, BlocoH* vBloco = nullptr,
                         Impressao::Resultado vEsperado = Impressao::Resultado::Concluido) {
        std::ostringstream fluxo;
        Impressao livro;
        livro.Pedido = teste::fPedido(DataLivro);
        livro.ParaArquivo = true;
        BlocoH local;
        BlocoH& b = vBloco ? *vBloco : local;
        b.Motivo = vMotivo;
        b.NomeArquivo = "inventario.txt";
        b.FluxoSaida = &fluxo;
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
        Impressao imp;
        imp.Pedido = teste::fPedido(DataLivro, std::nullopt, false, false);
        imp.ParaArquivo = true;
        imp.NomeArquivo = "livro.txt";
        imp.FluxoSaida = &fluxo;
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
    const std::string t = fArquivo("01");
    teste::pConferirEsperado("efd_inventario_motivo_01.txt", t);
    // O único desvio do leiaute é o NCM de 7 dígitos do café, que vai no arquivo e no aviso.
    const auto a = teste::fLerArquivoEFD(t);
    EXPECT_EQ(a.Problemas, (std::vector<std::string>{"linha 9: COD_NCM 0901210"}));
    EXPECT_TRUE(a.fRegistros("H020").empty());
}

TEST_F(InventarioEFD, ArquivoEsperadoMotivo02ComH020) {
    pProdutos();
    pAbrir();
    const std::string t = fArquivo("02");
    teste::pConferirEsperado("efd_inventario_motivo_02.txt", t);
    const auto a = teste::fLerArquivoEFD(t);
    EXPECT_EQ(a.Problemas, (std::vector<std::string>{"linha 9: COD_NCM 0901210"}));
    const auto h010 = a.fRegistros("H010");
    const auto h020 = a.fRegistros("H020");
    ASSERT_EQ(h010.size(), h020.size());
    // Camiseta: custo 25,33, base 61,11 % = 15,48, ICMS 7,5 % = 1,16. Água (CST 60): sem ICMS próprio.
    const auto& linhas = a.Linhas;
    for (size_t i = 0; i + 1 < linhas.size(); ++i) {
        if (linhas[i][0] != "H010") continue;
        if (linhas[i][1] == "P002") {
            EXPECT_EQ(linhas[i + 1], (std::vector<std::string>{"H020", "020", "15,48", "1,16"}));
        }
        if (linhas[i][1] == "P001") {
            EXPECT_EQ(linhas[i + 1], (std::vector<std::string>{"H020", "000", "1,50", "0,27"}));
        }
        if (linhas[i][1] == "P012") {
            EXPECT_EQ(linhas[i + 1], (std::vector<std::string>{"H020", "060", "0,00", "0,00"}));
        }
    }
}

TEST_F(InventarioEFD, MesmasLinhasETotalDoLivro) {
    pProdutos();
    pAbrir();
    std::string total;
    const auto livro = fLivro(total);
    const auto a = teste::fLerArquivoEFD(fArquivo("01"));
    ASSERT_EQ(a.Problemas.size(), 1u) << ::testing::PrintToString(a.Problemas);
    const auto h010 = a.fRegistros("H010");
    ASSERT_EQ(h010.size(), livro.size());
    for (const auto& h : h010) {
        // O livro corta um código de mais de 19 caracteres em 18 e um ponto.
        auto it = livro.find(h[1].size() > 19 ? h[1].substr(0, 18) + "." : h[1]);
        ASSERT_NE(it, livro.end()) << h[1];
        // O livro escreve "1.234,5678"; o H010 a mesma quantidade com 3 casas.
        const double qLivro = std::stod(Replace(Replace(it->second.QT, ".", ""), ",", "."));
        EXPECT_EQ(teste::fNumeroEFD(h[3]), std::llround(qLivro * 1000)) << h[1];
        EXPECT_EQ(teste::fNumeroEFD(h[4]), teste::fNumeroEFD(Replace(it->second.CU, ".", "")) * 10000) << h[1];
        EXPECT_EQ(teste::fNumeroEFD(h[5]), teste::fNumeroEFD(Replace(it->second.VT, ".", ""))) << h[1];
    }
    EXPECT_EQ(teste::fNumeroEFD(a.fRegistros("H005").at(0)[2]), teste::fNumeroEFD(Replace(total, ".", "")));
}

TEST_F(InventarioEFD, SemItensIndMov1) {
    base_.Sql(Produto("'P1'", "'12345678'", "'ZERADO'", "'UN'", "5", "0", "18"));
    pAbrir();
    const std::string t = fArquivo("01");
    EXPECT_EQ(t, "|H001|1|\r\n|H990|2|\r\n");
    EXPECT_TRUE(teste::fLerArquivoEFD(t).Problemas.empty());
}

TEST_F(InventarioEFD, AvisosPeloNomeEArquivoGravado) {
    pProdutos();
    pAbrir();
    BlocoH b;
    const std::string t = fArquivo("01", &b);
    std::string avisos;
    for (const auto& a : b.Avisos) avisos += a + "\n";
    // Sem NCM, NCM de 7 dígitos e sem unidade: pelo nome; os bons não aparecem.
    EXPECT_NE(avisos.find("\"ARROZ TIPO 1 5KG\" (código PRODUTO-CODIGO-20CHR): o NCM não tem 8 dígitos."),
              std::string::npos)
        << avisos;
    EXPECT_NE(avisos.find("\"ARROZ TIPO 1 5KG\" (código PRODUTO-CODIGO-20CHR) sem unidade"), std::string::npos);
    EXPECT_NE(avisos.find("CAFÉ TORRADO MOÍDO 500G\" (código P011): o NCM não tem 8 dígitos."), std::string::npos);
    EXPECT_EQ(avisos.find("CANETA"), std::string::npos);
    EXPECT_EQ(b.Avisos.size(), 3u) << avisos;
    ASSERT_FALSE(fake_.Mensagens.empty());
    const std::string msg = fake_.Mensagens.back().Texto;
    EXPECT_EQ(msg.rfind("inventario.txt\nfoi salvo com sucesso.", 0), 0u) << msg;
    EXPECT_NE(msg.find("ARROZ TIPO 1 5KG"), std::string::npos);
    EXPECT_NE(t.find("|H010|PRODUTO-CODIGO-20CHR|UN|12,000|"), std::string::npos);
    // Com um limite, a mensagem lista os primeiros e conta o resto.
    BlocoH curto;
    curto.AvisosNaMensagem = 1;
    fArquivo("01", &curto);
    const std::string m = fake_.Mensagens.back().Texto;
    EXPECT_NE(m.find("\n- " + curto.Avisos[0]), std::string::npos) << m;
    EXPECT_EQ(m.find(curto.Avisos[1]), std::string::npos) << m;
    EXPECT_NE(m.find("... e mais 2 avisos."), std::string::npos) << m;
}

TEST_F(InventarioEFD, CodigoLongoAvisadoEDescricaoSemBarraEmLatin1) {
    // Um código que o leiaute não aceita (mais de 60 caracteres) e textos fora do Latin-1.
    const std::string longo(61, 'C');
    base_.Sql(Produto("'" + longo + "'", "'12345678'", "'CAIXA “LUXO” | AÇÃO €'", "'UN'", "2", "3", "18"));
    pAbrir();
    BlocoH b;
    const std::string t = fArquivo("01", &b);
    ASSERT_EQ(b.Avisos.size(), 1u);
    EXPECT_NE(b.Avisos[0].find("o código tem mais de 60 caracteres"), std::string::npos) << b.Avisos[0];
    EXPECT_NE(t.find("|0200|" + longo + "|CAIXA ?LUXO?  A\xC7\xC3O ?|"), std::string::npos) << t;
    EXPECT_NE(t.find("|H010|" + longo + "|UN|3,000|2,000000|6,00|0||||"), std::string::npos) << t;
}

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
    for (const char* m : {"01", "02", "03", "04", "05", "06"}) EXPECT_TRUE(BlocoH::fMotivoValido(m)) << m;
    for (const char* m : {"", "1", "00", "07", "10", "1a", "001", " 01"}) EXPECT_FALSE(BlocoH::fMotivoValido(m)) << m;
}

}  // namespace
}  // namespace tavix
