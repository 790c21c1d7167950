// Operações do registro de configuração: entradas de cfgValores e horário de verão.
#include "ConfigApoio.h"

namespace tavix {
namespace {

using teste::BaseConfigTeste;
using teste::BaseTeste;

class ConfigOperacoes : public BaseConfigTeste {
protected:
    // Empty text sets the column to NULL. Any other text is pasted inside the quotes unescaped, so
    // a case can close the quote and join SQL pieces. The table is updated before
    // pLiberarConfigBase so that ConfigBase() reloads the new value instead of returning the
    // cached registry.
    configBASE& fConfig(const std::string& vCfgValores) {
        pSql(vCfgValores.empty() ? "UPDATE TABELA_CONFIG SET cfgValores = NULL"
                                 : "UPDATE TABELA_CONFIG SET cfgValores = '" + vCfgValores + "'");
        pLiberarConfigBase();
        return ConfigBase();
    }
};

TEST_F(ConfigOperacoes, BuscarEntradaQueFaltaAcrescentaOPadrao) {
    auto& c = fConfig("");
    // With the column NULL, the loaded text is just a line break.
    EXPECT_EQ(c.fCfgValoresTexto(), "\r\n");
    // A missing key returns the default and appends "<key>default</key>" plus CR LF to the text.
    EXPECT_EQ(c.fCFGbuscar("VlrPercDesc", "0,00"), "0,00");
    EXPECT_EQ(c.fCfgValoresTexto(), "\r\n<VlrPercDesc>0,00</VlrPercDesc>\r\n");
    // Já existe: devolve sem mexer.
    EXPECT_EQ(c.fCFGbuscar("VlrPercDesc", "9,99"), "0,00");
    EXPECT_EQ(c.fCfgValoresTexto(), "\r\n<VlrPercDesc>0,00</VlrPercDesc>\r\n");
}

TEST_F(ConfigOperacoes, ValorBrancoTrocadoPeloPadraoSoQuandoHaPadrao) {
    // The quote is closed so char(13) || char(10) puts a real CR LF between the two entries stored
    // in the column.
    auto& c = fConfig("<A>  </A>' || char(13) || char(10) || '<B>x</B>");
    // A blank value with an empty default comes back unchanged. With default "7" it is replaced
    // and written back in place, as the next check shows.
    EXPECT_EQ(c.fCFGbuscar("A", ""), "  ");
    EXPECT_EQ(c.fCFGbuscar("A", "7"), "7");
    EXPECT_EQ(c.fCfgValoresTexto(), "<A>7</A>\r\n<B>x</B>\r\n");
    // Chaves com caixa exata.
    EXPECT_EQ(c.fCFGbuscar("b", "z"), "z");
    EXPECT_EQ(c.fCFGbuscar("B", "z"), "x");
}

TEST_F(ConfigOperacoes, EditarTrocaOuAcrescenta) {
    auto& c = fConfig("<A>1</A>");
    c.pCFGeditar("A", "2");
    c.pCFGeditar("C", "3");
    EXPECT_EQ(c.fCfgValoresTexto(), "<A>2</A>\r\n<C>3</C>\r\n");
}

TEST_F(ConfigOperacoes, PercentuaisIdaEVolta) {
    auto& c = fConfig("");
    c.PercentualDescontoDinheiro = Moeda::fDeTexto("2,5");
    c.PercentualToleranciaDescontoDinheiro = Moeda::fDeTexto("0,3");
    // Mode 1 writes both percentages with two decimals and a comma, for example 2,5 as 2,50. Mode
    // 2 reads them back into the members.
    c.Sub_Tbl_Config_cfgValores(1);
    EXPECT_EQ(c.fCfgValoresTexto(),
              "\r\n<VlrPercDesc>2,50</VlrPercDesc>\r\n<PercToleAjusDesc>0,30</PercToleAjusDesc>\r\n");
    c.PercentualDescontoDinheiro = Moeda();
    c.PercentualToleranciaDescontoDinheiro = Moeda();
    c.Sub_Tbl_Config_cfgValores(2);
    EXPECT_EQ(c.PercentualDescontoDinheiro, Moeda::fDeTexto("2,5"));
    EXPECT_EQ(c.PercentualToleranciaDescontoDinheiro, Moeda::fDeTexto("0,3"));
    c.Sub_Tbl_Config_cfgValores(3);
    EXPECT_EQ(c.PercentualDescontoDinheiro, Moeda::fDeTexto("2,5"));
}

TEST_F(ConfigOperacoes, HorarioDeVerao) {
    auto& c = fConfig("");
    struct Caso {
        const char* Hoje;
        const char* Inicio;
        const char* Fim;
        const char* UF;
        bool Esperado;
    };
    // Cases show the start day counts and the end day does not: 17/02 at 23:59 is inside, 18/02 is
    // outside. Only some UFs apply, the UF match is case-sensitive, and an empty or impossible end
    // date gives false without any message.
    for (const Caso& k : {Caso{"14/10/2026", "15/10/2026", "18/02/2027", "SP", false},
                          Caso{"15/10/2026", "15/10/2026", "18/02/2027", "SP", true},
                          Caso{"17/02/2027 23:59:00", "15/10/2026", "18/02/2027", "SP", true},
                          Caso{"18/02/2027", "15/10/2026", "18/02/2027", "SP", false},
                          Caso{"01/12/2026", "15/10/2026", "18/02/2027", "BA", false},
                          Caso{"01/12/2026", "15/10/2026", "18/02/2027", "sp", false},
                          Caso{"01/12/2026", "15/10/2026", "", "RS", false},
                          Caso{"01/12/2026", "15/10/2026", "31/02/2027", "RS", false}}) {
        // The day text becomes the fake clock as a day number, with the time as its fraction.
        fake_.Agora = std::stod(BaseTeste::Dia(k.Hoje));
        c.Hvinicio = k.Inicio;
        c.Hvfinal = k.Fim;
        c.UFLocal = k.UF;
        EXPECT_EQ(c.Func_Estou_Agora_Em_Horario_Verao(), k.Esperado) << k.Hoje << " " << k.UF;
    }
    EXPECT_TRUE(fake_.Mensagens.empty());
}

TEST_F(ConfigOperacoes, HorarioDeVeraoNaCarga) {
    // The flag is worked out during loading, from the dates and UF in the table and the fixture's
    // clock.
    pSql("UPDATE TABELA_CONFIG SET Hvinicio = '01/06/2026', Hvfinal = '01/07/2026', UF = 'PR'");
    EXPECT_TRUE(ConfigBase().Estou_em_HV);
}

}  // namespace
}  // namespace tavix
