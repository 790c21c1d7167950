// ClassINI: monta o caminho do INI e converte textos e números sobre as funções de perfil.
#include "ini/ClassINI.h"

#include <limits>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "comum/Valor.h"
#include "ini/FuncoesPerfil.h"
#include "plataforma/Caminhos.h"

namespace tavix {

// Keeps at most 144 characters of the Windows folder and adds a trailing backslash, then uses only
// its first three characters, the drive root. For example, "C:\Windows" becomes "C:\Windows\",
// then "C:\" + "Temp\" + vArquivo.
std::string ClassINI::GetIniFileName(const std::string& vArquivo) const {
    // O buffer de GetWindowsDirectoryA tem 145 caracteres.
    std::string pasta = Left(fPastaWindows(), 144);
    // The backslash matters when the folder is only a drive, such as "C:". Without it, Left(pasta,
    // 3) would give "C:T…" instead of "C:\".
    if (Right(pasta, 1) != "\\") pasta += "\\";
    return Left(pasta, 3) + "Temp\\" + vArquivo;
}

// Converts section, key and default to Windows-1252, reads through fLerTextoPerfil with the path
// from GetIniFileName, and converts the result back to UTF-8. A MaxSize of 0 or 1 leaves room for
// no characters and returns an empty string.
std::string ClassINI::GetString(const std::string& AppName, const std::string& KeyName, const std::string& vPadrao,
                                std::int32_t MaxSize, const std::string& FileName) const {
    // A negative size raises the invalid-call error before the file is touched.
    if (MaxSize < 0) pErroRunTime(erros::ChamadaInvalida);  // String$ com tamanho negativo
    return fDeCp1252(fLerTextoPerfil(fParaCp1252(AppName), fParaCp1252(KeyName), fParaCp1252(vPadrao), MaxSize,
                                     GetIniFileName(FileName)));
}

std::int16_t ClassINI::GetInt(const std::string& AppName, const std::string& KeyName, std::int32_t vPadrao,
                              const std::string& FileName) const {
    // The default is checked before reading. An out-of-range default raises overflow even when the
    // key exists in the file.
    if (vPadrao < std::numeric_limits<std::int16_t>::min() || vPadrao > std::numeric_limits<std::int16_t>::max())
        pErroRunTime(erros::Estouro);
    const std::int32_t v =
        fLerInteiroPerfil(fParaCp1252(AppName), fParaCp1252(KeyName), vPadrao, GetIniFileName(FileName));
    // The profile reader returns 32 bits. A stored "40000" reads as 40000, which is above 32767,
    // so it raises overflow instead of wrapping.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        pErroRunTime(erros::Estouro);
    return static_cast<std::int16_t>(v);
}

std::int32_t ClassINI::GetLong(const std::string& AppName, const std::string& KeyName, std::int32_t vPadrao,
                               std::int16_t MaxSize, const std::string& FileName) const {
    // The default is written in decimal so that GetString can hand it back as text, for example -5
    // becomes "-5", which then converts back to the same number.
    const std::string padrao = std::to_string(vPadrao);
    std::string texto = GetString(AppName, KeyName, padrao, MaxSize, FileName);
    // An empty result comes from a present but empty key, or from a MaxSize too small to hold any
    // character. Either way it falls back to the default text instead of converting an empty
    // string.
    if (texto.empty()) texto = padrao;
    const std::int64_t n = Valor(texto).fLong();
    // The conversion yields 64 bits, so values above 32 bits are caught here and raise overflow.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        pErroRunTime(erros::Estouro);
    return static_cast<std::int32_t>(n);
}

std::int16_t ClassINI::WriteString(const std::string& AppName, const std::string& KeyName, const std::string& NewString,
                                   const std::string& FileName) const {
    // CR LF pairs are removed first, then any lone CR or LF. For example, "a\r\nb" becomes "ab".
    // This keeps the value on a single INI line.
    const std::string valor = Replace(Replace(Replace(NewString, "\r\n", ""), "\r", ""), "\n", "");
    return fGravarTextoPerfil(fParaCp1252(AppName), fParaCp1252(KeyName), fParaCp1252(valor), GetIniFileName(FileName))
               ? 1
               : 0;
}

ClassINI& INI() {
    // Function-local static: built on the first call and shared by every later caller.
    static ClassINI ini;
    return ini;
}

}  // namespace tavix
