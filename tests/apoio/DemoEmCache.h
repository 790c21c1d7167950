// Bases de demonstração geradas uma vez por linha de argumentos do tavix-demo e guardadas na pasta de
// compilação: sob o ctest cada teste é um processo, e os que partem da mesma demonstração copiam a mesma.
#pragma once
#include <filesystem>
#include <string>

namespace tavix::teste {

// Copia para vDestino o Tavix.mdb de "tavix-demo PASTA vArgs", gerado na primeira vez (e de novo quando o
// tavix-demo muda). Falha = std::runtime_error.
void pCopiarDemo(const std::string& vArgs, const std::filesystem::path& vDestino);

}  // namespace tavix::teste
