// Partida com janelas fora da pasta da loja (o atalho do menu parte da pasta pessoal): a pasta do Tavix.mdb
// lembrada nas configurações do usuário, ou escolhida num diálogo de pastas.
#pragma once
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tavix {

// Quem escolhe a pasta: recebe a pasta em que o diálogo abre; nulo = desistiu.
using EscolhaPasta = std::function<std::optional<std::string>(const std::string& vInicial)>;

// Deixa a pasta corrente numa pasta com o Tavix.mdb: a corrente, a lembrada ou a escolhida (que passa a ser
// a lembrada). Desistindo, mostra a mensagem da base ausente com a pasta procurada e devolve falso.
bool fLocalizarPastaDaBase(const EscolhaPasta& vEscolher);

// O diálogo de pastas do programa, em português.
std::optional<std::string> fDialogoPastaDaBase(const std::string& vInicial);

// A pasta lembrada nas configurações do usuário (vazia = nenhuma).
std::string fPastaLembrada();
void pLembrarPasta(const std::string& vPasta);

}  // namespace tavix
