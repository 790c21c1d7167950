// SQL das consultas salvas a partir das linhas de MSysQueries.
#include <gtest/gtest.h>

#include "ConsultasSalvas.h"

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
