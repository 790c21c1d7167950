// Modo lote: leitura da linha de comando e o programa de verdade sobre uma base de demonstração.
#include <gtest/gtest.h>

#include <cctype>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apoio/BaseTeste.h"
#include "apoio/DemoEmCache.h"
#include "apoio/LeitorEFD.h"
#include "app/ModoLote.h"

namespace tavix {
namespace {

// Tests the batch mode of the inventory program in two ways: the command-line parser and help text
// are called directly, and the built executable is run against a demonstration database.
// ModoLote::fLerArgumentos fills an ArgumentosLote or returns empty with a message in the error
// string, and the tests match fragments of that message. The LoteDemo fixture builds the database
// once per suite in a temporary folder. fRodar runs the binary there through the shell with the
// password in the environment, then collects the exit code, standard output and standard error.
// Exit code 2 marks a refused command line, and 1 marks a failure while running.
std::optional<ArgumentosLote> fLer(std::vector<std::string> v, std::string& erro) {
    // The vector is taken by value so the tests can pass brace lists directly.
    return ModoLote::fLerArgumentos(v, erro);
}

TEST(ArgumentosLote, ComandosEOpcoes) {
    std::string erro;
    // A single command (--texto) with every book flag it accepts; the error text is streamed only
    // when parsing fails, to show why.
    auto a = fLer({"--lote", "--usuario", "1", "--data", "31/12/2024", "--texto", "l.txt", "--sem-cabecalho", "--icms",
                   "--codigo-no-arquivo"},
                  erro);
    ASSERT_TRUE(a) << erro;
    EXPECT_EQ(a->Comando_, ArgumentosLote::Comando::Texto);
    EXPECT_EQ(a->Arquivo, "l.txt");
    EXPECT_TRUE(a->SemCabecalho);
    EXPECT_TRUE(a->ICMS);
    EXPECT_TRUE(a->CodigoNoArquivo);
    EXPECT_EQ(*a->Usuario, 1);

    // A negative user code is accepted by the parser, and --pdf right after --grupos becomes
    // PdfGrupos instead of choosing the PDF command.
    a = fLer({"--lote", "--usuario", "-1", "--data", "1/1/2024", "--grupos", "--pdf", "g.pdf", "--unidade", "2"}, erro);
    ASSERT_TRUE(a) << erro;
    EXPECT_EQ(a->Comando_, ArgumentosLote::Comando::Grupos);
    EXPECT_EQ(a->PdfGrupos, "g.pdf");
    EXPECT_EQ(*a->Unidade, 2);
    // A senha nunca pela linha de comando (ficaria à vista no ps).
    EXPECT_FALSE(fLer({"--lote", "--usuario", "1", "--senha", "x", "--data", "1/1/2024", "--grupos"}, erro));
    // The refusal must tell the user where the password goes instead.
    EXPECT_NE(erro.find("TAVIX_SENHA"), std::string::npos) << erro;

    // --pdf without --grupos is the PDF book command, which accepts the option that puts the terms
    // on the closing date.
    a = fLer({"--lote", "--usuario", "1", "--data", "1/1/2024", "--pdf", "l.pdf", "--termos-na-data-apuracao"}, erro);
    ASSERT_TRUE(a) << erro;
    EXPECT_EQ(a->Comando_, ArgumentosLote::Comando::Pdf);
    EXPECT_TRUE(a->TermosNaDataApuracao);

    a = fLer({"--lote", "--usuario", "1", "--data", "1/1/2024", "--csv", "e.csv", "--resumido"}, erro);
    ASSERT_TRUE(a) << erro;
    EXPECT_EQ(a->Comando_, ArgumentosLote::Comando::Csv);
    EXPECT_TRUE(a->Resumido);
}

TEST(ArgumentosLote, InventarioEFD) {
    std::string erro;
    // Without --motivo the inventory reason defaults to "01", and no ledger account is set.
    auto a = fLer({"--lote", "--usuario", "1", "--data", "31/12/2024", "--efd", "h.txt"}, erro);
    ASSERT_TRUE(a) << erro;
    EXPECT_EQ(a->Comando_, ArgumentosLote::Comando::Efd);
    EXPECT_EQ(a->Arquivo, "h.txt");
    EXPECT_EQ(a->Motivo, "01");
    a = fLer({"--lote", "--usuario", "1", "--data", "31/12/2024", "--motivo", "05", "--efd", "h.txt"}, erro);
    ASSERT_TRUE(a) << erro;
    EXPECT_EQ(a->Motivo, "05");
    EXPECT_FALSE(a->ContaContabil);
    // Order does not matter: the reason and the H020 list can come before --efd, and
    // --conta-contabil after it.
    a = fLer({"--lote", "--usuario", "1", "--motivo", "02", "--itens-h020", "mudaram.txt", "--efd", "h.txt",
              "--conta-contabil", "1.1.4.01"},
             erro);
    ASSERT_TRUE(a) << erro;
    EXPECT_EQ(a->ItensH020, "mudaram.txt");
    EXPECT_EQ(a->ContaContabil, std::optional<std::string>("1.1.4.01"));
    const std::vector<std::pair<std::vector<std::string>, std::string>> casos = {
        // O 06 pede o H030, que a suíte não tem como preencher; o 02 pede a lista dos itens que mudaram.
        {{"--lote", "--usuario", "1", "--efd", "h.txt", "--motivo", "06"}, "O motivo 06"},
        {{"--lote", "--usuario", "1", "--efd", "h.txt", "--motivo", "02"}, "O motivo 02 pede --itens-h020"},
        {{"--lote", "--usuario", "1", "--efd", "h.txt", "--motivo", "02", "--itens-h020", ""}, "O motivo 02 pede"},
        {{"--lote", "--usuario", "1", "--efd", "h.txt", "--itens-h020", "l.txt"}, "--itens-h020 só vale"},
        {{"--lote", "--usuario", "1", "--csv", "e.csv", "--conta-contabil", "1"}, "--conta-contabil só vale"},
        {{"--lote", "--usuario", "1", "--efd", "h.txt", "--motivo", "07"}, "Motivo do inventário inválido: 07"},
        {{"--lote", "--usuario", "1", "--efd", "h.txt", "--motivo", "1"}, "Motivo do inventário inválido: 1"},
        {{"--lote", "--usuario", "1", "--csv", "e.csv", "--motivo", "01"}, "--motivo só vale com --efd"},
        {{"--lote", "--usuario", "1", "--efd", "h.txt", "--texto", "l.txt"}, "Escolha um comando"},
        {{"--lote", "--usuario", "1", "--efd", ""}, "Nome de arquivo inválido!"},
    };
    // The same error string is reused across cases, so each case must overwrite it on failure for
    // the find to be meaningful.
    for (const auto& [args, msg] : casos) {
        EXPECT_FALSE(fLer(args, erro));
        EXPECT_NE(erro.find(msg), std::string::npos) << erro;
    }
}

TEST(ArgumentosLote, Recusas) {
    // Each case pairs an argument list with a fragment that the error message must contain. The
    // last case shows that nothing is parsed as batch without --lote.
    const std::vector<std::pair<std::vector<std::string>, std::string>> casos = {
        {{"--lote", "--usuario", "1", "--data", "1/1/2024"}, "Escolha um comando"},
        {{"--lote", "--usuario", "1", "--data", "1/1/2024", "--texto", "a", "--csv", "b"}, "Escolha um comando"},
        {{"--lote", "--usuario", "1", "--data", "1/1/2024", "--csv", "b", "--sem-cabecalho"}, "--sem-cabecalho"},
        {{"--lote", "--data", "1/1/2024", "--csv", "b"}, "Selecione o Funcionário!"},
        {{"--lote", "--usuario", "um", "--csv", "b"}, "Código de funcionário inválido"},
        // Estouro: nunca vira outro número (9223372036854775807).
        {{"--lote", "--usuario", "1", "--unidade", "99999999999999999999", "--csv", "b"},
         "Unidade de negócio inválida: 99999999999999999999."},
        {{"--lote", "--usuario", "1", "--unidade", "2147483648", "--csv", "b"}, "Unidade de negócio inválida"},
        {{"--lote", "--usuario", "99999999999999999999", "--csv", "b"}, "Código de funcionário inválido"},
        {{"--lote", "--usuario", "1", "--csv"}, "Falta o valor de --csv"},
        {{"--lote", "--usuario", "1", "--csv", "b", "--xyz"}, "Opção desconhecida: --xyz"},
        {{"--usuario", "1", "--csv", "b"}, "--lote"},
    };
    // Here the error string is fresh per case, so a message left over from an earlier case cannot
    // produce a false match.
    for (const auto& [args, msg] : casos) {
        std::string erro;
        EXPECT_FALSE(fLer(args, erro));
        EXPECT_NE(erro.find(msg), std::string::npos) << erro;
    }
}

TEST(ArgumentosLote, AjudaEmPortugues) {
    const std::string a = ModoLote::fAjuda();
    // Every option the parser accepts, the password variable and the ContaContabilEFD key must
    // appear in the help text.
    for (const char* o : {"--lote",
                          "--usuario",
                          "TAVIX_SENHA",
                          "--data",
                          "--unidade",
                          "--icms",
                          "--codigo-no-arquivo",
                          "--termos-na-data-apuracao",
                          "--resumido",
                          "--texto",
                          "--sem-cabecalho",
                          "--pdf",
                          "--grupos",
                          "--csv",
                          "--efd",
                          "--motivo",
                          "--itens-h020",
                          "--conta-contabil",
                          "ContaContabilEFD",
                          "--permitir-data-futura",
                          "--help"})
        EXPECT_NE(a.find(o), std::string::npos) << o;
    // --help through fExecutar must succeed with code 0 and print exactly the fAjuda text, with
    // nothing added.
    std::ostringstream s;
    EXPECT_EQ(ModoLote::fExecutar({"--help"}, s), 0);
    EXPECT_EQ(s.str(), a);
}

// ---- o programa de verdade ----

struct Execucao {
    // Stays -1 when the process did not exit normally, for example when it ended on a signal.
    int Codigo = -1;
    std::string Saida, Erro;
};

// Binary mode keeps the CRLF line endings and form feeds intact, and several tests look for them
// byte for byte.
std::string fLer(const std::string& vCaminho) {
    std::ifstream f(vCaminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// vSaidaPadrao: para onde vai a saída padrão (padrão: um arquivo lido em Execucao::Saida).
Execucao fRodar(const std::string& vPasta, const std::string& vArgs, const std::string& vAmbiente = "",
                const std::string& vSaidaPadrao = "") {
    // Standard output and error go to fixed hidden files in the run folder, and each run's
    // redirection overwrites them.
    const std::string saida = vPasta + "/.saida", erro = vPasta + "/.erro";
    // O timeout garante que nada espere por uma pessoa diante de uma janela.
    // A senha do login pelo ambiente (a da demonstração, salvo outra em vAmbiente).
    const std::string cmd = "cd '" + vPasta + "' && TAVIX_SENHA=1234 " + vAmbiente + " timeout 300 '" +
                            std::string(TAVIX_BIN_DIR) + "/src/livro-inventario' " + vArgs + " > '" +
                            (vSaidaPadrao.empty() ? saida : vSaidaPadrao) + "' 2> '" + erro + "'";
    // Variables in vAmbiente come after TAVIX_SENHA=1234 in the same prefix, so a TAVIX_SENHA
    // given there overrides the demo password.
    const int st = std::system(cmd.c_str());
    Execucao e;
    // WEXITSTATUS is read only when the shell exited normally. Otherwise the code is -1, which no
    // test expects as success.
    e.Codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    e.Saida = fLer(saida);
    e.Erro = fLer(erro);
    return e;
}

class LoteDemo : public ::testing::Test {
protected:
    // The demo database is built once and shared by every LoteDemo test, so each test writes to
    // its own output file names. If building fails, the failure is recorded and demoOk_ stays
    // false.
    static void SetUpTestSuite() {
        pasta_ = new teste::PastaTemporaria();
        try {
            teste::pCopiarDemo("--produtos 20000 --unidades 3", pasta_->Caminho());
            demoOk_ = true;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    static void TearDownTestSuite() {
        delete pasta_;
        pasta_ = nullptr;
    }
    // Runs before each test, so a missing database makes every test fail with one clear message
    // instead of many confusing ones.
    void SetUp() override { ASSERT_TRUE(demoOk_) << "tavix-demo não criou a base"; }
    static std::string P() { return pasta_->Texto(); }
    // A valid login for most tests: user 1 on unit 1, with a past date. The password itself comes
    // from the environment set in fRodar.
    static const char* Login() { return "--lote --usuario 1 --data 30/06/2026 --unidade 1"; }

    static teste::PastaTemporaria* pasta_;
    static bool demoOk_;
};
teste::PastaTemporaria* LoteDemo::pasta_ = nullptr;
bool LoteDemo::demoOk_ = false;

TEST_F(LoteDemo, LivroEmTexto) {
    // The book goes to a file, while the success message goes to standard error, which keeps
    // standard output free.
    const auto e = fRodar(P(), std::string(Login()) + " --texto livro.txt");
    EXPECT_EQ(e.Codigo, 0) << e.Erro;
    const std::string t = fLer(P() + "/livro.txt");
    // rfind with position 0 only matches at the start, so the file must begin with the company
    // header.
    EXPECT_EQ(t.rfind("EMPRESA  : ", 0), 0u);
    EXPECT_NE(t.find("FOLHA    : 2 "), std::string::npos);
    EXPECT_NE(t.find("Valoracao total de estoque:"), std::string::npos);
    // A form feed separates pages, and the check on FOLHA 2 shows there is more than one page.
    EXPECT_NE(t.find('\f'), std::string::npos);
    EXPECT_NE(e.Erro.find("foi salvo com sucesso."), std::string::npos);
}

TEST_F(LoteDemo, LivroEmPdfComOsTermos) {
    const auto e = fRodar(P(), std::string(Login()) + " --pdf livro.pdf");
    ASSERT_EQ(e.Codigo, 0) << e.Erro;
    // pdftotext must be installed. Its text output is used to read the words rendered into the
    // PDF.
    ASSERT_EQ(std::system(("pdftotext '" + P() + "/livro.pdf' '" + P() + "/livro-pdf.txt'").c_str()), 0);
    std::string t = fLer(P() + "/livro-pdf.txt");
    std::string corrido;
    bool espaco = false;
    // Each run of spaces, newlines and form feeds becomes a single space, and leading ones are
    // dropped, so a sentence broken across lines can be searched as one string.
    for (char c : t) {
        if (c == '\n' || c == ' ' || c == '\f') {
            espaco = true;
            continue;
        }
        if (espaco && !corrido.empty()) corrido += ' ';
        espaco = false;
        corrido += c;
    }
    const auto i = corrido.find("O presente livro contém ");
    ASSERT_NE(i, std::string::npos) << corrido.substr(0, 2000);
    // The sentence ends at " :", and the substring keeps those two characters.
    const auto fim = corrido.find(" :", i);
    const std::string frase = corrido.substr(i, fim - i + 2);
    // The page count must appear both in digits and spelled out in parentheses, starting from
    // sheet 001.
    EXPECT_NE(frase.find(") folhas numeradas eletronicamente do número 001 a "), std::string::npos) << frase;
    EXPECT_NE(frase.find(" ("), std::string::npos);
    EXPECT_NE(corrido.find("TERMO DE FECHAMENTO"), std::string::npos);
    // No arquivo as folhas seguem o livro encadernado: a abertura (folha 1) na frente, o fechamento no fim.
    const auto pagina = [&](const std::string& vQual) {
        const std::string saida = P() + "/pagina.txt";
        const std::string cmd = "pdftotext -f " + vQual + " -l " + vQual + " '" + P() + "/livro.pdf' '" + saida + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // Sem espaços: os títulos dos termos são espaçados letra a letra.
        std::string t;
        // Whitespace is removed entirely, so the letter-spaced titles read as single words, such
        // as TERMODEABERTURA.
        for (char c : fLer(saida))
            if (!std::isspace(static_cast<unsigned char>(c))) t += c;
        return t;
    };
    const std::string info = P() + "/info.txt";
    ASSERT_EQ(std::system(("pdfinfo '" + P() + "/livro.pdf' > '" + info + "'").c_str()), 0);
    const std::string dados = fLer(info);
    const auto pos = dados.find("Pages:");
    ASSERT_NE(pos, std::string::npos);
    // stol skips the spaces after "Pages:" and reads only the digits. to_string then turns the
    // count back into a page argument, for example "37".
    const std::string ultima = std::to_string(std::stol(dados.substr(pos + 6)));
    // Page 1 must hold the opening term, the last page the closing term, and page 2 the inventory
    // itself with no term on it.
    const std::string primeira = pagina("1"), final_ = pagina(ultima), segunda = pagina("2");
    EXPECT_NE(primeira.find("TERMODEABERTURA"), std::string::npos) << primeira;
    EXPECT_NE(primeira.find("FOLHA:1"), std::string::npos) << primeira;
    EXPECT_NE(final_.find("TERMODEFECHAMENTO"), std::string::npos) << final_;
    EXPECT_NE(final_.find("FOLHA:" + ultima), std::string::npos) << final_;
    EXPECT_NE(segunda.find("REGISTRODEINVENT"), std::string::npos) << segunda;
    EXPECT_EQ(segunda.find("TERMODE"), std::string::npos);
}

TEST_F(LoteDemo, DataFuturaRecusadaSemAOpcao) {
    // 31/12/2099 fica depois de hoje em qualquer relógio em que estes testes rodem.
    const auto e = fRodar(P(), "--lote --usuario 1 --data 31/12/2099 --unidade 1 --grupos");
    // A future date is refused as a command-line error (code 2) before anything is written to
    // standard output, and the message points to the overriding option.
    EXPECT_EQ(e.Codigo, 2) << e.Erro;
    EXPECT_NE(e.Erro.find("A data de apuração 31/12/2099 é posterior a hoje ("), std::string::npos) << e.Erro;
    EXPECT_NE(e.Erro.find("--permitir-data-futura"), std::string::npos);
    EXPECT_TRUE(e.Saida.empty());
    // With --permitir-data-futura the same request succeeds and prints the group totals.
    const auto f = fRodar(P(), "--lote --usuario 1 --data 31/12/2099 --unidade 1 --grupos --permitir-data-futura");
    EXPECT_EQ(f.Codigo, 0) << f.Erro;
    EXPECT_EQ(f.Saida.rfind("Grupo", 0), 0u) << f.Saida;
    // E nenhuma execução do lote avisa da pasta de execução do usuário.
    EXPECT_EQ(f.Erro.find("XDG_RUNTIME_DIR"), std::string::npos) << f.Erro;
}

TEST_F(LoteDemo, TotaisPorGrupoNaSaidaPadrao) {
    // Unit -1 is accepted for group totals, though CondicoesDaJanelaPrincipal shows it refused for
    // the book. The totals go to standard output and the PDF to a file.
    const auto e = fRodar(P(), "--lote --usuario 1 --data 30/06/2026 --unidade -1 --grupos --pdf grupos.pdf");
    ASSERT_EQ(e.Codigo, 0) << e.Erro;
    EXPECT_EQ(e.Saida.rfind("Grupo", 0), 0u) << e.Saida;
    EXPECT_NE(e.Saida.find("\nTOTAL "), std::string::npos);
    EXPECT_TRUE(std::filesystem::file_size(P() + "/grupos.pdf") > 0);
}

TEST_F(LoteDemo, ArquivoCsv) {
    const auto e = fRodar(P(), std::string(Login()) + " --csv estoque.csv");
    ASSERT_EQ(e.Codigo, 0) << e.Erro;
    const std::string t = fLer(P() + "/estoque.csv");
    // The header is compared byte by byte with an escaped non-ASCII byte. More than 100 newlines
    // shows that data rows were written too.
    EXPECT_EQ(t.rfind("C\xD3"
                      "DIGO;DESCRI",
                      0),
              0u);
    EXPECT_GT(std::count(t.begin(), t.end(), '\n'), 100);
}

TEST_F(LoteDemo, SenhaErradaSaiComErro) {
    // The wrong password replaces the demo one through vAmbiente. The run must fail before
    // creating the output file.
    const auto e = fRodar(P(), "--lote --usuario 1 --data 30/06/2026 --unidade 1 --texto x.txt", "TAVIX_SENHA=errada");
    EXPECT_NE(e.Codigo, 0);
    EXPECT_NE(e.Erro.find("Senha Inválida"), std::string::npos) << e.Erro;
    EXPECT_FALSE(std::filesystem::exists(P() + "/x.txt"));
    // A senha certa vem do ambiente.
    const auto amb = fRodar(P(), "--lote --usuario 1 --data 30/06/2026 --unidade 1 --grupos", "TAVIX_SENHA=1234");
    EXPECT_EQ(amb.Codigo, 0) << amb.Erro;
}

// Uma filial sem registro próprio na TABELA_EMPRESA: uma linha no erro padrão diz de quem são os dados; o livro
// sai como sempre saiu, com os do registro sem unidade.
TEST_F(LoteDemo, FilialSemRegistroProprioAvisaNoErroPadrao) {
    // The exact warning line, newline included, is expected on standard error for a unit with no
    // company record of its own.
    const std::string aviso =
        "A unidade de negócio 3 não tem registro próprio na TABELA_EMPRESA: foram usados os "
        "dados do registro sem unidade de negócio (Comercial Gaúcha de Utilidades Ltda, CNPJ "
        "12.345.678/0001-90, IE 096/1234567).\n";
    const auto e3 = fRodar(P(), "--lote --usuario 1 --data 30/06/2026 --unidade 3 --texto filial3.txt");
    ASSERT_EQ(e3.Codigo, 0) << e3.Erro;
    EXPECT_NE(e3.Erro.find(aviso), std::string::npos) << e3.Erro;
    // The book for unit 3 carries the CNPJ of the record without a unit. Unit 2 has its own
    // record, so it gets no warning and a different CNPJ.
    EXPECT_NE(fLer(P() + "/filial3.txt").find("\r\nCNPJ     : 12.345.678/0001-90\r\n"), std::string::npos);
    const auto e2 = fRodar(P(), "--lote --usuario 1 --data 30/06/2026 --unidade 2 --texto filial2.txt");
    ASSERT_EQ(e2.Codigo, 0) << e2.Erro;
    EXPECT_EQ(e2.Erro.find("registro próprio"), std::string::npos) << e2.Erro;
    EXPECT_NE(fLer(P() + "/filial2.txt").find("\r\nCNPJ     : 12.345.678/0002-70\r\n"), std::string::npos);
}

TEST_F(LoteDemo, CondicoesDaJanelaPrincipal) {
    // 31/02 is an impossible date, refused as an invalid closing date rather than rolled over into
    // March.
    auto e = fRodar(P(), "--lote --usuario 1 --data 31/02/2026 --unidade 1 --texto x.txt");
    EXPECT_NE(e.Codigo, 0);
    EXPECT_NE(e.Erro.find("Data de apuração inválida."), std::string::npos) << e.Erro;
    e = fRodar(P(), "--lote --usuario 1 --data 30/06/2026 --unidade -1 --texto x.txt");
    EXPECT_NE(e.Codigo, 0);
    EXPECT_NE(e.Erro.find("unidade"), std::string::npos) << e.Erro;
    EXPECT_FALSE(std::filesystem::exists(P() + "/x.txt"));
}

TEST_F(LoteDemo, BaseBloqueioEPDORecusadosComoDestino) {
    // The database bytes are saved first, so the test can prove that refused destinations never
    // touched it.
    const std::string antes = fLer(P() + "/Tavix.mdb");
    ASSERT_FALSE(antes.empty());
    for (const char* destino :
         {"--texto Tavix.mdb", "--csv tavix.MDB", "--pdf Tavix.ldb", "--csv PDO.MDB", "--grupos --pdf ./Tavix.mdb"}) {
        const auto e = fRodar(P(), std::string(Login()) + " " + destino);
        EXPECT_EQ(e.Codigo, 1) << destino << ": " << e.Erro;
        EXPECT_NE(e.Erro.find("não pode receber a saída"), std::string::npos) << destino << ": " << e.Erro;
        EXPECT_EQ(e.Erro.find("sucesso"), std::string::npos) << e.Erro;
    }
    EXPECT_TRUE(fLer(P() + "/Tavix.mdb") == antes);
    EXPECT_FALSE(std::filesystem::exists(P() + "/PDO.MDB"));
}

// O Bloco H e o livro da mesma data e unidade: produto por produto, e VL_INV igual ao total do livro.
TEST_F(LoteDemo, InventarioEFDIgualAoLivro) {
    // Motivo 03: o H020 em todos os itens.
    const auto e = fRodar(P(), std::string(Login()) + " --efd inventario.txt --motivo 03 --conta-contabil 1.1.4.01");
    ASSERT_EQ(e.Codigo, 0) << e.Erro;
    EXPECT_NE(e.Erro.find("foi salvo com sucesso."), std::string::npos) << e.Erro;
    const auto efd = teste::fLerArquivoEFD(fLer(P() + "/inventario.txt"));
    EXPECT_TRUE(efd.Problemas.empty()) << ::testing::PrintToString(efd.Problemas);
    // The book is printed without a header and with the code column, so its rows can be matched
    // field by field with the EFD file.
    const auto l = fRodar(P(), std::string(Login()) + " --texto livro-efd.txt --sem-cabecalho --codigo-no-arquivo");
    ASSERT_EQ(l.Codigo, 0) << l.Erro;

    // Livro sem cabeçalho: título, linhas de largura fixa (código 21, NCM 10, descrição 51, unidade 5,
    // quantidade 10, custo 12, valor 12), linha vazia e o total.
    std::istringstream in(fLer(P() + "/livro-efd.txt"));
    std::string linha, total;
    std::vector<std::array<std::string, 4>> livro;
    // Trims leading spaces and trailing spaces or a CR, leaving an empty string for a blank line.
    auto semEspaco = [](std::string t) {
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(" \r") + 1);
        return t;
    };
    // Works on integers, not floating point, so the decimal text can be compared exactly with the
    // EFD numbers.
    auto numero = [](std::string t, int casas) {
        // "1.234,5" do livro em inteiro com vCasas decimais.
        std::string s;
        int depois = -1;
        for (char c : t) {
            if (c == '.') continue;
            if (c == ',') {
                depois = 0;
                continue;
            }
            s += c;
            if (depois >= 0) ++depois;
        }
        if (depois < 0) depois = 0;
        long long v = std::stoll(s);
        // Pads or rounds to the requested number of decimals. "1.234,5" with 3 decimals gives
        // 12345, then 1234500. "0,125" with 2 gives 125, then (125+5)/10 = 13.
        for (; depois < casas; ++depois) v *= 10;
        for (; depois > casas; --depois) v = (v + 5) / 10;
        return v;
    };
    // The first line is the title and is skipped.
    std::getline(in, linha);
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (semEspaco(linha).empty()) continue;
        if (linha.rfind("Valoracao total", 0) == 0) {
            // The total is right-aligned in the last 24 columns of its line.
            total = semEspaco(linha.substr(linha.size() - 24));
            continue;
        }
        // Takes the code (columns 0-20), quantity (87-96), unit cost (97-108) and total value
        // (109-120), following the widths listed above.
        livro.push_back({semEspaco(linha.substr(0, 21)), semEspaco(linha.substr(87, 10)),
                         semEspaco(linha.substr(97, 12)), semEspaco(linha.substr(109, 12))});
    }
    const auto h010 = efd.fRegistros("H010");
    ASSERT_GT(livro.size(), 1000u);
    // The H010 records must appear in the same order as the book rows, one for each row, so they
    // can be paired by index.
    ASSERT_EQ(h010.size(), livro.size());
    for (size_t i = 0; i < livro.size(); ++i) {
        const auto& [codigo, qt, cu, vt] = livro[i];
        const auto& h = h010[i];
        ASSERT_EQ(h[1], codigo) << i;
        // Quantity, unit cost and value are compared at 3, 6 and 2 decimal places.
        EXPECT_EQ(teste::fNumeroEFD(h[3]), numero(qt, 3)) << codigo << " " << qt << " " << h[3];
        EXPECT_EQ(teste::fNumeroEFD(h[4]), numero(cu, 6)) << codigo;
        EXPECT_EQ(teste::fNumeroEFD(h[5]), numero(vt, 2)) << codigo;
    }
    ASSERT_FALSE(total.empty());
    // The inventory value in H005 must equal the book's grand total.
    EXPECT_EQ(teste::fNumeroEFD(efd.fRegistros("H005").at(0)[2]), numero(total, 2)) << total;
    // Reason 03 puts one H020 after each item, so the counts match.
    EXPECT_EQ(efd.fRegistros("H020").size(), h010.size());
}

// Motivo 06 e 02 sem lista: linha de comando inválida (2), nada gravado; lista ilegível: falha (1); com a
// lista, o H020 só no item dela.
TEST_F(LoteDemo, InventarioEFDMotivos06E02) {
    // Command-line refusals (code 2) for reasons 06 and 02 must leave no output file behind.
    auto e = fRodar(P(), std::string(Login()) + " --efd m06.txt --motivo 06");
    EXPECT_EQ(e.Codigo, 2) << e.Erro;
    EXPECT_NE(e.Erro.find("O motivo 06"), std::string::npos) << e.Erro;
    EXPECT_FALSE(std::filesystem::exists(P() + "/m06.txt"));
    e = fRodar(P(), std::string(Login()) + " --efd m02.txt --motivo 02");
    EXPECT_EQ(e.Codigo, 2) << e.Erro;
    EXPECT_NE(e.Erro.find("--itens-h020"), std::string::npos) << e.Erro;
    e = fRodar(P(), std::string(Login()) + " --efd m02.txt --motivo 02 --itens-h020 nao-existe.txt");
    // An unreadable list is a runtime failure (code 1), not a command-line error.
    EXPECT_EQ(e.Codigo, 1) << e.Erro;
    EXPECT_NE(e.Erro.find("Não foi possível ler a lista"), std::string::npos) << e.Erro;
    EXPECT_FALSE(std::filesystem::exists(P() + "/m02.txt"));

    // A reason-01 file is generated only to pick a real product code for the list.
    e = fRodar(P(), std::string(Login()) + " --efd m01.txt");
    ASSERT_EQ(e.Codigo, 0) << e.Erro;
    const auto h010 = teste::fLerArquivoEFD(fLer(P() + "/m01.txt")).fRegistros("H010");
    ASSERT_GT(h010.size(), 2u);
    const std::string codigo = h010[1][1];
    // The list opens with a blank line and ends in CRLF, so the reader must skip empty lines and
    // strip the CR.
    std::ofstream(P() + "/mudaram.txt") << "\n" << codigo << "\r\n";
    e = fRodar(P(), std::string(Login()) + " --efd m02.txt --motivo 02 --itens-h020 mudaram.txt");
    ASSERT_EQ(e.Codigo, 0) << e.Erro;
    const auto m02 = teste::fLerArquivoEFD(fLer(P() + "/m02.txt"));
    EXPECT_TRUE(m02.Problemas.empty()) << ::testing::PrintToString(m02.Problemas);
    ASSERT_EQ(m02.fRegistros("H020").size(), 1u);
    // Every H020 must come right after the H010 of the listed code.
    for (size_t i = 0; i + 1 < m02.Linhas.size(); ++i)
        if (m02.Linhas[i + 1][0] == "H020") {
            EXPECT_EQ(m02.Linhas[i][1], codigo);
        }
}

TEST_F(LoteDemo, SoMenosUmEOsCodigosPositivosSaoFuncionarios) {
    // Zero and negative codes other than -1 are refused at login with code 1, the same as a wrong
    // password.
    for (const char* u : {"0", "-2", "-99"}) {
        const auto e =
            fRodar(P(), std::string("--lote --usuario ") + u + " --data 30/06/2026 --unidade 1 --texto u.txt");
        EXPECT_EQ(e.Codigo, 1) << u;
        EXPECT_NE(e.Erro.find("Senha Inválida"), std::string::npos) << u << ": " << e.Erro;
    }
    EXPECT_FALSE(std::filesystem::exists(P() + "/u.txt"));
}

TEST_F(LoteDemo, OpcaoMalDigitadaNaoAbreAJanela) {
    for (const char* args :
         {"--LOTE --usuario 1 --data 30/06/2026 --grupos", "--lotes --usuario 1 --data 30/06/2026 --grupos"}) {
        // Sem tela: se a janela abrisse, o programa falharia ou esperaria até o timeout.
        const auto e = fRodar(P(), args, "QT_QPA_PLATFORM=offscreen");
        EXPECT_EQ(e.Codigo, 2) << args << ": " << e.Erro;
        EXPECT_NE(e.Erro.find("Opção desconhecida"), std::string::npos) << e.Erro;
    }
}

TEST_F(LoteDemo, OpcoesDoLivroLidasDoINI) {
    teste::PastaTemporaria c;
    // The settings file sits under Temp in the folder named by TAVIX_UNIDADE_C, written with CRLF
    // line endings.
    std::filesystem::create_directories(c.Texto() + "/Temp");
    std::ofstream(c.Texto() + "/Temp/tavix.ini", std::ios::binary) << "[LivroInventario]\r\nCodigoNoArquivo=1\r\n";
    const auto e = fRodar(P(), std::string(Login()) + " --texto ini.txt", "TAVIX_UNIDADE_C='" + c.Texto() + "'");
    ASSERT_EQ(e.Codigo, 0) << e.Erro;
    const std::string t = fLer(P() + "/ini.txt");
    // The key in the file turns on the code column even though the command line does not ask for
    // it.
    EXPECT_NE(t.find("\r\n  CODIGO              NCM"), std::string::npos) << t.substr(0, 800);
    // Sem a chave, o livro sai sem a coluna.
    teste::PastaTemporaria vazia;
    const auto sem =
        fRodar(P(), std::string(Login()) + " --texto sem-ini.txt", "TAVIX_UNIDADE_C='" + vazia.Texto() + "'");
    ASSERT_EQ(sem.Codigo, 0) << sem.Erro;
    EXPECT_EQ(fLer(P() + "/sem-ini.txt").find("CODIGO"), std::string::npos);
}

TEST_F(LoteDemo, SaidaPadraoCheiaNaoESucesso) {
    // Standard output goes to /dev/full, where every write fails. The program must notice this and
    // return 1 instead of reporting success.
    const auto e = fRodar(P(), std::string(Login()) + " --grupos", "", "/dev/full");
    EXPECT_EQ(e.Codigo, 1) << e.Erro;
    EXPECT_NE(e.Erro.find("Não foi possível escrever"), std::string::npos) << e.Erro;
}

TEST(LoteSemBase, BaseAusente) {
    teste::PastaTemporaria vazia;
    // An empty folder has no database, so the run must fail with the message that the database was
    // not found.
    const auto e = fRodar(vazia.Texto(), "--lote --usuario 1 --data 30/06/2026 --csv e.csv");
    EXPECT_NE(e.Codigo, 0);
    EXPECT_NE(e.Erro.find("Não foi possível localizar a base de dados!"), std::string::npos) << e.Erro;
}

}  // namespace
}  // namespace tavix
