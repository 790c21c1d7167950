// Partida do programa com janelas: aplicação Qt, plataforma de tela e a janela principal.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tavix {

// Roda o programa com janelas até a janela principal fechar; devolve o código de saída.
// vArgumentos (sem o nome do programa) formam a linha de comando que o login lê.
// vAntesDaJanela roda com a aplicação criada, antes da janela principal (o programa das capturas liga ali
// a sua condução).
int fExecutarJanelas(int& argc, char** argv, const std::vector<std::string>& vArgumentos,
                     const std::function<void()>& vAntesDaJanela = {});

}  // namespace tavix
