// mod_TratamentoErro: a caixa de erro, as entradas do log, o limite de 75 MB e a ocultação da senha.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apoio/BaseTeste.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Globais.h"
#include "plataforma/Segredos.h"
#include "log/ErrosBaseDados.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Caminhos.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace fs = std::filesystem;
using namespace tavix;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string fLer(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream os;
    os << f.rdbuf();
    return os.str();
}

// Arquivo esparso do tamanho dado: não ocupa o disco.
void pCriarEsparso(const fs::path& p, std::uintmax_t vTamanho) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).close();
    // Growing an empty file with resize_file reaches the requested size without writing its
    // contents, so even the 3 GB case runs quickly.
    fs::resize_file(p, vTamanho);
}

class LogTeste : public ::testing::Test {
protected:
    // The fixed fake clock makes every timestamp predictable. PastaBase, MomentoErro and the
    // size-check flag are shared across the process, so both the constructor and the destructor
    // reset them to keep tests from affecting each other.
    LogTeste() : instalada_(fake_), raiz_(temp_.Texto()) {
        // With PastaBase empty, the log folder comes from the current folder. The first test shows
        // PastaBase being filled from it.
        fake_.PastaAtual = raiz_;
        fake_.Agora = fSerialData(2024, 3, 5, 14, 7, 9);
        Global_().PastaBase.clear();
        MomentoErro().clear();
        LogTamanhoVerificado() = false;
    }
    ~LogTeste() override {
        Global_().PastaBase.clear();
        MomentoErro().clear();
        LogTamanhoVerificado() = false;
        // An empty function removes the source of database-engine errors installed by a test.
        pDefinirFonteErrosBaseDados({});
        pDefinirUnidade('C', "");
    }
    std::string fLogErr() const { return fLer(raiz_ + "/LOGs/Log_Err.txt"); }

    PlataformaFake fake_;
    PlataformaInstalada instalada_;
    teste::PastaTemporaria temp_;
    std::string raiz_;
};

// In the box, "!" follows the message and the origin appears on its own line in parentheses, with
// the critical icon and OK only. The log entry starts with a blank line and then the yyyy/mm/dd
// hh:mm:ss time. It ends with the program name and origin separated by ':'. After the report,
// PastaBase holds the current folder and MomentoErro is empty.
TEST_F(LogTeste, RelatoDeErroMostraEGrava) {
    std::string msg = "Ocorreu o erro 3022 - Registro duplicado";
    Sub_MsgErr_GravaLog(msg, "Impressao.fBuscaDadosUltimaCompra");

    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto,
              "Ocorreu o erro 3022 - Registro duplicado!\r\n(Impressao.fBuscaDadosUltimaCompra)");
    EXPECT_EQ(fake_.Mensagens[0].Icone_, Icone::Critico);
    EXPECT_EQ(fake_.Mensagens[0].Botoes_, Botoes::OK);
    EXPECT_EQ(fLogErr(),
              "\r\n2024/03/05 14:07:09 Ocorreu o erro 3022 - Registro duplicado! "
              "(livro-inventario:Impressao.fBuscaDadosUltimaCompra)\r\n");
    EXPECT_EQ(Global_().PastaBase, raiz_);
    EXPECT_EQ(MomentoErro(), "");

    // Segunda entrada: acrescentada depois de uma linha vazia.
    std::string msg2 = "Ocorreu o erro 94 - Invalid use of Null";
    Sub_MsgErr_GravaLog(msg2, "configBASE.fCFGbuscar");
    EXPECT_EQ(fLogErr(),
              "\r\n2024/03/05 14:07:09 Ocorreu o erro 3022 - Registro duplicado! "
              "(livro-inventario:Impressao.fBuscaDadosUltimaCompra)\r\n"
              "\r\n2024/03/05 14:07:09 Ocorreu o erro 94 - Invalid use of Null! "
              "(livro-inventario:configBASE.fCFGbuscar)\r\n");
}

// The fake moves the clock 10 minutes (10/1440 of a day) while the box is open. The entry still
// carries the moment taken before the box.
TEST_F(LogTeste, MomentoEODoErroMesmoComACaixaAbertaPorMinutos) {
    fake_.AoMostrarMensagem = [&](const PlataformaFake::Mensagem&) { fake_.Agora += 10.0 / 1440; };
    std::string msg = "Ocorreu o erro 5 - X";
    Sub_MsgErr_GravaLog(msg, "M.p");
    EXPECT_EQ(fLogErr(), "\r\n2024/03/05 14:07:09 Ocorreu o erro 5 - X! (livro-inventario:M.p)\r\n");
}

// The engine's error list is appended to msg itself, which is passed by reference, and then
// reaches both the box and the log.
TEST_F(LogTeste, ListaDeErrosDoMotorVaiNaMensagemENaEntrada) {
    pDefinirFonteErrosBaseDados([] { return std::string("\r\n[2601] Chave duplicada\r\n[1205] Deadlock"); });
    std::string msg = "Ocorreu o erro 3146 - ODBC--call failed.";
    Sub_MsgErr_GravaLog(msg, "configBASE.Sub_Tbl_Config_cfgValores");
    EXPECT_EQ(msg, "Ocorreu o erro 3146 - ODBC--call failed.\r\n[2601] Chave duplicada\r\n[1205] Deadlock");
    EXPECT_EQ(fake_.Mensagens.at(0).Texto,
              "Ocorreu o erro 3146 - ODBC--call failed.\r\n[2601] Chave duplicada\r\n[1205] Deadlock!\r\n"
              "(configBASE.Sub_Tbl_Config_cfgValores)");
    EXPECT_EQ(fLogErr(),
              "\r\n2024/03/05 14:07:09 Ocorreu o erro 3146 - ODBC--call failed.\r\n[2601] Chave duplicada\r\n"
              "[1205] Deadlock! (livro-inventario:configBASE.Sub_Tbl_Config_cfgValores)\r\n");
}

// With the third flag false, the entry has no time. The text is written in Windows-1252.
TEST_F(LogTeste, EntradaSemMomentoEEmWindows1252) {
    sub_Grava_Log("Geral", "Operação concluída", false, false);
    sub_Grava_Log("Geral", "Com momento", true, false);
    EXPECT_EQ(fLer(raiz_ + "/LOGs/Log_Geral.txt"),
              "\r\nOpera\xE7\xE3o conclu\xED"
              "da\r\n\r\n2024/03/05 14:07:09 Com momento\r\n");
}

// Both spellings of the base, with and without the trailing backslash, resolve to the same LOGs
// folder and file. No message box is shown.
TEST_F(LogTeste, PastaBaseComOuSemBarraFinal) {
    const std::string c = raiz_ + "/C";
    fs::create_directories(c + "/Sistema");
    pDefinirUnidade('C', c);
    for (std::string base : {"C:\\Sistema", "C:\\Sistema\\"}) {
        Global_().PastaBase = base;
        sub_Grava_Log("Err", base, true, true);
    }
    EXPECT_EQ(fLer(c + "/Sistema/LOGs/Log_Err.txt"),
              "\r\n2024/03/05 14:07:09 C:\\Sistema\r\n\r\n2024/03/05 14:07:09 C:\\Sistema\\\r\n");
    EXPECT_TRUE(fake_.Mensagens.empty());
}

// The size is compared in MB rounded to two decimals. 78638285 bytes is about 74.9953 MB and
// rounds to 75.00, so the log is cleared. 78633041 bytes rounds to 74.99 and is kept. Sizes past 2
// GB must still be detected.
TEST_F(LogTeste, LimiteDe75MB) {
    struct Caso {
        const char* nome;
        std::uintmax_t tamanho;
        bool apagado;
    } casos[] = {
        {"80 MB", 80ull * 1048576, true},
        {"74,99 MB", 78633041, false},             // 74,98999... -> 74,99
        {"arredonda para 75,00", 78638285, true},  // 74,99500... -> 75,00
        {"exatamente 75 MB", 75ull * 1048576, true},
        {"acima de 2 GB", 3ull * 1024 * 1048576, true},
    };
    const std::string entrada = "\r\n2024/03/05 14:07:09 novo\r\n";
    for (const auto& c : casos) {
        const fs::path arq = raiz_ + "/LOGs/Log_Err.txt";
        fs::remove_all(raiz_ + "/LOGs");
        // Each case removes the folder and clears the once-per-run flag so that its own check
        // runs.
        LogTamanhoVerificado() = false;
        pCriarEsparso(arq, c.tamanho);
        sub_Grava_Log("Err", "novo", true, false);
        if (c.apagado) {
            ASSERT_EQ(fs::file_size(arq), entrada.size()) << c.nome;
            EXPECT_EQ(fLer(arq), entrada) << c.nome;
        } else {
            EXPECT_EQ(fs::file_size(arq), c.tamanho + entrada.size()) << c.nome;
        }
        EXPECT_TRUE(fake_.Mensagens.empty()) << c.nome;
    }
}

// Only the first write to an existing log performs the size check, whatever the log type. So the
// 80 MB Err log created afterwards is appended to, not cleared.
TEST_F(LogTeste, TamanhoVerificadoUmaVezPorExecucao) {
    const fs::path err = raiz_ + "/LOGs/Log_Err.txt";
    pCriarEsparso(raiz_ + "/LOGs/Log_Outro.txt", 10);
    // A primeira gravação num log existente, de qualquer tipo, gasta a verificação.
    sub_Grava_Log("Outro", "a", true, false);
    pCriarEsparso(err, 80ull * 1048576);
    sub_Grava_Log("Err", "b", true, false);
    EXPECT_EQ(fs::file_size(err), 80ull * 1048576 + std::string("\r\n2024/03/05 14:07:09 b\r\n").size());
}

// The first report clears the oversized log. After it grows to 90 MB, the second report only
// appends.
TEST_F(LogTeste, SegundoRelatoNaoVerificaDeNovo) {
    const fs::path err = raiz_ + "/LOGs/Log_Err.txt";
    pCriarEsparso(err, 80ull * 1048576);
    std::string m1 = "primeiro";
    Sub_MsgErr_GravaLog(m1, "A.b");
    const auto depoisDoPrimeiro = fs::file_size(err);
    EXPECT_LT(depoisDoPrimeiro, 1000u);
    fs::resize_file(err, 90ull * 1048576);
    std::string m2 = "segundo";
    Sub_MsgErr_GravaLog(m2, "A.b");
    EXPECT_GT(fs::file_size(err), 90ull * 1048576);
}

// When the base's parent is missing or the base is a file, a second critical box shows error 76
// for sub_Grava_Log and the report still finishes. No folder is created under the missing parent.
TEST_F(LogTeste, PastaDeLogsImpossivelMostraOErroESegue) {
    const std::string falha =
        "Ocorreu o erro 76 - " + fDescricaoErroRunTime(76) + "! (mod_TratamentoErro.sub_Grava_Log)";
    struct Caso {
        const char* nome;
        std::string base;
    } casos[] = {
        {"mãe ausente", raiz_ + "/nao/existe"},
        {"base é arquivo", raiz_ + "/arquivo.txt"},
    };
    std::ofstream(raiz_ + "/arquivo.txt") << "x";
    for (const auto& c : casos) {
        fake_.Mensagens.clear();
        Global_().PastaBase = c.base;
        std::string msg = "Ocorreu o erro 3022 - Duplicado";
        Sub_MsgErr_GravaLog(msg, "Impressao.pImprimeNaEsquerda");
        ASSERT_EQ(fake_.Mensagens.size(), 2u) << c.nome;
        EXPECT_EQ(fake_.Mensagens[1].Texto, falha) << c.nome;
        EXPECT_EQ(fake_.Mensagens[1].Icone_, Icone::Critico);
        EXPECT_EQ(MomentoErro(), "");
    }
    EXPECT_FALSE(fs::exists(raiz_ + "/nao"));
}

// The configured password comes from TAVIX_SENHA_BASE in the fake environment. In ODBC strings,
// the whole PWD= field goes along with its separator, and a braced value goes whole even though it
// contains ';'. Matching ignores case.
TEST_F(LogTeste, SenhaDaBaseNaoChegaAoLogNemATela) {
    struct Caso {
        std::string senhaConfigurada, texto, esperado;
    } casos[] = {
        {"", "Falha ao abrir Tavix.mdb;pwd=cascavel!", "Falha ao abrir Tavix.mdb!"},
        {"", "a;pwd=cascavel;pwd=cascavelb", "ab"},
        {"", "senha velha ;pwd=girassol e ;pwd=bergamot", "senha velha  e "},
        {"", ";PWD=cascavel", ""},
        {"outra", "x;pwd=outra y;pwd=cascavel", "x y"},
        {"", "ODBC;DRIVER={SQL Server};SERVER=s;UID=sa;PWD=s3gr3d0;DATABASE=tavix",
         "ODBC;DRIVER={SQL Server};SERVER=s;UID=sa;DATABASE=tavix"},
        {"", "ODBC;UID=sa;PWD={a;b c};APP=x", "ODBC;UID=sa;APP=x"},
        {"", "sem senha nenhuma", "sem senha nenhuma"},
    };
    for (const auto& c : casos) {
        if (c.senhaConfigurada.empty())
            fake_.Ambiente.erase("TAVIX_SENHA_BASE");
        else
            fake_.Ambiente["TAVIX_SENHA_BASE"] = c.senhaConfigurada;
        EXPECT_EQ(fOcultarSenhas(c.texto), c.esperado) << c.texto;
    }

    fake_.Ambiente.erase("TAVIX_SENHA_BASE");
    std::string msg = "Ocorreu o erro 3031 - Not a valid password. Tavix.mdb;pwd=cascavel";
    Sub_MsgErr_GravaLog(msg, "X.y");
    EXPECT_EQ(fLogErr(),
              "\r\n2024/03/05 14:07:09 Ocorreu o erro 3031 - Not a valid password. Tavix.mdb! "
              "(livro-inventario:X.y)\r\n");
    EXPECT_EQ(fake_.Mensagens.at(0).Texto, "Ocorreu o erro 3031 - Not a valid password. Tavix.mdb!\r\n(X.y)");
    // With the variable unset, the known database password is returned in its ";pwd=" form.
    EXPECT_EQ(fSenhaBancoDados(), ";pwd=cascavel");
}

// Nothing is launched while dlls/ENVIAERR.DLL is missing under the current folder, even if
// PastaBase points elsewhere. The single argument joins the moment, the message with the password
// hidden and PastaBase, separated by ';'.
TEST_F(LogTeste, EnviarErroIniciaOProgramaComUmArgumento) {
    pEnviarErro("falha");
    EXPECT_TRUE(fake_.ProgramasIniciados.empty());

    fs::create_directories(raiz_ + "/dlls");
    std::ofstream(raiz_ + "/dlls/ENVIAERR.DLL") << "x";
    Global_().PastaBase = "C:\\Sistema";
    MomentoErro() = "2024/03/05 14:07:09";
    pEnviarErro("Ocorreu o erro 5 - X;pwd=cascavel (M.p)");
    ASSERT_EQ(fake_.ProgramasIniciados.size(), 1u);
    EXPECT_EQ(fake_.ProgramasIniciados[0].Caminho, raiz_ + "/dlls/ENVIAERR.DLL");
    EXPECT_EQ(fake_.ProgramasIniciados[0].Argumentos,
              std::vector<std::string>{"2024/03/05 14:07:09;Ocorreu o erro 5 - X (M.p);C:\\Sistema"});
}

}  // namespace
