// Roteiro de condução sem operador, definido só pelo programa das capturas de tela: passos por janela,
// respostas das caixas de mensagem e arquivos dos diálogos de salvar. Serve à conferência sob Xvfb.
#pragma once
#include <deque>
#include <optional>
#include <string>

#include "plataforma/Plataforma.h"

namespace tavix {

struct PassoRoteiro {
    std::string Janela;  // "senha", "permissoes", "principal"
    std::string Acao;    // "clicar", "data", "unidade", "icms", "marcar", "mestre", "fechar", "permissoes"...
    std::string Argumento;
};

class Roteiro {
public:
    // O roteiro definido; nulo no programa entregue.
    static Roteiro* fAtivo();
    // Monta um roteiro de textos (testes): passos "janela.acao=argumento" separados por "|".
    static void pDefinir(const std::string& vPassos, const std::string& vRespostas, const std::string& vSalvar);
    static void pDesligar();

    bool fTemPasso(const std::string& vJanela) const;
    std::optional<PassoRoteiro> fProximo(const std::string& vJanela);
    // Próxima resposta (vazio = a padrão do primeiro botão).
    std::optional<Resposta> fResposta();
    // Próximo arquivo do diálogo de salvar (vazio = cancelado).
    std::optional<std::string> fArquivoSalvar();

private:
    std::deque<PassoRoteiro> passos_;
    std::deque<Resposta> respostas_;
    std::deque<std::string> salvar_;
};

}  // namespace tavix
