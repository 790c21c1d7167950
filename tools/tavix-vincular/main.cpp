// tavix-vincular PASTA "CONNECT": liga PASTA/Tavix.mdb às tabelas do servidor (tipo SQL Server).
#include <iostream>
#include <string>

#include "comum/Erro.h"
#include "plataforma/Segredos.h"
#include "plataforma/SenhaServidor.h"
#include "data/odbc/ErrosOdbc.h"
#include "data/odbc/VincularServidor.h"
#include "plataforma/PlataformaPosix.h"

namespace {

// Sem operador: a pergunta de repetir (base ocupada) responde Cancelar.
class PlataformaFerramenta : public tavix::PlataformaPosix {
public:
    tavix::Resposta fMensagem(const std::string& vTexto, tavix::Botoes vBotoes, tavix::Icone vIcone,
                              const std::string& vTitulo) override {
        // The base prompt still runs; only its answer is replaced, and only for the retry/cancel
        // choice.
        tavix::Resposta r = PlataformaPosix::fMensagem(vTexto, vBotoes, vIcone, vTitulo);
        return vBotoes == tavix::Botoes::RepetirCancelar ? tavix::Resposta::Cancelar : r;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // rfind at position 0 is a prefix test, so a first argument such as "--help" gets the usage
    // text, as does any argument count other than two.
    if (argc != 3 || std::string(argv[1]).rfind("--", 0) == 0) {
        std::cerr << "uso: TAVIX_SENHA_SERVIDOR=... tavix-vincular PASTA "
                     "\"ODBC;DRIVER={FreeTDS};SERVER=...;DATABASE=...;UID=...\"\n"
                     "     (ou \"ODBC;DSN=...;UID=...\"). A senha do servidor vem da variável de ambiente, nunca da\n"
                     "     linha de comando. As tabelas locais com o nome de uma tabela do servidor ficam de lado\n"
                     "     como Local_<nome>; nada é apagado.\n";
        return 2;
    }
    PlataformaFerramenta plataforma;
    // The platform is installed before any call that may show messages, and it is reset to nullptr
    // on every later exit so nothing keeps pointing at this stack object.
    tavix::pDefinirPlataforma(&plataforma);
    std::string motivo;
    // Failure is signalled through motivo rather than the return value: a non-empty motivo means
    // the string was rejected.
    const std::string conexao = tavix::fConexaoDaLinhaDeComando(argv[2], motivo);
    if (!motivo.empty()) {
        std::cerr << motivo << "\n";
        tavix::pDefinirPlataforma(nullptr);
        return 2;
    }
    // Starts as failure, so any caught exception exits with 1 unless FimPrograma supplies its own
    // code.
    int r = 1;
    try {
        // The database path is PASTA plus "/Tavix.mdb", e.g. "dados" becomes "dados/Tavix.mdb".
        const auto res =
            tavix::fVincularAoServidor(std::string(argv[1]) + "/Tavix.mdb", tavix::fSenhaBancoDados(), conexao);
        for (const auto& [de, para] : res.Renomeadas)
            std::cout << "Tabela local " << de << " renomeada para " << para << "\n";
        for (const auto& q : res.ConsultasApontadas)
            std::cout << "Consulta " << q << " apontada para o servidor novo\n";
        std::cout << res.Vinculadas.size() << " tabelas vinculadas a " << tavix::ErrosOdbc::fNomeServidor(conexao)
                  << ".\n";
        r = 0;
    } catch (const tavix::ErroTavix& e) {
        std::cerr << "Erro " << e.Numero() << ": " << e.Descricao() << "\n";
    } catch (const tavix::FimPrograma& f) {
        // A zero code is mapped to 1, so ending through FimPrograma never reports success.
        r = f.Codigo() ? f.Codigo() : 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << "\n";
    }
    tavix::pDefinirPlataforma(nullptr);
    return r;
}
