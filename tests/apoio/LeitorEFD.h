// Leitor independente do arquivo de inventário da EFD (0190, 0200, Bloco H) para os testes: confere cada linha
// contra o leiaute do Guia Prático sem usar o código que grava o arquivo.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace tavix::teste {

struct ArquivoEFD {
    // Campos de cada linha, o primeiro é o registro ("H010").
    std::vector<std::vector<std::string>> Linhas;
    // Tudo o que não segue o leiaute, com o número da linha.
    std::vector<std::string> Problemas;

    // Linhas de um registro.
    std::vector<std::vector<std::string>> fRegistros(const std::string& vRegistro) const;
};

// Lê os bytes do arquivo (Latin-1, CR LF) e confere campos, formatos, hierarquia, H990 e VL_INV.
ArquivoEFD fLerArquivoEFD(const std::string& vBytes);

// "1234,567" em milésimos, centavos etc.: inteiro na escala de vCasas decimais (o formato já conferido).
long long fNumeroEFD(const std::string& vTexto);

}  // namespace tavix::teste
