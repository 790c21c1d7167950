// Arquivos e pastas que o programa cria numa pasta de loja usada por várias pessoas: o grupo e a gravação pelo
// grupo vêm do arquivo da base, para que o próximo usuário não fique trancado do lado de fora.
#pragma once
#include <string>

namespace tavix {

// vCaminho (recém-criado por este processo) passa ao grupo de vBase e, quando vBase pode ser gravada pelo grupo,
// ganha leitura e gravação pelo grupo (pasta: também entrada e o bit que faz o grupo passar aos arquivos
// dela). Os bits dos outros ficam como a umask os deixou. Sem a base, ou sem poder trocar, nada muda.
void pCompartilharComoBase(const std::string& vCaminho, const std::string& vBase);
// O mesmo sobre um descritor aberto (o arquivo de bloqueio).
void pCompartilharComoBase(int vDescritor, const std::string& vBase);

}  // namespace tavix
