// Definição da base: tipo, versão e unidade lidos do arquivo; falhas com as mensagens e o fim do programa.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Camada_MotorFalso.h"
#include "apoio/BaseTeste.h"
#include "comum/Globais.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;
using teste::BaseTeste;
using teste::PastaTemporaria;

// Connection suffix passed to every definition; a successful definition keeps it in
// BancoDados_Senha.
const std::string Senha = ";pwd=cascavel";

// Define com os flags da partida do programa (o chamador não trata os erros).
void pDefinirComoNaPartida(Camada_BaseDados& b, std::string vLocal) {
    // The third flag false leaves errors to the layer, which shows the message and ends the
    // program by throwing FimPrograma.
    b.BASE_Definir(vLocal, Senha, false, true, false, false, false, false);
}

// An Access file gives TipoBancoDados 0. VersaoBase keeps only the part before the first dot
// ("9.00.123" gives "9"), and MinhaMaquina is read as "99". Table and field checks ignore case.
TEST(BaseDefinir, BaseAccessLeTipoVersaoEUnidade) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    BaseTeste base("cascavel", 7, "9.00.123");
    base.Fechar();
    Camada_BaseDados b;
    pDefinirComoNaPartida(b, base.Arquivo());
    EXPECT_TRUE(b.fDefinida());
    EXPECT_EQ(b.TipoBancoDados, 0);
    EXPECT_EQ(b.VersaoBase, "9");
    EXPECT_EQ(b.VersaoCompletaBase, "9.00.123");
    EXPECT_EQ(b.MinhaUN, 7);
    EXPECT_EQ(b.MinhaMaquina, "99");
    EXPECT_EQ(b.BancoDados_Local, base.Arquivo());
    EXPECT_EQ(b.BancoDados_Senha, Senha);
    EXPECT_TRUE(fake.Mensagens.empty());
    EXPECT_TRUE(b.Existe_Tabela("tabela_config"));
    EXPECT_TRUE(b.Existe_Campo("TABELA_CONFIG", "minha_un"));
    EXPECT_FALSE(b.Existe_Campo("TABELA_CONFIG", "NAO_EXISTE"));
    EXPECT_FALSE(b.Existe_Tabela("TABELA_NAO_EXISTE"));
}

// Versão e unidade como a configuração as guarda.
struct CasoConfig {
    const char* Nome;
    const char* Sql;  // aplicado na base de teste antes de abrir
    // Expected unit. It is 1 whenever the value is null or the configuration cannot be read.
    long MinhaUN;
    const char* VersaoBase;
    const char* VersaoCompleta;
};

class BuscarDadosCFG : public ::testing::TestWithParam<CasoConfig> {};

// Each case changes a fresh base before it is opened. "9." gives "9" and "10.01.002" gives "10". A
// null version only empties both version fields, while a missing row, table or even just the
// version column also puts the unit back to 1.
TEST_P(BuscarDadosCFG, ComoGuardado) {
    const CasoConfig& c = GetParam();
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    BaseTeste base("cascavel", 4, "9.00.000");
    // An empty Sql leaves the base as built.
    if (*c.Sql) base.Sql(c.Sql);
    base.Fechar();
    Camada_BaseDados b;
    pDefinirComoNaPartida(b, base.Arquivo());
    EXPECT_EQ(b.MinhaUN, c.MinhaUN) << c.Nome;
    EXPECT_EQ(b.VersaoBase, c.VersaoBase) << c.Nome;
    EXPECT_EQ(b.VersaoCompletaBase, c.VersaoCompleta) << c.Nome;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BuscarDadosCFG,
    ::testing::Values(CasoConfig{"versao com ponto", "UPDATE TABELA_CONFIG SET Versao = '9.'", 4, "9", "9."},
                      CasoConfig{"versao de dois digitos", "UPDATE TABELA_CONFIG SET Versao = '10.01.002'", 4, "10",
                                 "10.01.002"},
                      CasoConfig{"versao nula", "UPDATE TABELA_CONFIG SET Versao = NULL", 4, "", ""},
                      CasoConfig{"unidade nula", "UPDATE TABELA_CONFIG SET MINHA_UN = NULL", 1, "9", "9.00.000"},
                      CasoConfig{"sem linha", "DELETE FROM TABELA_CONFIG", 1, "", ""},
                      CasoConfig{"sem a coluna VERSAO", "ALTER TABLE TABELA_CONFIG DROP COLUMN Versao", 1, "", ""},
                      CasoConfig{"sem TABELA_CONFIG", "DROP TABLE TABELA_CONFIG", 1, "", ""}));

// Falhas da definição: mensagem do número do erro, linha do passo e fim do programa, nunca uma queda.
struct CasoFalha {
    const char* Nome;
    std::function<std::string(const std::string& pasta)> Preparar;  // devolve o caminho a abrir
    // Expected ErroNumero after the failure.
    long Numero;
};

// Builds the definition text for a number plus " Erro na linha: 5". Every number except 3031 also
// gets the opened path.
std::string fMensagemEsperada(long vNumero, const std::string& vLocal) {
    const std::string b = Camada_BaseDados::fTextoFalhaDefinicao(vNumero) + " Erro na linha: 5";
    if (vNumero == 3031) return b;
    return b + "\r\n(Base de dados = " + vLocal + ")";
}

class BaseDefinirFalha : public ::testing::TestWithParam<size_t> {};

const std::vector<CasoFalha> tFalhas = {
    {"senha errada",
     [](const std::string& pasta) {
         // A base built with another password and copied into place, so opening it with Senha
         // fails.
         BaseTeste outra("outra");
         outra.Fechar();
         fs::copy_file(outra.Arquivo(), pasta + "/Tavix.mdb");
         return pasta + "/Tavix.mdb";
     },
     3031},
    {"arquivo que falta", [](const std::string& pasta) { return pasta + "/Tavix.mdb"; }, 3024},
    {"arquivo corrompido",
     [](const std::string& pasta) {
         // A fixed seed makes the 8192 junk bytes the same on every run.
         std::mt19937 gerador(42);
         std::ofstream f(pasta + "/Tavix.mdb", std::ios::binary);
         for (int i = 0; i < 8192; ++i) f.put(static_cast<char>(gerador() & 0xFF));
         return pasta + "/Tavix.mdb";
     },
     3343},
};

// Every case must end the program once, leave the layer undefined and show one critical message.
// Case 3031 shows the definition text alone; the others go through Erro_Tratar with that text
// between blank lines and the method name after it.
TEST_P(BaseDefinirFalha, MensagemEFimDoPrograma) {
    const CasoFalha& c = tFalhas[GetParam()];
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    PastaTemporaria pasta;
    const std::string local = c.Preparar(pasta.Texto());
    Camada_BaseDados b;
    EXPECT_THROW(pDefinirComoNaPartida(b, local), FimPrograma) << c.Nome;
    EXPECT_EQ(fake.Encerramentos.size(), 1u) << c.Nome;
    EXPECT_EQ(b.ErroNumero, c.Numero) << c.Nome;
    EXPECT_FALSE(b.fDefinida());
    ASSERT_EQ(fake.Mensagens.size(), 1u) << c.Nome;
    EXPECT_EQ(fake.Mensagens[0].Icone_, Icone::Critico);
    if (c.Numero == 3031) {
        EXPECT_EQ(fake.Mensagens[0].Texto, fMensagemEsperada(3031, local));
    } else {
        // A mensagem passa por Erro_Tratar com o texto da definição como detalhe.
        const std::string& m = fake.Mensagens[0].Texto;
        EXPECT_EQ(m.rfind("Ocorreu o erro " + std::to_string(c.Numero) + " na base de dados (Access). ", 0), 0u) << m;
        EXPECT_NE(m.find("\r\n\r\n" + fMensagemEsperada(c.Numero, local) + "\r\n\r\n(Camada_BaseDados.BASE_Definir)"),
                  std::string::npos)
            << m;
    }
}

// The range follows tFalhas, so each new entry becomes its own test.
INSTANTIATE_TEST_SUITE_P(Casos, BaseDefinirFalha, ::testing::Range<size_t>(0, tFalhas.size()));

// Another engine holds the file exclusively, so the definition fails with 3356 and the message
// carries the path.
TEST(BaseDefinir, ArquivoPresoComExclusividadeEncerraComAMensagem) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    BaseTeste base;
    base.Fechar();
    auto dono = fCriarMotorJet();
    dono->pAbrir(base.Arquivo(), true, false, Senha);
    Camada_BaseDados b;
    EXPECT_THROW(pDefinirComoNaPartida(b, base.Arquivo()), FimPrograma);
    EXPECT_EQ(b.ErroNumero, 3356);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_NE(fake.Mensagens[0].Texto.find(fMensagemEsperada(3356, base.Arquivo())), std::string::npos)
        << fake.Mensagens[0].Texto;
    dono->pFechar();
}

// With the third flag true the open failure is thrown as ErroTavix. Nothing is shown, nothing ends
// and ErroNumero stays 0.
TEST(BaseDefinir, ComTratamentoDoChamadorOErroSobeSemMensagem) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    PastaTemporaria pasta;
    Camada_BaseDados b;
    std::string local = pasta.Texto() + "/Tavix.mdb";
    try {
        b.BASE_Definir(local, Senha, true, false, false, false, false, false);
        FAIL() << "deveria falhar";
    } catch (const ErroTavix& e) {
        EXPECT_EQ(e.Numero(), 3024);
    }
    EXPECT_TRUE(fake.Mensagens.empty());
    EXPECT_TRUE(fake.Encerramentos.empty());
    EXPECT_EQ(b.ErroNumero, 0);
}

// Redefining closes the open base before trying the new path. After the failure the layer stays
// undefined.
TEST(BaseDefinir, RedefinirFechaABaseAnteriorMesmoQuandoANovaFalha) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    BaseTeste base;
    base.Fechar();
    Camada_BaseDados b;
    pDefinirComoNaPartida(b, base.Arquivo());
    ASSERT_TRUE(b.fDefinida());
    std::string falta = base.Pasta() + "/NaoExiste.mdb";
    EXPECT_THROW(b.BASE_Definir(falta, Senha, true, false, false, false, false, false), ErroTavix);
    EXPECT_FALSE(b.fDefinida());
    // Fechada: outro pode abrir o arquivo com exclusividade.
    auto outro = fCriarMotorJet();
    // The exclusive open succeeds only because the earlier base was really closed.
    EXPECT_NO_THROW(outro->pAbrir(base.Arquivo(), true, false, Senha));
}

// ---- SQL Server: tipo e membros da conexão, cópia local (motor falso) ----

TEST(BaseDefinirSQLServer, TipoEMembrosDaConexao) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    // UsoMotorFalso hands out MotorFalso engines in the order the layer opens them.
    teste::UsoMotorFalso uso;
    auto m1 = uso.fProximo();
    // The linked connection is split into server, user, base and password, and the whole string is
    // kept.
    m1->pVincularConfig("ODBC;DRIVER={SQL Server};SERVER=srv01;UID=sa;DATABASE=Tavix;PWD=segredo;APP=x");
    Camada_BaseDados b;
    std::string local = "/base/Tavix.mdb";
    b.BASE_Definir(local, Senha, true, false, false, false, false, false);
    EXPECT_EQ(b.TipoBancoDados, 1);
    EXPECT_EQ(b.SQL_Servidor, "srv01");
    EXPECT_EQ(b.SQL_User, "sa");
    EXPECT_EQ(b.SQL_Base, "Tavix");
    EXPECT_EQ(b.SQL_Password, "segredo");
    EXPECT_EQ(b.vBancoOriginal_Conexao,
              "ODBC;DRIVER={SQL Server};SERVER=srv01;UID=sa;DATABASE=Tavix;PWD=segredo;APP=x");

    // Sem PWD= a senha fica vazia; chave no fim leva tudo o que vem depois.
    auto m2 = uso.fProximo();
    // A missing PWD= leaves the password empty. DATABASE, as the last key, takes the rest of the
    // string.
    m2->pVincularConfig("ODBC;UID=u;SERVER=s2;DATABASE=Base2");
    b.BASE_Definir(local, Senha, true, false, false, false, false, false);
    EXPECT_EQ(b.SQL_Password, "");
    EXPECT_EQ(b.SQL_Base, "Base2");
    EXPECT_EQ(b.SQL_Servidor, "s2");

    // Uma base com TABELA_CONFIG local é Access e os membros do SQL Server ficam como estavam.
    auto m3 = uso.fProximo();
    // A blank connection means a local TABELA_CONFIG, so the base is Access and the SQL Server
    // members keep the values of the previous definition.
    m3->pVincularConfig("   ");
    b.BASE_Definir(local, Senha, true, false, false, false, false, false);
    EXPECT_EQ(b.TipoBancoDados, 0);
    EXPECT_EQ(b.SQL_Servidor, "s2");
}

// Cópia local: amarrada à base de onde saiu. Sem uso, é refeita a cada definição; em uso por um processo vivo
// (que segura o .ldb), fica; a de outra base nunca é aproveitada, e a de outra base em uso nem é tocada.
enum class Dona { Nenhuma, EstaBase, OutraBase, SemIdentidade };

struct CasoCopia {
    const char* Nome;
    // Which base, if any, made the copy that sits in the local folder.
    Dona Copia;
    bool TravaViva;   // um processo segura o .ldb da cópia
    bool TravaMorta;  // o .ldb ficou de um processo que morreu
    // Passed as the seventh flag of BASE_Definir, asking to keep an unused copy.
    bool NaoExcluir;
    bool CopiaRenovada;  // a cópia aberta tem o conteúdo do compartilhado
    bool PastaPropria;   // a cópia desta base vai para uma pasta só dela
};

class CopiaLocal : public ::testing::TestWithParam<CasoCopia> {
protected:
    // USERPROFILE points to a temporary profile, so the copy goes under <perfil>/Temp/<exe>/. The
    // two source files get different text so the copied one can be identified.
    void SetUp() override {
        fake.Ambiente["USERPROFILE"] = perfil.Texto();
        fake.NomeExecutavel = "livro-inventario";
        std::ofstream(original) << "compartilhado";
        std::ofstream(outra) << "outra loja";
    }
    // Closing the descriptor releases the shared flock that made the lock look live.
    ~CopiaLocal() override {
        if (fdTrava >= 0) ::close(fdTrava);
    }
    // BASE_Definir como na partida, com motores falsos (o compartilhado e a cópia vinculados ao mesmo servidor).
    std::shared_ptr<teste::EstadoMotorFalso> fDefinir(Camada_BaseDados& b, const std::string& vArquivo,
                                                      bool vNaoExcluir) {
        // The first engine opened is the shared base and the second the local copy, both linked to
        // the same server. The copy's state is returned so its openings can be checked.
        uso.fProximo()->pVincularConfig("ODBC;SERVER=s;DATABASE=d");
        auto copia = uso.fProximo();
        copia->pVincularConfig("ODBC;SERVER=s;DATABASE=d");
        std::string local = vArquivo;
        b.BASE_Definir(local, Senha, true, true, false, false, vNaoExcluir, false);
        return copia;
    }
    std::string fConteudo(const std::string& vArquivo) {
        std::ifstream f(vArquivo);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }

    PlataformaFake fake;
    PlataformaInstalada instalada{fake};
    PastaTemporaria perfil, compartilhada, outraLoja;
    const std::string original = compartilhada.Texto() + "/Tavix.mdb";
    const std::string outra = outraLoja.Texto() + "/Tavix.mdb";
    const std::string pastaLocal = perfil.Texto() + "/Temp/livro-inventario/";
    teste::UsoMotorFalso uso;
    int fdTrava = -1;
};

// A prior definition against this base or the other one leaves a copy tied to it. Only creating
// the folder leaves a copy with no identity. The copy's text is then set to "copia antiga" so
// reuse can be seen.
TEST_P(CopiaLocal, AmarradaABaseDeOrigem) {
    const CasoCopia& c = GetParam();
    if (c.Copia == Dona::EstaBase || c.Copia == Dona::OutraBase) {
        Camada_BaseDados anterior;
        fDefinir(anterior, c.Copia == Dona::EstaBase ? original : outra, false);
    } else if (c.Copia == Dona::SemIdentidade) {
        fs::create_directories(pastaLocal);
    }
    if (c.Copia != Dona::Nenhuma) std::ofstream(pastaLocal + "Tavix.mdb") << "copia antiga";
    // A dead lock is a .ldb nobody holds; a live one is the same file under a shared flock.
    if (c.TravaViva || c.TravaMorta) std::ofstream(pastaLocal + "Tavix.ldb") << "";
    if (c.TravaViva) {
        fdTrava = ::open((pastaLocal + "Tavix.ldb").c_str(), O_RDWR);
        ASSERT_EQ(::flock(fdTrava, LOCK_SH), 0);
    }

    Camada_BaseDados b;
    auto copia = fDefinir(b, original, c.NaoExcluir);
    // With its own folder the path ends in "Tavix.mdb", 9 characters, so cutting them leaves the
    // folder.
    const std::string pasta = c.PastaPropria ? b.BancoDados_Local.substr(0, b.BancoDados_Local.size() - 9) : pastaLocal;
    if (c.PastaPropria) {
        EXPECT_EQ(b.BancoDados_Local.rfind(pastaLocal + "base-", 0), 0u) << b.BancoDados_Local;
        // A cópia da outra base, em uso, ficou como estava.
        EXPECT_EQ(fConteudo(pastaLocal + "Tavix.mdb"), "copia antiga") << c.Nome;
    }
    // The copy must be opened once, at the chosen folder, and that path becomes BancoDados_Local.
    ASSERT_EQ(copia->Aberturas.size(), 1u) << c.Nome;
    EXPECT_EQ(copia->Aberturas[0].Caminho, pasta + "Tavix.mdb") << c.Nome;
    EXPECT_EQ(b.BancoDados_Local, pasta + "Tavix.mdb") << c.Nome;
    EXPECT_EQ(fConteudo(pasta + "Tavix.mdb"), c.CopiaRenovada ? "compartilhado" : "copia antiga") << c.Nome;
    if (c.CopiaRenovada) {
        // Só o dono lê a cópia: o vínculo guarda a senha do servidor.
        EXPECT_EQ(fs::status(pasta + "Tavix.mdb").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << c.Nome;
    }
    // A later definition that asks to keep the copy, with nobody using it, reuses this base's
    // copy, so the "mexida" text survives.
    if (c.CopiaRenovada && !c.PastaPropria) {
        // Na definição seguinte, sem uso e com pedido para manter, a cópia desta base é aproveitada.
        std::ofstream(pasta + "Tavix.mdb") << "mexida";
        Camada_BaseDados depois;
        fDefinir(depois, original, true);
        EXPECT_EQ(fConteudo(pasta + "Tavix.mdb"), "mexida") << c.Nome;
    }
}

// For example, "trava de processo morto" has a .ldb with no flock, so the copy counts as unused
// and is copied again.
INSTANTIATE_TEST_SUITE_P(
    Casos, CopiaLocal,
    ::testing::Values(
        CasoCopia{"sem copia: copia", Dona::Nenhuma, false, false, false, true, false},
        CasoCopia{"copia sem uso: apagada e copiada de novo", Dona::EstaBase, false, false, false, true, false},
        CasoCopia{"copia desta base em uso: reaproveitada", Dona::EstaBase, true, false, false, false, false},
        CasoCopia{"pedido para manter: reaproveitada", Dona::EstaBase, false, false, true, false, false},
        CasoCopia{"trava de processo morto: copiada de novo", Dona::EstaBase, false, true, false, true, false},
        CasoCopia{"copia de outra base, trava morta: copiada de novo", Dona::OutraBase, false, true, false, true,
                  false},
        CasoCopia{"copia de outra base, pedido para manter: copiada de novo", Dona::OutraBase, false, false, true, true,
                  false},
        CasoCopia{"copia sem identidade: copiada de novo", Dona::SemIdentidade, false, false, true, true, false},
        CasoCopia{"copia de outra base em uso: pasta propria", Dona::OutraBase, true, false, false, true, true}));

// O arquivo compartilhado trocado no mesmo caminho (uma restauração) não é a mesma base.
TEST_F(CopiaLocal, ArquivoTrocadoNoMesmoCaminhoNaoEAMesmaBase) {
    {
        // Braces end the first layer before the swap, so its copy is not in use.
        Camada_BaseDados anterior;
        fDefinir(anterior, original, false);
    }
    std::ofstream(pastaLocal + "Tavix.mdb") << "copia antiga";
    // Outro arquivo (outro inode) posto no mesmo caminho.
    std::ofstream(original + ".novo") << "restaurado";
    fs::rename(original + ".novo", original);
    Camada_BaseDados b;
    fDefinir(b, original, true);
    EXPECT_EQ(fConteudo(pastaLocal + "Tavix.mdb"), "restaurado");
}

// A live lock with no copy present: nothing is copied. The copy engine fails on opening, and the
// message names the local copy path.
TEST(CopiaLocalSQLServer, TravaSemCopiaNaoCopiaEAAberturaFalhaComMensagem) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    PastaTemporaria perfil, compartilhada;
    fake.Ambiente["USERPROFILE"] = perfil.Texto();
    const std::string original = compartilhada.Texto() + "/Tavix.mdb";
    std::ofstream(original) << "compartilhado";
    const std::string pastaLocal = perfil.Texto() + "/Temp/livro-inventario/";
    fs::create_directories(pastaLocal);
    std::ofstream(pastaLocal + "TAVIX.LDB") << "";
    // Um processo vivo segura a trava.
    const int fd = ::open((pastaLocal + "TAVIX.LDB").c_str(), O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);

    teste::UsoMotorFalso uso;
    uso.fProximo()->pVincularConfig("ODBC;SERVER=s");
    auto copia = uso.fProximo();
    copia->ErroAoAbrir = ErroTavix(3024, "Could not find file.");
    Camada_BaseDados b;
    std::string local = original;
    EXPECT_THROW(b.BASE_Definir(local, Senha, false, true, false, false, false, false), FimPrograma);
    ::close(fd);
    EXPECT_FALSE(fs::exists(pastaLocal + "Tavix.mdb"));
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_NE(fake.Mensagens[0].Texto.find("(Base de dados = " + pastaLocal + "Tavix.mdb)"), std::string::npos)
        << fake.Mensagens[0].Texto;
}

// ---- Troca de senha (motor falso) ----

TEST(TrocarSenha, SenhaAntigaViraAAtualNumaBaseSemConfig) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    teste::UsoMotorFalso uso;
    auto atual = uso.fProximo();
    atual->ErroAoAbrir = ErroTavix(3031, "Not a valid password.");
    auto girassol = uso.fProximo();
    girassol->ErroAoAbrir = ErroTavix(3031, "Not a valid password.");
    auto bergamot = uso.fProximo();
    auto definitivo = uso.fProximo();
    Camada_BaseDados b;
    std::string local = "/base/Tavix.mdb";
    // The sixth flag true turns on the attempts with older passwords.
    b.BASE_Definir(local, Senha, true, false, false, true, false, false);

    ASSERT_EQ(girassol->Aberturas.size(), 1u);
    EXPECT_TRUE(girassol->Aberturas[0].Exclusivo);
    EXPECT_EQ(girassol->Aberturas[0].Connect, ";pwd=girassol");
    ASSERT_EQ(bergamot->Aberturas.size(), 1u);
    EXPECT_EQ(bergamot->Aberturas[0].Connect, ";pwd=bergamot");
    ASSERT_EQ(bergamot->SenhasTrocadas.size(), 1u);
    EXPECT_EQ(bergamot->SenhasTrocadas[0], std::make_pair(std::string("bergamot"), std::string("cascavel")));
    EXPECT_FALSE(bergamot->Aberto);
    ASSERT_EQ(definitivo->Aberturas.size(), 1u);
    EXPECT_EQ(definitivo->Aberturas[0].Connect, Senha);
    EXPECT_TRUE(b.fDefinida());
}

// When all three openings fail, the program ends with the critical message about version 9.
TEST(TrocarSenha, NenhumaSenhaServeEncerraComAMensagemDaVersao) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    teste::UsoMotorFalso uso;
    for (int i = 0; i < 3; ++i) uso.fProximo()->ErroAoAbrir = ErroTavix(3031, "Not a valid password.");
    Camada_BaseDados b;
    std::string local = "/base/Tavix.mdb";
    EXPECT_THROW(b.BASE_Definir(local, Senha, true, false, false, true, false, false), FimPrograma);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.Mensagens[0].Texto, "A base de dados do TAVIX não se encontra na versão 9!");
    EXPECT_EQ(fake.Mensagens[0].Icone_, Icone::Critico);
}

// An exclusive-open failure while changing the password ends the program with a message naming the
// path.
TEST(TrocarSenha, ArquivoEmUsoEncerraPedindoQueNinguemOUse) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    teste::UsoMotorFalso uso;
    uso.fProximo()->ErroAoAbrir = ErroTavix(3031, "Not a valid password.");
    uso.fProximo()->ErroAoAbrir = ErroTavix(3356, "already opened exclusively");
    Camada_BaseDados b;
    std::string local = "C:\\Tavix\\Tavix.mdb";
    EXPECT_THROW(b.BASE_Definir(local, Senha, true, false, false, true, false, false), FimPrograma);
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.Mensagens[0].Texto,
              "Não foi possível atualizar a versão da base C:\\Tavix\\Tavix.mdb\r\n"
              "Certifique-se que ninguém esteja utilizando este arquivo!");
}

// The old base reports version "6.50.001", so no password is changed. The converter from the Dlls
// folder under PastaBase is started with one argument: the relative path resolved against
// PastaBase. The program then ends without a message.
TEST(TrocarSenha, VersaoAntigaPassaAoConversorComVetorDeArgumentos) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    PastaTemporaria pastaBase;
    fs::create_directories(pastaBase.Caminho() / "Dlls");
    std::ofstream(pastaBase.Caminho() / "Dlls" / "AtualizaDB6x7.DLL") << "x";
    const std::string anterior = Global_().PastaBase;
    Global_().PastaBase = pastaBase.Texto() + "/";

    teste::UsoMotorFalso uso;
    uso.fProximo()->ErroAoAbrir = ErroTavix(3031, "Not a valid password.");
    auto antiga = uso.fProximo();
    antiga->Tabelas["TABELA_CONFIG"] = TabelaDef{"TABELA_CONFIG", "", "", {{"Versao", dao::dbText, 20}}, {}};
    antiga->AoAbrirRecordset = [](const std::string&, int) {
        return std::make_unique<Recordset>(std::vector<CampoDef>{{"Versao", dao::dbText, 20}},
                                           std::vector<std::vector<Valor>>{{Valor("6.50.001")}});
    };
    Camada_BaseDados b;
    std::string local = "Tavix.mdb";
    EXPECT_THROW(b.BASE_Definir(local, Senha, true, false, false, true, false, false), FimPrograma);
    // Restored right after the call so the global does not leak into other tests even if a check
    // below fails.
    Global_().PastaBase = anterior;

    EXPECT_TRUE(antiga->SenhasTrocadas.empty());
    ASSERT_EQ(fake.ProgramasIniciados.size(), 1u);
    EXPECT_EQ(fake.ProgramasIniciados[0].Caminho, pastaBase.Texto() + "/Dlls/AtualizaDB6x7.DLL");
    EXPECT_EQ(fake.ProgramasIniciados[0].Argumentos, std::vector<std::string>{pastaBase.Texto() + "/Tavix.mdb"});
    EXPECT_TRUE(fake.Mensagens.empty());
    EXPECT_EQ(fake.Encerramentos.size(), 1u);
}

// Without the converter file nothing is started, a message is shown and the program ends.
TEST(Atualizar6x7, SemOConversorAvisaEEncerra) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    PastaTemporaria pastaBase;
    const std::string anterior = Global_().PastaBase;
    Global_().PastaBase = pastaBase.Texto();
    Camada_BaseDados b;
    EXPECT_THROW(b.Atualizar_6x7("  "), FimPrograma);
    Global_().PastaBase = anterior;
    EXPECT_TRUE(fake.ProgramasIniciados.empty());
    ASSERT_EQ(fake.Mensagens.size(), 1u);
    EXPECT_EQ(fake.Mensagens[0].Texto, "Não foi encontrada a DLL de conversão do banco de dados.");
}

TEST(OutrosArquivos, RetornaBancoEExistencia) {
    PlataformaFake fake;
    PlataformaInstalada instalada(fake);
    Camada_BaseDados b;
    EXPECT_EQ(b.Outros_Arquivos_RetornaBanco("C:\\Tavix\\Dados\\Tavix.mdb"), "Tavix.mdb");
    EXPECT_EQ(b.Outros_Arquivos_RetornaBanco("/home/u/Tavix.mdb"), "Tavix.mdb");
    EXPECT_EQ(b.Outros_Arquivos_RetornaBanco("Tavix.mdb"), "Tavix.mdb");
    EXPECT_EQ(b.Outros_BuscarNumeroMaquinas(), "99");
    PastaTemporaria pasta;
    std::ofstream(pasta.Caminho() / "Tavix.mdb") << "x";
    EXPECT_TRUE(b.Outros_Arquivos_ExisteArquivo(pasta.Texto() + "/TAVIX.MDB"));  // sem distinguir caixa
    EXPECT_FALSE(b.Outros_Arquivos_ExisteArquivo(pasta.Texto()));                // pasta não é arquivo
    EXPECT_FALSE(b.Outros_Arquivos_ExisteArquivo(pasta.Texto() + "/Outro.mdb"));
    EXPECT_TRUE(b.Outros_Arquivos_ExisteDiretorio(pasta.Texto()));
    EXPECT_FALSE(b.Outros_Arquivos_ExisteDiretorio(pasta.Texto() + "/Tavix.mdb"));
    b.pExcluirArquivoLocal(pasta.Texto() + "/Tavix.mdb");
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "Tavix.mdb"));
    EXPECT_NO_THROW(b.pExcluirArquivoLocal(pasta.Texto() + "/Tavix.mdb"));
}

}  // namespace
}  // namespace tavix
