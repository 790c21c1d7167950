// Catálogo do motor Jet: tabelas, campos, índices, vínculos, consultas salvas, DDL com reconstrução e renomeações.
#include <gtest/gtest.h>

#include <algorithm>

#include "MotorJetApoio.h"
#include "data/motor/MotorJet.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

class MotorJetCatalogoTeste : public ::testing::Test {
protected:
    PastaTemporaria pasta;
    MotorJet motor;
    void SetUp() override {
        std::string arq = fCriarArquivo(
            pasta,
            "CREATE TABLE TABELA_CATEG (CODIGO LONG NOT NULL, NOME TEXT(50) COLLATE JET, GRUPO TEXT(30) COLLATE JET);"
            "CREATE UNIQUE INDEX TABELA_CATEG_PrimaryKey ON TABELA_CATEG (CODIGO);"
            "CREATE INDEX TABELA_CATEG_GRUPO ON TABELA_CATEG (GRUPO, NOME);"
            "CREATE TABLE MSysTavixIndices (Nome TEXT, Tabela TEXT, Primario INTEGER, IgnorarNulos INTEGER);"
            "INSERT INTO MSysTavixIndices VALUES ('PrimaryKey', 'TABELA_CATEG', 1, 0);"
            "INSERT INTO TABELA_CATEG VALUES (1, 'Grãos', 'Alimentos'), (2, 'Bebidas', NULL);",
            "cascavel");
        motor.pAbrir(arq, true, false, ";pwd=cascavel");
    }
    DefinicaoJet fDef(DefinicaoJet::Operacao vOp, const std::string& vTabela) {
        DefinicaoJet d;
        d.Op = vOp;
        d.Tabela = vTabela;
        return d;
    }
    const IndiceDef* fIndice(const TabelaDef& t, const std::string& vNome) {
        for (const auto& i : t.Indices)
            if (i.Nome == vNome) return &i;
        return nullptr;
    }
    const CampoDef* fCampo(const TabelaDef& t, const std::string& vNome) {
        for (const auto& c : t.Campos)
            if (c.Nome == vNome) return &c;
        return nullptr;
    }
};

}  // namespace

TEST_F(MotorJetCatalogoTeste, TabelasCamposEIndices) {
    auto tabelas = motor.fTabelas();
    EXPECT_EQ(tabelas, (std::vector<std::string>{"TABELA_CATEG"}));  // MSys* e sqlite_* ocultas
    auto t = motor.fTabela("tabela_categ");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Nome, "TABELA_CATEG");
    ASSERT_EQ(t->Campos.size(), 3u);
    EXPECT_EQ(t->Campos[0].Tipo, dao::dbLong);
    EXPECT_TRUE(t->Campos[0].Requerido);
    EXPECT_EQ(t->Campos[1].Tipo, dao::dbText);
    EXPECT_EQ(t->Campos[1].Tamanho, 50);
    EXPECT_FALSE(t->Campos[1].Requerido);
    const IndiceDef* pk = fIndice(*t, "PrimaryKey");
    ASSERT_TRUE(pk);
    EXPECT_TRUE(pk->Primario);
    EXPECT_TRUE(pk->Unico);
    const IndiceDef* grupo = fIndice(*t, "GRUPO");
    ASSERT_TRUE(grupo);
    EXPECT_EQ(grupo->Campos, (std::vector<std::string>{"GRUPO", "NOME"}));
    EXPECT_FALSE(grupo->Primario || grupo->Unico);
    EXPECT_FALSE(motor.fTabela("NAO_HA"));
    EXPECT_FALSE(motor.fTabela("MSysTavixSenha"));
}

// Vínculo a outro arquivo deste programa (";DATABASE=caminho;PWD=senha", como o Jet grava o de outro .mdb): lido
// pelo nome e em comandos; arquivo ausente 3024, senha errada 3031, re-apontado passa a ler o arquivo novo.
TEST_F(MotorJetCatalogoTeste, VinculoAOutroArquivo) {
    PastaTemporaria outra;
    const std::string arq = fCriarArquivo(outra,
                                          "CREATE TABLE CATEG (CODIGO LONG, NOME TEXT(50) COLLATE JET);"
                                          "INSERT INTO CATEG VALUES (7, 'Limpeza'), (8, 'Ferragens');",
                                          "girassol", "Outra.mdb");
    TabelaDef v;
    v.Nome = "Categorias de lá";
    v.Connect = ";DATABASE=/nao/existe/Outra.mdb;PWD=girassol";
    v.SourceTableName = "CATEG";
    motor.pCriarTabelaVinculada(v);
    std::string desc;
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("[Categorias de lá]", 4); }, &desc), 3024);
    EXPECT_NE(desc.find("/nao/existe/Outra.mdb"), std::string::npos) << desc;
    EXPECT_EQ(fNumeroErro([&] { motor.pAtualizarVinculo("Categorias de lá"); }), 3024);
    motor.pAlterarConnect("Categorias de lá", ";DATABASE=" + arq + ";PWD=errada");
    EXPECT_EQ(fNumeroErro([&] { motor.pAtualizarVinculo("Categorias de lá"); }), 3031);
    motor.pAlterarConnect("Categorias de lá", ";DATABASE=" + arq + ";PWD=girassol");
    motor.pAtualizarVinculo("Categorias de lá");
    auto rs = motor.fAbrirRecordset("[Categorias de lá]", 4);
    EXPECT_EQ(rs->RecordCount(), 2);
    auto j = motor.fAbrirRecordset(
        "SELECT c.NOME, l.NOME AS DE_LA FROM TABELA_CATEG AS c INNER JOIN [Categorias de lá] AS l "
        "ON l.CODIGO = c.CODIGO + 6 ORDER BY c.CODIGO",
        4);
    ASSERT_EQ(j->RecordCount(), 2);
    EXPECT_EQ(j->Fields("DE_LA").Value().fTexto(), "Limpeza");
}

TEST_F(MotorJetCatalogoTeste, TabelaVinculadaExisteNoCatalogoMasNaoAbreAqui) {
    TabelaDef v;
    v.Nome = "TABELA_CONFIG";
    v.Connect = "ODBC;DRIVER={FreeTDS};SERVER=srv01;DATABASE=tavix;UID=sa;PWD=segredo";
    motor.pCriarTabelaVinculada(v);
    EXPECT_EQ(fNumeroErro([&] { motor.pCriarTabelaVinculada(v); }), 3012);
    auto t = motor.fTabela("tabela_config");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Connect, v.Connect);
    EXPECT_EQ(t->SourceTableName, "TABELA_CONFIG");
    auto tabelas = motor.fTabelas();
    EXPECT_NE(std::find(tabelas.begin(), tabelas.end(), "TABELA_CONFIG"), tabelas.end());
    std::string desc;
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("TABELA_CONFIG", 4); }, &desc), 3151);
    // O que o driver disse vem primeiro; o texto do DAO no fim.
    EXPECT_NE(desc.find("(ODBC--connection to 'srv01' failed.)"), std::string::npos) << desc;
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("SELECT * FROM TABELA_CONFIG", 4); }), 3151);
    EXPECT_EQ(desc.find("segredo"), std::string::npos);
    motor.pAlterarConnect("TABELA_CONFIG", "ODBC;SERVER=srv02");
    EXPECT_EQ(motor.fTabela("TABELA_CONFIG")->Connect, "ODBC;SERVER=srv02");
    EXPECT_EQ(fNumeroErro([&] { motor.pAlterarConnect("NAO_HA", "x"); }), 3265);
    motor.pRenomearTabela("TABELA_CONFIG", "TABELA_CONFIG_OLD");
    EXPECT_TRUE(motor.fTabela("TABELA_CONFIG_OLD"));
    motor.pExcluirTabela("TABELA_CONFIG_OLD");
    EXPECT_FALSE(motor.fTabela("TABELA_CONFIG_OLD"));
}

TEST_F(MotorJetCatalogoTeste, ConsultasSalvas) {
    ConsultaDef q{"ConsultaPadraolivro-inventario", "SELECT VERSAO FROM TABELA_CONFIG", "", true, 60};
    motor.pCriarConsulta(q);
    EXPECT_EQ(fNumeroErro([&] { motor.pCriarConsulta(q); }), 3012);
    q.Connect = "ODBC;SERVER=srv01";
    q.SQL = "SELECT 1";
    q.ODBCTimeout = 3;
    q.ReturnsRecords = false;
    motor.pAlterarConsulta(q);
    auto lida = motor.fConsulta("consultapadraolivro-inventario");
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->SQL, "SELECT 1");
    EXPECT_EQ(lida->Connect, "ODBC;SERVER=srv01");
    EXPECT_EQ(lida->ODBCTimeout, 3);
    EXPECT_FALSE(lida->ReturnsRecords);
    EXPECT_EQ(motor.fConsultas(), (std::vector<std::string>{"ConsultaPadraolivro-inventario"}));
    // Consulta de passagem é do motor do servidor.
    EXPECT_EQ(fNumeroErro([&] { motor.fAbrirRecordset("ConsultaPadraolivro-inventario", 4); }), 3151);
    ConsultaDef ausente{"NaoHa", "SELECT 1", "", true, 60};
    EXPECT_EQ(fNumeroErro([&] { motor.pAlterarConsulta(ausente); }), 3265);
    EXPECT_EQ(fNumeroErro([&] { motor.pExcluirConsulta("NaoHa"); }), 3265);
    // Consulta local abre pelo nome.
    motor.pCriarConsulta({"Grupos", "SELECT GRUPO FROM TABELA_CATEG WHERE GRUPO IS NOT NULL", "", true, 60});
    EXPECT_EQ(motor.fAbrirRecordset("Grupos", 4)->RecordCount(), 1);
    motor.pExcluirConsulta("ConsultaPadraolivro-inventario");
    EXPECT_FALSE(motor.fConsulta("ConsultaPadraolivro-inventario"));
}

TEST_F(MotorJetCatalogoTeste, CriarTabelaEIndicesDoJet) {
    auto d = fDef(DefinicaoJet::Operacao::CriarTabela, "TABELA_NOVA");
    d.Definicoes = {{"ID", "COUNTER"},  {"CODIGO", "TEXT(20) NOT NULL"},
                    {"VALOR", "MONEY"}, {"ATIVO", "BIT"},
                    {"QTD", "INTEGER"}, {"NOTA", "MEMO"}};
    motor.pExecutarDefinicao(d);
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(d); }), 3010);
    auto t = motor.fTabela("TABELA_NOVA");
    ASSERT_TRUE(t);
    EXPECT_TRUE(fCampo(*t, "ID")->AutoIncremento);
    EXPECT_EQ(fCampo(*t, "CODIGO")->Tamanho, 20);
    EXPECT_TRUE(fCampo(*t, "CODIGO")->Requerido);
    EXPECT_EQ(fCampo(*t, "VALOR")->Tipo, dao::dbCurrency);
    EXPECT_EQ(fCampo(*t, "ATIVO")->Tipo, dao::dbBoolean);
    EXPECT_EQ(fCampo(*t, "QTD")->Tipo, dao::dbLong);  // INTEGER do Jet é o inteiro longo
    EXPECT_EQ(fCampo(*t, "NOTA")->Tipo, dao::dbMemo);

    auto i = fDef(DefinicaoJet::Operacao::CriarIndice, "TABELA_NOVA");
    i.Coluna = "IX_COD";
    i.Colunas = {"CODIGO"};
    i.Unico = true;
    i.IgnorarNulos = true;
    motor.pExecutarDefinicao(i);
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(i); }), 3375);
    // Sem outra chave, o auto-incremento aparece como a primária; criar uma de verdade a substitui.
    t = motor.fTabela("TABELA_NOVA");
    ASSERT_TRUE(fIndice(*t, "PrimaryKey"));
    EXPECT_EQ(fIndice(*t, "PrimaryKey")->Campos, (std::vector<std::string>{"ID"}));
    auto pk = fDef(DefinicaoJet::Operacao::CriarIndice, "TABELA_NOVA");
    pk.Coluna = "PK2";
    pk.Colunas = {"VALOR"};
    pk.Primario = true;
    motor.pExecutarDefinicao(pk);
    auto pk3 = pk;
    pk3.Coluna = "PK3";
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(pk3); }), 3283);
    t = motor.fTabela("TABELA_NOVA");
    EXPECT_FALSE(fIndice(*t, "PrimaryKey"));
    ASSERT_TRUE(fIndice(*t, "PK2"));
    EXPECT_TRUE(fIndice(*t, "PK2")->Primario);
    const IndiceDef* ix = fIndice(*t, "IX_COD");
    ASSERT_TRUE(ix);
    EXPECT_TRUE(ix->Unico);
    EXPECT_TRUE(ix->IgnorarNulos);
    EXPECT_FALSE(ix->Primario);
    // VALOR é a chave primária agora: sem ele o Jet recusa com 3058.
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("INSERT INTO TABELA_NOVA (CODIGO) VALUES ('a')"); }), 3058);
    motor.fExecutar("INSERT INTO TABELA_NOVA (CODIGO, VALOR) VALUES ('a', 1)");
    EXPECT_EQ(fNumeroErro([&] { motor.fExecutar("INSERT INTO TABELA_NOVA (CODIGO, VALOR) VALUES ('A', 2)"); }), 3022);

    auto drop = fDef(DefinicaoJet::Operacao::ExcluirIndice, "TABELA_NOVA");
    drop.Coluna = "ix_cod";
    motor.pExecutarDefinicao(drop);
    EXPECT_FALSE(fIndice(*motor.fTabela("TABELA_NOVA"), "IX_COD"));
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(drop); }), 3372);
    motor.fExecutar("INSERT INTO TABELA_NOVA (CODIGO, VALOR) VALUES ('A', 3)");

    auto criaPk = fDef(DefinicaoJet::Operacao::CriarTabela, "TABELA_PK");
    criaPk.Definicoes = {{"CODIGO", "LONG CONSTRAINT PK PRIMARY KEY"}, {"NOME", "TEXT(10)"}};
    motor.pExecutarDefinicao(criaPk);
    auto tp = motor.fTabela("TABELA_PK");
    const IndiceDef* p = fIndice(*tp, "PrimaryKey");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Primario && p->Unico);
    EXPECT_TRUE(fCampo(*tp, "CODIGO")->Requerido);
}

TEST_F(MotorJetCatalogoTeste, AlterarEExcluirColunaReconstroemSemPerderDados) {
    auto alt = fDef(DefinicaoJet::Operacao::AlterarColuna, "TABELA_CATEG");
    alt.Coluna = "nome";
    alt.TipoJet = "TEXT(100)";
    motor.pExecutarDefinicao(alt);
    auto t = motor.fTabela("TABELA_CATEG");
    EXPECT_EQ(fCampo(*t, "NOME")->Tamanho, 100);
    EXPECT_TRUE(fIndice(*t, "GRUPO"));                 // índices recriados
    EXPECT_TRUE(fIndice(*t, "PrimaryKey")->Primario);  // atributos do Jet mantidos
    auto rs = motor.fAbrirRecordset("SELECT * FROM TABELA_CATEG WHERE NOME = 'grãos'", 4);
    ASSERT_EQ(rs->RecordCount(), 1);  // colação do Jet continua na coluna
    EXPECT_TRUE(rs->fValor("GRUPO") == Valor("Alimentos"));

    auto indexada = fDef(DefinicaoJet::Operacao::ExcluirColuna, "TABELA_CATEG");
    indexada.Coluna = "GRUPO";
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(indexada); }), 3280);
    auto add = fDef(DefinicaoJet::Operacao::AdicionarColuna, "TABELA_CATEG");
    add.Coluna = "EXTRA";
    add.TipoJet = "DOUBLE";
    add.ValorPadrao = "0";
    motor.pExecutarDefinicao(add);
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(add); }), 3380);
    auto drop = fDef(DefinicaoJet::Operacao::ExcluirColuna, "TABELA_CATEG");
    drop.Coluna = "extra";
    motor.pExecutarDefinicao(drop);
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(drop); }), 3265);
    t = motor.fTabela("TABELA_CATEG");
    EXPECT_EQ(t->Campos.size(), 3u);
    EXPECT_EQ(motor.fAbrirRecordset("TABELA_CATEG", 4)->RecordCount(), 2);
    auto semTabela = fDef(DefinicaoJet::Operacao::ExcluirTabela, "NAO_HA");
    EXPECT_EQ(fNumeroErro([&] { motor.pExecutarDefinicao(semTabela); }), 3376);
}

TEST_F(MotorJetCatalogoTeste, RenomeacoesDoDao) {
    motor.pRenomearCampo("TABELA_CATEG", "grupo", "FAMILIA");
    EXPECT_EQ(fNumeroErro([&] { motor.pRenomearCampo("TABELA_CATEG", "GRUPO", "X"); }), 3265);
    EXPECT_EQ(fNumeroErro([&] { motor.pRenomearCampo("TABELA_CATEG", "NOME", "codigo"); }), 3191);
    motor.pRenomearIndice("TABELA_CATEG", "GRUPO", "FAMILIA_NOME");
    EXPECT_EQ(fNumeroErro([&] { motor.pRenomearIndice("TABELA_CATEG", "GRUPO", "X"); }), 3265);
    EXPECT_EQ(fNumeroErro([&] { motor.pRenomearIndice("TABELA_CATEG", "FAMILIA_NOME", "PrimaryKey"); }), 3284);
    motor.pRenomearTabela("TABELA_CATEG", "TABELA_CATEGORIA");
    EXPECT_EQ(fNumeroErro([&] { motor.pRenomearTabela("TABELA_CATEG", "X"); }), 3265);
    auto t = motor.fTabela("TABELA_CATEGORIA");
    ASSERT_TRUE(t);
    EXPECT_TRUE(fCampo(*t, "FAMILIA"));
    ASSERT_TRUE(fIndice(*t, "FAMILIA_NOME"));
    EXPECT_EQ(fIndice(*t, "FAMILIA_NOME")->Campos, (std::vector<std::string>{"FAMILIA", "NOME"}));
    ASSERT_TRUE(fIndice(*t, "PrimaryKey"));
    EXPECT_TRUE(fIndice(*t, "PrimaryKey")->Primario);
    EXPECT_EQ(motor.fAbrirRecordset("SELECT * FROM TABELA_CATEGORIA WHERE FAMILIA = 'alimentos'", 4)->RecordCount(), 1);
    EXPECT_EQ(fNumeroErro([&] { motor.pRenomearTabela("TABELA_CATEGORIA", "MSysTavixIndices"); }), 3010);
    motor.pDefinirValorPadrao("TABELA_CATEGORIA", "NOME", "\"Sem nome\"");
    motor.fExecutar("INSERT INTO TABELA_CATEGORIA (CODIGO) VALUES (3)");
    auto rs = motor.fAbrirRecordset("SELECT NOME FROM TABELA_CATEGORIA WHERE CODIGO = 3", 4);
    EXPECT_TRUE(rs->fValor("NOME") == Valor("Sem nome"));
}
