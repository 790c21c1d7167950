// Operações do módulo de customização que mexem em controles: carga de combo e foco seguro.
#pragma once
#include <string>

class QWidget;

namespace tavix {

class ComboColunas;

// Enche o combo com "SELECT coluna1[, coluna2] FROM origem"; linha extra " (texto)" de valor -1
// primeiro, e então selecionada. Erro: mensagem com o nome da lista; as linhas lidas ficam.
void pCarregarComboTabela(ComboColunas& vCombo, const std::string& vOrigem, const std::string& vColuna1,
                          const std::string& vColuna2, const std::string& vNomeLista, const std::string& vLinhaExtra);
// Dá o foco ao controle só quando ele existe, está visível e habilitado.
void pFocarSePossivel(QWidget* vControle);

}  // namespace tavix
