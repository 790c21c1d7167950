// Operações de apoio do módulo de customização que usam a base: apelido e linhas de combo.
#include "ConfigApoio.h"
#include "config/mod_Cust_Modulo.h"

namespace tavix {
namespace {

using teste::BaseConfigTeste;

class CustBase : public BaseConfigTeste {};

TEST_F(CustBase, NomeOuApelido) {
    // With no base pointer, an empty alias and an empty fallback, the result equals the default
    // base's conditional expression: Apelido when it has length, otherwise Nome.
    EXPECT_EQ(Func_Nome_Apelido_Func(nullptr, "", ""),
              BaseDados().Con_IIf("Len(Tabela_Fun.Apelido) > 0", "Tabela_Fun.Apelido", "Tabela_Fun.Nome"));
    pSql(
        "INSERT INTO TABELA_FUN (Codigo, Nome, Apelido) VALUES (1, 'Maria Souza', 'Mari');"
        "INSERT INTO TABELA_FUN (Codigo, Nome, Apelido) VALUES (2, 'João Lima', '');"
        "INSERT INTO TABELA_FUN (Codigo, Nome, Apelido) VALUES (3, '', '')");
    // With alias "F" and fallback "'?'": row 1 gives its Apelido, row 2 (empty Apelido) gives
    // Nome, row 3 (both empty) gives the fallback.
    auto rs = BaseDados().CONSULTA_Carregar("SELECT " + Func_Nome_Apelido_Func(&BaseDados(), "F", "'?'") +
                                                " AS N FROM TABELA_FUN F ORDER BY Codigo",
                                            false, true);
    std::vector<std::string> nomes;
    for (; rs && !rs->EOF_(); rs->MoveNext()) nomes.push_back(rs->fValor("N").fTextoOuVazio());
    EXPECT_EQ(nomes, (std::vector<std::string>{"Mari", "João Lima", "?"}));
}

TEST_F(CustBase, LinhasDoCombo) {
    // The table argument may carry an ORDER BY tail. An empty second column is left out of the
    // SELECT, as the next check shows.
    EXPECT_EQ(fSqlComboTabela("Tabela_Unidade_negocio order by Descricao", "Descricao", "Codigo"),
              "SELECT Descricao, Codigo FROM Tabela_Unidade_negocio order by Descricao");
    EXPECT_EQ(fSqlComboTabela("T", "Nome", ""), "SELECT Nome FROM T");
    pSql(
        "INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (2, 'Centro');"
        "INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (1, 'Bairro');"
        "INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (3, NULL)");
    auto c =
        fCarregarLinhasCombo("Tabela_Unidade_negocio order by Descricao", "Descricao", "Codigo", "Filiais", "Todas");
    EXPECT_TRUE(c.Completa);
    EXPECT_EQ(c.IndiceSelecionado, 0);
    ASSERT_EQ(c.Linhas.size(), 4u);
    EXPECT_EQ(c.Linhas[0].Texto, " (Todas)");
    EXPECT_EQ(c.Linhas[0].Valor, "-1");
    EXPECT_EQ(c.Linhas[1].Texto, "");  // nulo: linha de texto vazio, não linha a menos
    EXPECT_EQ(c.Linhas[1].Valor, "3");
    EXPECT_EQ(c.Linhas[2].Texto, "Bairro");
    EXPECT_EQ(c.Linhas[3].Valor, "2");
    // The pointer is set to hourglass while loading and back to normal afterwards.
    EXPECT_EQ(fake_.Ponteiros, (std::vector<Ponteiro>{Ponteiro::Ampulheta, Ponteiro::Normal}));

    // Sem segunda coluna: as linhas (e a extra) não têm valor.
    c = fCarregarLinhasCombo("Tabela_Unidade_negocio WHERE Codigo = 1", "Descricao", "", "Filiais", "Todas");
    ASSERT_EQ(c.Linhas.size(), 2u);
    EXPECT_EQ(c.Linhas[0].Valor, "");
    EXPECT_EQ(c.Linhas[1].Texto, "Bairro");
    EXPECT_EQ(c.Linhas[1].Valor, "");

    // Sem linhas e com a extra: só ela, selecionada. Sem a extra: nada selecionado.
    c = fCarregarLinhasCombo("Tabela_Unidade_negocio WHERE Codigo = 99", "Descricao", "Codigo", "Filiais", "Todas");
    ASSERT_EQ(c.Linhas.size(), 1u);
    EXPECT_EQ(c.IndiceSelecionado, 0);
    c = fCarregarLinhasCombo("Tabela_Unidade_negocio", "Descricao", "Codigo", "Filiais", "");
    EXPECT_EQ(c.Linhas.size(), 3u);
    EXPECT_EQ(c.IndiceSelecionado, -1);
    EXPECT_TRUE(fake_.Mensagens.empty());
}

TEST_F(CustBase, ComboComErroAvisaComONomeDaLista) {
    // The pointer list is cleared so back() checks what this call left.
    fake_.Ponteiros.clear();
    // The missing table makes the query fail. The result is marked incomplete with no lines, one
    // critical message that names the list is shown, and the pointer ends as Normal.
    auto c = fCarregarLinhasCombo("TABELA_QUE_NAO_EXISTE", "Nome", "Codigo", "Funcionários", "");
    EXPECT_FALSE(c.Completa);
    EXPECT_TRUE(c.Linhas.empty());
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_EQ(fake_.Mensagens[0].Texto.rfind("Ocorreu o erro ", 0), 0u);
    EXPECT_NE(fake_.Mensagens[0].Texto.find(" e a lista de Funcionários não foi carregada completamente."),
              std::string::npos);
    EXPECT_EQ(fake_.Ponteiros.back(), Ponteiro::Normal);
}

}  // namespace
}  // namespace tavix
