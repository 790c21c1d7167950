// tavix-digital: cadastra a digital de um funcionário (duas leituras) e confere quem é um dedo no leitor.
// Nenhum modelo de digital sai daqui a não ser para a TABELA_DIGITALFUN.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "plataforma/Segredos.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "plataforma/LeitorBiometrico.h"
#include "ui/mod_Biometria.h"

namespace {

using namespace tavix;

constexpr int TempoCadastroMs = 60000;
constexpr int SegundosConferencia = 10;

int fUso() {
    std::cerr << "uso: tavix-digital cadastrar PASTA --funcionario N\n"
                 "     tavix-digital conferir PASTA\n";
    return 2;
}

void pAbrirBase(const std::string& vPasta) {
    std::filesystem::current_path(vPasta);
    std::string local = "Tavix.mdb";
    BaseDados().BASE_Definir(local, fSenhaBancoDados(), true, false, false, false, false, false);
}

EventosCaptura fEventosTerminal() {
    EventosCaptura ev;
    ev.OnCaptureEvent = [](long q) {
        std::cerr << (q >= 70 ? "  leitura aceita\n" : "  leitura ruim: ponha o dedo de novo\n");
    };
    return ev;
}

int fCadastrar(const std::string& vPasta, long vFuncionario) {
    pAbrirBase(vPasta);
    auto& bd = BaseDados();
    auto fun = bd.CONSULTA_Carregar("SELECT CODIGO FROM TABELA_FUN WHERE CODIGO = " + std::to_string(vFuncionario),
                                    false, true, 270);
    const bool existe = fun && !fun->EOF_();
    if (fun) fun->Close();
    if (!existe) {
        std::cerr << "Funcionário " << vFuncionario << " não encontrado.\n";
        return 1;
    }
    auto leitor = fCriarLeitorBiometrico();
    if (!leitor) {
        std::cerr << "Nenhum leitor biométrico encontrado.\n";
        return 1;
    }
    if (!leitor->fAbrir()) {
        std::cerr << "O leitor não abriu: " << leitor->fErroDescricao() << "\n";
        return 1;
    }
    EventosCaptura ev = fEventosTerminal();
    std::vector<std::string> modelos;
    for (int i = 1; i <= 2; ++i) {
        std::cerr << "Cadastro " << i << " de 2: ponha o dedo no leitor quantas vezes ele pedir...\n";
        std::string m = leitor->fCadastrar(TempoCadastroMs, ev);
        if (m.empty()) {
            std::cerr << "Cadastro não concluído: " << leitor->fErroDescricao() << "\n";
            leitor->pFechar();
            return 1;
        }
        modelos.push_back(std::move(m));
    }
    leitor->pFechar();
    if (!bd.Existe_Tabela("TABELA_DIGITALFUN"))
        bd.COMANDO_Executar("CREATE TABLE TABELA_DIGITALFUN (IMPRESSAO1 MEMO, IMPRESSAO2 MEMO, Funcionario LONG)",
                            true);
    // Os modelos são base64 (sem aspas): entram no SQL como texto literal.
    bd.COMANDO_Executar("DELETE FROM TABELA_DIGITALFUN WHERE Funcionario = " + std::to_string(vFuncionario), true);
    bd.COMANDO_Executar("INSERT INTO TABELA_DIGITALFUN (IMPRESSAO1, IMPRESSAO2, Funcionario) VALUES ('" + modelos[0] +
                            "', '" + modelos[1] + "', " + std::to_string(vFuncionario) + ")",
                        true);
    std::cout << "Digitais do funcionário " << vFuncionario << " cadastradas.\n";
    return 0;
}

int fConferir(const std::string& vPasta) {
    pAbrirBase(vPasta);
    auto& bio = mod_Biometria::Instancia();
    bio.ModoFuncionario = true;
    if (!bio.fIniciarLeitor()) {
        std::cerr << "Nenhum leitor biométrico encontrado.\n";
        return 1;
    }
    EventosCaptura ev = fEventosTerminal();
    std::cerr << "Ponha o dedo no leitor...\n";
    bio.pCapturarDigital(ev, SegundosConferencia);
    if (!bio.fTemDigitalCapturada()) {
        std::cerr << "Nenhuma digital capturada.\n";
        return 1;
    }
    std::string historico;
    long codigo = 0;
    const bool achou = bio.fIdentificarDigital(historico, codigo);
    std::cerr << Replace(historico, "\r\n", "\n") << "\n";
    if (achou)
        std::cout << "Funcionário " << codigo << " identificado.\n";
    else
        std::cout << "Nenhum funcionário identificado.\n";
    bio.pLiberar();
    return achou ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    try {
        if (a.size() == 4 && a[0] == "cadastrar" && a[2] == "--funcionario") {
            const std::string n = Trim(a[3]);
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 9) {
                std::cerr << "Código de funcionário inválido: " << a[3] << "\n";
                return 2;
            }
            return fCadastrar(a[1], std::stol(n));
        }
        if (a.size() == 2 && a[0] == "conferir") return fConferir(a[1]);
        return fUso();
    } catch (const ErroTavix& e) {
        std::cerr << "Erro " << e.Numero() << ": " << e.Descricao() << "\n";
    } catch (const FimPrograma& f) {
        return f.Codigo() ? f.Codigo() : 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << "\n";
    }
    return 1;
}
