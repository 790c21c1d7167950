// Leitura e gravação de arquivos INI com as regras das funções de perfil do Windows (texto ANSI).
#pragma once
#include <cstdint>
#include <string>

namespace tavix {

// Todos os textos aqui são bytes Windows-1252, como as funções "A" do Windows os recebem;
// vCaminho é um caminho da suíte (passa por fCaminhoReal). Seções e chaves casam sem olhar a
// caixa; o valor lido perde os espaços das pontas e um par de aspas que o envolva.

// Copia o valor (ou o padrão, sem os espaços do fim) limitado a vTamanho - 1 caracteres;
// devolve o que foi copiado. Arquivo ausente, ilegível ou com lixo: o padrão.
std::string fLerTextoPerfil(const std::string& vSecao, const std::string& vChave, const std::string& vPadrao,
                            long vTamanho, const std::string& vCaminho);
// O valor lido como inteiro (sinal, dígitos decimais ou 0x/0o/0b; para no primeiro caractere
// que não serve); chave ausente ou valor vazio: o padrão; sem dígitos: 0.
std::int32_t fLerInteiroPerfil(const std::string& vSecao, const std::string& vChave, std::int32_t vPadrao,
                               const std::string& vCaminho);
// Grava a chave, criando o arquivo, a seção e a chave quando faltam; o resto do arquivo fica
// como estava. Falso quando não consegue (a pasta não existe, por exemplo).
bool fGravarTextoPerfil(const std::string& vSecao, const std::string& vChave, const std::string& vValor,
                        const std::string& vCaminho);

}  // namespace tavix
