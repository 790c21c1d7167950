// tavix-sql: roda um comando, no dialeto do tipo da base, pela camada de dados e imprime as linhas.
#include <iostream>
#include <string>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "config/Segredos.h"
#include "data/Camada_BaseDados.h"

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: tavix-sql PASTA \"comando\"\n";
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
