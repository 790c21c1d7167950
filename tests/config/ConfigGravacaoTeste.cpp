// Gravações do registro de configuração: ida e volta completa, regras das colunas, grupos e falha sem meia gravação.
#include <map>

#include "ConfigApoio.h"

namespace tavix {
namespace {

using teste::BaseConfigTeste;

// Colunas que a gravação geral não escreve.
bool fForaDaGeral(const std::string& c) {
    return c == "Hvinicio" || c == "Hvfinal" || c == "BACKUP_QuandoFoiUltimo" || c == "BACKUP_Onde";
}

class ConfigGravacao : public BaseConfigTeste {
protected:
    configBASE& fCfg() {
        EXPECT_FALSE(fCarregar());
        return ConfigBase();
    }
    // Recarrega do zero (sem o cache das permissões).
    configBASE& fRecarregar() {
        pLiberarPermissoes();
        EXPECT_FALSE(fCarregar());
        return ConfigBase();
    }
    std::map<long, bool> fChavesNaBase() {
        std::map<long, bool> m;
        auto rs = BaseDados().CONSULTA_Carregar("SELECT CODIGO, HABILITADO FROM TABELA_HABILITA WHERE FUNCIONARIO = 0",
                                                false, true);
        for (; rs && !rs->EOF_(); rs->MoveNext())
            m[static_cast<long>(rs->fValor("CODIGO").fLong())] = rs->fValor("HABILITADO").fBooleano();
        return m;
    }
};

TEST_F(ConfigGravacao, GeralDepoisDaCargaVoltaIgualColunaAColunaEChaveAChave) {
    configBASE& cfg = fCfg();
    // Um valor diferente em cada propriedade de coluna e cada chave invertida.
    int n = 0;
    for (const auto& c : fColunasConfig()) {
        ++n;
        if (!c.Propriedade || fForaDaGeral(c.Coluna)) continue;
        std::visit(
            [&](auto membro) {
                using M = decltype(membro);
                if constexpr (std::is_same_v<M, std::int16_t configBASE::*>)
                    cfg.*membro = static_cast<std::int16_t>(n + 3);
                else if constexpr (std::is_same_v<M, long configBASE::*>)
                    cfg.*membro = 1000 + n;
                else if constexpr (std::is_same_v<M, Moeda configBASE::*>)
                    cfg.*membro = Moeda::fDeTexto(std::to_string(n) + ".1234");
                else if constexpr (std::is_same_v<M, std::string configBASE::*>)
                    cfg.*membro = "T" + std::to_string(n) + " é";
            },
            c.Membro);
    }
    // Pares de imposto: a coluna que a regra zera já vai zerada, para a volta comparar.
    cfg.CalculoPadraoIPISaida = "P";
    cfg.ValorPadraoIPISaida = Moeda();
    cfg.CalculoPadraoPISSaida = "V";
    cfg.AliquotaPadraoPISSaida = Moeda();
    cfg.CalculoPadraoPISEntrada = "P";
    cfg.ValorPadraoPISEntrada = Moeda();
    cfg.CalculoPadraoCOFINSSaida = "p";
    cfg.AliquotaPadraoCOFINSSaida = Moeda();
    cfg.CalculoPadraoCOFINSEntrada = "P";
    cfg.ValorPadraoCOFINSEntrada = Moeda();
    cfg.SerieNFE = "S12";
    cfg.IDToken = "ID1";
    for (const auto& c : fChavesConfig()) cfg.*c.Membro = !(cfg.*c.Membro);
    cfg.TAMANHO_Avisar = true;  // falso, a carga troca o tamanho máximo por 1640

    std::map<std::string, Valor> esperado;
    for (const auto& c : fColunasConfig())
        if (c.Propriedade && !fForaDaGeral(c.Coluna)) esperado[c.Propriedade] = cfg.fPropriedade(c.Propriedade);
    std::map<long, bool> chaves;
    for (const auto& c : fChavesConfig()) chaves[c.Codigo] = cfg.*c.Membro;
    ASSERT_EQ(chaves.size(), 226u);

    cfg.GravacaoGeral();
    EXPECT_TRUE(fake_.Mensagens.empty());

    configBASE& nova = fRecarregar();
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_CONFIG")->fLong(), 1);
    size_t colunas = 0;
    for (const auto& [propriedade, valor] : esperado) {
        EXPECT_EQ(nova.fPropriedade(propriedade), valor) << propriedade;
        ++colunas;
    }
    EXPECT_EQ(colunas, 98u);  // toda coluna com propriedade, menos as quatro que a geral não grava
    // Na base, todas as 226; na carga, todas menos a que a carga força (AbreGavetaSomenteDin).
    EXPECT_EQ(fChavesNaBase(), chaves);
    for (const auto& c : fChavesConfig()) {
        if (c.Codigo == 9238) continue;
        EXPECT_EQ(nova.*c.Membro, chaves[c.Codigo]) << c.Propriedade;
    }
}

TEST_F(ConfigGravacao, RegrasDasColunasEspeciais) {
    struct Caso {
        std::string Calculo;
        const char* Aliquota;
        const char* Valor_;
    };
    for (const Caso& k : {Caso{"P", "1.65", "0"}, Caso{"p", "0", "0.1"}, Caso{"V", "0", "0.1"}}) {
        configBASE& cfg = fCfg();
        cfg.CalculoPadraoPISSaida = k.Calculo;
        cfg.AliquotaPadraoPISSaida = Moeda::fDeTexto("1.65");
        cfg.ValorPadraoPISSaida = Moeda::fDeTexto("0.10");
        cfg.SerieNFE = "  0012 ";
        cfg.Token = std::string(40, 'k');
        cfg.IDToken = " 1234567 ";
        cfg.NomeGerente = "   ";
        cfg.DescricaoAplicacao = "";
        cfg.AgrupamentoPDO = "Salas";
        cfg.GravacaoGeral();
        EXPECT_EQ(fValor("SELECT Aliquota_PIS FROM TABELA_CONFIG")->fMoeda(), Moeda::fDeTexto(k.Aliquota)) << k.Calculo;
        EXPECT_EQ(fValor("SELECT Valor_PIS FROM TABELA_CONFIG")->fMoeda(), Moeda::fDeTexto(k.Valor_)) << k.Calculo;
        EXPECT_EQ(fValor("SELECT SerieNFE FROM TABELA_CONFIG")->fTexto(), "001");
        EXPECT_EQ(fValor("SELECT Token FROM TABELA_CONFIG")->fTexto(), std::string(36, 'k'));
        EXPECT_EQ(fValor("SELECT IDToken FROM TABELA_CONFIG")->fTexto(), "123456");
        EXPECT_EQ(fValor("SELECT Legenda_Gerente FROM TABELA_CONFIG")->fTexto(), "Gerente");
        EXPECT_EQ(fValor("SELECT DescricaoAplicacao FROM TABELA_CONFIG")->fTexto(), "Aplicação");
        EXPECT_EQ(fValor("SELECT Legenda_Agrupamento FROM TABELA_CONFIG")->fTexto(), "Salas");
        // Em memória nada muda.
        EXPECT_EQ(cfg.SerieNFE, "  0012 ");
        EXPECT_EQ(cfg.NomeGerente, "   ");
    }
    // cfgValores só com Novidades_v11 (a carga o deixa falso).
    EXPECT_FALSE(fValor("SELECT cfgValores FROM TABELA_CONFIG"));
}

TEST_F(ConfigGravacao, ChaveSemMudancaNaoGeraComando) {
    fCfg();
    pSql("UPDATE TABELA_HABILITA SET HABILITADO = -1 WHERE FUNCIONARIO = 0 AND CODIGO = 9238");
    configBASE& cfg = fRecarregar();
    auto& r = teste::RegistroComandos::Global();
    r.Textos.clear();
    r.Ligado = true;
    cfg.GravacaoGeral();
    r.Ligado = false;
    long comandosHabilita = 0;
    for (const auto& t : r.fDaSuite())
        if (t.find("TABELA_HABILITA") != std::string::npos) ++comandosHabilita;
    // A carga força AbreGavetaSomenteDin falso e TAMANHO_Avisar verdadeiro: só essas duas chaves mudam.
    EXPECT_EQ(comandosHabilita, 2);
    auto chaves = fChavesNaBase();
    EXPECT_FALSE(chaves[9238]);
    EXPECT_TRUE(chaves[9133]);
}

TEST_F(ConfigGravacao, FalhaNoMeioNaoMudaNadaNaBase) {
    configBASE& cfg = fCfg();
    const std::optional<Valor> margemAntes = fValor("SELECT MargemLucro FROM TABELA_CONFIG");
    const auto chavesAntes = fChavesNaBase();
    // A chave 9131 vem depois de muitas outras: a gravação falha ali, com a linha já salva.
    pSql(
        "CREATE TRIGGER falha_9131 BEFORE UPDATE ON TABELA_HABILITA WHEN NEW.CODIGO = 9131 "
        "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END");
    cfg.MargemLucroPadrao = Moeda::fDeTexto("77.5");
    cfg.Crediario = !cfg.Crediario;
    cfg.Contingencia_FS_DA = !cfg.Contingencia_FS_DA;
    EXPECT_THROW(cfg.GravacaoGeral(), ErroTavix);

    EXPECT_EQ(fValor("SELECT MargemLucro FROM TABELA_CONFIG"), margemAntes);
    EXPECT_EQ(fChavesNaBase(), chavesAntes);
    // O cache das permissões não ficou com o que não foi gravado.
    EXPECT_EQ(fTemPermissao(9002, 0, false, false), chavesAntes.at(9002));

    // Sem o gatilho, a mesma gravação passa.
    pSql("DROP TRIGGER falha_9131");
    cfg.GravacaoGeral();
    EXPECT_EQ(fValor("SELECT MargemLucro FROM TABELA_CONFIG")->fMoeda(), Moeda::fDeTexto("77.5"));
    EXPECT_EQ(fChavesNaBase().at(9131), cfg.Contingencia_FS_DA);
}

TEST_F(ConfigGravacao, GravacoesDeUmGrupo) {
    configBASE& cfg = fCfg();
    cfg.BACKUP_Onde = "/backup";
    cfg.BACKUP_QuandoFoiUltimo = "14/06/2026";
    cfg.UltimoCodigoProduto = 4321;
    cfg.TAMANHO_DataAviso = 46000;
    cfg.MargemLucroPadrao = Moeda::fDeTexto("99");  // nenhuma destas a grava
    cfg.GravacaoBackup();
    cfg.GravacaoUltimoCodigoProduto();
    cfg.SalvarTamanhoDataAviso();
    EXPECT_EQ(fValor("SELECT BACKUP_Onde FROM TABELA_CONFIG")->fTexto(), "/backup");
    EXPECT_EQ(fValor("SELECT BACKUP_QuandoFoiUltimo FROM TABELA_CONFIG")->fTexto(), "14/06/2026");
    EXPECT_EQ(fValor("SELECT UltimoCodPro FROM TABELA_CONFIG")->fLong(), 4321);
    EXPECT_EQ(fValor("SELECT TAMANHO_DataAviso FROM TABELA_CONFIG")->fLong(), 46000);
    EXPECT_NE(fValor("SELECT MargemLucro FROM TABELA_CONFIG")->fMoeda(), Moeda::fDeTexto("99"));

    // Horário de verão: datas em volta de hoje (15/06/2026) e UF RS.
    cfg.UFLocal = "RS";
    cfg.Hvinicio = "01/06/2026";
    cfg.Hvfinal = "30/06/2026";
    cfg.Estou_em_HV = false;
    cfg.Gravacao_Horario_Verao();
    EXPECT_TRUE(cfg.Estou_em_HV);
    EXPECT_EQ(fValor("SELECT Hvinicio FROM TABELA_CONFIG")->fTexto(), "01/06/2026");
    EXPECT_EQ(fValor("SELECT Hvfinal FROM TABELA_CONFIG")->fTexto(), "30/06/2026");
    cfg.Hvfinal = "10/06/2026";
    cfg.Gravacao_Horario_Verao();
    EXPECT_FALSE(cfg.Estou_em_HV);

    bool contingencia = !cfg.Contingencia_FS_DA;
    cfg.Sub_Grava_Contingencia(contingencia);
    EXPECT_EQ(cfg.Contingencia_FS_DA, contingencia);
    EXPECT_EQ(fChavesNaBase().at(9131), contingencia);

    // Tabela vazia: as gravações de um grupo falham (não criam a linha); a geral cria.
    pSql("DELETE FROM TABELA_CONFIG");
    EXPECT_THROW(cfg.GravacaoBackup(), ErroTavix);
    EXPECT_THROW(cfg.GravacaoUltimoCodigoProduto(), ErroTavix);
    EXPECT_THROW(cfg.SalvarTamanhoDataAviso(), ErroTavix);
    EXPECT_THROW(cfg.Gravacao_Horario_Verao(), ErroTavix);
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_CONFIG")->fLong(), 0);
    cfg.GravacaoGeral();
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_CONFIG")->fLong(), 1);
    EXPECT_EQ(fValor("SELECT UltimoCodPro FROM TABELA_CONFIG")->fLong(), 4321);
}

}  // namespace
}  // namespace tavix
