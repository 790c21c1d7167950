// SQL das consultas salvas a partir das linhas de MSysQueries.
#include <gtest/gtest.h>

#include "ConsultasSalvas.h"

#include <set>
#include <string>
#include <vector>

namespace {

using tavix::importar::ConsultaAccess;
using tavix::importar::fReconstruirConsulta;
using tavix::importar::LinhaConsulta;

LinhaConsulta L(int a, std::string n1 = {}, std::string n2 = {}, std::string ex = {}, long long flag = 0) {
    LinhaConsulta l;
    l.Atributo = a;
    l.Nome1 = std::move(n1);
    l.Nome2 = std::move(n2);
    l.Expressao = std::move(ex);
    l.Flag = flag;
    l.TemFlag = true;
    return l;
}

struct Caso {
    const char* Nome;
    long long Flags;
    std::vector<LinhaConsulta> Linhas;
    const char* Esperado;  // nulo = não reconstruída
};

TEST(ConsultasSalvas, Reconstrucao) {
    const std::vector<Caso> casos = {
        {"simples",
         0,
         {L(0), L(5, "Asset Items"), L(6, "", "", "[Asset Items].[Owner]"), L(11, "", "", "[Owner]")},
         "SELECT [Asset Items].[Owner] FROM [Asset Items] ORDER BY [Owner]"},
        {"todas as colunas, DISTINCTROW e ordem decrescente",
         0,
         {L(3, "", "", "", 9), L(5, "T"), L(11, "D", "", "[A]"), L(11, "", "", "[B]")},
         "SELECT DISTINCTROW * FROM [T] ORDER BY [A] DESC, [B]"},
        {"TOP com apelidos e agrupamento",
         0,
         {L(3, "10", "", "", 16), L(5, "Produtos", "p"), L(6, "Total", "", "Sum(p.Valor)"), L(6, "", "", "p.Grupo"),
          L(9, "", "", "p.Grupo"), L(10, "", "", "Sum(p.Valor)>0"), L(8, "", "", "p.Ativo=True")},
         "SELECT TOP 10 Sum(p.Valor) AS [Total], p.Grupo FROM [Produtos] AS [p] WHERE p.Ativo=True GROUP BY p.Grupo "
         "HAVING Sum(p.Valor)>0"},
        {"três tabelas com junções interna e à esquerda",
         0,
         {L(5, "A"), L(5, "B"), L(5, "C"), L(6, "", "", "A.x"), L(7, "A", "B", "A.id = B.id", 1),
          L(7, "B", "C", "B.c = C.c", 2)},
         "SELECT A.x FROM ([A] INNER JOIN [B] ON A.id = B.id) LEFT JOIN [C] ON B.c = C.c"},
        {"duas condições e parâmetro",
         0,
         {L(2, "Data inicial", "", "", 8), L(5, "T"), L(8, "", "", "x>1"), L(8, "", "", "y<2")},
         "SELECT * FROM [T] WHERE (x>1) AND (y<2)"},
        {"parâmetro cujo nome já vem entre colchetes (como no arquivo) e apelido de entrada com eles",
         0,
         {L(2, "[Data inicial:]", "", "", 8), L(5, "T", "[t]"), L(6, "[Quando]", "", "t.Dia"),
          L(8, "", "", "t.Dia>=[Data inicial:]")},
         "SELECT t.Dia AS [Quando] FROM [T] AS [t] WHERE t.Dia>=[Data inicial:]"},
        {"Yes e No do Access como True e False, fora de textos, colchetes e membros",
         0,
         {L(5, "T"), L(6, "", "", "IIf([Yes]=Yes,'No',T.No)"), L(8, "", "", "Ativo=No Or Pago=yes")},
         "SELECT IIf([Yes]=True,'No',T.No) FROM [T] WHERE Ativo=False Or Pago=True"},
        {"atualização", 0x30, {L(5, "T")}, nullptr},
        {"união", 0x80, {L(5, "T")}, nullptr},
        {"direta (pass-through)", 0x70, {L(5, "T")}, nullptr},
        {"sem tabela", 0, {L(6, "", "", "1")}, nullptr},
        {"junção com tabela ausente", 0, {L(5, "A"), L(7, "A", "Z", "A.id = Z.id", 1)}, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        ConsultaAccess q;
        q.Nome = c.Nome;
        q.Flags = c.Flags;
        q.Linhas = c.Linhas;
        auto r = fReconstruirConsulta(q);
        if (c.Esperado) {
            EXPECT_TRUE(r.Ok) << r.Motivo;
            EXPECT_EQ(r.SQL, c.Esperado);
        } else {
            EXPECT_FALSE(r.Ok) << r.SQL;
            EXPECT_FALSE(r.Motivo.empty());
        }
    }
}

}  // namespace

// Ordem de criação: cada consulta depois das que ela cita (sem olhar caixa); ciclo, nome ausente e consulta ou
// tabela que ficou de fora deixam a consulta de fora com o motivo, e quem a cita também.
TEST(ConsultasSalvas, OrdemPelasConsultasCitadas) {
    using tavix::importar::ConsultaLida;
    struct Caso {
        const char* Nome;
        std::vector<ConsultaLida> Lidas;
        const char* Ordem;              // nomes na ordem de criação, separados por ","
        std::vector<std::string> Fora;  // motivos, na ordem das consultas lidas
    };
    const std::vector<Caso> casos = {
        {"cadeia na ordem inversa", {{"C", "", {"b", "T"}}, {"B", "", {"A"}}, {"A", "", {"T"}}}, "A,B,C", {}},
        {"ciclo, quem cita o ciclo e uma que cita a si mesma",
         {{"X", "", {"Y"}}, {"Y", "", {"X"}}, {"Z", "", {"X"}}, {"W", "", {"T"}}, {"S", "", {"S"}}},
         "W",
         {"consulta X: referência circular entre consultas (X → Y → X)",
          "consulta Y: referência circular entre consultas (X → Y → X)",
          "consulta Z: cita a consulta X, que ficou de fora",
          "consulta S: referência circular entre consultas (S → S)"}},
        {"nomes que não vieram",
         {{"M", "", {"Sumida"}},
          {"N", "", {"T", "União"}},
          {"P", "", {"Perdida"}},
          {"Q", "", {"M"}},
          {"R", "", {"Q", "T"}}},
         "",
         {"consulta M: cita Sumida, que não existe no arquivo (nem tabela nem consulta)",
          "consulta N: cita a consulta União, que ficou de fora",
          "consulta P: cita a tabela Perdida, que ficou de fora", "consulta Q: cita a consulta M, que ficou de fora",
          "consulta R: cita a consulta Q, que ficou de fora"}},
    };
    using tavix::importar::fChaveNome;
    const std::set<std::string> disponiveis = {"T"}, tabelas = {"T", fChaveNome("Perdida")},
                                consultas = {fChaveNome("União")};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        std::set<std::string> doArquivo = consultas;
        for (const auto& l : c.Lidas) doArquivo.insert(fChaveNome(l.Nome));
        auto r = tavix::importar::fOrdenarConsultas(c.Lidas, disponiveis, tabelas, doArquivo);
        std::string ordem;
        for (size_t k : r.Ordem) ordem += (ordem.empty() ? "" : ",") + c.Lidas[k].Nome;
        EXPECT_EQ(ordem, c.Ordem);
        EXPECT_EQ(r.Fora, c.Fora);
    }
}
