// Passa um arquivo Jet para o tipo SQL Server: cada tabela do servidor vira um vínculo no arquivo.
#pragma once
#include <string>
#include <vector>

namespace tavix {

struct ResultadoVincular {
    std::vector<std::string> Vinculadas;                          // vínculos novos ou com a conexão trocada
    std::vector<std::pair<std::string, std::string>> Renomeadas;  // tabela local posta de lado: (antes, depois)
    std::vector<std::string> ConsultasApontadas;                  // consultas guardadas levadas ao novo servidor
};

// Liga vArquivo (aberto com vSenha, ";pwd=...") ao servidor de vConnect ("ODBC;..."). O servidor precisa ter a
// TABELA_CONFIG: ela é vinculada primeiro (o arquivo passa a ser do tipo SQL Server), as demais por
// Est_Tabela_Vincular e, por fim, Est_Tabela_AtualizarVinculos. Tabela local com o nome de uma do servidor é
// renomeada para "Local_" + nome (com um número quando o nome já existe), nunca apagada. Toda consulta guardada
// cujo Connect era o de um vínculo antigo (as de passagem de cada programa da suíte) passa a vConnect.
// Falhas sobem como ErroTavix (3151 sem servidor; 3011 sem TABELA_CONFIG no servidor).
ResultadoVincular fVincularAoServidor(const std::string& vArquivo, const std::string& vSenha,
                                      const std::string& vConnect);

}  // namespace tavix
