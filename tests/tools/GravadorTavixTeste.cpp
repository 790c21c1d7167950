// Gravação do que se leu do Access no formato deste programa: tipos do Jet no catálogo, valores exatos,
// índices com os atributos do Jet, vínculos, consultas e senha, vistos pelo catálogo do motor.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "GravadorTavix.h"
#include "apoio/BaseTeste.h"
#include "comum/Data.h"
#include "comum/Moeda.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/MotorJetCatalogo.h"
#include "data/motor/MotorJetTipos.h"

namespace {

using namespace tavix::importar;
using tavix::teste::PastaTemporaria;
namespace dao = tavix::dao;
using T = ValorLido::Tipo;

ValorLido V(T t, std::int64_t i = 0, double r = 0, std::string s = {}) {
    ValorLido v;
    v.T = t;
    v.Inteiro = i;
    v.Real = r;
    v.Texto = std::move(s);
    return v;
}

TabelaAccess fTabelaCompleta() {
    TabelaAccess t;
    t.Nome = "Itens do Estoque";
    for (auto [nome, tipo] : std::vector<std::pair<std::string, std::string>>{{"Código", "COUNTER"},
                                                                              {"Descrição", "TEXT(30)"},
                                                                              {"Ativo", "YESNO"},
                                                                              {"Qtd", "BYTE"},
                                                                              {"Saldo", "SHORT"},
                                                                              {"Peso", "SINGLE"},
                                                                              {"Preço", "DOUBLE"},
                                                                              {"Custo", "CURRENCY"},
                                                                              {"Dia", "DATETIME"},
                                                                              {"Obs", "LONGTEXT"},
                                                                              {"Foto", "LONGBINARY"},
                                                                              {"Chave", "GUID"},
                                                                              {"Anexos", ""}}) {
        ColunaAccess c;
        c.Nome = nome;
        c.Declarado = tipo;
        if (tipo.empty()) c.Motivo = "coluna de anexos";
        t.Colunas.push_back(c);
    }
    IndiceAccess pk, un, dia;
    pk.Nome = "PrimaryKey";
    pk.Colunas = {"Código"};
    pk.Primario = pk.Unico = true;
    un.Nome = "Descrição";
    un.Colunas = {"Descrição"};
    un.Unico = un.IgnorarNulos = true;
    dia.Nome = "Por dia";
    dia.Colunas = {"Dia DESC", "Qtd"};
    t.Indices = {pk, un, dia};
    return t;
}

const std::string kBlob(
    "\x00\x01\xFF"
    "GIF",
    6);

std::vector<ValorLido> fLinha(std::int64_t cod, const std::string& desc, bool ativo, std::int64_t custo, double dia) {
    return {V(T::Inteiro, cod),
            V(T::Texto, 0, 0, desc),
            V(T::Booleano, ativo ? 1 : 0),
            V(T::Inteiro, 255),
            V(T::Inteiro, -32768),
            V(T::Real, 0, static_cast<double>(1.1f)),
            V(T::Real, 0, 0.1),
            V(T::Moeda, custo),
            V(T::Data, 0, dia),
            V(T::Texto, 0, 0, "linha 1\r\nlinha 2 ção"),
            V(T::Binario, 0, 0, kBlob),
            V(T::Texto, 0, 0, "{F1E766D3-BC61-11D3-9F44-0090272F540F}"),
            V(T::Nulo)};
}

TEST(GravadorTavix, TiposIndicesVinculosConsultasESenha) {
    PastaTemporaria p;
    const std::string arq = p.Texto() + "/Tavix.mdb";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(arq.c_str(), &db), SQLITE_OK);
    std::vector<std::string> omitidos;
    {
        GravadorTavix g(db);
        ASSERT_TRUE(g.fCriarTabela(fTabelaCompleta(), omitidos));
        const double fim9999 = tavix::fSerialData(9999, 12, 31, 23, 59, 59);
        g.pInserir(fLinha(7, "Cuia de porongo", true, -12345678, fim9999));  // -1.234,5678
        g.pInserir(fLinha(9, "Ábaco", false, 8999999999999999LL, -1.5));     // 899.999.999.999,9999; 29/12/1899 12:00
        std::vector<ValorLido> nulos(13, V(T::Nulo));
        nulos[0] = V(T::Inteiro, 12);
        g.pInserir(nulos);
        EXPECT_EQ(g.fCriarIndices(omitidos), 3);
        std::string motivo;
        EXPECT_TRUE(
            g.fCriarVinculo({"TABELA_CONFIG", "ODBC;DRIVER=SQL Server;SERVER=srv;DATABASE=Tavix", "dbo.TABELA_CONFIG"},
                            motivo));
        EXPECT_FALSE(g.fCriarVinculo({"Itens do Estoque", "ODBC;DSN=x", "t"}, motivo));
        EXPECT_NE(motivo.find("3012"), std::string::npos) << motivo;
        EXPECT_TRUE(g.fCriarConsulta("Ativos", "SELECT * FROM [Itens do Estoque] WHERE Ativo", motivo));
        g.pConcluir("s3nha");
    }
    sqlite3_close(db);
    ASSERT_EQ(omitidos.size(), 1u);
    EXPECT_EQ(omitidos[0], "coluna Anexos da tabela Itens do Estoque: coluna de anexos");

    ASSERT_EQ(sqlite3_open(arq.c_str(), &db), SQLITE_OK);
    tavix::pRegistrarColacaoJet(db);
    tavix::MotorJetCatalogo cat(db);
    auto t = cat.fTabela("itens do estoque");
    ASSERT_TRUE(t);
    std::string tipos;
    for (const auto& c : t->Campos)
        tipos += c.Nome + ":" + std::to_string(c.Tipo) + "/" + std::to_string(c.Tamanho) +
                 (c.AutoIncremento ? "+" : "") + " ";
    EXPECT_EQ(tipos,
              "Código:4/4+ Descrição:10/30 Ativo:1/1 Qtd:2/1 Saldo:3/2 Peso:6/4 Preço:7/8 Custo:5/8 "
              "Dia:8/8 Obs:12/0 Foto:11/0 Chave:15/16 ");
    std::set<std::string> indices;
    for (const auto& i : t->Indices) {
        std::string x = i.Nome + (i.Primario ? " P" : "") + (i.Unico ? " U" : "") + (i.IgnorarNulos ? " N" : "") + " (";
        for (const auto& c : i.Campos) x += c + ",";
        indices.insert(x + ")");
    }
    EXPECT_EQ(indices,
              (std::set<std::string>{"PrimaryKey P U (Código,)", "Descrição U N (Descrição,)", "Por dia (Dia,Qtd,)"}));
    auto v = cat.fVinculo("TABELA_CONFIG");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Connect, "ODBC;DRIVER=SQL Server;SERVER=srv;DATABASE=Tavix");
    EXPECT_EQ(v->SourceTableName, "dbo.TABELA_CONFIG");
    auto q = cat.fConsulta("Ativos");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->SQL, "SELECT * FROM [Itens do Estoque] WHERE Ativo");

    // Valores lidos como o motor lê, pelo tipo do campo.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM \"Itens do Estoque\" ORDER BY \"Descrição\"", -1, &st, nullptr),
              SQLITE_OK);
    std::vector<std::vector<tavix::Valor>> linhas;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<tavix::Valor> l;
        for (int i = 0; i < static_cast<int>(t->Campos.size()); ++i)
            l.push_back(tavix::MotorJetTipos::fValorColuna(st, i, t->Campos[i].Tipo));
        linhas.push_back(l);
    }
    sqlite3_finalize(st);
    ASSERT_EQ(linhas.size(), 3u);
    // Nulo primeiro; "Ábaco" antes de "Cuia" pela ordem do Jet.
    EXPECT_TRUE(linhas[0][1].IsNull());
    EXPECT_TRUE(linhas[0][7].IsNull());
    EXPECT_EQ(linhas[1][1].fTexto(), "Ábaco");
    EXPECT_EQ(linhas[1][7].fMoeda().Bruto(), 8999999999999999LL);
    EXPECT_EQ(linhas[1][8].fDataSerial(), -1.5);
    EXPECT_FALSE(linhas[1][2].fBooleano());
    const auto& a = linhas[2];
    EXPECT_EQ(a[0].fLong(), 7);
    EXPECT_TRUE(a[2].fBooleano());
    EXPECT_EQ(a[3].fLong(), 255);
    EXPECT_EQ(a[4].fLong(), -32768);
    EXPECT_EQ(static_cast<float>(a[5].fDouble()), 1.1f);
    EXPECT_EQ(a[6].fDouble(), 0.1);
    EXPECT_EQ(a[7].fMoeda().Bruto(), -12345678);
    auto d = tavix::fPartesData(a[8].fDataSerial());
    EXPECT_EQ(std::vector<int>({d.Ano, d.Mes, d.Dia, d.Hora, d.Minuto, d.Segundo}),
              std::vector<int>({9999, 12, 31, 23, 59, 59}));
    EXPECT_EQ(a[9].fTexto(), "linha 1\r\nlinha 2 ção");
    EXPECT_EQ(a[11].fTexto(), "{F1E766D3-BC61-11D3-9F44-0090272F540F}");
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Foto, typeof(Foto) FROM \"Itens do Estoque\" WHERE \"Código\" = 7", -1,
                                 &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0)), kBlob);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))), "blob");
    sqlite3_finalize(st);
    // A senha: só o hash salgado.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Sal, Hash FROM MSysTavixSenha", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    std::string sal = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
              tavix::fHashSenhaJet("s3nha", sal));
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(GravadorTavix, MoedaQueNaoCabeExataEhErro) {
    PastaTemporaria p;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((p.Texto() + "/Tavix.mdb").c_str(), &db), SQLITE_OK);
    {
        GravadorTavix g(db);
        std::vector<std::string> omitidos;
        ASSERT_TRUE(g.fCriarTabela(fTabelaCompleta(), omitidos));
        g.pInserir(fLinha(1, "Limite", true, -(std::int64_t(1) << 53), 0));
        EXPECT_THROW(g.pInserir(fLinha(2, "Máximo do Jet", true, 9223372036854775807LL, 0)), ErroImportacao);
    }
    sqlite3_close(db);
}

// Índice único que os dados desmentem (a lista de índices do arquivo errou): fica de fora, com o motivo, e a
// gravação segue.
TEST(GravadorTavix, IndiceUnicoDesmentidoPelosDadosFicaDeFora) {
    PastaTemporaria p;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((p.Texto() + "/Tavix.mdb").c_str(), &db), SQLITE_OK);
    {
        GravadorTavix g(db);
        auto t = fTabelaCompleta();
        std::vector<std::string> omitidos;
        ASSERT_TRUE(g.fCriarTabela(t, omitidos));
        g.pInserir(fLinha(1, "Repetido", true, 0, 0));
        g.pInserir(fLinha(2, "repetido", true, 0, 0));
        const size_t antes = omitidos.size();
        EXPECT_EQ(g.fCriarIndices(omitidos), 2);
        ASSERT_EQ(omitidos.size(), antes + 1);
        EXPECT_EQ(omitidos.back(),
                  "índice Descrição da tabela Itens do Estoque: único no arquivo, mas os dados têm valores repetidos "
                  "nas colunas que ele indica (lista de índices do arquivo não confiável)");
    }
    sqlite3_close(db);
}

}  // namespace
