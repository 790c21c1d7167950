// Permissões da TABELA_HABILITA: padrão gravado na primeira leitura, cache por funcionário, usuário mestre.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "apoio/BaseTeste.h"
#include "comum/Erro.h"
#include "config/ClassPermissoes.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::BaseTeste;

class PermissoesTabela : public ::testing::Test {
protected:
    void SetUp() override {
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);
        // Cada comando que grava na tabela deixa um registro: é assim que se contam os comandos enviados.
        base_.Sql(
            "CREATE TABLE LOG_HABILITA (Tipo TEXT, Codigo INTEGER, Funcionario INTEGER);"
            "CREATE TRIGGER log_ins AFTER INSERT ON TABELA_HABILITA BEGIN "
            "INSERT INTO LOG_HABILITA VALUES ('I', NEW.CODIGO, NEW.FUNCIONARIO); END;"
            "CREATE TRIGGER log_upd AFTER UPDATE ON TABELA_HABILITA BEGIN "
            "INSERT INTO LOG_HABILITA VALUES ('U', NEW.CODIGO, NEW.FUNCIONARIO); END;");
        base_.Fechar();
        std::string arquivo = base_.Arquivo();
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
    }
    void TearDown() override {
        pLiberarPermissoes();
        pLiberarBaseDados();
    }
    long fGravacoes() {
        auto rs = BaseDados().CONSULTA_Carregar("SELECT COUNT(*) AS N FROM LOG_HABILITA", false, true);
        return rs && !rs->EOF_() ? static_cast<long>(rs->fValor("N").fLong()) : -1;
    }
    // O valor gravado (sem passar pelo cache); nulo = sem linha.
    std::optional<bool> fGravado(long vCodigo, long vFuncionario) {
        auto rs = BaseDados().CONSULTA_Carregar("SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = " +
                                                    std::to_string(vCodigo) +
                                                    " AND FUNCIONARIO = " + std::to_string(vFuncionario),
                                                false, true);
        if (!rs || rs->EOF_()) return std::nullopt;
        return rs->fValor("HABILITADO").fBooleano();
    }
    void pSql(const std::string& vSql) {
        base_.Sql(vSql);
        base_.Fechar();
    }

    BaseTeste base_;
    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
};

TEST_F(PermissoesTabela, PrimeiraLeituraGravaOPadrao) {
    EXPECT_TRUE(fTemPermissao(3110584, 7, false, true));
    EXPECT_EQ(fGravado(3110584, 7), std::optional<bool>(true));
    EXPECT_EQ(fGravacoes(), 1);

    // O valor gravado vale mais que outro padrão, no cache e depois de recarregar.
    EXPECT_TRUE(fTemPermissao(3110584, 7, false, false));
    pLiberarPermissoes();
    EXPECT_TRUE(fTemPermissao(3110584, 7, false, false));
    EXPECT_EQ(fGravacoes(), 1);

    // Padrão falso também fica gravado.
    EXPECT_FALSE(fTemPermissao(9137, 0, false, false));
    EXPECT_EQ(fGravado(9137, 0), std::optional<bool>(false));
    EXPECT_EQ(fGravacoes(), 2);
}

TEST_F(PermissoesTabela, GravarOMesmoValorNaoEnviaComando) {
    pSql("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (500, 7, 1); DELETE FROM LOG_HABILITA;");
    EXPECT_TRUE(fTemPermissao(500, 7, true, true));
    EXPECT_EQ(fGravacoes(), 0);

    EXPECT_FALSE(fTemPermissao(500, 7, true, false));
    EXPECT_EQ(fGravacoes(), 1);
    EXPECT_EQ(fGravado(500, 7), std::optional<bool>(false));
    EXPECT_FALSE(fTemPermissao(500, 7, false, true));

    EXPECT_FALSE(fTemPermissao(500, 7, true, false));
    EXPECT_EQ(fGravacoes(), 1);

    // Gravar um código sem linha inclui a linha com o valor.
    EXPECT_TRUE(fTemPermissao(501, 7, true, true));
    EXPECT_EQ(fGravado(501, 7), std::optional<bool>(true));
    EXPECT_EQ(fGravacoes(), 2);
}

TEST_F(PermissoesTabela, CachePorFuncionario) {
    EXPECT_TRUE(fTemPermissao(10, 7, false, true));
    // Mudança feita por outro programa não aparece enquanto o cache é do mesmo funcionário.
    pSql("UPDATE TABELA_HABILITA SET HABILITADO = 0 WHERE CODIGO = 10 AND FUNCIONARIO = 7;");
    EXPECT_TRUE(fTemPermissao(10, 7, false, true));
    // Outro funcionário troca o cache; ao voltar, relê.
    EXPECT_FALSE(fTemPermissao(10, 8, false, false));
    EXPECT_FALSE(fTemPermissao(10, 7, false, true));
    EXPECT_EQ(fGravado(10, 8), std::optional<bool>(false));
}

TEST_F(PermissoesTabela, UsuarioMestreNaoLeNemGrava) {
    // Sem a tabela, qualquer leitura ou gravação falharia.
    pSql("DROP TABLE TABELA_HABILITA;");
    EXPECT_THROW(fTemPermissao(3110584, 7, false, false), ErroTavix);
    pLiberarPermissoes();

    EXPECT_TRUE(fTemPermissao(3110584, -1, false, false));
    EXPECT_TRUE(fTemPermissao(3110584, -1, true, false));
    EXPECT_EQ(Permissoes_().Ordenacao(3110584, -1, false, 42), 42);
    EXPECT_EQ(Permissoes_().Ordenacao(3110584, -1, true, 43), 43);
}

TEST_F(PermissoesTabela, OrdenacaoLeSemGravarEGravaQuandoPedido) {
    ClassPermissoes& p = Permissoes_();
    EXPECT_EQ(p.Ordenacao(20, 7, false, 5), 5);
    EXPECT_EQ(fGravacoes(), 0);

    EXPECT_EQ(p.Ordenacao(20, 7, true, 6), 6);
    EXPECT_EQ(fGravacoes(), 1);
    EXPECT_EQ(p.Ordenacao(20, 7, false, 99), 6);
    EXPECT_EQ(p.Ordenacao(20, 7, true, -3), -3);
    EXPECT_EQ(p.Ordenacao(20, 7, false, 99), -3);
    EXPECT_EQ(fGravacoes(), 2);

    pSql("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (21, 7, 1);");
    EXPECT_EQ(p.Ordenacao(21, 7, false, 11), 11);  // ORDEM nula: o valor passado
}

TEST_F(PermissoesTabela, OrdenacaoDoFuncionarioEmCacheNaoDuplicaLinha) {
    EXPECT_TRUE(fTemPermissao(30, 7, false, true));
    EXPECT_EQ(Permissoes_().Ordenacao(31, 7, true, 2), 2);
    // A linha que Ordenacao incluiu é lida, não incluída outra vez.
    EXPECT_NO_THROW(fTemPermissao(31, 7, false, true));
    EXPECT_EQ(fGravacoes(), 2);
}

}  // namespace
}  // namespace tavix
