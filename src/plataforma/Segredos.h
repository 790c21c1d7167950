// Senhas da base que a suíte trazia embutidas, agora configuráveis, e a ocultação delas em textos.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tavix {

// Parte de senha da conexão da base principal: ";pwd=" + TAVIX_SENHA_BASE (padrão "cascavel").
std::string fSenhaBancoDados();
// As senhas antigas, na ordem em que são tentadas: ";pwd=" + TAVIX_SENHA_BASE_ANTIGA1 (padrão
// "girassol") e ";pwd=" + TAVIX_SENHA_BASE_ANTIGA2 (padrão "bergamot").
std::vector<std::string> fSenhasAntigasBancoDados();
// O texto sem nenhuma senha de conexão: tira cada ";pwd=<senha conhecida>" (chave sem olhar a
// caixa) e qualquer outro "PWD=valor" de uma cadeia de conexão.
std::string fOcultarSenhas(std::string_view vTexto);

}  // namespace tavix
