// Quem conduz as janelas sem operador: o programa das capturas de tela instala um condutor; o programa
// entregue não tem nenhum, e as janelas não fazem nada a mais.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "plataforma/Plataforma.h"

class QWidget;

namespace tavix {

class Conducao {
public:
    virtual ~Conducao() = default;
    // Uma janela apareceu ou ficou ativa ("senha", "permissoes", "principal"). Verdadeiro quando o condutor
    // tomou a ativação para si (a janela não segue com a sua desta vez).
    virtual bool fJanelaAtiva(const std::string& vJanela, QWidget& vWidget) = 0;
    // Caixa de mensagem pronta, com as respostas dos botões (a primeira é a padrão): a escolhida, ou nula
    // para o operador responder.
    virtual std::optional<Resposta> fResposta(QWidget& vCaixa, const std::string& vTexto,
                                              const std::vector<Resposta>& vBotoes) = 0;
    // Diálogo de salvar pronto: o arquivo (vazio por dentro = cancelado), ou nulo para o operador escolher.
    virtual std::optional<std::optional<std::string>> fArquivoSalvar(QWidget& vDialogo, const std::string& vNome) = 0;
    // Diálogo da pasta da base pronto, na partida: a pasta (vazio por dentro = cancelado), ou nulo para o operador.
    virtual std::optional<std::optional<std::string>> fPastaBase(QWidget&) { return std::nullopt; }
    // Um momento de mostrar a janela (o relatório em andamento, a prévia pronta). Verdadeiro: a janela se fecha.
    virtual bool fMomento(QWidget& vJanela, const std::string& vNome) = 0;
};

Conducao* fConducao();
void pDefinirConducao(Conducao* vConducao);

}  // namespace tavix
