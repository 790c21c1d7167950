// tavix-sql: roda um comando, no dialeto do tipo da base, pela camada de dados e imprime as linhas.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Estrutura.h"

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "plataforma/Segredos.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/PlataformaPosix.h"

namespace {

// Consulta que devolve linhas (SELECT/TRANSFORM) ou nome de tabela sozinho; o resto é comando.
bool fDevolveLinhas(const std::string& vSQL) {
    std::string t = tavix::Trim(vSQL);
    while (!t.empty() && t.front() == '(') t = tavix::Trim(t.substr(1));
    const size_t fim = t.find_first_of(" \t\r\n(");
    const std::string primeira = tavix::UCase(t.substr(0, fim));
    if (primeira == "SELECT" || primeira == "TRANSFORM") return true;
    return fim == std::string::npos && !primeira.empty();
}

// Sem operador: a pergunta de repetir (base ocupada) responde Cancelar, para a ferramenta não repetir sem fim.
class PlataformaFerramenta : public tavix::PlataformaPosix {
public:
    tavix::Resposta fMensagem(const std::string& vTexto, tavix::Botoes vBotoes, tavix::Icone vIcone,
                              const std::string& vTitulo) override {
        tavix::Resposta r = PlataformaPosix::fMensagem(vTexto, vBotoes, vIcone, vTitulo);
        return vBotoes == tavix::Botoes::RepetirCancelar ? tavix::Resposta::Cancelar : r;
    }
};

int fEstrutura(const std::string& vPasta, const std::string& vArquivo) {
    // Uma pasta "abre" como arquivo e lê como vazia: seria uma estrutura vazia aplicada com sucesso.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(vArquivo, ec)) {
        std::cerr << "O arquivo de estrutura " << vArquivo
                  << (std::filesystem::exists(vArquivo, ec) ? " não é um arquivo comum (é uma pasta?)."
                                                            : " não foi encontrado.")
                  << "\n";
        return 2;
    }
    std::ifstream entrada(vArquivo);
    if (!entrada) {
        std::cerr << "Não foi possível abrir o arquivo de estrutura " << vArquivo << "\n";
        return 2;
    }
    PlataformaFerramenta plataforma;
    tavix::pDefinirPlataforma(&plataforma);
    int r = 1;
    try {
        tavix::Camada_BaseDados& base = tavix::BaseDados();
        tavix::pEnfileirarEstrutura(base, entrada);
        if (entrada.bad()) throw std::runtime_error("não foi possível ler o arquivo de estrutura " + vArquivo);
        std::string local = vPasta + "/Tavix.mdb";
        base.BASE_Definir(local, tavix::fSenhaBancoDados(), true, false, false, false, false, false);
        r = tavix::fExecutarEstrutura(base, std::cout);
    } catch (const tavix::ErroTavix& e) {
        std::cerr << "Erro " << e.Numero() << ": " << e.Descricao() << "\n";
    } catch (const tavix::FimPrograma& f) {
        r = f.Codigo() ? f.Codigo() : 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << "\n";
    }
    tavix::pLiberarBaseDados();
    tavix::pDefinirPlataforma(nullptr);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[2]) == "--estrutura") return fEstrutura(argv[1], argv[3]);
    if (argc != 3) {
        std::cerr << "uso: tavix-sql PASTA \"comando\"\n"
                     "     tavix-sql PASTA --estrutura ARQUIVO\n";
        return 2;
    }
    try {
        tavix::Camada_BaseDados& base = tavix::BaseDados();
        std::string local = std::string(argv[1]) + "/Tavix.mdb";
        // O chamador trata os erros: a falha chega aqui com número e texto, sem caixa de mensagem.
        base.BASE_Definir(local, tavix::fSenhaBancoDados(), true, false, false, false, false, false);
        const std::string sql = argv[2];
        if (fDevolveLinhas(sql)) {
            auto rs = base.CONSULTA_Carregar(sql, false, true, 270);
            const int n = rs->fQuantidadeCampos();
            for (int i = 0; i < n; ++i) std::cout << (i ? ";" : "") << rs->Fields(i).Name();
            std::cout << "\n";
            for (; !rs->EOF_(); rs->MoveNext()) {
                for (int i = 0; i < n; ++i) std::cout << (i ? ";" : "") << rs->Fields(i).Value().fTextoOuVazio();
                std::cout << "\n";
            }
            rs->Close();
        } else {
            base.COMANDO_Executar(sql, true, false, true, 270);
            std::cout << "RegistrosAfetados\n" << base.RegistrosAfetados << "\n";
        }
        tavix::pLiberarBaseDados();
        return 0;
    } catch (const tavix::ErroTavix& e) {
        std::cerr << "Erro " << e.Numero() << ": " << e.Descricao() << "\n";
    } catch (const tavix::FimPrograma& f) {
        return f.Codigo() ? f.Codigo() : 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << "\n";
    }
    return 1;
}
