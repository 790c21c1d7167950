// Manutenção da estrutura: descrições e comandos de cada alteração, execução num arquivo real, erros tolerados,
// base ocupada e a conferência de índices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Camada_MotorFalso.h"
#include "apoio/BaseTeste.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::BaseTeste;
using Fila = Camada_BaseDados::FilaEstrutura;

const std::string Ocupada =
    "As modificações na base de dados não puderam ser efetuadas pois a base de dados está ocupada!\r\n\r\n"
    "Gostaria de tentar fazer a operação novamente?";

// ---------------------------------------------------------------- textos

struct CasoTexto {
    std::function<void(Camada_BaseDados&)> Enfileirar;
    Fila QualFila;
    const char* Descricao;
    std::vector<std::string> Access;  // vazio = alteração pelo DAO
    std::vector<std::string> SQLServer;
};

const Camada_BaseDados_Estrutura& fUltimo(const Camada_BaseDados& b, Fila f) {
    return f == Fila::Tabela  ? b.EstruturaTabela.back()
           : f == Fila::Campo ? b.EstruturaCampo.back()
                              : b.EstruturaIndice.back();
}

TEST(EstruturaTextos, CadaAlteracaoComDescricaoEComandosDosDoisTipos) {
    const std::vector<CasoTexto> casos = {
        {[](auto& b) { b.Est_Tabela_Criar("TABELA_X", "CODIGO COUNTER, NOME TEXT(50),ATIVO YESNO"); },
         Fila::Tabela,
         "Criando Tabela\r\n\tTabela: TABELA_X\r\n\tCampos: CODIGO COUNTER, NOME TEXT(50),ATIVO YESNO",
         {"CREATE TABLE TABELA_X(CODIGO COUNTER, NOME TEXT(50),ATIVO YESNO)"},
         {"CREATE TABLE TABELA_X(CODIGO INT IDENTITY(1,1) NOT NULL, NOME NVARCHAR(50),ATIVO BIT)"}},
        {[](auto& b) { b.Est_Tabela_Deletar("TABELA_X"); },
         Fila::Tabela,
         "Deletando Tabela\r\n\tTabela: TABELA_X",
         {"DROP TABLE TABELA_X"},
         {"DROP TABLE TABELA_X"}},
        {[](auto& b) { b.Est_Tabela_AlterarNome("TABELA_X", "TABELA_Y"); },
         Fila::Tabela,
         "Alterando Nome de Tabela\r\n\tTabela: TABELA_X\r\n\tNova Tabela: TABELA_Y",
         {},
         {"EXEC SP_RENAME 'TABELA_X', 'TABELA_Y'"}},
        {[](auto& b) { b.Est_Campo_Criar("TABELA_X", "VALOR CURRENCY"); },
         Fila::Campo,
         "Criando Campo\r\n\tTabela: TABELA_X\r\n\tCampo: VALOR CURRENCY",
         {"ALTER TABLE TABELA_X ADD COLUMN VALOR CURRENCY"},
         {"ALTER TABLE TABELA_X ADD VALOR MONEY"}},
        {[](auto& b) { b.Est_Campo_Deletar("TABELA_X", "VALOR"); },
         Fila::Campo,
         "Deletando Campo\r\n\tTabela: TABELA_X\r\n\tCampo: VALOR",
         {"ALTER TABLE TABELA_X DROP COLUMN VALOR"},
         {"ALTER TABLE TABELA_X DROP CONSTRAINT [VP_TABELA_X_VALOR]", "ALTER TABLE TABELA_X DROP COLUMN VALOR"}},
        {[](auto& b) { b.Est_Campo_AlterarNome("TABELA_X", "VALOR", "PRECO"); },
         Fila::Campo,
         "Alterando Nome de Campo\r\n\tTabela: TABELA_X\r\n\tCampo: VALOR\r\n\tNovo Campo: PRECO",
         {},
         {"EXEC SP_RENAME 'TABELA_X.[VALOR]', 'PRECO', 'COLUMN'"}},
        {[](auto& b) { b.Est_Campo_AlterarValorPadrao("TABELA_X", "NOME", "SEM NOME", true); },
         Fila::Campo,
         "Alterando Valor Padrão de Campo\r\n\tTabela: TABELA_X\r\n\tCampo: NOME\r\n\tValor Padrão: SEM NOME\r\n\t"
         "Campo Texto: Sim",
         {"UPDATE TABELA_X SET NOME = 'SEM NOME' WHERE ISNULL(NOME)"},
         {"ALTER TABLE TABELA_X DROP CONSTRAINT [VP_TABELA_X_NOME]",
          "ALTER TABLE TABELA_X ADD CONSTRAINT [VP_TABELA_X_NOME] DEFAULT 'SEM NOME' FOR NOME",
          "UPDATE TABELA_X SET NOME = 'SEM NOME' WHERE NOME IS NULL"}},
        // O apóstrofo de um valor padrão de texto vai dobrado: o literal não fecha no meio do nome.
        {[](auto& b) { b.Est_Campo_AlterarValorPadrao("TABELA_X", "CIDADE", "SANTA BÁRBARA D'OESTE", true); },
         Fila::Campo,
         "Alterando Valor Padrão de Campo\r\n\tTabela: TABELA_X\r\n\tCampo: CIDADE\r\n\tValor Padrão: SANTA BÁRBARA "
         "D'OESTE\r\n\tCampo Texto: Sim",
         {"UPDATE TABELA_X SET CIDADE = 'SANTA BÁRBARA D''OESTE' WHERE ISNULL(CIDADE)"},
         {"ALTER TABLE TABELA_X DROP CONSTRAINT [VP_TABELA_X_CIDADE]",
          "ALTER TABLE TABELA_X ADD CONSTRAINT [VP_TABELA_X_CIDADE] DEFAULT 'SANTA BÁRBARA D''OESTE' FOR CIDADE",
          "UPDATE TABELA_X SET CIDADE = 'SANTA BÁRBARA D''OESTE' WHERE CIDADE IS NULL"}},
        {[](auto& b) { b.Est_Campo_AlterarValorPadrao("TABELA_X", "QTD", "0", false); },
         Fila::Campo,
         "Alterando Valor Padrão de Campo\r\n\tTabela: TABELA_X\r\n\tCampo: QTD\r\n\tValor Padrão: 0\r\n\t"
         "Campo Texto: Não",
         {"UPDATE TABELA_X SET QTD = 0 WHERE ISNULL(QTD)"},
         {"ALTER TABLE TABELA_X DROP CONSTRAINT [VP_TABELA_X_QTD]",
          "ALTER TABLE TABELA_X ADD CONSTRAINT [VP_TABELA_X_QTD] DEFAULT 0 FOR QTD",
          "UPDATE TABELA_X SET QTD = 0 WHERE QTD IS NULL"}},
        {[](auto& b) { b.Est_Campo_AlterarTamanho("TABELA_X", "NOME", "80"); },
         Fila::Campo,
         "Alterando Tamanho do Campo\r\n\tTabela: TABELA_X\r\n\tCampo: NOME\r\n\tTamanho: (80)\r\n\tCampo Texto: Sim",
         {"ALTER TABLE TABELA_X ALTER COLUMN NOME TEXT(80)"},
         {"ALTER TABLE TABELA_X ALTER COLUMN NOME NVARCHAR(80)"}},
        {[](auto& b) { b.Est_Indice_Criar("TABELA_X", "NOME,ATIVO", "NOME_ATIVO", false, false); },
         Fila::Indice,
         "Criando Índice\r\n\tTabela: TABELA_X\r\n\tÍndice: NOME_ATIVO\r\n\tCampos: NOME,ATIVO\r\n\tÍndice Único: Não"
         "\r\n\tÍndice Primário: Não",
         {"CREATE  INDEX NOME_ATIVO ON TABELA_X (NOME,ATIVO)"},
         {"CREATE  INDEX NOME_ATIVO ON TABELA_X (NOME,ATIVO)"}},
        {[](auto& b) { b.Est_Indice_Criar("TABELA_X", "CODIGO", "PrimaryKey", true, true); },
         Fila::Indice,
         "Criando Índice\r\n\tTabela: TABELA_X\r\n\tÍndice: PrimaryKey\r\n\tCampos: CODIGO\r\n\tÍndice Único: Sim"
         "\r\n\tÍndice Primário: Sim",
         {"CREATE UNIQUE INDEX PrimaryKey ON TABELA_X (CODIGO) WITH PRIMARY"},
         {"CREATE  UNIQUE  CLUSTERED  INDEX PrimaryKey ON TABELA_X (CODIGO) ON [PRIMARY]"}},
        {[](auto& b) { b.Est_Indice_Deletar("TABELA_X", "NOME_ATIVO"); },
         Fila::Indice,
         "Deletando Índice\r\n\tTabela: TABELA_X\r\n\tÍndice: NOME_ATIVO",
         {"DROP INDEX NOME_ATIVO ON TABELA_X"},
         {"DROP INDEX NOME_ATIVO ON TABELA_X"}},
        {[](auto& b) { b.Est_Indice_AlterarNome("TABELA_X", "NOME_ATIVO", "ATIVO_NOME"); },
         Fila::Indice,
         "Alterando Nome de Índice\r\n\tTabela: TABELA_X\r\n\tÍndice: NOME_ATIVO\r\n\tNovo Índice: ATIVO_NOME",
         {},
         {"EXEC SP_RENAME 'TABELA_X.[NOME_ATIVO]', 'ATIVO_NOME', 'INDEX'"}},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        for (int tipo : {0, 1}) {
            Camada_BaseDados b;
            b.TipoBancoDados = tipo;
            casos[i].Enfileirar(b);
            const auto& r = fUltimo(b, casos[i].QualFila);
            EXPECT_FALSE(r.Criado);
            EXPECT_EQ(Camada_BaseDados::fDescricaoEstrutura(casos[i].QualFila, r), casos[i].Descricao) << "caso " << i;
            EXPECT_EQ(b.fComandosEstrutura(casos[i].QualFila, r), tipo ? casos[i].SQLServer : casos[i].Access)
                << "caso " << i << " tipo " << tipo;
        }
    }
}

TEST(EstruturaTextos, TiposDoSQLServer) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"NOME TEXT(50)", "NOME NVARCHAR(50)"},
        {"nome text(8)", "nome NVARCHAR(8)"},
        {"OBS MEMO", "OBS NVARCHAR(MAX)"},
        {"B BYTE", "B TINYINT"},
        {"I INTEGER", "I SMALLINT"},
        {"CODIGO LONG", "CODIGO INT"},
        {"S SINGLE", "S REAL"},
        {"D DOUBLE", "D FLOAT"},
        {"DIA DATE", "DIA DATETIME"},
        {"DIA DATETIME", "DIA DATETIME"},
        {"V CURRENCY", "V MONEY"},
        {"CODIGO COUNTER", "CODIGO INT IDENTITY(1,1) NOT NULL"},
        {"ATIVO YESNO", "ATIVO BIT"},
        {"X LONG NOT NULL", "X BIT"},
        {"LONG", "INT"},
    };
    Camada_BaseDados b;
    for (const auto& [jet, sql] : casos) EXPECT_EQ(b.Est_TrocarTipoCampo(jet), sql) << jet;
    EXPECT_THROW(b.Est_TrocarTipoCampo("NOME TEXT"), ErroTavix);
}

TEST(EstruturaTextos, ErrosToleradosDoSQLServer) {
    struct Caso {
        Fila F;
        long Tipo;
        std::vector<long> Tolerados;
    };
    const std::vector<Caso> casos = {
        {Fila::Tabela, 0, {2714}},
        {Fila::Tabela, 1, {3701}},
        {Fila::Tabela, 2, {15335, 15225}},
        {Fila::Campo, 0, {2705}},
        {Fila::Campo, 1, {4924, 4902, 3728}},
        {Fila::Campo, 2, {15335, 15248}},
        {Fila::Campo, 3, {3728}},
        {Fila::Campo, 4, {3728}},
        {Fila::Indice, 0, {1913, 1902}},
        {Fila::Indice, 1, {3701}},
        {Fila::Indice, 2, {15335, 15248}},
    };
    const std::vector<long> todos = {2714, 3701, 15335, 15225, 2705, 4924, 4902, 3728, 15248, 1913, 1902, 3010, 3265};
    for (const auto& c : casos)
        for (long n : todos) {
            const bool esperado = std::find(c.Tolerados.begin(), c.Tolerados.end(), n) != c.Tolerados.end();
            EXPECT_EQ(Camada_BaseDados::fErroToleradoEstrutura(c.F, c.Tipo, true, n), esperado)
                << static_cast<int>(c.F) << "/" << c.Tipo << " erro " << n;
        }
}

// ---------------------------------------------------------------- no arquivo

class EstruturaAccess : public ::testing::Test {
protected:
    void SetUp() override {
        base.Sql("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, CATEGORIA) VALUES ('A', 'Arroz', 1)");
        base.Sql("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, CATEGORIA) VALUES ('B', 'Feijao', 2)");
        base.Fechar();
        std::string local = base.Arquivo();
        b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    }
    Valor fValor(const std::string& vSQL) {
        auto rs = b.CONSULTA_Carregar(vSQL, false, true);
        if (!rs || rs->EOF_()) return Valor();
        return rs->Fields(0).Value();
    }
    bool fFilasVazias() const {
        return b.EstruturaTabela.empty() && b.EstruturaCampo.empty() && b.EstruturaIndice.empty();
    }
    const IndiceDef* fIndice(const std::string& vTabela, const std::string& vIndice) {
        tabela_ = b.fMotor()->fTabela(vTabela);
        if (!tabela_) return nullptr;
        for (const auto& i : tabela_->Indices)
            if (i.Nome == vIndice) return &i;
        return nullptr;
    }

    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    BaseTeste base;
    Camada_BaseDados b;
    std::optional<TabelaDef> tabela_;
};

TEST_F(EstruturaAccess, CadaAlteracaoMudaOArquivo) {
    struct Passo {
        const char* Nome;
        std::function<void()> Enfileirar;
        std::function<void()> Conferir;
    };
    const std::vector<Passo> passos = {
        {"cria tabela", [&] { b.Est_Tabela_Criar("TABELA_NOVA", "CODIGO LONG, NOME TEXT(30)"); },
         [&] {
             EXPECT_TRUE(b.Existe_Campo("TABELA_NOVA", "NOME"));
             EXPECT_EQ(b.Tamanho_Campo("TABELA_NOVA", "NOME"), 30);
         }},
        {"renomeia tabela", [&] { b.Est_Tabela_AlterarNome("TABELA_NOVA", "TABELA_OUTRA"); },
         [&] {
             EXPECT_FALSE(b.Existe_Tabela("TABELA_NOVA"));
             EXPECT_TRUE(b.Existe_Tabela("TABELA_OUTRA"));
             EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_OUTRA").fLong(), 0);
         }},
        {"apaga tabela", [&] { b.Est_Tabela_Deletar("TABELA_OUTRA"); },
         [&] { EXPECT_FALSE(b.Existe_Tabela("TABELA_OUTRA")); }},
        {"cria campo", [&] { b.Est_Campo_Criar("TABELA_PRO", "APELIDO TEXT(10)"); },
         [&] {
             EXPECT_TRUE(b.Existe_Campo("TABELA_PRO", "APELIDO"));
             EXPECT_EQ(b.Tipo_Campo_Tabela("TABELA_PRO", "APELIDO"), dao::dbText);
         }},
        {"renomeia campo", [&] { b.Est_Campo_AlterarNome("TABELA_PRO", "APELIDO", "NOME_CURTO"); },
         [&] {
             EXPECT_FALSE(b.Existe_Campo("TABELA_PRO", "APELIDO"));
             EXPECT_TRUE(fValor("SELECT NOME_CURTO FROM TABELA_PRO WHERE CODIGO = 'A'").IsNull());
         }},
        {"valor padrão", [&] { b.Est_Campo_AlterarValorPadrao("TABELA_PRO", "NOME_CURTO", "SEM", true); },
         [&] {
             // As linhas que estavam nulas recebem o padrão, e uma linha nova também.
             EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_PRO WHERE NOME_CURTO = 'SEM'").fLong(), 2);
             b.COMANDO_Executar("INSERT INTO TABELA_PRO (CODIGO) VALUES ('C')", true);
             EXPECT_EQ(fValor("SELECT NOME_CURTO FROM TABELA_PRO WHERE CODIGO = 'C'").fTexto(), "SEM");
         }},
        {"tamanho", [&] { b.Est_Campo_AlterarTamanho("TABELA_PRO", "NOME_CURTO", "40"); },
         [&] {
             EXPECT_EQ(b.Tamanho_Campo("TABELA_PRO", "NOME_CURTO"), 40);
             EXPECT_EQ(fValor("SELECT NOME_CURTO FROM TABELA_PRO WHERE CODIGO = 'A'").fTexto(), "SEM");
         }},
        {"apaga campo", [&] { b.Est_Campo_Deletar("TABELA_PRO", "NOME_CURTO"); },
         [&] { EXPECT_FALSE(b.Existe_Campo("TABELA_PRO", "NOME_CURTO")); }},
        {"cria índice único", [&] { b.Est_Indice_Criar("TABELA_PRO", "DESCRICAO", "DESCRICAO", true, false); },
         [&] {
             const IndiceDef* i = fIndice("TABELA_PRO", "DESCRICAO");
             ASSERT_TRUE(i);
             EXPECT_TRUE(i->Unico);
             EXPECT_FALSE(i->Primario);
             EXPECT_THROW(b.COMANDO_Executar("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO) VALUES ('D', 'Arroz')", true),
                          ErroTavix);
         }},
        {"renomeia índice", [&] { b.Est_Indice_AlterarNome("TABELA_PRO", "DESCRICAO", "DESCR_UNICA"); },
         [&] {
             EXPECT_FALSE(b.Existe_Indice("TABELA_PRO", "DESCRICAO"));
             ASSERT_TRUE(fIndice("TABELA_PRO", "DESCR_UNICA"));
             EXPECT_TRUE(fIndice("TABELA_PRO", "DESCR_UNICA")->Unico);
         }},
        {"apaga índice", [&] { b.Est_Indice_Deletar("TABELA_PRO", "DESCR_UNICA"); },
         [&] {
             EXPECT_FALSE(b.Existe_Indice("TABELA_PRO", "DESCR_UNICA"));
             b.COMANDO_Executar("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO) VALUES ('D', 'Arroz')", true);
         }},
        {"cria índice primário numa tabela sem chave",
         [&] {
             b.Est_Tabela_Criar("TABELA_SEM_CHAVE", "CODIGO LONG, NOME TEXT(10)");
             b.Est_Indice_Criar("TABELA_SEM_CHAVE", "CODIGO", "PrimaryKey", true, true);
         },
         [&] { EXPECT_TRUE(b.Existe_Indice_PrimarioExclusivo("TABELA_SEM_CHAVE", "PrimaryKey")); }},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.Nome);
        p.Enfileirar();
        b.ESTRUTURA_Executar(true);
        EXPECT_EQ(b.ErroNumero, 0);
        EXPECT_TRUE(fake.Mensagens.empty()) << (fake.Mensagens.empty() ? "" : fake.Mensagens[0].Texto);
        EXPECT_TRUE(fFilasVazias());
        p.Conferir();
    }
}

TEST_F(EstruturaAccess, AlteracoesJaFeitasPassamAdiante) {
    b.Est_Tabela_Criar("TABELA_PRO", "CODIGO TEXT(20)");
    b.Est_Tabela_Deletar("TABELA_QUE_NAO_HA");
    b.Est_Tabela_AlterarNome("TABELA_QUE_NAO_HA", "TABELA_OUTRA");
    b.Est_Campo_Criar("TABELA_PRO", "DESCRICAO TEXT(120)");
    b.Est_Campo_Deletar("TABELA_PRO", "CAMPO_QUE_NAO_HA");
    b.Est_Campo_AlterarNome("TABELA_PRO", "CAMPO_QUE_NAO_HA", "OUTRO");
    b.Est_Campo_AlterarNome("TABELA_PRO", "NCM", "DESCRICAO");
    b.Est_Indice_Criar("TABELA_PRO", "CATEGORIA", "CATEGORIA", false, false);
    b.Est_Indice_Deletar("TABELA_PRO", "INDICE_QUE_NAO_HA");
    b.Est_Indice_AlterarNome("TABELA_PRO", "INDICE_QUE_NAO_HA", "OUTRO");
    b.Est_Indice_AlterarNome("TABELA_PRO", "CATEGORIA", "PrimaryKey");
    b.ESTRUTURA_Executar(true);
    EXPECT_EQ(b.ErroNumero, 0);
    EXPECT_TRUE(fake.Mensagens.empty()) << (fake.Mensagens.empty() ? "" : fake.Mensagens[0].Texto);
    EXPECT_TRUE(fFilasVazias());
    ASSERT_EQ(b.ResultadosEstrutura.size(), 12u);  // onze alterações e a atualização dos vínculos
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_TRUE(b.ResultadosEstrutura[i].Tolerado) << b.ResultadosEstrutura[i].Descricao;
        EXPECT_NE(b.ResultadosEstrutura[i].Erro, 0);
    }
    // Nada mudou.
    EXPECT_TRUE(b.Existe_Campo("TABELA_PRO", "NCM"));
    EXPECT_TRUE(b.Existe_Indice("TABELA_PRO", "CATEGORIA"));
    EXPECT_EQ(fValor("SELECT COUNT(*) FROM TABELA_PRO").fLong(), 2);
}

TEST_F(EstruturaAccess, ErroNaoToleradoParaEDeixaAsFilasSeguintes) {
    b.Est_Tabela_Criar("TABELA_NOVA", "CODIGO LONG");
    b.Est_Campo_Criar("TABELA_PRO", "APELIDO TEXT(10)");
    b.Est_Campo_AlterarValorPadrao("TABELA_PRO", "CAMPO_QUE_NAO_HA", "0", false);
    b.Est_Campo_Criar("TABELA_PRO", "OUTRO TEXT(10)");
    b.Est_Indice_Criar("TABELA_PRO", "APELIDO", "APELIDO", false, false);
    b.ESTRUTURA_Executar(true);

    EXPECT_EQ(b.ErroNumero, 3265);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    const std::string& m = fake.Mensagens[0].Texto;
    EXPECT_EQ(m.rfind("Ocorreu o erro 3265 na ATUALIZAÇÃO da base de dados (Access).", 0), 0u) << m;
    EXPECT_NE(m.find("Alterando Valor Padrão de Campo\r\n\tTabela: TABELA_PRO\r\n\tCampo: CAMPO_QUE_NAO_HA"),
              std::string::npos);
    EXPECT_NE(m.find("(Camada_BaseDados.ESTRUTURA_Executar)"), std::string::npos);
    // A fila das tabelas rodou e foi esvaziada; a dos campos e a dos índices ficam para a próxima vez.
    EXPECT_TRUE(b.EstruturaTabela.empty());
    ASSERT_EQ(b.EstruturaCampo.size(), 3u);
    ASSERT_EQ(b.EstruturaIndice.size(), 1u);
    EXPECT_TRUE(b.Est_Campo_Criado(0, "TABELA_PRO", "APELIDO TEXT(10)"));
    EXPECT_FALSE(b.Est_Campo_Criado(3, "TABELA_PRO", "CAMPO_QUE_NAO_HA"));
    EXPECT_FALSE(b.Est_Campo_Criado(0, "TABELA_PRO", "OUTRO TEXT(10)"));
    EXPECT_FALSE(b.Est_Indice_Criado(0, "TABELA_PRO", "APELIDO"));
    EXPECT_TRUE(b.Existe_Tabela("TABELA_NOVA"));
    EXPECT_FALSE(b.Existe_Campo("TABELA_PRO", "OUTRO"));

    // Com IgnorarErro a mesma alteração passa, e a próxima execução termina as filas.
    b.EstruturaCampo[1].IgnorarErro = true;
    fake.Mensagens.clear();
    b.ESTRUTURA_Executar(true);
    EXPECT_TRUE(fake.Mensagens.empty());
    EXPECT_TRUE(fFilasVazias());
    EXPECT_TRUE(b.Existe_Campo("TABELA_PRO", "OUTRO"));
    EXPECT_TRUE(b.Existe_Indice("TABELA_PRO", "APELIDO"));
    // A ignorada não se diz feita nem já feita: o resultado diz que ela falhou.
    const auto ignorada = std::find_if(b.ResultadosEstrutura.begin(), b.ResultadosEstrutura.end(), [](const auto& r) {
        return r.Descricao.find("CAMPO_QUE_NAO_HA") != std::string::npos;
    });
    ASSERT_NE(ignorada, b.ResultadosEstrutura.end());
    EXPECT_NE(ignorada->Erro, 0);
    EXPECT_TRUE(ignorada->Ignorado);
    EXPECT_FALSE(ignorada->Tolerado);
}

TEST_F(EstruturaAccess, BaseOcupadaPerguntaRepeteECancela) {
    sqlite3* outro = base.Conexao();
    ASSERT_EQ(sqlite3_exec(outro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    b.Est_Tabela_Criar("TABELA_NOVA", "CODIGO LONG");
    b.Est_Campo_Criar("TABELA_PRO", "APELIDO TEXT(10)");
    fake.Respostas = {Resposta::Repetir, Resposta::Cancelar};
    b.ESTRUTURA_Executar(false);

    ASSERT_GE(fake.Mensagens.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fake.Mensagens[i].Texto, Ocupada);
        EXPECT_EQ(fake.Mensagens[i].Botoes_, Botoes::RepetirCancelar);
        EXPECT_EQ(fake.Mensagens[i].Icone_, Icone::Critico);
    }
    EXPECT_EQ(b.ErroNumero, 3260);
    EXPECT_EQ(b.EstruturaTabela.size(), 1u);
    EXPECT_EQ(b.EstruturaCampo.size(), 1u);
    EXPECT_FALSE(b.Existe_Tabela("TABELA_NOVA"));

    // Liberada a base, a próxima execução faz tudo.
    sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
    base.Fechar();
    fake.Mensagens.clear();
    b.ESTRUTURA_Executar(true);
    EXPECT_TRUE(fake.Mensagens.empty());
    EXPECT_TRUE(b.Existe_Tabela("TABELA_NOVA"));
    EXPECT_TRUE(b.Existe_Campo("TABELA_PRO", "APELIDO"));
}

TEST_F(EstruturaAccess, ChavePrimariaExistenteEhTrocada) {
    // A tabela já tem chave primária: a criação de outra apaga a antiga e roda de novo.
    b.Est_Indice_Criar("TABELA_CATEG", "NOME", "PK_NOME", true, true);
    b.ESTRUTURA_Executar(true);
    EXPECT_TRUE(fake.Mensagens.empty()) << (fake.Mensagens.empty() ? "" : fake.Mensagens[0].Texto);
    EXPECT_TRUE(b.Existe_Indice_PrimarioExclusivo("TABELA_CATEG", "PK_NOME"));
    EXPECT_FALSE(b.Existe_Indice("TABELA_CATEG", "PrimaryKey"));
}

TEST_F(EstruturaAccess, IndiceNaoConformeEhApagadoERecriado) {
    std::string texto;
    EXPECT_TRUE(b.Func_Tabela_tem_este_Indice("TABELA_PRO", "PrimaryKey", texto, true, true, false));
    EXPECT_TRUE(b.Func_Tabela_tem_este_Indice("TABELA_PRO", "INDICE_QUE_NAO_HA", texto, false, false, false));
    EXPECT_EQ(texto, "");
    EXPECT_FALSE(b.Func_Tabela_tem_este_Indice("TABELA_PRO", "PrimaryKey", texto, false, true, false));
    EXPECT_EQ(texto, "Primary: True <> False");
    texto.clear();
    EXPECT_FALSE(b.Func_Tabela_tem_este_Indice("TABELA_PRO", "CATEGORIA", texto, false, true, false));
    EXPECT_EQ(texto, "Unique: False <> True");

    // A fila pede CATEGORIA única: o índice de agora (não único) sai e a criação fica na fila.
    b.Est_Indice_Criar("TABELA_PRO", "CATEGORIA", "CATEGORIA", true, false);
    texto.clear();
    b.Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar(texto);
    EXPECT_EQ(texto,
              "Deletar Índice não conforme. (TABELA_PRO.CATEGORIA) - {Unique: True; Primario: False; "
              "IgnoreNulls: False} => Unique: False <> True");
    EXPECT_FALSE(b.Existe_Indice("TABELA_PRO", "CATEGORIA"));
    ASSERT_EQ(b.EstruturaIndice.size(), 1u);
    b.ESTRUTURA_Executar(true);
    EXPECT_TRUE(fake.Mensagens.empty());
    ASSERT_TRUE(fIndice("TABELA_PRO", "CATEGORIA"));
    EXPECT_TRUE(fIndice("TABELA_PRO", "CATEGORIA")->Unico);
}

TEST(EstruturaSQLServer, VinculaATabelaComAConexaoDaConfiguracao) {
    auto estado = std::make_shared<teste::EstadoMotorFalso>();
    estado->Aberto = true;
    estado->pVincularConfig("ODBC;DRIVER=FreeTDS;SERVER=srv;DATABASE=tavix");
    Camada_BaseDados b;
    b.pUsarMotor(std::make_unique<teste::MotorFalso>(estado));
    b.Est_Tabela_Vincular("TABELA_NOVA");
    EXPECT_FALSE(estado->Tabelas.count("TABELA_NOVA"));  // base Access: nada a vincular
    b.TipoBancoDados = 1;
    b.Est_Tabela_Vincular("TABELA_NOVA");
    ASSERT_TRUE(estado->Tabelas.count("TABELA_NOVA"));
    EXPECT_EQ(estado->Tabelas["TABELA_NOVA"].Connect, "ODBC;DRIVER=FreeTDS;SERVER=srv;DATABASE=tavix");
    EXPECT_EQ(estado->Tabelas["TABELA_NOVA"].SourceTableName, "TABELA_NOVA");
}

TEST(EstruturaSemBase, NadaRodaEAsFilasFicam) {
    Camada_BaseDados b;
    b.Est_Campo_Criar("TABELA_PRO", "X LONG");
    b.ESTRUTURA_Executar(true);
    EXPECT_EQ(b.EstruturaCampo.size(), 1u);
    EXPECT_FALSE(b.Est_Campo_Criado(0, "TABELA_PRO", "X LONG"));
}

}  // namespace
}  // namespace tavix
