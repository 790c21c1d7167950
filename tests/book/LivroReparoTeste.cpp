// Reparo único dos saldos de inventário: verificação, atualização, marca 9137 e falhas.
#include <gtest/gtest.h>

#include <charconv>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"
#include "book/Livro.h"
#include "config/ClassPermissoes.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::BaseTeste;

std::string Produto(const std::string& vCodigo, int vGrade, int vTipoProduto) {
    return "INSERT INTO TABELA_PRO (CODIGO, GRADE, SERIE, TAPETES, TIPO_DO_PRODUTO, SITUACAO, CUSTO_MEDIO) VALUES ('" +
           vCodigo + "', " + std::to_string(vGrade) + ", 0, 0, " + std::to_string(vTipoProduto) + ", 1, 1);";
}

// Número no texto do SQL sempre com ponto, qualquer que seja o locale do processo.
std::string Num(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Mov(int vId, const std::string& vCodigo, const std::string& vDia, int vTipo, double vQtd, double vSaldo) {
    return "INSERT INTO TABELA_MOV (Codigo_Contador, CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, TIPO, MOVIMENTACAO, "
           "QUANTIDADE, SALDO_QUANTIDADE) VALUES (" +
           std::to_string(vId) + ", '" + vCodigo + "', 1, " + BaseTeste::Dia(vDia) + ", 1, " + std::to_string(vTipo) +
           ", 1, " + Num(vQtd) + ", " + Num(vSaldo) + ");";
}

class LivroReparo : public ::testing::Test {
protected:
    void SetUp() override {
        fake_.Agora = 45458.5;
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);
        pDefinirPainelStatus({[this](const std::string& t) { status_.push_back("mostrar:" + t); },
                              [this] { status_.push_back("esconder"); }});
    }
    void TearDown() override {
        pDefinirPainelStatus({});
        pLiberarPermissoes();
        pLiberarBaseDados();
    }
    void pDefinir(BaseTeste& vBase) {
        vBase.Fechar();
        std::string arquivo = vBase.Arquivo();
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
    }
    // Saldo gravado de um movimento.
    double fSaldo(int vId) {
        auto rs = BaseDados().CONSULTA_Carregar("SELECT SALDO_QUANTIDADE FROM TABELA_MOV WHERE Codigo_Contador = " +
                                                    std::to_string(vId),
                                                false, true);
        EXPECT_TRUE(rs && !rs->EOF_());
        return rs && !rs->EOF_() ? rs->fValor("SALDO_QUANTIDADE").fDouble() : -1;
    }
    // A marca como está gravada (sem passar pelo cache): nulo = sem linha.
    std::optional<bool> fMarca() {
        auto rs = BaseDados().CONSULTA_Carregar(
            "SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 9137 AND FUNCIONARIO = 0", false, true);
        if (!rs || rs->EOF_()) return std::nullopt;
        return rs->fValor("HABILITADO").fBooleano();
    }

    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
    std::vector<std::string> status_;
};

void pFixture(BaseTeste& b) {
    b.Sql(Produto("COMUM", 0, 0));
    b.Sql(Produto("GRADE", 1, 0));
    b.Sql(Produto("SERVICO", 0, 1));
    b.Sql(Mov(1, "COMUM", "01/03/2020 10:00:00", 9, 5, 3));    // errado: corrigido
    b.Sql(Mov(2, "COMUM", "01/01/2012 10:00:00", 9, 5, 3));    // antes de 20/10/2012: fica
    b.Sql(Mov(3, "COMUM", "02/03/2020 10:00:00", 1, 2, 7));    // não é inventário: fica
    b.Sql(Mov(4, "GRADE", "01/03/2020 10:00:00", 9, 5, 3));    // produto de grade: fica
    b.Sql(Mov(5, "SERVICO", "01/03/2020 10:00:00", 9, 6, 2));  // a atualização não olha o tipo do produto
    b.Sql(Mov(6, "COMUM", "20/10/2012 00:00:00", 9, 8, 1));    // no dia de início: corrigido
}

TEST_F(LivroReparo, CorrigeMarcaENaoRepete) {
    BaseTeste b;
    pFixture(b);
    pDefinir(b);

    pArrumarSaldoQuantidadeErrados();
    EXPECT_TRUE(fake_.Mensagens.empty());
    EXPECT_DOUBLE_EQ(fSaldo(1), 5);
    EXPECT_DOUBLE_EQ(fSaldo(2), 3);
    EXPECT_DOUBLE_EQ(fSaldo(3), 7);
    EXPECT_DOUBLE_EQ(fSaldo(4), 3);
    EXPECT_DOUBLE_EQ(fSaldo(5), 6);
    EXPECT_DOUBLE_EQ(fSaldo(6), 8);
    EXPECT_EQ(fMarca(), std::optional<bool>(true));
    EXPECT_EQ(status_, (std::vector<std::string>{"mostrar:Analisando dados. Aguarde...", "esconder"}));
    EXPECT_EQ(fake_.Ponteiros, (std::vector<Ponteiro>{Ponteiro::Ampulheta, Ponteiro::Normal}));

    // Segunda vez (também com outro objeto de permissões): a marca para tudo.
    BaseDados().COMANDO_Executar("UPDATE TABELA_MOV SET SALDO_QUANTIDADE = 3 WHERE Codigo_Contador = 1", true);
    pLiberarPermissoes();
    pArrumarSaldoQuantidadeErrados();
    EXPECT_DOUBLE_EQ(fSaldo(1), 3);
    EXPECT_EQ(status_.size(), 2u);
    EXPECT_EQ(fake_.Ponteiros.size(), 2u);
}

TEST_F(LivroReparo, SemSaldoErradoSoMarca) {
    BaseTeste b;
    // Só um produto fora da verificação (tipo 1) tem saldo errado: a atualização não roda.
    b.Sql(Produto("SERVICO", 0, 1));
    b.Sql(Mov(5, "SERVICO", "01/03/2020 10:00:00", 9, 6, 2));
    pDefinir(b);

    pArrumarSaldoQuantidadeErrados();
    EXPECT_TRUE(fake_.Mensagens.empty());
    EXPECT_DOUBLE_EQ(fSaldo(5), 2);
    EXPECT_EQ(fMarca(), std::optional<bool>(true));
}

TEST_F(LivroReparo, ErroDeixaSemMarcaETentaDeNovo) {
    BaseTeste b;
    pFixture(b);
    b.Sql("CREATE TRIGGER bloqueia BEFORE UPDATE ON TABELA_MOV BEGIN SELECT RAISE(ABORT, 'bloqueado'); END;");
    pDefinir(b);

    pArrumarSaldoQuantidadeErrados();
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    const std::string& texto = fake_.Mensagens[0].Texto;
    EXPECT_EQ(texto.rfind("Ocorreu o erro ", 0), 0u) << texto;
    EXPECT_NE(texto.find("\r\nLivro.pArrumarSaldoQuantidadeErrados\r\n"), std::string::npos) << texto;
    EXPECT_EQ(fake_.Mensagens[0].Botoes_, Botoes::OK);
    EXPECT_DOUBLE_EQ(fSaldo(1), 3);
    // A linha da marca existe (a leitura gravou o padrão), mas não diz "feito".
    EXPECT_EQ(fMarca(), std::optional<bool>(false));
    // Ponteiro e painel ficam como estavam no erro.
    EXPECT_EQ(status_, (std::vector<std::string>{"mostrar:Analisando dados. Aguarde..."}));
    EXPECT_EQ(fake_.Ponteiros, (std::vector<Ponteiro>{Ponteiro::Ampulheta}));

    // Sem o bloqueio, a próxima ativação faz o reparo.
    b.Sql("DROP TRIGGER bloqueia;");
    b.Fechar();
    pArrumarSaldoQuantidadeErrados();
    EXPECT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_DOUBLE_EQ(fSaldo(1), 5);
    EXPECT_EQ(fMarca(), std::optional<bool>(true));
}

TEST_F(LivroReparo, MarcaQueFalhaDesfazACorrecao) {
    BaseTeste b;
    pFixture(b);
    // A correção passa; a gravação da marca falha: nada do reparo pode ficar gravado.
    b.Sql("CREATE TRIGGER bloqueia BEFORE UPDATE ON TABELA_HABILITA BEGIN SELECT RAISE(ABORT, 'bloqueado'); END;");
    pDefinir(b);

    pArrumarSaldoQuantidadeErrados();
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_NE(fake_.Mensagens[0].Texto.find("\r\nLivro.pArrumarSaldoQuantidadeErrados\r\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(fSaldo(1), 3);
    EXPECT_DOUBLE_EQ(fSaldo(6), 1);
    EXPECT_EQ(fMarca(), std::optional<bool>(false));

    // Sem o bloqueio, a próxima ativação (mesmo objeto de permissões) faz tudo.
    b.Sql("DROP TRIGGER bloqueia;");
    b.Fechar();
    pArrumarSaldoQuantidadeErrados();
    EXPECT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_DOUBLE_EQ(fSaldo(1), 5);
    EXPECT_EQ(fMarca(), std::optional<bool>(true));
}

TEST_F(LivroReparo, VerificacaoQueFalhaNaoMarca) {
    BaseTeste b;
    pFixture(b);
    b.Sql("DROP TABLE TABELA_PRO;");
    pDefinir(b);

    pArrumarSaldoQuantidadeErrados();
    // A camada relata a falha da verificação; o reparo não pode ficar dado por feito.
    EXPECT_FALSE(fake_.Mensagens.empty());
    EXPECT_EQ(fMarca(), std::optional<bool>(false));
    EXPECT_DOUBLE_EQ(fSaldo(1), 3);
}

}  // namespace
}  // namespace tavix
