// tavix-sql --estrutura: a lista de operações roda numa cópia da base, com descrição e resultado de cada uma.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "apoio/BaseTeste.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::BaseTeste;

struct Saida {
    int Codigo = -1;
    std::string Texto;
};

Saida fRodar(const BaseTeste& vBase, const std::string& vLista) {
    const std::string lista = vBase.Pasta() + "/lista.txt", saida = vBase.Pasta() + "/saida.txt";
    std::ofstream(lista) << vLista;
    const std::string cmd = std::string(TAVIX_BIN_DIR) + "/tools/tavix-sql " + vBase.Pasta() + " --estrutura " + lista +
                            " > " + saida + " 2>&1";
    Saida r;
    const int estado = std::system(cmd.c_str());
    r.Codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::stringstream t;
    t << std::ifstream(saida).rdbuf();
    r.Texto = t.str();
    return r;
}

class EstruturaSql : public ::testing::Test {
protected:
    void SetUp() override { base.Fechar(); }
    // A base aberta pela camada, só durante a conferência.
    template <typename F>
    void pConferir(F&& vConferir) {
        PlataformaFake fake;
        PlataformaInstalada instalada{fake};
        Camada_BaseDados b;
        std::string local = base.Arquivo();
        b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
        vConferir(b);
    }
    BaseTeste base;
};

// Uma pasta no lugar do arquivo da lista: recusada, nada aplicado (não "Estrutura atualizada").
TEST_F(EstruturaSql, PastaNoLugarDaListaERecusada) {
    const std::string cmd = std::string(TAVIX_BIN_DIR) + "/tools/tavix-sql " + base.Pasta() + " --estrutura " +
                            base.Pasta() + " > " + base.Pasta() + "/saida.txt 2>&1";
    const int estado = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, 2);
    std::stringstream t;
    t << std::ifstream(base.Pasta() + "/saida.txt").rdbuf();
    EXPECT_NE(t.str().find("não é um arquivo comum"), std::string::npos) << t.str();
    EXPECT_EQ(t.str().find("atualizada"), std::string::npos) << t.str();
}

TEST_F(EstruturaSql, ListaRodaEContaCadaRegistro) {
    const Saida s = fRodar(base,
                           "# versão 9.01\n"
                           "Est_Tabela_Criar;TABELA_NOVA;CODIGO LONG, NOME TEXT(30);0\r\n"
                           "Est_Campo_Criar;TABELA_PRO;NOVO TEXT(10);0\n"
                           "\n"
                           "Est_Campo_Criar;TABELA_PRO;DESCRICAO TEXT(120);0\n"
                           "Est_Indice_Criar;TABELA_PRO;NOVO;NOVO;1;0;0\n");
    EXPECT_EQ(s.Codigo, 0) << s.Texto;
    EXPECT_NE(s.Texto.find(
                  "[1] Criando Tabela\n\tTabela: TABELA_NOVA\n\tCampos: CODIGO LONG, NOME TEXT(30)\n    => feito"),
              std::string::npos)
        << s.Texto;
    EXPECT_NE(s.Texto.find("[3] Criando Campo\n\tTabela: TABELA_PRO\n\tCampo: DESCRICAO TEXT(120)\n    => erro 3380 "
                           "passado adiante"),
              std::string::npos)
        << s.Texto;
    EXPECT_NE(s.Texto.find("[5] Atualizando os vínculos das tabelas!"), std::string::npos);
    pConferir([](Camada_BaseDados& b) {
        EXPECT_TRUE(b.Existe_Tabela("TABELA_NOVA"));
        EXPECT_TRUE(b.Existe_Campo("TABELA_PRO", "NOVO"));
        EXPECT_TRUE(b.Existe_Indice("TABELA_PRO", "NOVO"));
    });
}

TEST_F(EstruturaSql, ErroParaARodadaESaiDiferenteDeZero) {
    const Saida s = fRodar(base,
                           "Est_Campo_Criar;TABELA_PRO;NOVO TEXT(10);0\n"
                           "Est_Campo_AlterarValorPadrao;TABELA_PRO;NAO_HA;0;0;0\n"
                           "Est_Indice_Criar;TABELA_PRO;NOVO;NOVO;0;0;0\n");
    EXPECT_NE(s.Codigo, 0);
    EXPECT_NE(s.Texto.find("=> ERRO 3265"), std::string::npos) << s.Texto;
    EXPECT_NE(s.Texto.find("Ocorreu o erro 3265 na ATUALIZAÇÃO da base de dados (Access)."), std::string::npos);
    pConferir([](Camada_BaseDados& b) {
        EXPECT_TRUE(b.Existe_Campo("TABELA_PRO", "NOVO"));
        EXPECT_FALSE(b.Existe_Indice("TABELA_PRO", "NOVO"));
    });
}

TEST_F(EstruturaSql, LinhaInvalidaNaoRodaNada) {
    for (const char* lista : {"Est_Campo_Criar;TABELA_PRO;NOVO TEXT(10);0\nEst_Campo_Criar;TABELA_PRO;X LONG;2\n",
                              "Est_Campo_Criar;TABELA_PRO;NOVO TEXT(10);0\nEst_Campo_Criar;TABELA_PRO;X LONG\n",
                              "Est_Campo_Criar;TABELA_PRO;NOVO TEXT(10);0\nEst_Campo_Inventar;TABELA_PRO;0\n"}) {
        const Saida s = fRodar(base, lista);
        EXPECT_NE(s.Codigo, 0) << lista;
        EXPECT_NE(s.Texto.find("linha 2"), std::string::npos) << s.Texto;
        pConferir([](Camada_BaseDados& b) { EXPECT_FALSE(b.Existe_Campo("TABELA_PRO", "NOVO")); });
    }
}

}  // namespace
}  // namespace tavix
