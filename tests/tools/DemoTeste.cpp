// A base de demonstração: determinística para uma semente e com todos os casos que o livro precisa.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apoio/BaseTeste.h"
#include "apoio/ConsultaArquivo.h"
#include "config/mod_Cust_Modulo.h"
#include "data/motor/ArmazenamentoJet.h"

namespace {

using tavix::teste::PastaTemporaria;

std::string fGerar(const std::string& pasta, const std::string& extra, const std::string& ambiente = "") {
    std::string cmd = ambiente + " " + std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo " + pasta +
                      " --produtos 300 --movimentos 30 --ate 30/11/2026 " + extra + " > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return pasta + "/Tavix.mdb";
}

TEST(Demo, MesmaSementeMesmosDados) {
    PastaTemporaria a, b, c;
    auto fa = fGerar(a.Texto(), "--semente 7");
    auto fb = fGerar(b.Texto(), "--semente 7");
    auto fc = fGerar(c.Texto(), "--semente 8");
    const std::string sql =
        "SELECT CODIGO, DIA, QUANTIDADE, SALDO_QUANTIDADE, CUSTO_MEDIO FROM TABELA_MOV ORDER BY Codigo_Contador";
    EXPECT_EQ(tavix::teste::fConsultaArquivo(fa, sql), tavix::teste::fConsultaArquivo(fb, sql));
    EXPECT_NE(tavix::teste::fConsultaArquivo(fa, sql), tavix::teste::fConsultaArquivo(fc, sql));
}

TEST(Demo, TemOsCasosQueOLivroPrecisa) {
    PastaTemporaria p;
    auto f = fGerar(p.Texto(), "--unidades 3", "TAVIX_SENHA=s3gr3do");
    auto n = [&](const std::string& cond, const std::string& tabela = "TABELA_MOV") {
        return std::stol(tavix::teste::fConsultaArquivo(f, "SELECT COUNT(*) FROM " + tabela + " WHERE " + cond));
    };
    EXPECT_EQ(n("1"), 300 * 30);
    EXPECT_GT(n("TIPO = 9 AND SALDO_QUANTIDADE <> QUANTIDADE"), 0);  // contagens com saldo errado
    EXPECT_GT(n("TIPO = 10"), 0);
    EXPECT_GT(n("SALDO_QUANTIDADE IS NULL"), 0);
    EXPECT_GT(n("CUSTO_MEDIO IS NULL"), 0);
    // Mesmo DIA com CONTADOR crescente.
    EXPECT_GT(std::stol(tavix::teste::fConsultaArquivo(
                  f,
                  "SELECT COUNT(*) FROM (SELECT CODIGO, DIA FROM TABELA_MOV GROUP BY CODIGO, DIA "
                  "HAVING COUNT(*) > 1)")),
              0);
    EXPECT_GT(n("SITUACAO = 0", "TABELA_PRO"), 0);
    EXPECT_GT(n("TIPO_DO_PRODUTO <> 0", "TABELA_PRO"), 0);
    EXPECT_GT(n("DATA_CADASTRO IS NULL", "TABELA_PRO"), 0);
    EXPECT_GT(n("GRUPO IS NULL", "TABELA_CATEG"), 0);
    EXPECT_GT(n("TIPO <> 1", "TABELA_CATEG"), 0);
    EXPECT_GT(n("Tipo = 23 AND StatusPDO = 2", "Tabela_Nota1"), 0);
    EXPECT_GT(n("Tipo IN (5, 6)", "Tabela_Nota1"), 0);
    EXPECT_EQ(n("1", "TABELA_UNIDADE_NEGOCIO"), 3);
    EXPECT_EQ(n("UNIDADE_NEGOCIO IS NULL", "TABELA_EMPRESA"), 1);
    // A compra do dia de DATA_COMPRA existe, com o dia inteiro (a busca da última compra compara igualdade).
    EXPECT_GT(std::stol(tavix::teste::fConsultaArquivo(
                  f,
                  "SELECT COUNT(*) FROM TABELA_PRO P INNER JOIN Tabela_Nota2 N ON N.Codigo = P.CODIGO "
                  "AND N.DIA = P.DATA_COMPRA AND N.TIPO IN (5, 6)")),
              0);
    // Estoque por unidade e a chave de unidades ligada.
    EXPECT_EQ(tavix::teste::fConsultaArquivo(
                  f, "SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 9025 AND FUNCIONARIO = 0"),
              "1\n");
    EXPECT_EQ(n("1", "TABELA_ESTOQUE_UN"), 300 * 3);
    // Senha do gerente no formato embaralhado e a permissão do módulo.
    EXPECT_EQ(tavix::teste::fConsultaArquivo(f, "SELECT SENHA FROM TABELA_FUN WHERE Codigo = 1"),
              tavix::fCodificarSenha("s3gr3do", true) + "\n");
    EXPECT_EQ(tavix::teste::fConsultaArquivo(
                  f, "SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 3110584 AND FUNCIONARIO = 1"),
              "1\n");
    // A base tem senha.
    EXPECT_EQ(tavix::teste::fConsultaArquivo(f, "SELECT COUNT(*) FROM MSysTavixSenha"), "1\n");
}

TEST(Demo, SemUnidadesDeNegocio) {
    PastaTemporaria p;
    auto f = fGerar(p.Texto(), "--unidades 0");
    EXPECT_EQ(tavix::teste::fConsultaArquivo(
                  f, "SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 9025 AND FUNCIONARIO = 0"),
              "0\n");
    EXPECT_EQ(tavix::teste::fConsultaArquivo(f, "SELECT COUNT(*) FROM TABELA_ESTOQUE_UN"), "0\n");
    EXPECT_EQ(tavix::teste::fConsultaArquivo(f, "SELECT COUNT(DISTINCT UNIDADE_NEGOCIO) FROM TABELA_MOV"), "1\n");
}

TEST(Demo, OpcaoInvalidaRecusada) {
    PastaTemporaria p;
    std::string cmd = std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo " + p.Texto() + " --produtos x 2> /dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    // Senha na linha de comando (o ps a mostraria) e senha com caractere fora do Windows-1252 (viraria "?"):
    // recusadas antes de criar a base.
    cmd = std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo " + p.Texto() + " --senha s3gr3do 2> /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
    cmd = "TAVIX_SENHA='Ção€😀 x' " + std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo " + p.Texto() + " 2> /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
    // Texto de conexão com a senha do servidor na linha de comando: recusado (ela vem de TAVIX_SENHA_SERVIDOR).
    cmd = std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo " + p.Texto() +
          " --odbc 'ODBC;DSN=Tavix;UID=sa; pwd=x' 2> /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
    cmd = std::string(TAVIX_BIN_DIR) + "/tools/tavix-vincular " + p.Texto() + " 'ODBC;DSN=Tavix;PWD=x' 2> /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
    EXPECT_FALSE(std::filesystem::exists(p.Caminho() / "Tavix.mdb"));
}

// Anos demais levariam as datas para antes de 1900 (ano negativo): recusado sem criar a base.
TEST(Demo, AnosAntesDe1900Recusados) {
    PastaTemporaria p;
    const std::string erro = p.Texto() + "/erro.txt";
    std::string cmd = std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo " + p.Texto() +
                      "/base --anos 10000 --ate 31/12/2025 2> " + erro;
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::stringstream t;
    t << std::ifstream(erro).rdbuf();
    EXPECT_NE(t.str().find("--anos 10000: o histórico começaria antes de 01/01/1900 (no máximo 126 anos)"),
              std::string::npos)
        << t.str();
    EXPECT_FALSE(std::filesystem::exists(p.Texto() + "/base/Tavix.mdb"));
}

}  // namespace
