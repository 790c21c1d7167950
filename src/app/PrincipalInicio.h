// Partida do programa com janelas: aplicação Qt, plataforma de tela e a janela principal.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/PastaDaBase.h"

namespace tavix {

// A pasta da loja primeiro (partida pelo menu: a lembrada ou a escolhida), só então as pastas da suíte: os LOGs
// nascem na pasta da loja, nunca na pasta de onde o programa partiu. Desistindo da escolha nada é criado e
// devolve falso.
bool fPrepararPastas(const EscolhaPasta& vEscolher);

// Roda o programa com janelas até a janela principal fechar; devolve o código de saída.
// vArgumentos (sem o nome do programa) formam a linha de comando que o login lê.
// vAntesDaJanela roda com a aplicação criada, antes da janela principal (o programa das capturas liga ali
// a sua condução).
int fExecutarJanelas(int& argc, char** argv, const std::vector<std::string>& vArgumentos,
                     const std::function<void()>& vAntesDaJanela = {});

}  // namespace tavix
