// Login pela digital: qualidade e eventos da captura (leitor simulado), identificação, permissão,
// e o caminho inteiro pelo dispositivo virtual da libfprint.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "apoio/LeitorBiometricoSimulado.h"
#include "ui/ApoioJanelas.h"
#include "ui/ComboColunas.h"
#include "ui/frm_Cust_Senha.h"
#include "ui/mod_Biometria.h"

// posix_spawn gets this environment, so the spawned tool inherits FP_VIRTUAL_DEVICE set by setenv.
extern char** environ;

namespace tavix {
namespace {

using teste::AmbienteJanelas;
using Captura = LeitorBiometricoSimulado::Captura;

// Each test gets a fresh AmbienteJanelas with a fingerprint table holding two templates each for
// employees 1, 2 and 4, but none for 3. The base is opened through the data layer, and a reader
// factory builds simulated readers.
class Biometria : public ::testing::Test {
protected:
    void SetUp() override {
        amb_.Sql(
            "CREATE TABLE TABELA_DIGITALFUN (IMPRESSAO1 LONGTEXT COLLATE JET, IMPRESSAO2 LONGTEXT COLLATE JET, "
            "Funcionario LONG)");
        pDigital(1, "polegar-carlos", "indicador-carlos");
        pDigital(2, "polegar-maria", "indicador-maria");
        pDigital(4, "polegar-ana", "indicador-ana");
        amb_.pAbrirBase();
        // The factory is called by the code under test. leitor_ always points at the most recently
        // created reader. disponivel_ is copied at creation, so changing it affects only readers
        // created afterwards.
        pDefinirFabricaLeitorBiometrico([this] {
            auto l = std::make_unique<LeitorBiometricoSimulado>();
            leitor_ = l.get();
            l->Disponivel = disponivel_;
            return l;
        });
    }
    // The factory, the biometrics singleton and the command line are reset so the next test starts
    // without a reader or a pending "biometria" argument.
    void TearDown() override {
        pDefinirFabricaLeitorBiometrico({});
        mod_Biometria::Instancia().pLiberar();
        frm_Cust_Senha::LinhaComando().clear();
    }
    // Each finger name becomes a template through fModelo. The cases below show that a capture
    // with the same finger name matches it.
    void pDigital(long vFuncionario, const std::string& vUm, const std::string& vDois) {
        amb_.Sql("INSERT INTO TABELA_DIGITALFUN (IMPRESSAO1, IMPRESSAO2, Funcionario) VALUES ('" +
                 LeitorBiometricoSimulado::fModelo(vUm) + "', '" + LeitorBiometricoSimulado::fModelo(vDois) + "', " +
                 std::to_string(vFuncionario) + ")");
    }
    AmbienteJanelas amb_;
    LeitorBiometricoSimulado* leitor_ = nullptr;
    bool disponivel_ = true;
};

TEST_F(Biometria, QualidadeEEventosDaCaptura) {
    // Each case gives one capture (quality, event, finger), whether login completes, the one
    // message expected ("" for none), and a fragment the history must contain.
    struct Caso {
        long Qualidade, Evento;
        const char* Dedo;
        bool Entra;
        const char* Mensagem;   // "" = nenhuma
        const char* Historico;  // trecho esperado
    };
    // The cases trace the thresholds. 95 and 90 read "Ótima" and 89 and 70 read "mediana", all
    // four logging Carlos in; 69 reads "Péssima" and is refused. Repetir is refused even at 95,
    // and Falha with no finger is refused too. Codes 515 and 516 end with no message, and their
    // empty fragment matches any history. A well-read unknown finger fails at identification.
    const Caso casos[] = {
        {95, 0, "polegar-carlos", true, "", "Digital capturada com sucesso\r\n      Ótima qualidade: 95%\r\n"},
        {90, 0, "polegar-carlos", true, "", "Ótima qualidade: 90%"},
        {89, 0, "polegar-carlos", true, "", "Qualidade mediana: 89%"},
        {70, 0, "polegar-carlos", true, "", "Qualidade mediana: 70%"},
        {69, 0, "polegar-carlos", false, "Senha inválida!",
         "Digital capturada com sucesso\r\n      Péssima qualidade: 69%\r\n      Informe a digital novamente\r\n"},
        {95, evento_leitor::Repetir, "polegar-carlos", false, "Senha inválida!", "Ótima qualidade: 95%"},
        {95, evento_leitor::Falha, "", false, "Senha inválida!", "Digital capturada com sucesso"},
        {0, 515, "", false, "", ""},
        {0, 516, "", false, "", ""},
        {95, 0, "mindinho-desconhecido", false, "Senha inválida!",
         "Identificando digital... Falhou\r\n      Funcionário não encontrado"},
    };
    // Each pass clears the messages and the logged employee and builds a new form. The capture is
    // queued only after the form exists, because on the first pass leitor_ is set only by the
    // factory during form construction.
    for (const auto& c : casos) {
        amb_.Fake.Mensagens.clear();
        Global_().FuncionarioLogado.Codigo = 0;
        frm_Cust_Senha d;
        ASSERT_TRUE(d.LeitorDisponivel);
        leitor_->Capturas.push_back({c.Qualidade, c.Evento, c.Dedo});
        d.pLoginBiometrico();
        const std::string caso = std::to_string(c.Qualidade) + "/" + std::to_string(c.Evento) + "/" + c.Dedo;
        EXPECT_EQ(d.LoginConcluido, c.Entra) << caso;
        // CapturaOk depends only on the capture, not on identification: the unknown finger at 95
        // has CapturaOk true but no login.
        EXPECT_EQ(d.CapturaOk, c.Qualidade >= 70 && c.Evento == 0) << caso;
        // Every capture is requested with a 5000 ms limit.
        EXPECT_EQ(leitor_->UltimoTempoLimiteMs, 5000);
        if (*c.Mensagem) {
            ASSERT_EQ(amb_.fTextos(), std::vector<std::string>{c.Mensagem}) << caso;
            EXPECT_EQ(amb_.Fake.Mensagens[0].Icone_, Icone::Critico);
        } else {
            // The streamed text is evaluated only when the expectation fails, which means at least
            // one message exists for front().
            EXPECT_TRUE(amb_.Fake.Mensagens.empty()) << caso << ": " << amb_.fTextos().front();
        }
        EXPECT_NE(d.Historico.find(c.Historico), std::string::npos) << caso << "\n" << d.Historico;
        EXPECT_EQ(d.txtHistorico->toPlainText().toStdString().find("simulado:"), std::string::npos);
        // Every successful case uses Carlos's thumb, so only employee 1 can end up logged in.
        EXPECT_EQ(Global_().FuncionarioLogado.Codigo, c.Entra ? 1 : 0);
        if (!c.Entra) {
            // De volta ao estado ocioso: entradas habilitadas, figura escondida.
            EXPECT_TRUE(d.TXSenha->isEnabled());
            EXPECT_FALSE(d.imgInformacao->isVisibleTo(&d));
            // A instrução de antes da tentativa volta, e sem senha o OK não fica habilitado.
            EXPECT_EQ(d.Label1_0->text(), "Escolha o usuário e digite a senha para acessar a customização.");
            EXPECT_TRUE(d.TXSenha->text().isEmpty());
            EXPECT_FALSE(d.Botao_Ok->isEnabled()) << caso;
        }
    }
}

// Checks the form from inside the capture through AoProcessarEventos, which the fake platform
// calls while the capture is running.
TEST_F(Biometria, DuranteACapturaAsEntradasFicamDesligadas) {
    frm_Cust_Senha d;
    leitor_->Capturas.push_back({95, 0, "polegar-ana"});
    bool viu = false;
    amb_.Fake.AoProcessarEventos = [&] {
        // viu limits the checks to the first call, including any call made by the nested
        // pLoginBiometrico below.
        if (viu) return;
        viu = true;
        EXPECT_TRUE(d.imgInformacao->isVisibleTo(&d));
        EXPECT_EQ(d.imgInformacao->pixmap().cacheKey(), d.imgDedo[0].cacheKey());
        EXPECT_FALSE(d.CBFuncionario->isEnabled());
        EXPECT_FALSE(d.Botao_cancela->isEnabled());
        EXPECT_EQ(d.Label1_0->text(), "Insira o dedo no leitor.");
        EXPECT_FALSE(d.lblLeitor->isVisibleTo(&d));
        // Um segundo F2 no meio da captura não começa outra.
        d.pLoginBiometrico();
    };
    // Ana's own login result is not checked here; only the form's state during and after the
    // capture is.
    d.pLoginBiometrico();
    amb_.Fake.AoProcessarEventos = nullptr;
    EXPECT_TRUE(viu);
    EXPECT_EQ(leitor_->Aberturas, 2);  // a da carga e a de uma captura só
    EXPECT_TRUE(d.CBFuncionario->isEnabled());
    EXPECT_TRUE(d.lblLeitor->isVisibleTo(&d));
}

// Templates are compared row by row in table order, and identification also needs the employee row
// to exist.
TEST_F(Biometria, SegundoModeloOrdemDaTabelaEFuncionarioExcluido) {
    // O segundo modelo de Maria a identifica.
    {
        frm_Cust_Senha d;
        leitor_->Capturas.push_back({95, 0, "indicador-maria"});
        d.pLoginBiometrico();
        EXPECT_TRUE(d.LoginConcluido);
        EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 2);
        EXPECT_EQ(leitor_->Conferencias, 4);  // as duas de Carlos e as duas de Maria
    }
    // Dois funcionários com o mesmo modelo: vale a primeira linha da tabela.
    Global_().FuncionarioLogado.Codigo = 0;
    // The new row comes after Carlos's row and carries his thumb template as its second template
    // for employee 2. The first row still wins, so Carlos (1) logs in.
    amb_.Sql("INSERT INTO TABELA_DIGITALFUN (IMPRESSAO1, IMPRESSAO2, Funcionario) VALUES ('x', '" +
             LeitorBiometricoSimulado::fModelo("polegar-carlos") + "', 2)");
    {
        frm_Cust_Senha d;
        leitor_->Capturas.push_back({95, 0, "polegar-carlos"});
        d.pLoginBiometrico();
        EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 1);
    }
    // Carlos excluído: a digital dele não identifica ninguém.
    Global_().FuncionarioLogado.Codigo = 0;
    // Only the employee row goes; his templates stay in TABELA_DIGITALFUN, yet identification
    // fails, so a matching template alone is not enough.
    amb_.Sql("DELETE FROM TABELA_FUN WHERE Codigo = 1");
    {
        frm_Cust_Senha d;
        leitor_->Capturas.push_back({95, 0, "indicador-carlos"});
        d.pLoginBiometrico();
        EXPECT_FALSE(d.LoginConcluido);
        EXPECT_EQ(amb_.fTextos(), std::vector<std::string>{"Senha inválida!"});
        EXPECT_NE(d.Historico.find("Funcionário não encontrado"), std::string::npos);
    }
}

// Ana (4) is a manager whose TABELA_HABILITA value is 0. Her finger matches, but the only message
// is the permission one, with no "Senha inválida!".
TEST_F(Biometria, SemPermissaoSoAMensagemDaPermissao) {
    frm_Cust_Senha d;
    leitor_->Capturas.push_back({95, 0, "polegar-ana"});
    d.pLoginBiometrico();
    EXPECT_FALSE(d.LoginConcluido);
    EXPECT_EQ(amb_.fTextos(), std::vector<std::string>{"Você não tem permissão para acessar esta customização."});
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 0);
}

// The error number and description end up in the history as "description (Erro n)", and the user
// sees only "Senha inválida!".
TEST_F(Biometria, ErroDaConferenciaFalhaComADescricao) {
    frm_Cust_Senha d;
    leitor_->Capturas.push_back({95, 0, "polegar-carlos"});
    leitor_->ErroConferencia = 7;
    leitor_->DescricaoErroConferencia = "Modelo inválido";
    d.pLoginBiometrico();
    EXPECT_FALSE(d.LoginConcluido);
    EXPECT_NE(d.Historico.find("Identificando digital... Falhou\r\n      Modelo inválido (Erro 7)"), std::string::npos)
        << d.Historico;
    EXPECT_EQ(amb_.fTextos(), std::vector<std::string>{"Senha inválida!"});
}

TEST_F(Biometria, F2EBiometriaNaLinhaDeComandoComecamATentativa) {
    frm_Cust_Senha d;
    EXPECT_TRUE(d.lblLeitor->isVisibleTo(&d));
    // F2 com Shift não conta.
    leitor_->Capturas.push_back({95, 0, "polegar-carlos"});
    // Only a release of F2 with no modifier starts the attempt. The queued capture survives the
    // Shift+F2 event and is consumed by the plain F2.
    QKeyEvent comShift(QEvent::KeyRelease, Qt::Key_F2, Qt::ShiftModifier);
    QApplication::sendEvent(d.TXSenha, &comShift);
    EXPECT_FALSE(d.LoginConcluido);
    QKeyEvent f2(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(d.TXSenha, &f2);
    EXPECT_TRUE(d.LoginConcluido);

    // With "biometria" on the command line, Form_Activate starts the attempt by itself. The
    // libfprint test uses "BIOMETRIA" with the same outcome.
    frm_Cust_Senha::LinhaComando() = "biometria";
    Global_().FuncionarioLogado.Codigo = 0;
    frm_Cust_Senha outro;
    leitor_->Capturas.push_back({95, 0, "polegar-maria"});
    outro.Form_Activate();
    EXPECT_TRUE(outro.LoginConcluido);
    EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 2);
}

TEST_F(Biometria, SemTabelaOuSemLeitorF2NaoFazNada) {
    // Set before the form is built, since the factory copies it at creation.
    disponivel_ = false;
    {
        frm_Cust_Senha d;
        EXPECT_FALSE(d.LeitorDisponivel);
        EXPECT_FALSE(d.lblLeitor->isVisibleTo(&d));
        d.pLoginBiometrico();
        EXPECT_TRUE(leitor_->Capturas.empty());
        // The reader is still created and opened at form load even when unavailable, but
        // pLoginBiometrico opens it no further.
        EXPECT_EQ(leitor_->Aberturas, 1);  // só a da carga
        EXPECT_TRUE(amb_.Fake.Mensagens.empty());
        // Com a tabela das digitais e sem leitor, F2 diz por que não faz nada.
        QKeyEvent f2(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(d.TXSenha, &f2);
        EXPECT_EQ(amb_.fTextos(), std::vector<std::string>{"Nenhum leitor biométrico encontrado"});
        EXPECT_TRUE(leitor_->Capturas.empty());
    }
    // Second half: the reader is available, but the fingerprint table is gone.
    amb_.Fake.Mensagens.clear();
    disponivel_ = true;
    amb_.Sql("DROP TABLE TABELA_DIGITALFUN");
    amb_.pAbrirBase();  // redefinida: o catálogo sem a tabela
    // Cleared so the check below shows whether the factory ran again.
    leitor_ = nullptr;
    frm_Cust_Senha d;
    EXPECT_FALSE(d.LeitorDisponivel);
    EXPECT_EQ(leitor_, nullptr);  // nem chegou a criar o leitor
    QKeyEvent f2(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(d.TXSenha, &f2);
    EXPECT_FALSE(d.LoginConcluido);
    // Without the table, F2 shows no message at all, unlike the unavailable-reader case above.
    EXPECT_TRUE(amb_.Fake.Mensagens.empty());
}

// The numeric arguments of pRegistrarHistorico shape the separator. With 0, 1, 0 the text is
// appended as is; with 1, 0, 2 it is preceded by "\r\n\r\n" and twelve spaces.
TEST(HistoricoBiometria, CortaEm20000Caracteres) {
    std::string h;
    pRegistrarHistorico(h, 0, 1, 0, "Identificando digital...");
    pRegistrarHistorico(h, 1, 0, 2, "x");
    EXPECT_EQ(h, "Identificando digital...\r\n\r\n            x");
    // Worked cut: a 20000-character history receiving " Ok" becomes "CONTINUAÇÃO ...\r\n\r\n" plus
    // its last 1000 characters (997 'a' and "fim") plus " Ok". The tail is kept and the head is
    // dropped.
    std::string longo(20000, 'a');
    longo.replace(longo.size() - 3, 3, "fim");
    pRegistrarHistorico(longo, 0, 0, 0, " Ok");
    EXPECT_EQ(longo, "CONTINUAÇÃO ...\r\n\r\n" + std::string(997, 'a') + "fim Ok");
}

#ifdef TAVIX_COM_FPRINT

// ------------------------------------------------------------------ libfprint, dispositivo virtual

// Manda comandos ao dispositivo virtual pelo soquete, um por conexão, tentando até ele escutar.
class Dedo {
public:
    // The thread starts in the initializer list. fio_ is declared last, so the socket path,
    // commands and counters are built before pRodar runs.
    Dedo(std::string vSoquete, std::vector<std::string> vComandos)
        : soquete_(std::move(vSoquete)), comandos_(std::move(vComandos)), fio_([this] { pRodar(); }) {}
    // Setting parar_ ends the retry loop of the current command and makes every remaining command
    // skip at once, before the join.
    ~Dedo() {
        parar_ = true;
        fio_.join();
    }
    int Enviados() const { return enviados_; }

private:
    // All commands share a single 60-second deadline. Each one is retried every 20 ms until it is
    // sent; once the deadline passes, the rest go unsent and Enviados shows how many made it.
    void pRodar() {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (const auto& c : comandos_) {
            while (!parar_ && std::chrono::steady_clock::now() < fim) {
                if (fEnviar(c)) {
                    ++enviados_;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    // Sends one command per connection. Returns false if connect fails or the send is short.
    // MSG_NOSIGNAL turns a peer that closed early into a failed send instead of a SIGPIPE.
    bool fEnviar(const std::string& c) {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, soquete_.c_str(), sizeof(a.sun_path) - 1);
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
                  send(s, c.data(), c.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(c.size());
        if (ok) {
            // Espera o dispositivo ler e fechar a conexão.
            char b[64];
            // Reads until the peer closes (0) or an error occurs, so the next command is not sent
            // while this one is still being read.
            while (recv(s, b, sizeof(b), 0) > 0) {}
        }
        close(s);
        return ok;
    }
    std::string soquete_;
    std::vector<std::string> comandos_;
    std::atomic<bool> parar_{false};
    std::atomic<int> enviados_{0};
    std::thread fio_;
};

// Runs vArgs[0] by path (posix_spawn does not search PATH) with the remaining arguments, waits for
// it, and returns its exit code. Returns -1 if spawning fails or the child did not exit normally.
int fRodar(const std::vector<std::string>& vArgs) {
    std::vector<char*> argv;
    for (const auto& a : vArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int estado = 0;
    waitpid(pid, &estado, 0);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST(BiometriaLibfprint, CadastroLoginOutroDedoESemDispositivo) {
    AmbienteJanelas amb;
    const std::string soquete = amb.Pasta() + "/leitor-virtual";
    // Set before any reader or tool starts, so both the spawned tool and the forms below look for
    // the virtual device at this socket.
    setenv("FP_VIRTUAL_DEVICE", soquete.c_str(), 1);
    const std::string ferramenta = std::string(TAVIX_BIN_DIR) + "/tools/tavix-digital";
    {
        // Dois cadastros de cinco leituras cada, do mesmo dedo.
        Dedo dedo(soquete, std::vector<std::string>(10, "SCAN dedo-carlos"));
        // The tool runs synchronously while the Dedo thread feeds its ten reads. Leaving the block
        // then stops and joins the thread.
        ASSERT_EQ(fRodar({ferramenta, "cadastrar", amb.Pasta(), "--funcionario", "1"}), 0);
        EXPECT_EQ(dedo.Enviados(), 10);
    }
    // fTexto reads the stored template directly from the file, bypassing the data layer.
    const std::string modelo = amb.fTexto("SELECT IMPRESSAO1 FROM TABELA_DIGITALFUN WHERE Funcionario = 1");
    EXPECT_GT(modelo.size(), 20u);
    EXPECT_EQ(modelo.find("dedo-carlos"), std::string::npos);  // base64, não o texto da leitura
    // Modelos do leitor antigo (que a libfprint não lê) vêm antes na tabela: não identificam ninguém
    // e não dão erro.
    const std::string modelo2 = amb.fTexto("SELECT IMPRESSAO2 FROM TABELA_DIGITALFUN WHERE Funcionario = 1");
    // Rewrites the table so that two rows come before Carlos's libfprint templates: old-format
    // templates for employee 2, and a NULL and an empty template for employee 4.
    amb.Sql("DELETE FROM TABELA_DIGITALFUN");
    amb.Sql(
        "INSERT INTO TABELA_DIGITALFUN (IMPRESSAO1, IMPRESSAO2, Funcionario) VALUES "
        "('AQAAABQAAAD0-modelo-antigo', 'QUJDRA==', 2), (NULL, '', 4), ('" +
        modelo + "', '" + modelo2 + "', 1)");

    // Reopened through the data layer after the direct changes to the file.
    amb.pAbrirBase();
    {
        frm_Cust_Senha::LinhaComando() = "BIOMETRIA";
        frm_Cust_Senha d;
        ASSERT_TRUE(d.LeitorDisponivel);
        // The thread keeps retrying until the virtual device accepts connections, within its
        // 60-second deadline.
        Dedo dedo(soquete, {"SCAN dedo-carlos"});
        d.Form_Activate();
        EXPECT_TRUE(d.LoginConcluido) << d.Historico;
        EXPECT_EQ(Global_().FuncionarioLogado.Codigo, 1);
        EXPECT_TRUE(amb.Fake.Mensagens.empty()) << amb.fTextos().front();
    }
    {
        Global_().FuncionarioLogado.Codigo = 0;
        frm_Cust_Senha::LinhaComando().clear();
        frm_Cust_Senha d;
        ASSERT_TRUE(d.LeitorDisponivel);
        Dedo dedo(soquete, {"SCAN dedo-desconhecido"});
        d.pLoginBiometrico();
        EXPECT_FALSE(d.LoginConcluido);
        EXPECT_EQ(amb.fTextos(), std::vector<std::string>{"Senha inválida!"});
        EXPECT_NE(d.Historico.find("Funcionário não encontrado"), std::string::npos) << d.Historico;
    }
    {
        // Leitura ruim (o driver pede outra): qualidade 40 e "Senha inválida!".
        amb.Fake.Mensagens.clear();
        frm_Cust_Senha d;
        // Nothing further is sent after this command, so the only reading the form gets is the one
        // the driver rejects.
        Dedo dedo(soquete, {"RETRY 0"});
        d.pLoginBiometrico();
        EXPECT_FALSE(d.LoginConcluido);
        EXPECT_NE(d.Historico.find("Péssima qualidade: 40%"), std::string::npos) << d.Historico;
        EXPECT_EQ(amb.fTextos(), std::vector<std::string>{"Senha inválida!"});
    }
    {
        // Ninguém põe o dedo: passados os 5 segundos a captura termina, sem aviso de senha.
        amb.Fake.Mensagens.clear();
        frm_Cust_Senha d;
        // No Dedo here, so the capture can only end at the 5000 ms limit.
        d.pLoginBiometrico();
        EXPECT_FALSE(d.LoginConcluido);
        EXPECT_FALSE(d.CapturaOk);
        EXPECT_TRUE(amb.Fake.Mensagens.empty()) << amb.fTextos().front();
        EXPECT_TRUE(d.TXSenha->isEnabled());
    }
    {
        // Sem o dispositivo (e com a tabela das digitais), F2 diz que não há leitor e não faz mais nada.
        unsetenv("FP_VIRTUAL_DEVICE");
        // Once the variable is gone, forms built from here on find no device.
        amb.Fake.Mensagens.clear();
        frm_Cust_Senha d;
        EXPECT_FALSE(d.LeitorDisponivel);
        QKeyEvent f2(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(d.TXSenha, &f2);
        EXPECT_FALSE(d.LoginConcluido);
        EXPECT_EQ(amb.fTextos(), std::vector<std::string>{"Nenhum leitor biométrico encontrado"});
    }
    // This test does not use the fixture, so it releases the biometrics singleton itself.
    mod_Biometria::Instancia().pLiberar();
}

#endif

}  // namespace
}  // namespace tavix
