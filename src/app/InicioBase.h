// Abertura da base do programa na pasta de trabalho: arquivo, definição, versão e configuração.
#pragma once

namespace tavix {

// Procura "Tavix.mdb" na pasta corrente, define a base do programa, confere a versão principal e
// carrega a configuração. Cada falha mostra a mensagem da suíte e encerra o programa (FimPrograma).
void pAbrirBaseDoPrograma();

}  // namespace tavix
