// Carga do registro de configuração: linha nova, chaves da instalação, regras dos nulos e custo em comandos.
#include <set>

#include "ConfigApoio.h"
#include "config/mod_Cust_Modulo.h"

namespace tavix {
namespace {

using teste::BaseConfigTeste;
using teste::RegistroComandos;

// Text of the single critical message the load shows when MINHA_UN is null or zero, just before
// the program ends.
const std::string MensagemUN = "A unidade de negócio está com valor zero, não é possível prosseguir!";

// Adds two readers over BaseConfigTeste: the keys stored for employee 0 and the INSERT count from
// the last fCarregar.
class ConfigCarga : public BaseConfigTeste {
protected:
    // Chaves do funcionário 0 na ordem em que foram gravadas.
    std::vector<std::pair<long, bool>> fChavesGravadas() {
        std::vector<std::pair<long, bool>> v;
        // Ordered by ROWID so the list follows the order in which the keys were inserted.
        auto rs = BaseDados().CONSULTA_Carregar(
            "SELECT CODIGO, HABILITADO FROM TABELA_HABILITA WHERE FUNCIONARIO = 0 ORDER BY ROWID", false, true);
        for (; rs && !rs->EOF_(); rs->MoveNext())
            v.emplace_back(static_cast<long>(rs->fValor("CODIGO").fLong()), rs->fValor("HABILITADO").fBooleano());
        return v;
    }
    long fInsercoes() const {
        long n = 0;
        for (const auto& t : RegistroComandos::Global().fDaSuite())
            if (t.find("INSERT") != std::string::npos) ++n;
        return n;
    }
};

// With TABELA_CONFIG emptied, the load inserts a fresh row whose MINHA_UN is 0. It then stops at
// the business-unit check, after exactly one critical message and one shutdown.
TEST_F(ConfigCarga, TabelaVaziaCriaALinhaEEncerraPelaUnidade) {
    pSql("DELETE FROM TABELA_CONFIG");
    EXPECT_TRUE(fCarregar());
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto, MensagemUN);
    EXPECT_EQ(fake_.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_EQ(fake_.Encerramentos.size(), 1u);

    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_CONFIG")->fLong(), 1);
    // Valores da linha nova, inclusive os que diferem da regra do nulo.
    EXPECT_EQ(fValor("SELECT MargemLucro FROM TABELA_CONFIG")->fMoeda(), Moeda::fDeInteiro(60));
    EXPECT_EQ(fValor("SELECT Coletor_Codigo FROM TABELA_CONFIG")->fLong(), 14);
    EXPECT_EQ(fValor("SELECT Coletor_Quantidade FROM TABELA_CONFIG")->fLong(), 6);
    EXPECT_EQ(fValor("SELECT Versao FROM TABELA_CONFIG")->fTexto(), "7.00.");
    EXPECT_EQ(fValor("SELECT Situacao_Tributaria_ICM_Saida_NE FROM TABELA_CONFIG")->fLong(), 0);
    EXPECT_EQ(fValor("SELECT Aliquota_ICM_Saida_NE FROM TABELA_CONFIG")->fMoeda(), Moeda::fDeInteiro(17));
    EXPECT_EQ(fValor("SELECT DescricaoAplicacao FROM TABELA_CONFIG")->fTexto(), "Aplicação");
    EXPECT_EQ(fValor("SELECT BACKUP_Onde FROM TABELA_CONFIG")->fTexto(), "");
    EXPECT_EQ(fValor("SELECT MINHA_UN FROM TABELA_CONFIG")->fLong(), 0);
    EXPECT_EQ(fValor("SELECT Senha FROM TABELA_CONFIG")->fTexto(), "Xo[Lp");
    EXPECT_FALSE(fValor("SELECT Margem_Fixa FROM TABELA_CONFIG"));
    EXPECT_FALSE(fValor("SELECT Legenda_Gerente FROM TABELA_CONFIG"));
    // Toda coluna da lista: gravada com o valor da linha nova ou deixada nula.
    std::set<std::string> gravadas;
    // Every column listed by fColunasConfig must read back non-null exactly when
    // fValoresLinhaNovaConfig gives it a value. Columns missing from that list must stay null in
    // the new row.
    for (const auto& [coluna, valor] : fValoresLinhaNovaConfig()) gravadas.insert(coluna);
    for (const auto& c : fColunasConfig()) {
        auto v = fValor(std::string("SELECT ") + c.Coluna + " FROM TABELA_CONFIG");
        EXPECT_EQ(v.has_value(), gravadas.count(c.Coluna) == 1) << c.Coluna;
    }
}

// NULL and 0 in MINHA_UN both stop the load with the same message. Messages are cleared each round
// so each case sees only its own. A positive unit lets the load finish and is copied into both
// MinhaUN and MinhaUNPadrao.
TEST_F(ConfigCarga, UnidadeNulaOuZeroEncerra) {
    for (const char* un : {"NULL", "0"}) {
        fake_.Mensagens.clear();
        pSql(std::string("UPDATE TABELA_CONFIG SET MINHA_UN = ") + un);
        EXPECT_TRUE(fCarregar()) << un;
        ASSERT_EQ(fake_.Mensagens.size(), 1u);
        EXPECT_EQ(fake_.Mensagens[0].Texto, MensagemUN);
    }
    pSql("UPDATE TABELA_CONFIG SET MINHA_UN = 3");
    EXPECT_FALSE(fCarregar());
    EXPECT_EQ(ConfigBase().MinhaUN, 3);
    EXPECT_EQ(ConfigBase().MinhaUNPadrao, 3);
}

// A first load on a base without keys writes 226 distinct keys for employee 0, in the same order
// as fChavesConfig, with one INSERT for each.
TEST_F(ConfigCarga, PrimeiraCargaGravaAsChavesNaOrdemComOsPadroes) {
    ASSERT_FALSE(fCarregar());
    auto gravadas = fChavesGravadas();
    ASSERT_EQ(gravadas.size(), 226u);
    const auto& lista = fChavesConfig();
    for (size_t i = 0; i < gravadas.size(); ++i) EXPECT_EQ(gravadas[i].first, lista[i].Codigo) << i;
    EXPECT_EQ(gravadas.front(), std::make_pair(9002L, true));
    EXPECT_EQ(gravadas.back(), std::make_pair(9249L, false));
    std::set<long> codigos;
    for (const auto& g : gravadas) codigos.insert(g.first);
    EXPECT_EQ(codigos.size(), 226u);
    // 36 verdadeiras fixas + 9221 e 9140 (negações de falsas) + as seis _PDV cujas irmãs são verdadeiras.
    long verdadeiras = 0;
    for (const auto& g : gravadas) verdadeiras += g.second;
    EXPECT_EQ(verdadeiras, 44);
    // Returns a key's stored value. A code that is absent fails the test and reads as false.
    auto valor = [&](long c) {
        for (const auto& g : gravadas)
            if (g.first == c) return g.second;
        ADD_FAILURE() << c;
        return false;
    };
    EXPECT_TRUE(valor(9221));   // não PermiteTickets
    EXPECT_TRUE(valor(9140));   // não FlagSimplesNacional
    EXPECT_FALSE(valor(9201));  // FlagSimplesNacional
    EXPECT_TRUE(valor(9171));   // de 9089
    EXPECT_FALSE(valor(9174));  // de 9095
    EXPECT_TRUE(valor(9181));   // verdadeira fixa, não derivada
    EXPECT_EQ(fInsercoes(), 226);

    const auto& c = ConfigBase();
    EXPECT_TRUE(c.Crediario);
    EXPECT_TRUE(c.PermiteDepositoPagamento);
    EXPECT_FALSE(c.UsaUN);
    EXPECT_FALSE(c.AbreGavetaSomenteDin);  // gravada, mas fixada falsa pela carga
    EXPECT_EQ(c.LegendaTicket, "Depósito");
    EXPECT_EQ(c.Mascara_Preco, "###,###,##0.00");
}

// After permissions are released, a second load finds the keys already stored. It inserts nothing,
// the stored list is unchanged, and each property named by a key matches the stored boolean,
// except the two that the load rewrites.
TEST_F(ConfigCarga, SegundaCargaLeAsChavesENaoGravaNada) {
    ASSERT_FALSE(fCarregar());
    auto primeira = fChavesGravadas();
    pLiberarPermissoes();
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(fInsercoes(), 0);
    EXPECT_EQ(fChavesGravadas(), primeira);
    for (const auto& ch : fChavesConfig()) {
        // 9133 e 9238 são mudadas pela carga depois de lidas.
        if (ch.Codigo == 9133 || ch.Codigo == 9238) continue;
        bool gravada = false;
        for (const auto& g : primeira)
            if (g.first == ch.Codigo) gravada = g.second;
        EXPECT_EQ(ConfigBase().fPropriedade(ch.Propriedade).fBooleano(), gravada) << ch.Propriedade;
    }
}

// Seven keys are stored as true and TAMANHO_Maximo is set to 300 before the first load. The load
// keeps them and derives the dependent settings from them: the price mask gains two decimals,
// MinhaUNPadrao becomes -1, and key 9221 is written as false.
TEST_F(ConfigCarga, ChavesDerivadasSeguemOValorGravado) {
    pSql(
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9004, 0, 1);"
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9072, 0, 1);"
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9095, 0, 1);"
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9195, 0, 1);"
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9073, 0, 1);"
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9025, 0, 1);"
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9133, 0, 1);"
        "UPDATE TABELA_CONFIG SET TAMANHO_Maximo = 300");
    ASSERT_FALSE(fCarregar());
    const auto& c = ConfigBase();
    EXPECT_FALSE(c.PermiteDepositoPagamento);
    EXPECT_EQ(fValor("SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 9221 AND FUNCIONARIO = 0")->fBooleano(),
              false);
    EXPECT_FALSE(c.Geral);
    EXPECT_TRUE(c.Soma_Diff_ICMS_FE);
    EXPECT_TRUE(c.SimplesNacional);
    EXPECT_TRUE(c.MostrarPrecoCompraF3F4_PDV);
    EXPECT_EQ(c.Mascara_Preco, "###,###,##0.0000");
    EXPECT_EQ(c.MinhaUNPadrao, -1);
    EXPECT_TRUE(c.UsaUN);
    EXPECT_EQ(c.LegendaTicket, "Ticket");
    EXPECT_TRUE(c.TAMANHO_Avisar);
    EXPECT_EQ(c.TAMANHO_Maximo, 300);
}

// After a first load has stored keys and password, a normal load issues exactly four commands on
// suite tables, only one of them on TABELA_HABILITA (matched in either case). Across all
// connections it issues at most one transaction pair.
TEST_F(ConfigCarga, UmaCargaNormalCustaQuatroComandos) {
    ASSERT_FALSE(fCarregar());  // grava chaves e senha
    pLiberarPermissoes();
    ASSERT_FALSE(fCarregar());
    auto comandos = RegistroComandos::Global().fDaSuite();
    std::string lista;
    // The joined list is printed on failure to show which commands actually ran.
    for (const auto& t : comandos) lista += t + "\n";
    // Abertura da TABELA_CONFIG, uma consulta das chaves, contagem da grade, última nota.
    EXPECT_EQ(comandos.size(), 4u) << lista;
    long habilita = 0;
    for (const auto& t : comandos)
        habilita += t.find("abilita") != std::string::npos || t.find("ABILITA") != std::string::npos;
    EXPECT_EQ(habilita, 1) << lista;
    // Fora as tabelas, só o par da transação das chaves (mais o que o motor fizer no próprio catálogo).
    long transacao = 0;
    for (const auto& t : RegistroComandos::Global().Textos)
        transacao += t.rfind("BEGIN", 0) == 0 || t.rfind("COMMIT", 0) == 0 || t.rfind("ROLLBACK", 0) == 0;
    EXPECT_LE(transacao, 2);
}

// A null Senha gets the default during the load and is written back, while a stored password is
// kept unchanged. The default comes from TAVIX_SENHA_MESTRE in the fake environment, and its
// apostrophe must survive in the stored text.
TEST_F(ConfigCarga, SenhaNulaRecebeAPadraoEAGravadaFica) {
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(fValor("SELECT Senha FROM TABELA_CONFIG")->fTexto(), "Xo[Lp");
    pSql("UPDATE TABELA_CONFIG SET Senha = 'QQ''Z'");
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(fValor("SELECT Senha FROM TABELA_CONFIG")->fTexto(), "QQ'Z");
    // A senha padrão é um ajuste (o apóstrofo vai dobrado no comando).
    pSql("UPDATE TABELA_CONFIG SET Senha = NULL");
    fake_.Ambiente["TAVIX_SENHA_MESTRE"] = "A'B";
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(fValor("SELECT Senha FROM TABELA_CONFIG")->fTexto(), "A'B");
}

// With only those three columns filled, every other property takes its null rule: for example
// TamanhoCodigo 4, DigitoInicial 2, TAMANHO_Maximo 1640, and cfgValores text CR LF.
TEST_F(ConfigCarga, RegrasDosNulos) {
    // A base de teste só grava MINHA_UN, Versao e UF.
    ASSERT_FALSE(fCarregar());
    const auto& c = ConfigBase();
    EXPECT_EQ(c.UFLocal, "RS");
    EXPECT_EQ(c.Versao, "9.00.000");
    EXPECT_EQ(c.TamanhoCodigo, 4);
    EXPECT_EQ(c.DigitoInicial, 2);
    EXPECT_EQ(c.ImpostoGeral, "0");
    EXPECT_EQ(c.CalculoPadraoIPISaida, "0");
    EXPECT_EQ(c.PadraoPro_CSOSN_Geral_FE, 101);
    EXPECT_EQ(c.PadraoPro_CSOSN_Simples_NE, 102);
    EXPECT_EQ(c.DescricaoAplicacao, "Aplicação");
    EXPECT_EQ(c.NomeGerente, "Gerente");
    EXPECT_EQ(c.AgrupamentoPDO, "Ambientes");
    EXPECT_EQ(c.COLETOR_NomeArquivo, "Produto");
    EXPECT_EQ(c.COLETOR_CaracteresCodigo, 16);
    EXPECT_EQ(c.COLETOR_CaracteresQtd, 4);
    EXPECT_EQ(c.COLETOR_Separador, ",");
    EXPECT_EQ(c.DiasVenceCertificado, 10);
    EXPECT_EQ(c.SerieNFE, "0");
    EXPECT_EQ(c.MargemLucroPadrao, Moeda());
    EXPECT_TRUE(c.TAMANHO_Avisar);
    EXPECT_EQ(c.TAMANHO_Maximo, 1640);
    EXPECT_FALSE(c.UtilizaCFE);
    EXPECT_FALSE(c.bAplicacao_Familia);
    EXPECT_EQ(c.fCfgValoresTexto(), "\r\n");
    EXPECT_FALSE(c.TemProduto_Grade);
    EXPECT_FALSE(c.UtilizaSPED);
}

// One parameter for ConfigColunas: an assignment for TABELA_CONFIG, the property read after
// loading, and the Valor it must equal under type-strict equality.
struct CasoColunas {
    const char* Sql;
    const char* Propriedade;
    Valor Esperado;
};

// Reuses ConfigCarga's setup and runs ValorLido once for each CasoColunas listed below.
class ConfigColunas : public ConfigCarga, public ::testing::WithParamInterface<CasoColunas> {};

TEST_P(ConfigColunas, ValorLido) {
    pSql(std::string("UPDATE TABELA_CONFIG SET ") + GetParam().Sql);
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(ConfigBase().fPropriedade(GetParam().Propriedade), GetParam().Esperado) << GetParam().Sql;
}

// Defaults replace blank or zero values only where a rule says so. All-space DescricaoAplicacao
// and Legenda_Gerente fall back, but padded text is kept. Empty SerieNFE becomes "0" while a
// single space stays. A DiasVenceCertificado of 0 becomes 10.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConfigColunas,
    ::testing::Values(CasoColunas{"DescricaoAplicacao = '   '", "DescricaoAplicacao", Valor("Aplicação")},
                      CasoColunas{"DescricaoAplicacao = ' Família '", "DescricaoAplicacao", Valor(" Família ")},
                      CasoColunas{"Legenda_Gerente = ' '", "NomeGerente", Valor("Gerente")},
                      CasoColunas{"Legenda_Gerente = 'Chefe'", "NomeGerente", Valor("Chefe")},
                      CasoColunas{"DiasVenceCertificado = 0", "DiasVenceCertificado", Valor(10)},
                      CasoColunas{"DiasVenceCertificado = 5", "DiasVenceCertificado", Valor(5)},
                      CasoColunas{"SerieNFE = ''", "SerieNFE", Valor("0")},
                      CasoColunas{"SerieNFE = ' '", "SerieNFE", Valor(" ")},
                      CasoColunas{"Coletor_Codigo = 20", "COLETOR_CaracteresCodigo", Valor(20)},
                      CasoColunas{"MargemLucro = 35.5", "MargemLucroPadrao", Valor(Moeda::fDeTexto("35,5"))},
                      CasoColunas{"TabPreco2 = 7", "ListaTabela2", Valor(7L)},
                      CasoColunas{"Men_nota1 = 'Obrigado'", "MensagemNota1", Valor("Obrigado")}));

// bAplicacao_Familia follows DescricaoAplicacao equal to "família" in any case, but not with
// surrounding spaces. UtilizaCFE needs a non-blank IDToken and a non-null Token. Each case
// rewrites all three columns, so earlier cases do not leak into later ones.
TEST_F(ConfigCarga, AplicacaoFamiliaETokens) {
    struct Caso {
        const char* Sql;
        bool Familia;
        bool Cfe;
    };
    for (const Caso& k : {Caso{"DescricaoAplicacao = 'família', IDToken = '1', Token = 'x'", true, true},
                          Caso{"DescricaoAplicacao = ' Família ', IDToken = ' ', Token = 'x'", false, false},
                          Caso{"DescricaoAplicacao = 'FAMÍLIA', IDToken = '9', Token = NULL", true, false}}) {
        pSql(std::string("UPDATE TABELA_CONFIG SET ") + k.Sql);
        ASSERT_FALSE(fCarregar());
        EXPECT_EQ(ConfigBase().bAplicacao_Familia, k.Familia) << k.Sql;
        EXPECT_EQ(ConfigBase().UtilizaCFE, k.Cfe) << k.Sql;
    }
}

// A single row in TABELA_GRADE is enough to set TemProduto_Grade.
TEST_F(ConfigCarga, GradeETabelasOpcionais) {
    pSql("INSERT INTO TABELA_GRADE (CODIGO, TAMANHO) VALUES ('1', 'P')");
    ASSERT_FALSE(fCarregar());
    EXPECT_TRUE(ConfigBase().TemProduto_Grade);
}

// DataUltimaVenda is empty when there is no note. When the latest note is older than the fake
// clock's day, it takes the clock's day. A note later than that gives the note's own day, with the
// time dropped.
TEST_F(ConfigCarga, DataDaUltimaVenda) {
    // Sem nota: MAX nulo, fica vazio.
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(ConfigBase().DataUltimaVenda, "");
    // Nota antiga: hoje.
    pSql("INSERT INTO Tabela_Nota1 (Link, Dia) VALUES (1, " + teste::BaseTeste::Dia("01/02/2026") + ")");
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(ConfigBase().DataUltimaVenda, "15/06/2026");
    // Nota depois de hoje: aquele dia.
    pSql("INSERT INTO Tabela_Nota1 (Link, Dia) VALUES (2, " + teste::BaseTeste::Dia("20/06/2026 13:00:00") + ")");
    ASSERT_FALSE(fCarregar());
    EXPECT_EQ(ConfigBase().DataUltimaVenda, "20/06/2026");
}

}  // namespace
}  // namespace tavix
