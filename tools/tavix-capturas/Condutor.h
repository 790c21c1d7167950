// O condutor das capturas de tela: roda os passos do roteiro em cada janela, responde as caixas e os
// diálogos de salvar e fotografa as janelas.
#pragma once
#include <set>
#include <string>

#include "ui/Conducao.h"

namespace tavix {

class Condutor : public Conducao {
public:
    bool fJanelaAtiva(const std::string& vJanela, QWidget& vWidget) override;
    std::optional<Resposta> fResposta(QWidget& vCaixa, const std::string& vTexto,
                                      const std::vector<Resposta>& vBotoes) override;
    std::optional<std::optional<std::string>> fArquivoSalvar(QWidget& vDialogo, const std::string& vNome) override;
    bool fMomento(QWidget& vJanela, const std::string& vNome) override;
    std::optional<std::optional<std::string>> fPastaBase(QWidget& vDialogo) override;

private:
    void pPassosSenha(QWidget& vJanela);
    void pPassosPermissoes(QWidget& vJanela);
    void pPassosPrincipal(QWidget& vJanela);
    // Janelas com passos em andamento: a reativação de uma delas não recomeça os passos, mas a janela aberta por
    // um passo (as permissões, abertas do login) roda os seus.
    std::set<std::string> rodando_;
};

}  // namespace tavix
