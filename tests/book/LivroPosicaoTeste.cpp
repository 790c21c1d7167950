// Posição de estoque numa data: última movimentação, PDO em aberto e a regra de um produto.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apoio/BaseTeste.h"
#include "book/Livro.h"
#include "comum/Erro.h"
#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

using teste::BaseTeste;

// Turns a date-time text into the SQL literal that BaseTeste uses for the DIA column.
std::string Dia(const std::string& v) { return BaseTeste::Dia(v); }

// Movimento de TABELA_MOV; "NULL" onde o valor falta.
std::string Mov(const std::string& vCodigo, int vUn, const std::string& vDia, int vContador, int vTipo, int vMovim,
                const std::string& vQtd, const std::string& vSaldo, const std::string& vCusto) {
    // Only the code is quoted, so every other text argument is pasted raw: "NULL" stores a SQL
    // null, and a code with an apostrophe must arrive already doubled, as "O''BRIEN" does.
    return "INSERT INTO TABELA_MOV (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, TIPO, MOVIMENTACAO, QUANTIDADE, "
           "SALDO_QUANTIDADE, CUSTO_MEDIO) VALUES ('" +
           vCodigo + "', " + std::to_string(vUn) + ", " + Dia(vDia) + ", " + std::to_string(vContador) + ", " +
           std::to_string(vTipo) + ", " + std::to_string(vMovim) + ", " + vQtd + ", " + vSaldo + ", " + vCusto + ");";
}

// Documento PDO (ou outro) com um item.
std::string Nota(int vLink, int vTipo, int vStatus, const std::string& vDia, const std::string& vUn,
                 const std::string& vCodigo, const std::string& vQtd, int vSituacao) {
    // Writes the header and its single item under the same Link. The unit and the code go in raw,
    // so callers pass either a quoted text or NULL.
    return "INSERT INTO Tabela_Nota1 (Link, Tipo, StatusPDO, Dia, Unidade_Negocio) VALUES (" + std::to_string(vLink) +
           ", " + std::to_string(vTipo) + ", " + std::to_string(vStatus) + ", " + Dia(vDia) + ", " + vUn + ");" +
           "INSERT INTO Tabela_Nota2 (Link, Codigo, Quantidade, situacao) VALUES (" + std::to_string(vLink) + ", " +
           vCodigo + ", " + vQtd + ", " + std::to_string(vSituacao) + ");";
}

class LivroPosicao : public ::testing::Test {
protected:
    void SetUp() override {
        fake_.Agora = 45458.5;  // 15/06/2024 12:00
        fake_.PastaAtual = base_.Pasta();
        // The installed platform wraps the fake and is held by the fixture, so the clock and the
        // message list stay fake for the whole test.
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);

        // Dia de apuração: 10/03/2024.
        base_.Sql(Mov("SALDO_NULO", 1, "05/03/2024 09:00:00", 1, 1, 1, "4", "NULL", "7.5"));
        // Only movements after the cutoff exist here. The first is an exit of 5 leaving saldo 20,
        // so the position before it is 20 + 5 = 25, with cost 3.
        base_.Sql(Mov("SAIDA_DEPOIS", 1, "12/03/2024 08:00:00", 1, 1, 0, "5", "20", "3"));
        base_.Sql(Mov("SAIDA_DEPOIS", 1, "20/03/2024 08:00:00", 1, 1, 0, "1", "19", "3"));
        // An entry of 5 leaving saldo 20 gives 20 − 5 = 15. Its null cost keeps the current 6.25.
        base_.Sql(Mov("ENTRADA_DEPOIS", 1, "12/03/2024 08:00:00", 1, 1, 1, "5", "20", "NULL"));
        // When the first later movement is an inventory (type 9), the expected quantity is 0 and
        // the current cost is kept, not 4.
        base_.Sql(Mov("INV_DEPOIS", 1, "11/03/2024 08:00:00", 1, 9, 1, "8", "8", "4"));
        base_.Sql(Mov("INV_DEPOIS", 1, "12/03/2024 08:00:00", 1, 1, 0, "1", "7", "4"));
        // With type 10 first after the cutoff, its saldo of 12 is taken as is, with no undoing of
        // the entry of 3, and the current cost is kept.
        base_.Sql(Mov("TIPO10_DEPOIS", 1, "11/03/2024 08:00:00", 1, 10, 1, "3", "12", "4"));
        // Mesmo DIA: vale o CONTADOR maior (gravado primeiro, para não depender da ordem de inclusão).
        base_.Sql(Mov("MESMO_DIA", 1, "05/03/2024 10:00:00", 2, 1, 0, "2", "6", "5"));
        base_.Sql(Mov("MESMO_DIA", 1, "05/03/2024 10:00:00", 1, 1, 1, "3", "8", "5"));
        // Depois da data, no mesmo DIA: vale o CONTADOR menor.
        base_.Sql(Mov("MESMO_DIA_DEPOIS", 1, "11/03/2024 10:00:00", 3, 1, 0, "2", "10", "5"));
        base_.Sql(Mov("MESMO_DIA_DEPOIS", 1, "11/03/2024 10:00:00", 1, 1, 0, "1", "13", "5"));
        base_.Sql(Mov("CUSTO_NULO", 1, "01/03/2024 10:00:00", 1, 1, 1, "9", "9", "NULL"));
        // Unit 1 ends at saldo 4 and unit 2 at 40, the later movement. Unit -1 looks across all
        // units and so expects 40 and 2.5, while unit 3 keeps the current values.
        base_.Sql(Mov("UN", 1, "05/03/2024 10:00:00", 1, 1, 1, "4", "4", "2"));
        base_.Sql(Mov("UN", 2, "07/03/2024 10:00:00", 1, 1, 1, "40", "40", "2.5"));
        // The doubled apostrophe stores the code O'BRIEN, which the case table passes with a
        // single apostrophe.
        base_.Sql(Mov("O''BRIEN", 1, "01/03/2024 10:00:00", 1, 1, 1, "3", "3", "1"));
        // An exit of 2 leaving 5 after the cutoff gives 5 + 2 = 7.
        base_.Sql(Mov("DESCONTO", 1, "11/03/2024 10:00:00", 1, 1, 0, "2", "5", "1"));
        // A movement at exactly the cutoff second still counts as on or before the date.
        base_.Sql(Mov("ULTIMO_DO_DIA", 1, "10/03/2024 23:59:59", 1, 1, 1, "1", "17", "1"));

        // PDO stock for unit 1 sums Link 1 (2) and Link 2 (1, with a null unit and a lowercase
        // code), giving 3. Unit 2 adds Link 3, giving 100 + 1 = 101, and no filter gives 103. Link
        // 4 (StatusPDO 1), Link 5 (after the cutoff), Link 6 (situacao 1) and Link 7 (type 5) are
        // expected to stay out.
        base_.Sql(Nota(1, 23, 2, "01/03/2024 10:00:00", "1", "'SAIDA_DEPOIS'", "2", 0));
        base_.Sql(Nota(2, 23, 2, "02/03/2024 10:00:00", "NULL", "'saida_depois'", "1", 0));
        base_.Sql(Nota(3, 23, 2, "02/03/2024 10:00:00", "2", "'SAIDA_DEPOIS'", "100", 0));
        base_.Sql(Nota(4, 23, 1, "02/03/2024 10:00:00", "1", "'SAIDA_DEPOIS'", "1000", 0));
        base_.Sql(Nota(5, 23, 2, "11/03/2024 10:00:00", "1", "'SAIDA_DEPOIS'", "10000", 0));
        base_.Sql(Nota(6, 23, 2, "02/03/2024 10:00:00", "1", "'SAIDA_DEPOIS'", "50000", 1));
        base_.Sql(Nota(7, 5, 2, "02/03/2024 10:00:00", "1", "'SAIDA_DEPOIS'", "70000", 0));
        // An item with a null code stays out of the map. The null quantity of Link 9 still puts
        // SEM_MOV in the map, with 0.
        base_.Sql(Nota(8, 23, 2, "02/03/2024 10:00:00", "1", "NULL", "7", 0));
        base_.Sql(Nota(9, 23, 2, "02/03/2024 10:00:00", "1", "'SEM_MOV'", "NULL", 0));
        // The builder's connection is closed before the layer opens the same file.
        base_.Fechar();

        std::string arquivo = base_.Arquivo();
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
    }
    void TearDown() override {
        // Releases the shared permissions and database globals, so the next test defines its own
        // base.
        pLiberarPermissoes();
        pLiberarBaseDados();
    }

    // Valor gravado de uma coluna de um movimento, lido pela camada.
    Valor fColunaMov(const std::string& vCodigo, const std::string& vColuna) {
        // Reads the first row for the code. When there is no row, it records a failure and returns
        // an empty Valor.
        auto rs =
            BaseDados().CONSULTA_Carregar("SELECT " + vColuna + " FROM TABELA_MOV WHERE CODIGO = '" + vCodigo + "'",
                                          false, true);
        EXPECT_TRUE(rs && !rs->EOF_());
        if (!rs || rs->EOF_()) return Valor();
        Valor v = rs->fValor(vColuna);
        rs->Close();
        return v;
    }

    BaseTeste base_;
    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
};

struct CasoBusca {
    const char* Nome;
    const char* Codigo;
    long Unidade;
    double QtdAtual;
    double CustoAtual;
    double QtdEsperada;
    double CustoEsperado;
};

TEST_F(LivroPosicao, UltimaMovimentacaoEmCadaCaminho) {
    const CasoBusca casos[] = {
        {"saldo nulo mantém o estoque atual, custo do movimento", "SALDO_NULO", 1, 30, 10, 30, 7.5},
        {"nada até a data, saída de 5 depois com saldo 20", "SAIDA_DEPOIS", 1, 19, 3, 25, 3},
        {"nada até a data, entrada de 5 depois com saldo 20", "ENTRADA_DEPOIS", 1, 99, 6.25, 15, 6.25},
        {"primeiro movimento depois é inventário", "INV_DEPOIS", 1, 7, 9, 0, 9},
        {"primeiro movimento depois é tipo 10", "TIPO10_DEPOIS", 1, 15, 9, 12, 9},
        {"mesmo DIA, CONTADOR maior", "MESMO_DIA", 1, 1, 1, 6, 5},
        {"mesmo DIA depois da data, CONTADOR menor", "MESMO_DIA_DEPOIS", 1, 1, 1, 14, 5},
        {"unidade 1", "UN", 1, 0, 0, 4, 2},
        {"unidade 2", "UN", 2, 0, 0, 40, 2.5},
        {"unidade -1 busca em todas", "UN", -1, 0, 0, 40, 2.5},
        {"unidade sem movimento", "UN", 3, 11, 1.5, 11, 1.5},
        {"sem movimento algum", "SEM_MOV", 1, 11, 1.5, 11, 1.5},
        {"código com apóstrofo", "O'BRIEN", 1, 0, 0, 3, 1},
        {"código que contém DESC", "DESCONTO", 1, 0, 0, 7, 1},
        {"movimento no último segundo do dia", "ULTIMO_DO_DIA", 1, 0, 0, 17, 1},
    };
    // Quantity and cost are in/out arguments: each case starts from the current values and the
    // call replaces them with the position at the cutoff.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        double qtd = c.QtdAtual;
        Moeda custo = Moeda::fDeDouble(c.CustoAtual);
        pBuscaUltimaMovimentacao(c.Codigo, c.Unidade, "10/03/2024 23:59:59", qtd, custo, plataforma().fHoje());
        EXPECT_DOUBLE_EQ(qtd, c.QtdEsperada);
        EXPECT_EQ(custo, Moeda::fDeDouble(c.CustoEsperado));
    }
    // Any path that reported an error would have left a message here.
    EXPECT_TRUE(fake_.Mensagens.empty()) << fake_.Mensagens.front().Texto;
}

TEST_F(LivroPosicao, CustoNuloGravadoUmaVezEMantido) {
    double qtd = 0;
    Moeda custo = Moeda::fDeTexto("12,3456");
    pBuscaUltimaMovimentacao("CUSTO_NULO", 1, "10/03/2024 23:59:59", qtd, custo, plataforma().fHoje());
    EXPECT_DOUBLE_EQ(qtd, 9);
    EXPECT_EQ(custo, Moeda::fDeTexto("12,3456"));
    // The null CUSTO_MEDIO is filled with the current cost and written back to TABELA_MOV, so the
    // stored value, not a later current cost, is used next time.
    EXPECT_EQ(fColunaMov("CUSTO_NULO", "CUSTO_MEDIO").fMoeda(), Moeda::fDeTexto("12,3456"));

    // Numa nova execução o custo gravado vale, não o atual do produto.
    custo = Moeda::fDeInteiro(99);
    pBuscaUltimaMovimentacao("CUSTO_NULO", 1, "10/03/2024 23:59:59", qtd, custo, plataforma().fHoje());
    EXPECT_EQ(custo, Moeda::fDeTexto("12,3456"));
    EXPECT_EQ(fColunaMov("CUSTO_NULO", "CUSTO_MEDIO").fMoeda(), Moeda::fDeTexto("12,3456"));

    // Também no caminho do primeiro movimento depois da data.
    custo = Moeda::fDeTexto("6,25");
    pBuscaUltimaMovimentacao("ENTRADA_DEPOIS", 1, "10/03/2024 23:59:59", qtd, custo, plataforma().fHoje());
    EXPECT_EQ(fColunaMov("ENTRADA_DEPOIS", "CUSTO_MEDIO").fMoeda(), Moeda::fDeTexto("6,25"));
    EXPECT_TRUE(fake_.Mensagens.empty());
}

TEST_F(LivroPosicao, HojeOuDepoisNaoConsulta) {
    // Sem a tabela de movimentos, qualquer consulta daria erro; hoje e depois não consultam.
    base_.Sql("DROP TABLE TABELA_MOV");
    base_.Fechar();
    for (const char* data : {"15/06/2024 00:00:00", "15/06/2024 23:59:59", "01/01/2025 00:00:00"}) {
        SCOPED_TRACE(data);
        double qtd = 30;
        Moeda custo = Moeda::fDeInteiro(10);
        pBuscaUltimaMovimentacao("SALDO_NULO", 1, data, qtd, custo, plataforma().fHoje());
        EXPECT_DOUBLE_EQ(qtd, 30);
        EXPECT_EQ(custo, Moeda::fDeInteiro(10));
    }
    EXPECT_TRUE(fake_.Mensagens.empty());

    // Ontem consulta (e aqui falha, com a mensagem do módulo); quem chama não segue com o estoque de hoje.
    double qtd = 30;
    Moeda custo = Moeda::fDeInteiro(10);
    // A cutoff before today queries and fails. One OK message is shown, ending with CRLF, the
    // module name and CRLF, and then ErroJaInformado is thrown with quantity and cost untouched.
    EXPECT_THROW(pBuscaUltimaMovimentacao("SALDO_NULO", 1, "14/06/2024 23:59:59", qtd, custo, plataforma().fHoje()),
                 ErroJaInformado);
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    const std::string& texto = fake_.Mensagens[0].Texto;
    EXPECT_EQ(texto.rfind("Ocorreu o erro ", 0), 0u) << texto;
    EXPECT_NE(texto.find(" - "), std::string::npos);
    const std::string fim = "\r\nLivro.pBuscaUltimaMovimentacao\r\n";
    ASSERT_GE(texto.size(), fim.size());
    EXPECT_EQ(texto.substr(texto.size() - fim.size()), fim);
    EXPECT_EQ(fake_.Mensagens[0].Botoes_, Botoes::OK);
    EXPECT_DOUBLE_EQ(qtd, 30);
    EXPECT_EQ(custo, Moeda::fDeInteiro(10));
}

// "Hoje" é o do pedido, não o relógio: o mesmo dia de apuração consulta ou não conforme o hoje dado.
TEST_F(LivroPosicao, HojeVemDoPedido) {
    const double relogio = plataforma().fHoje();
    // Today is moved 400 days either side of the fake clock, so the same cutoff falls either
    // before or after the given today.
    for (const double hoje : {relogio - 400, relogio + 400}) {
        SCOPED_TRACE(hoje);
        double qtd = 0;
        Moeda custo;
        pBuscaUltimaMovimentacao("TIPO10_DEPOIS", 1, "10/03/2024 23:59:59", qtd, custo, hoje);
        // Apuração antes do hoje do pedido: a posição vem dos movimentos. Hoje do pedido antes da apuração (o relógio
        // diz depois): ficam os valores atuais, sem consulta.
        EXPECT_EQ(qtd != 0, hoje > relogio) << qtd;
    }
}

TEST_F(LivroPosicao, EstoquePDOPorUnidade) {
    const std::string data = "10/03/2024 23:59:59";
    EstoquePDO un1 = fEstoquePDO(data, "1");
    // Matches the sums traced in SetUp: 3 for unit 1, 101 for unit 2 and 103 for all units, with
    // codes matched regardless of case.
    EXPECT_DOUBLE_EQ(un1.fEstoque("SAIDA_DEPOIS"), 3);  // da unidade 1 e o sem unidade
    EstoquePDO un2 = fEstoquePDO(data, "2");
    EXPECT_DOUBLE_EQ(un2.fEstoque("SAIDA_DEPOIS"), 101);
    EstoquePDO todas = fEstoquePDO(data, "");
    EXPECT_DOUBLE_EQ(todas.fEstoque("SAIDA_DEPOIS"), 103);
    EXPECT_DOUBLE_EQ(todas.fEstoque("saida_depois"), 103);
    // Código nulo fica fora; soma nula vale 0.
    EXPECT_EQ(un1.fQuantidade(), 2u);
    EXPECT_EQ(un1.fMapa().count("SEM_MOV"), 1u);
    EXPECT_DOUBLE_EQ(un1.fEstoque("SEM_MOV"), 0);
    EXPECT_DOUBLE_EQ(un1.fEstoque("NAO_EXISTE"), 0);
}

TEST_F(LivroPosicao, EstoquePDOUnidadeSoNumero) {
    // The unit must be a number: text carrying extra SQL throws ErroTavix.
    EXPECT_THROW(fEstoquePDO("10/03/2024 23:59:59", "1 OR 1=1"), ErroTavix);
}

TEST_F(LivroPosicao, EstoquePDONoArquivoIrmao) {
    {
        BaseTeste pdo;
        pdo.Sql(Nota(1, 23, 2, "01/03/2024 10:00:00", "1", "'SAIDA_DEPOIS'", "4.5", 0));
        pdo.Fechar();
        // O nome casa sem distinguir maiúsculas.
        std::filesystem::copy_file(pdo.Arquivo(), base_.Pasta() + "/pdo.mdb");
    }
    // The notes in the sibling pdo.mdb replace those of the main base: 4.5 with a single code.
    // Once the file is removed, the main base's 3 comes back.
    EstoquePDO un1 = fEstoquePDO("10/03/2024 23:59:59", "1");
    EXPECT_DOUBLE_EQ(un1.fEstoque("SAIDA_DEPOIS"), 4.5);
    EXPECT_EQ(un1.fQuantidade(), 1u);
    // A base principal continua definida e intacta.
    EXPECT_DOUBLE_EQ(fEstoquePDO("10/03/2024 23:59:59", "1").fEstoque("SAIDA_DEPOIS"), 4.5);
    std::filesystem::remove(base_.Pasta() + "/pdo.mdb");
    EXPECT_DOUBLE_EQ(fEstoquePDO("10/03/2024 23:59:59", "1").fEstoque("SAIDA_DEPOIS"), 3);
}

TEST_F(LivroPosicao, RegraDaPosicaoDeUmProduto) {
    struct Caso {
        const char* Codigo;
        long Unidade;
        const char* UnidadePDO;
        double QtdAtual;
        double QtdEsperada;
        bool Conta;
    };
    const Caso casos[] = {
        {"SAIDA_DEPOIS", 1, "1", 19, 28, true},        // 25 + PDO 3
        {"SAIDA_DEPOIS", 2, "2", 19, 19 + 101, true},  // sem movimento na unidade 2: atual + PDO
        {"INV_DEPOIS", 1, "1", 7, 0, false},           // inventário depois da data: fora do livro
        {"SEM_MOV", 1, "1", 0.01, 0.01, false},        // precisa passar de 0,01
        {"SEM_MOV", 1, "1", 0.02, 0.02, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Codigo) + " un " + std::to_string(c.Unidade));
        // The PDO cutoff is the last second of the day, the same bound that the position uses.
        EstoquePDO pdo = fEstoquePDO(fFimDoDia("10/03/2024"), c.UnidadePDO);
        PosicaoProduto p = fPosicaoProduto(c.Codigo, "10/03/2024", c.Unidade, c.QtdAtual, Moeda::fDeInteiro(9), pdo,
                                           plataforma().fHoje());
        EXPECT_DOUBLE_EQ(p.Quantidade, c.QtdEsperada);
        EXPECT_EQ(p.fConta(), c.Conta);
    }
    EXPECT_TRUE(fake_.Mensagens.empty());
}

TEST(LivroAuxiliares, FimDoDia) {
    // Day and month are padded to two digits and the last second is appended. An impossible date
    // throws ErroTavix.
    EXPECT_EQ(fFimDoDia("5/3/2024"), "05/03/2024 23:59:59");
    EXPECT_EQ(fFimDoDia("10/03/2024"), "10/03/2024 23:59:59");
    EXPECT_THROW(fFimDoDia("31/02/2024"), ErroTavix);
}

TEST(LivroAuxiliares, ApenasDigitosEFormatarNumero) {
    // Only ASCII digits are kept, so "ç" and "²" are dropped. fFormatarNumero prints whole numbers
    // without decimals and others rounded to three, so 0.0005 gives "0,001", and keeps the minus
    // sign.
    EXPECT_EQ(fApenasDigitos("8471.30-12"), "84713012");
    EXPECT_EQ(fApenasDigitos("   "), "");
    EXPECT_EQ(fApenasDigitos(""), "");
    EXPECT_EQ(fApenasDigitos("ç1²3"), "13");
    EXPECT_EQ(fFormatarNumero(1234567), "1.234.567");
    EXPECT_EQ(fFormatarNumero(1234.5), "1.234,500");
    EXPECT_EQ(fFormatarNumero(0), "0");
    EXPECT_EQ(fFormatarNumero(0.0005), "0,001");
    EXPECT_EQ(fFormatarNumero(-2.25), "-2,250");
}

// A test bar that records every value it receives and reports a settable maximum.
class BarraTeste : public BarraProgresso {
public:
    long Maximo = 0;
    std::vector<long> Valores;
    long fMaximo() const override { return Maximo; }
    void pValor(long v) override { Valores.push_back(v); }
};

TEST(LivroAuxiliares, AvancarProgressoParaNoMaximo) {
    BarraTeste barra;
    barra.Maximo = 2;
    Global_().ContadorProgresso = 0;
    // The global counter advances and reaches the bar only while below the maximum, so four calls
    // with maximum 2 give 1 and 2 and the counter stays at 2.
    for (int i = 0; i < 4; ++i) pAvancarProgresso(barra);
    EXPECT_EQ(Global_().ContadorProgresso, 2);
    EXPECT_EQ(barra.Valores, (std::vector<long>{1, 2}));
    // The counter is process-wide state, so it is reset for the tests that follow.
    Global_().ContadorProgresso = 0;
}

}  // namespace
}  // namespace tavix
