// Caminhos no estilo Windows da suíte ("C:\Temp\tavix.ini", "Dlls\Office2013.dll") -> caminhos reais.
#pragma once
#include <string>

namespace tavix {

// Caminho da suíte -> caminho real: "\" vira "/"; a letra de unidade vira a pasta da tabela
// de unidades; cada nome que não existe exatamente como escrito casa com o nome da pasta
// que só difere em maiúsculas/minúsculas (o primeiro em ordem, se houver mais de um).
// Relativo continua relativo (à pasta corrente do processo). Todo acesso a arquivo passa aqui.
std::string fCaminhoReal(const std::string& vCaminho);

// Tabela de unidades. Pasta de uma letra: a definida por pDefinirUnidade; senão a variável de
// ambiente TAVIX_UNIDADE_<letra>; senão <pasta de dados do usuário>/tavix/<letra>, onde a pasta
// de dados é $XDG_DATA_HOME ou $HOME/.local/share (C: = ~/.local/share/tavix/C).
std::string fPastaUnidade(char vLetra);
// Pasta vazia = volta ao padrão.
void pDefinirUnidade(char vLetra, const std::string& vPasta);

// A pasta do Windows da suíte (caminho da suíte): a definida; senão TAVIX_PASTA_WINDOWS;
// senão "C:\Windows".
std::string fPastaWindows();
void pDefinirPastaWindows(const std::string& vPasta);

// Perfil do usuário: USERPROFILE se houver, senão HOME.
std::string fPerfilUsuario();

}  // namespace tavix
