// A senha do servidor das ferramentas de linha de comando: do ambiente, nunca da linha (o ps a mostra a todos).
#pragma once
#include <string>

namespace tavix {

// Texto de conexão ODBC dado na linha de comando de uma ferramenta: a senha do servidor não vem nele e sim da
// variável de ambiente TAVIX_SENHA_SERVIDOR, posta no fim como ";PWD=...". Um texto com "PWD=" é recusado:
// vazio, com o motivo em vErro.
std::string fConexaoDaLinhaDeComando(const std::string& vConexao, std::string& vErro);

}  // namespace tavix
