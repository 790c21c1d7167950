// Acesso aos arquivos INI da suíte (pasta Temp na raiz da unidade do Windows).
#pragma once
#include <cstdint>
#include <string>

namespace tavix {

// Textos em UTF-8 aqui; no arquivo, Windows-1252 (caracteres fora dela viram "?").
class ClassINI {
public:
    // Três primeiros caracteres da pasta do Windows + "Temp\" + nome ("C:\Temp\tavix.ini").
    std::string GetIniFileName(const std::string& vArquivo) const;
    // O valor guardado ou o padrão; no máximo MaxSize - 1 caracteres.
    std::string GetString(const std::string& AppName, const std::string& KeyName, const std::string& vPadrao,
                          std::int32_t MaxSize, const std::string& FileName) const;
    // Inteiro de 16 bits lido pela função de perfil; fora da faixa, erro 6.
    std::int16_t GetInt(const std::string& AppName, const std::string& KeyName, std::int32_t vPadrao,
                        const std::string& FileName) const;
    // Lido como texto (padrão escrito em decimal); vazio = padrão; convertido como CLng
    // (texto que não é número: erro 13; fora de 32 bits: erro 6, para quem chama).
    std::int32_t GetLong(const std::string& AppName, const std::string& KeyName, std::int32_t vPadrao,
                         std::int16_t MaxSize, const std::string& FileName) const;
    // Grava sem quebras de linha; não zero = sucesso. Cria arquivo, seção e chave, não a pasta.
    std::int16_t WriteString(const std::string& AppName, const std::string& KeyName, const std::string& NewString,
                             const std::string& FileName) const;
};

// A instância do programa, criada no primeiro uso.
ClassINI& INI();

}  // namespace tavix
