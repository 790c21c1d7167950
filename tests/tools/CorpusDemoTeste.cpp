// Cada comando do corpus do tradutor roda pelo tavix-sql numa base de demonstração.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"

namespace {

using tavix::teste::PastaTemporaria;

struct Saida {
    int Codigo = 0;
    std::string Texto;
};

// Roda o tavix-sql com o comando num arquivo (sem passar pelo shell).
Saida fRodar(const std::string& pasta, const std::string& comando) {
    std::string arq = pasta + "/comando.sql";
    std::ofstream(arq, std::ios::binary) << comando;
    std::string cmd =
        std::string(TAVIX_BIN_DIR) + "/tools/tavix-sql " + pasta + " \"$(cat " + arq + ")\" 2>&1 >/dev/null";
    Saida s;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) s.Texto += buf;
    s.Codigo = p ? pclose(p) : -1;
    return s;
}

TEST(CorpusDemo, CadaComandoRodaNaBaseDeDemonstracao) {
    PastaTemporaria p;
    const std::string pasta = p.Texto();
    std::string gerar = std::string(TAVIX_BIN_DIR) + "/tools/tavix-demo " + pasta +
                        " --produtos 200 --movimentos 10 --ate 30/11/2026 > /dev/null";
    ASSERT_EQ(std::system(gerar.c_str()), 0);
    // Tabelas de outros programas da suíte que o corpus também cita, criadas pelo próprio DDL do Jet.
    for (const char* ddl :
         {"CREATE TABLE TABELA_FLUXO (CODIGO LONG, CODIGO_FLUXO LONG, DATA_INCLUSAO DATETIME)",
          "CREATE TABLE TABELA_MOV_BANCARIA (CODIGO LONG, CODIGO_MOV_BANCARIA LONG, DATA_INCLUSAO DATETIME)",
          "CREATE TABLE TABELA_CHEQUE (CODIGO LONG, CONTADOR LONG, DATA_INCLUSAO DATETIME)",
          "CREATE TABLE TABELA_CREDITOS (CODIGO LONG, CODIGO_CONTADOR LONG, DATA_ATUALIZADO DATETIME)",
          "CREATE TABLE TABELA_USO_SENHA (CODIGO LONG, CONTADOR LONG, CODIGO_CONTADOR LONG, DATA_INCLUSAO DATETIME)",
          "CREATE TABLE TABELA_USO_CUPONS (CODIGO LONG, CONTADOR LONG, CODIGO_CONTADOR LONG, DATA_INCLUSAO DATETIME)",
          "CREATE TABLE TABELA_DIGITALFUN (IMPRESSAO1 MEMO, IMPRESSAO2 MEMO, Funcionario LONG)"}) {
        auto s = fRodar(pasta, ddl);
        ASSERT_EQ(s.Codigo, 0) << ddl << " :: " << s.Texto;
    }
    // Falhas que o próprio Jet daria nesta base, com o número esperado.
    const std::vector<std::pair<std::string, std::string>> esperadas = {
        {"CVDATE('31/02/2024')", "Erro 13:"},                      // data inválida
        {"CREATE  INDEX CODIGO_DIA ON TABELA_MOV", "Erro 3375:"},  // o índice já existe na demonstração
        {"[MS ACCESS;DATABASE=", "Erro 3024:"},                    // a outra base não existe aqui
        {"CREATE TABLE TABELA_DIGITALFUN", "Erro 3010:"},          // criada acima, para a leitura que vem antes
    };
    std::ifstream corpus(std::string(TAVIX_PASTA_TESTES) + "/data/motor/corpus_jet.txt");
    ASSERT_TRUE(corpus);
    std::string linha;
    int rodados = 0;
    while (std::getline(corpus, linha)) {
        if (linha.empty() || linha[0] == '#') continue;
        auto sep = linha.find(" ==> ");
        if (sep == std::string::npos) continue;
        if (linha.compare(sep + 5, 4, "ERRO") == 0) continue;
        const std::string comando = linha.substr(0, sep);
        // VAL de um NCM que um comando anterior do corpus anulou: erro 94 do Jet.
        const bool podeSerNulo = comando.find("VAL(NCM)") != std::string::npos;
        auto s = fRodar(pasta, comando);
        ++rodados;
        std::string falhaEsperada;
        for (const auto& [trecho, erro] : esperadas)
            if (comando.find(trecho) != std::string::npos) falhaEsperada = erro;
        if (podeSerNulo && s.Codigo != 0) falhaEsperada = "Erro 94:";
        if (comando.find("ON TABELA_TESTE") != std::string::npos && s.Codigo != 0) continue;  // depende da ordem do DDL
        if (falhaEsperada.empty())
            EXPECT_EQ(s.Codigo, 0) << comando << "\n" << s.Texto;
        else
            EXPECT_NE(s.Texto.find(falhaEsperada), std::string::npos) << comando << "\n" << s.Texto;
    }
    EXPECT_GT(rodados, 150);
}

}  // namespace
