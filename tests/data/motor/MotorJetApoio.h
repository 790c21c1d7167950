// Apoio dos testes do motor Jet: arquivo criado em código numa pasta temporária e uma plataforma de relógio fixo.
#pragma once
#include "apoio/ErroTeste.h"
#include <sqlite3.h>

#include <string>

#include "apoio/BaseTeste.h"
#include "comum/Erro.h"
#include "data/motor/ArmazenamentoJet.h"
#include "plataforma/Plataforma.h"

namespace tavix::teste {

// Cria um arquivo SQLite com o SQL dado (e a senha, se houver), do jeito que o gerador de demonstração faz.
inline std::string fCriarArquivo(const PastaTemporaria& vPasta, const std::string& vSql, const std::string& vSenha = {},
                                 const std::string& vNome = "Tavix.mdb") {
    std::string caminho = vPasta.Texto() + "/" + vNome;
    sqlite3* db = nullptr;
    sqlite3_open(caminho.c_str(), &db);
    pRegistrarColacaoJet(db);
    char* erro = nullptr;
    if (sqlite3_exec(db, vSql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::string t = erro ? erro : "?";
        sqlite3_free(erro);
        sqlite3_close(db);
        throw std::runtime_error("SQL de teste: " + t);
    }
    if (!vSenha.empty()) pGravarSenhaJet(db, vSenha);
    sqlite3_close(db);
    return caminho;
}

class PlataformaRelogio : public Plataforma {
public:
    double Agora = 45651.5;  // 25/12/2024 12:00
    Resposta fMensagem(const std::string&, Botoes, Icone, const std::string&) override { return Resposta::OK; }
    void pProcessarEventos() override {}
    void pPonteiro(Ponteiro) override {}
    double fAgora() override { return Agora; }
    std::optional<std::string> fAmbiente(const std::string&) override { return std::nullopt; }
    std::string fPastaAtual() override { return "."; }
    std::string fNomeExecutavel() override { return "livro-inventario"; }
    bool fIniciarPrograma(const std::string&, const std::vector<std::string>&) override { return false; }
    [[noreturn]] void pEncerrarPrograma(int vCodigo) override { throw FimPrograma(vCodigo); }
    std::optional<std::string> fDialogoSalvar(const PedidoSalvar&) override { return std::nullopt; }
    Impressora* fImpressora() override { return nullptr; }
    void pEsperar(int) override {}
};

}  // namespace tavix::teste
