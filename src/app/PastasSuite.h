// Pastas da suíte que o programa cria ao partir: a do INI (C:\Temp) e a dos logs.
#pragma once
#include <string>

namespace tavix {

// Numa máquina nova o instalador da suíte não passou: as pastas em que ficam o INI ("C:\Temp", com as pastas
// da unidade acima dela) e os logs (LOGs da pasta base) são criadas aqui. Uma pasta que não pode ser criada
// não impede a partida: a falha vai para o log (ou, sem a pasta dos logs, para a saída de erros).
void pCriarPastasDaSuite();

// A pasta de uma entrada da suíte ("C:\Temp\tavix.ini" -> "C:\Temp\").
std::string fPastaDoArquivo(const std::string& vCaminhoSuite);

}  // namespace tavix
