// Conjunto de registros em memória: o que ele pede ao gravador e o Seek pelo índice.
#include <gtest/gtest.h>

#include "MotorJetApoio.h"
#include "data/motor/MotorJet.h"
#include "data/motor/Recordset.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

// Gravador que só registra o que lhe pedem.
class GravadorMemoria : public GravadorRecordset {
public:
    std::vector<std::string> Chamadas;
    long long Proxima = 100;
    long long fInserir(const std::vector<CampoDef>& vCampos, std::vector<Valor>& vLinha) override {
        std::string c = "inserir";
        for (size_t i = 0; i < vCampos.size(); ++i)
            c += " " + vCampos[i].Nome + "=" + (vLinha[i].IsEmpty() ? "?" : vLinha[i].fTextoOuVazio());
        Chamadas.push_back(c);
        for (auto& v : vLinha)
            if (v.IsEmpty()) v = Valor::fNull();
        return Proxima++;
    }
    void pAtualizar(long long vChave, const std::vector<CampoDef>& vCampos, const std::vector<Valor>& vLinha,
                    const std::vector<bool>& vAlterados) override {
        std::string c = "atualizar " + std::to_string(vChave);
        for (size_t i = 0; i < vCampos.size(); ++i)
            if (vAlterados[i]) c += " " + vCampos[i].Nome + "=" + vLinha[i].fTextoOuVazio();
        Chamadas.push_back(c);
    }
    void pExcluir(long long vChave) override { Chamadas.push_back("excluir " + std::to_string(vChave)); }
    std::vector<IndiceDef> fIndices() override {
        return {{"PrimaryKey", {"CODIGO"}, true, true, false}, {"NOME_UN", {"NOME", "UN"}, false, false, false}};
    }
};

std::unique_ptr<Recordset> fTabela(std::shared_ptr<GravadorMemoria> g) {
    std::vector<CampoDef> campos = {{"CODIGO", dao::dbLong, 4}, {"NOME", dao::dbText, 10}, {"UN", dao::dbLong, 4}};
    std::vector<std::vector<Valor>> linhas = {
        {Valor(3), Valor("Carlos"), Valor(1)},
        {Valor(1), Valor("ana"), Valor(2)},
        {Valor(2), Valor("Ana"), Valor(1)},
        {Valor(4), Valor::fNull(), Valor(1)},
    };
    return std::make_unique<Recordset>(campos, linhas, std::vector<long long>{30, 10, 20, 40}, g, dao::dbOpenTable);
}

}  // namespace

TEST(Recordset, EdicaoPedeAoGravadorSoOQueMudou) {
    auto g = std::make_shared<GravadorMemoria>();
    auto rs = fTabela(g);
    rs->Edit();
    rs->Fields("nome").Value(Valor("Carla"));
    EXPECT_TRUE(rs->fValor("NOME") == Valor("Carla"));  // o valor em edição
    rs->Update();
    rs->AddNew();
    rs->Fields("CODIGO").Value(Valor("7"));  // convertido para o tipo do campo
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    ASSERT_EQ(g->Chamadas.size(), 3u);
    EXPECT_EQ(g->Chamadas[0], "atualizar 30 NOME=Carla");
    EXPECT_EQ(g->Chamadas[1], "inserir CODIGO=7 NOME=? UN=?");
    EXPECT_EQ(g->Chamadas[2], "excluir 10");
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveNext();
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor(2));  // o seguinte ao excluído
    rs->MoveLast();
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor(7));
    // Edit sem mudança não grava.
    rs->Edit();
    rs->Update();
    EXPECT_EQ(g->Chamadas.size(), 3u);
}

TEST(Recordset, SeekPeloIndiceAteCincoValores) {
    auto g = std::make_shared<GravadorMemoria>();
    auto rs = fTabela(g);
    EXPECT_EQ(fNumeroErro([&] { rs->Seek("=", {Valor(1)}); }), 3019);
    rs->Index("nome_un");
    rs->Seek("=", {Valor("ANA"), Valor(1)});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor(2));
    rs->Seek("=", {Valor("ana")});  // prefixo do índice: o primeiro na ordem dele
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor(2));
    rs->Seek("=", {Valor::fNull()});
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor(4));
    rs->Seek("=", {Valor("Bia")});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_TRUE(rs->EOF_());
    rs->Seek(">=", {Valor("B")});
    EXPECT_TRUE(rs->fValor("NOME") == Valor("Carlos"));
    rs->Index("PrimaryKey");
    rs->Seek("<", {Valor(3)});
    EXPECT_TRUE(rs->fValor("CODIGO") == Valor(2));
    EXPECT_EQ(fNumeroErro([&] { rs->Seek("=", {Valor(1), Valor(2)}); }), 3001);  // mais valores que campos
    std::vector<Valor> seis(6, Valor(1));
    EXPECT_EQ(fNumeroErro([&] { rs->Seek("=", seis); }), 3001);
}

// A ordem por texto feita em memória é a do ORDER BY do motor, empates (caixa, iguais, nulos) inclusive.
TEST(Recordset, OrdemComoJetIgualAoOrderByDoMotor) {
    PastaTemporaria pasta;
    // Textos curtos de poucas letras: muitos empates só de caixa e muitos iguais; ids fora da ordem lida.
    const char* letras[] = {"a", "A", "\xC3\xA1", "b", "B", " ", "-", "c"};
    std::string sql = "CREATE TABLE T (ID INTEGER PRIMARY KEY, D TEXT(10) COLLATE JET, N LONG); BEGIN;";
    unsigned x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        std::string d;
        for (unsigned k = 0, n = (x >> 8) % 4; k < n; ++k) d += letras[(x >> (12 + 3 * k)) % 8];
        const bool nulo = (x >> 28) % 13 == 0;
        sql += "INSERT INTO T VALUES (" + std::to_string((i * 7919) % 3001 + 1) + ", " +
               (nulo ? std::string("NULL") : "'" + d + "'") + ", " + std::to_string(i) + ");";
    }
    MotorJet m;
    m.pAbrir(fCriarArquivo(pasta, sql + "COMMIT;"), false, false, "");
    auto ids = [](Recordset& rs) {
        std::vector<long> r;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) r.push_back(static_cast<long>(rs.fValor("ID").fDouble()));
        return r;
    };
    auto doMotor = m.fAbrirRecordset("SELECT ID, D FROM T ORDER BY D", dao::dbOpenSnapshot);
    auto emMemoria = m.fAbrirRecordset("SELECT ID, D FROM T", dao::dbOpenSnapshot);
    ASSERT_TRUE(emMemoria->fOrdenarComoJet("d"));
    EXPECT_TRUE(emMemoria->fValor("ID") == doMotor->fValor("ID"));  // de volta à primeira linha
    const std::vector<long> esperado = ids(*doMotor);
    ASSERT_EQ(esperado.size(), 3000u);
    EXPECT_EQ(ids(*emMemoria), esperado);

    // Campo numérico, inexistente ou conjunto editável: nada muda.
    auto numerico = m.fAbrirRecordset("SELECT ID, N FROM T", dao::dbOpenSnapshot);
    const std::vector<long> antes = ids(*numerico);
    EXPECT_FALSE(numerico->fOrdenarComoJet("N"));
    EXPECT_FALSE(numerico->fOrdenarComoJet("NAO_HA"));
    EXPECT_EQ(ids(*numerico), antes);
    auto g = std::make_shared<GravadorMemoria>();
    EXPECT_FALSE(fTabela(g)->fOrdenarComoJet("NOME"));
}
