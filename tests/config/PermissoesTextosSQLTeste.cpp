// Comandos exatos que a tabela de permissões recebe (motor falso que registra cada comando).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ClassPermissoes.h"
#include "data/Camada_BaseDados.h"
#include "data/Camada_MotorFalso.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::EstadoMotorFalso;
using teste::UsoMotorFalso;

// The base runs on a fake engine that records the SQL of each opened recordset and each executed
// command, so the tests compare exact texts.
class PermissoesTextos : public ::testing::Test {
protected:
    void SetUp() override {
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);
        // The fake engine's state is taken before BASE_Definir so that the base opened next uses
        // it.
        e_ = uso_.fProximo();
        // As linhas que a consulta do funcionário devolve; ORDEM, quando pedida.
        e_->AoAbrirRecordset = [this](const std::string& vSQL, int) -> std::unique_ptr<Recordset> {
            // Queries starting with "SELECT ORDEM" get an ORDEM column with one row only when
            // ordem_ is set. Every other query gets linhas_, whatever employee it asks for.
            if (vSQL.rfind("SELECT ORDEM", 0) == 0) {
                std::vector<std::vector<Valor>> linhas;
                if (ordem_) linhas.push_back({*ordem_});
                return std::make_unique<Recordset>(std::vector<CampoDef>{{"ORDEM", dao::dbInteger}}, linhas);
            }
            return std::make_unique<Recordset>(std::vector<CampoDef>{{"Codigo", dao::dbLong},
                                                                     {"Habilitado", dao::dbBoolean}},
                                               linhas_);
        };
        std::string arquivo = "Tavix.mdb";
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
        // The logs are cleared so that whatever opening the base ran is not counted in the tests.
        e_->RecordsetsAbertos.clear();
        e_->Executados.clear();
    }
    void TearDown() override {
        pLiberarPermissoes();
        pLiberarBaseDados();
    }
    std::vector<std::string> fConsultas() const {
        std::vector<std::string> r;
        for (const auto& [sql, tipo] : e_->RecordsetsAbertos) r.push_back(sql);
        return r;
    }

    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
    UsoMotorFalso uso_;
    std::shared_ptr<EstadoMotorFalso> e_;
    // The same rows are returned for every employee. Empty ordem_ means no row; Valor::fNull()
    // means a row with a null ORDEM.
    std::vector<std::vector<Valor>> linhas_;
    std::optional<Valor> ordem_;
};

using Lista = std::vector<std::string>;

TEST_F(PermissoesTextos, LeituraSemLinhaGravaOPadraoEGravacaoSoQuandoMuda) {
    // Trace: 60 is stored true, so it is read with no command. 50 is missing, so its default true
    // is INSERTed. Writing true again matches, so nothing is sent. Writing false sends an UPDATE,
    // repeating false sends nothing, and 60 set to false sends one more UPDATE.
    linhas_ = {{Valor(60L), Valor(true)}};
    EXPECT_TRUE(fTemPermissao(60, 7, false, false));
    EXPECT_TRUE(fTemPermissao(50, 7, false, true));
    EXPECT_TRUE(fTemPermissao(50, 7, true, true));
    EXPECT_FALSE(fTemPermissao(50, 7, true, false));
    EXPECT_FALSE(fTemPermissao(50, 7, true, false));
    EXPECT_FALSE(fTemPermissao(60, 7, true, false));

    // Uma só leitura para o funcionário; um comando por mudança de fato.
    EXPECT_EQ(fConsultas(), Lista{"SELECT Codigo, Habilitado FROM Tabela_Habilita WHERE Funcionario = 7"});
    EXPECT_EQ(e_->Executados,
              (Lista{"INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (50,7, TRUE )",
                     "UPDATE TABELA_HABILITA SET HABILITADO =  FALSE  WHERE CODIGO = 50 AND FUNCIONARIO = 7",
                     "UPDATE TABELA_HABILITA SET HABILITADO =  FALSE  WHERE CODIGO = 60 AND FUNCIONARIO = 7"}));

    // Outro funcionário relê; voltar ao primeiro relê também.
    EXPECT_TRUE(fTemPermissao(9137, 0, false, true));
    EXPECT_TRUE(fTemPermissao(60, 7, false, false));
    EXPECT_EQ(fConsultas().size(), 3u);
    EXPECT_EQ(fConsultas()[1], "SELECT Codigo, Habilitado FROM Tabela_Habilita WHERE Funcionario = 0");
}

TEST_F(PermissoesTextos, UsuarioMestreNaoTocaABase) {
    // Employee -1 reads and writes as true, and Ordenacao returns the given value without any
    // query or command.
    EXPECT_TRUE(fTemPermissao(3110584, -1, false, false));
    EXPECT_TRUE(fTemPermissao(3110584, -1, true, false));
    EXPECT_EQ(Permissoes_().Ordenacao(3110584, -1, true, 8), 8);
    EXPECT_TRUE(e_->RecordsetsAbertos.empty());
    EXPECT_TRUE(e_->Executados.empty());
}

TEST_F(PermissoesTextos, Ordenacao) {
    ClassPermissoes& p = Permissoes_();
    // Each Ordenacao call queries again. With no row, a read returns the given value and writes
    // nothing, while a write INSERTs it. When the stored ORDEM is 9, a read returns 9 and a write
    // UPDATEs it to 4. A null ORDEM returns the given value.
    EXPECT_EQ(p.Ordenacao(5, 7, false, 3), 3);
    EXPECT_TRUE(e_->Executados.empty());
    EXPECT_EQ(p.Ordenacao(5, 7, true, 3), 3);
    ordem_ = Valor(9L);
    EXPECT_EQ(p.Ordenacao(5, 7, false, 3), 9);
    EXPECT_EQ(p.Ordenacao(5, 7, true, 4), 4);
    ordem_ = Valor::fNull();
    EXPECT_EQ(p.Ordenacao(5, 7, false, 6), 6);
    EXPECT_EQ(fConsultas(), Lista(5, "SELECT ORDEM FROM TABELA_HABILITA WHERE CODIGO = 5 AND FUNCIONARIO = 7"));
    EXPECT_EQ(e_->Executados, (Lista{"INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, ORDEM) VALUES (5,7,3)",
                                     "UPDATE TABELA_HABILITA SET ORDEM = 4 WHERE CODIGO = 5 AND FUNCIONARIO = 7"}));
}

}  // namespace
}  // namespace tavix
