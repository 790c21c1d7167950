// Falhas tratadas pela camada: mensagem composta e decisão (tipo × erro × opções → texto e resposta).
#include <gtest/gtest.h>

#include "Camada_MotorFalso.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

enum class Caixa { Nenhuma, Mostra, Pergunta, Encerra, Perdida };

struct CasoErro {
    const char* Nome;
    long Tipo;  // 0 Access, 1 SQL Server
    long Numero;
    bool Mostrar, Atualizacao, LinkDuplicado, MsgMovimentacao;
    const char* Rotina;
    const char* Detalhe;
    Resposta RespostaDoUsuario;  // só quando pergunta
    std::string Mensagem;        // M, como fica em ErroDescricao
    Caixa CaixaEsperada;
    int RespostaEsperada;  // -1 quando o programa acaba
};

const std::string D = "descricao do motor";
const std::string Mov = "\r\n\r\nA movimentação não foi efetuada. Você deve refazer a operação.";
const std::string Acc = "na base de dados (Access). ";
const std::string Sql = "na base de dados (SQL Server). ";

const std::vector<CasoErro> tCasos = {
    {"duplicado mostrado (exemplo do COMANDO_Executar)", 0, 3022, true, false, false, true,
     "Camada_BaseDados.COMANDO_Executar", "", Resposta::OK,
     "Ocorreu o erro 3022 " + Acc + D + Mov + "\r\n(Camada_BaseDados.COMANDO_Executar)", Caixa::Mostra, 2},
    {"duplicado esperado: silencioso", 0, 3022, true, false, true, true, "R.x", "", Resposta::OK,
     "Ocorreu o erro 3022 " + Acc + D + Mov + "\r\n(R.x)", Caixa::Nenhuma, 4},
    {"duplicado SQL Server esperado: silencioso", 1, 3022, true, false, true, false, "", "", Resposta::OK,
     "Ocorreu o erro 3022 " + Sql + D + "\r\n", Caixa::Nenhuma, 4},
    {"ocupada pergunta mesmo sem mostrar: repetir", 0, 3218, false, false, false, true, "R.x", "", Resposta::Repetir,
     "Ocorreu o erro 3218 " + Acc + D + Mov + "\r\n(R.x)", Caixa::Pergunta, 4},
    {"ocupada: cancelar", 1, 3260, true, false, true, false, "", "", Resposta::Cancelar,
     "Ocorreu o erro 3260 " + Sql + D + "\r\n", Caixa::Pergunta, 2},
    {"2601 esperado no SQL Server: silencioso", 1, 2601, true, false, true, true, "", "", Resposta::OK,
     "Ocorreu o erro 2601 " + Sql + D + Mov, Caixa::Nenhuma, 4},
    {"2601 no Access não conta como duplicado", 0, 2601, true, false, true, true, "", "", Resposta::OK,
     "Ocorreu o erro 2601 " + Acc + D + Mov, Caixa::Mostra, 2},
    {"1205 no SQL Server: silencioso mesmo mostrando", 1, 1205, true, false, false, false, "", "", Resposta::OK,
     "Ocorreu o erro 1205 " + Sql + D + "\r\n", Caixa::Nenhuma, 4},
    {"1205 no Access: mostrado", 0, 1205, true, false, false, false, "", "", Resposta::OK,
     "Ocorreu o erro 1205 " + Acc + D + "\r\n", Caixa::Mostra, 2},
    // A conexão caiu no meio do trabalho: dito mesmo sem mostrar, e o programa segue (a próxima operação reabre).
    {"conexão perdida no SQL Server: avisa e segue", 1, 10054, false, false, false, true, "R.x", "", Resposta::OK,
     "Ocorreu o erro 10054 " + Sql + D + "\r\nNão foi possível se conectar ao SQL Server.\r\n(R.x)", Caixa::Perdida, 2},
    {"3151 no SQL Server: encerra", 1, 3151, true, false, false, false, "", "", Resposta::OK,
     "Ocorreu o erro 3151 " + Sql + D + "\r\nNão foi possível se conectar ao SQL Server.", Caixa::Encerra, -1},
    {"3151 no Access: mostrado, sem o texto da movimentação", 0, 3151, true, false, false, true, "", "", Resposta::OK,
     "Ocorreu o erro 3151 " + Acc + D + "\r\n", Caixa::Mostra, 2},
    {"atualização de estrutura", 0, 3010, true, true, false, true, "Camada_BaseDados.ESTRUTURA_Executar",
     "Criando Tabela\r\n\tTabela: T", Resposta::OK,
     "Ocorreu o erro 3010 na ATUALIZAÇÃO da base de dados (Access). " + D + "\r\n\r\nCriando Tabela\r\n\tTabela: T" +
         Mov + "\r\n(Camada_BaseDados.ESTRUTURA_Executar)",
     Caixa::Mostra, 2},
    {"sem mostrar: nenhuma caixa", 0, 3078, false, false, false, true, "R.x", "  ", Resposta::OK,
     "Ocorreu o erro 3078 " + Acc + D + Mov + "\r\n(R.x)", Caixa::Nenhuma, 2},
    {"rotina e detalhe em branco não acrescentam nada", 1, 5, true, false, false, false, "  ", " ", Resposta::OK,
     "Ocorreu o erro 5 " + Sql + D + "\r\n", Caixa::Mostra, 2},
};

class ErroTratar : public ::testing::TestWithParam<size_t> {};

TEST_P(ErroTratar, MensagemEResposta) {
    const CasoErro& c = tCasos[GetParam()];
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    fake.Respostas.push_back(c.RespostaDoUsuario);

    Camada_BaseDados b;
    b.TipoBancoDados = c.Tipo;
    b.Erro_Carregar(ErroTavix(c.Numero, D));

    int resposta = -1;
    bool encerrou = false;
    try {
        resposta = b.Erro_Tratar(c.Mostrar, c.Rotina, c.Detalhe, c.Atualizacao, c.LinkDuplicado, c.MsgMovimentacao,
                                 " SQL = SELECT 1");
    } catch (const FimPrograma&) {
        encerrou = true;
    }
    EXPECT_EQ(b.ErroDescricao, c.Mensagem) << c.Nome;
    EXPECT_EQ(b.ErroNumero, c.Numero) << c.Nome;
    EXPECT_EQ(resposta, c.RespostaEsperada) << c.Nome;
    EXPECT_EQ(encerrou, c.CaixaEsperada == Caixa::Encerra) << c.Nome;

    switch (c.CaixaEsperada) {
    case Caixa::Nenhuma:
        EXPECT_TRUE(fake.Mensagens.empty()) << c.Nome;
        break;
    case Caixa::Mostra:
        ASSERT_EQ(fake.Mensagens.size(), 1u) << c.Nome;
        EXPECT_EQ(fake.Mensagens[0].Texto, c.Mensagem);
        EXPECT_EQ(fake.Mensagens[0].Icone_, Icone::Critico);
        EXPECT_EQ(fake.Mensagens[0].Botoes_, Botoes::OK);
        break;
    case Caixa::Pergunta:
        ASSERT_EQ(fake.Mensagens.size(), 1u) << c.Nome;
        EXPECT_EQ(fake.Mensagens[0].Texto,
                  "A movimentação não pode ser efetuada pois a base de dados está ocupada!\r\n\r\n" + c.Mensagem);
        EXPECT_EQ(fake.Mensagens[0].Icone_, Icone::Exclamacao);
        EXPECT_EQ(fake.Mensagens[0].Botoes_, Botoes::RepetirCancelar);
        break;
    case Caixa::Encerra:
        ASSERT_EQ(fake.Mensagens.size(), 1u) << c.Nome;
        EXPECT_EQ(fake.Mensagens[0].Texto, c.Mensagem + "\r\n\r\nO programa será encerrado!");
        EXPECT_EQ(fake.Mensagens[0].Titulo, "A T E N Ç Ã O");
        EXPECT_EQ(fake.Mensagens[0].Icone_, Icone::Critico);
        EXPECT_EQ(fake.Encerramentos.size(), 1u);
        break;
    case Caixa::Perdida:
        ASSERT_EQ(fake.Mensagens.size(), 1u) << c.Nome;
        EXPECT_EQ(fake.Mensagens[0].Texto,
                  c.Mensagem + "\r\n\r\nConexão perdida com o SQL Server: a próxima operação reabre a conexão.");
        EXPECT_EQ(fake.Mensagens[0].Titulo, "A T E N Ç Ã O");
        EXPECT_TRUE(fake.Encerramentos.empty());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Decisao, ErroTratar, ::testing::Range<size_t>(0, tCasos.size()));

TEST(ErroCarregar, SQLServer3146UsaOPrimeiroErroDoServidorEDescartaEdicao) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    auto motor = std::make_unique<teste::MotorFalso>();
    auto estado = motor->e;
    estado->Erros = {{2601, "Cannot insert duplicate key row", "ODBC"},
                     {3621, "The statement has been terminated.", "ODBC"}};
    Camada_BaseDados b;
    b.pUsarMotor(std::move(motor));
    b.TipoBancoDados = 1;
    b.EditarCampoValor.push_back({"CODIGO", "'1'"});

    b.Erro_Carregar(ErroTavix(3146, "ODBC--call failed."));
    EXPECT_EQ(b.ErroNumero, 2601);
    EXPECT_EQ(b.ErroDescricao, "Cannot insert duplicate key row");
    EXPECT_TRUE(b.EditarCampoValor.empty());
    // Conta como duplicado esperado: resposta 4 sem caixa.
    EXPECT_EQ(b.Erro_Tratar(true, "R.x", "", false, true, true, ""), 4);
    EXPECT_TRUE(fake.Mensagens.empty());

    EXPECT_EQ(b.Func_Get_Error_DAO(),
              "\r\n(2601-Cannot insert duplicate key row)(3621-The statement has been terminated.)");
    // No Access o mesmo 3146 fica como veio, e a lista do motor não entra no texto.
    b.TipoBancoDados = 0;
    b.Erro_Carregar(ErroTavix(3146, "ODBC--call failed."));
    EXPECT_EQ(b.ErroNumero, 3146);
    EXPECT_EQ(b.Func_Get_Error_DAO(), "");
}

TEST(ErroLimpar, ZeraNumeroEDescricao) {
    Camada_BaseDados b;
    b.Erro_Carregar(ErroTavix(3022, "dup"));
    b.Erro_Limpar();
    EXPECT_EQ(b.ErroNumero, 0);
    EXPECT_EQ(b.ErroDescricao, "");
}

}  // namespace
}  // namespace tavix
