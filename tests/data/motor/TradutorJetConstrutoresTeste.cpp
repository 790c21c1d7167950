// Os comandos montados com os construtores de dialeto de verdade (tipo Access) estão no corpus do tradutor.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "data/Camada_BaseDados.h"
#include "data/motor/TradutorJet.h"

namespace tavix {
namespace {

std::set<std::string> fComandosDoCorpus() {
    std::ifstream f(std::string(TAVIX_PASTA_TESTES) + "/data/motor/corpus_jet.txt");
    std::set<std::string> r;
    std::string linha;
    while (std::getline(f, linha)) {
        if (linha.empty() || linha[0] == '#') continue;
        r.insert(linha.substr(0, linha.find(" ==> ")));
    }
    return r;
}

class TradutorJetConstrutores : public ::testing::Test {
protected:
    Camada_BaseDados b;  // tipo Access
    std::set<std::string> corpus = fComandosDoCorpus();
    void pNoCorpus(const std::string& vComando) {
        EXPECT_TRUE(corpus.count(vComando)) << "fora do corpus: [" << vComando << "]";
    }
};

TEST_F(TradutorJetConstrutores, ConsultasDoLivroEDosTotais) {
    const std::string L = b.Con_DataHora(Valor("25/12/2024 23:59:59"), true, true, true, false);
    const std::string C = "CUSTO_MEDIO";
    pNoCorpus("SELECT CODIGO,NCM,DESCRICAO,UNIDADE," + C + ",QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE " + " FROM TABELA_PRO " +
              " WHERE " + C + " > 0 AND SITUACAO = " + b.Con_Boolean(true) + " AND " + " (" +
              b.Con_IsNull("DATA_CADASTRO") + " OR DATA_CADASTRO <= " + L + ") " +
              " AND TABELA_PRO.TIPO_DO_PRODUTO = 0 " + "ORDER BY DESCRICAO");
    pNoCorpus("SELECT TABELA_PRO.CODIGO, " + C + ", QT_ESTOQUE " +
              "FROM TABELA_PRO LEFT JOIN TABELA_CATEG ON TABELA_PRO.CATEGORIA = TABELA_CATEG.CODIGO " + "WHERE " + C +
              " > 0 AND SITUACAO = " + b.Con_Boolean(true) + " AND (" + b.Con_IsNull("DATA_CADASTRO") +
              " OR DATA_CADASTRO <= " + L + ") " + " AND " + b.Con_IsNull("GRUPO") + " AND TIPO_DO_PRODUTO = 0 " +
              "ORDER BY TABELA_PRO.CODIGO");
    pNoCorpus(
        "SELECT TOP 1 TABELA_FOR.NOME AS NOMEFOR, TABELA_NOTA2.NUMERO AS NUMNOTA, TABELA_NOTA2.VALOR, "
        "TABELA_NOTA2.QUANTIDADE FROM (TABELA_NOTA2 LEFT JOIN TABELA_NOTA1 ON TABELA_NOTA2.LINK = "
        "TABELA_NOTA1.LINK) LEFT JOIN TABELA_FOR ON TABELA_NOTA1.FORNECEDOR = TABELA_FOR.CODIGO WHERE "
        "TABELA_NOTA2.CODIGO = " +
        b.Con_Texto("7891000100103") +
        " AND TABELA_NOTA2.DIA = " + b.Con_DataHora(Valor("10/12/2024"), false, true, true, false) +
        " AND TABELA_NOTA2.TIPO IN (5,6) ORDER BY TABELA_NOTA2.DIA DESC");
}

TEST_F(TradutorJetConstrutores, LoginECombos) {
    const std::string T = b.Con_Boolean(true);
    pNoCorpus("SELECT * FROM TABELA_FUN WHERE (SENHA = 'K?M@' OR SENHA + SENHA_AUXILIAR = 'K?M@')  AND (GERENTE = " +
              T + " OR ADMINISTRATIVO = " + T + ")");
    pNoCorpus("SELECT " + b.Con_IIf("Fantasia='' OR " + b.Con_IsNull("Fantasia"), "Nome", "Fantasia") +
              " as ForNome, CODIGO FROM TABELA_FOR ORDER BY NOME");
    std::string ap = b.Con_IIf("Len(Tabela_Fun.Apelido) > 0", "Tabela_Fun.Apelido", "Tabela_Fun.Nome");
    pNoCorpus("SELECT " + b.Con_IIf("Len(" + ap + ") > 0", ap, "'SEM NOME'") + " AS NomeFun FROM Tabela_Fun");
    pNoCorpus("SELECT DESCRICAO, CODIGO FROM TABELA_UNIDADE_NEGOCIO WHERE CODIGO = -1 AND Concentrador = " +
              b.Con_Boolean(false));
}

TEST_F(TradutorJetConstrutores, ConstrutoresDentroDeComandos) {
    pNoCorpus("SELECT" + b.Con_IIf("TIPO = 9", "'Inventário'", "", true) +
              b.Con_IIf("MOVIMENTACAO = 0", "'Saída'", "'Entrada'") + ") AS Natureza FROM TABELA_MOV");
    pNoCorpus("SELECT CODIGO FROM TABELA_PRO WHERE" + b.Con_IsNull("DATA_COMPRA", true));
    pNoCorpus("SELECT CODIGO FROM TABELA_PRO WHERE" + b.Con_InStr("DESCRICAO", "ARROZ") + "> 0");
    pNoCorpus("SELECT CODIGO FROM TABELA_PRO WHERE" + b.Con_InStr("DESCRICAO", "A", 2) + "> 0");
    pNoCorpus("SELECT" + b.Con_FormatZero("CATEGORIA", 5) + "AS Cat FROM TABELA_PRO");
    pNoCorpus("SELECT" + b.Con_FormatCasasDecimais("CUSTO_MEDIO", 2) + "AS Custo FROM TABELA_PRO");
    pNoCorpus("SELECT" + b.Con_DateAdd(0, "30", b.Con_DataHora(Valor("25/12/2024"), false, true, true, false)) +
              "AS Vence FROM TABELA_CONFIG");
    pNoCorpus("SELECT CODIGO FROM TABELA_MOV WHERE" + b.Con_DateDiff(1, "DIA", b.Con_Now()) + "> 12");
    pNoCorpus("SELECT" + b.Con_FormatTextoEmValor("VALOR", true, 2) + "AS V FROM TABELA_NOTA2");
    pNoCorpus("SELECT" + b.Con_FormatTextoEmValor("VALOR", false, 0) + "AS V FROM TABELA_NOTA2");
    pNoCorpus("SELECT CODIGO FROM TABELA_MOV WHERE " + b.Con_Data("25/12/2024") + " = DateValue(DIA)");
    pNoCorpus("SELECT " + b.Con_Data("DIA", "Dia") + ", SUM(QUANTIDADE) AS Q FROM TABELA_MOV GROUP BY " +
              b.Con_Data("DIA"));
    pNoCorpus("SELECT CODIGO FROM TABELA_PRO WHERE" + b.Con_IsNumeric("CODIGO", true));
    pNoCorpus("SELECT" + b.Con_Mid("DESCRICAO", "1", "3") + "AS Inicio FROM TABELA_PRO");
    for (long k = 0; k <= 27; ++k) {
        std::string f = b.Con_Format("DIA", k);
        pNoCorpus("SELECT" + f + "AS Periodo, SUM(QUANTIDADE) AS Q FROM TABELA_MOV GROUP BY" + f);
    }
}

}  // namespace
}  // namespace tavix
