// Senhas configuráveis da base e a ocultação delas antes de irem para log, tela ou outro programa.
#include "plataforma/Segredos.h"

#include <cctype>

#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

const std::string_view ChaveSenha = ";pwd=";

bool fIgualSemCaixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Posição do próximo ";pwd=" (sem olhar a caixa) a partir de vInicio.
size_t fAcharChave(const std::string& s, size_t vInicio) {
    for (size_t i = vInicio; i + ChaveSenha.size() <= s.size(); ++i)
        if (fIgualSemCaixa(std::string_view(s).substr(i, ChaveSenha.size()), ChaveSenha)) return i;
    return std::string::npos;
}

std::string fConfigurada(const char* vNome, const char* vPadrao) {
    auto v = plataforma().fAmbiente(vNome);
    return v && !v->empty() ? *v : std::string(vPadrao);
}

}  // namespace

std::string fSenhaBancoDados() { return std::string(ChaveSenha) + fConfigurada("TAVIX_SENHA_BASE", "cascavel"); }

std::vector<std::string> fSenhasAntigasBancoDados() {
    return {std::string(ChaveSenha) + fConfigurada("TAVIX_SENHA_BASE_ANTIGA1", "girassol"),
            std::string(ChaveSenha) + fConfigurada("TAVIX_SENHA_BASE_ANTIGA2", "bergamot")};
}

std::string fOcultarSenhas(std::string_view vTexto) {
    std::string s(vTexto);
    // Primeiro as senhas conhecidas, comparadas exatamente.
    std::vector<std::string> conhecidas = {fSenhaBancoDados()};
    for (auto& a : fSenhasAntigasBancoDados()) conhecidas.push_back(a);
    for (const auto& c : conhecidas) {
        const std::string_view senha = std::string_view(c).substr(ChaveSenha.size());
        if (senha.empty()) continue;
        for (size_t i = fAcharChave(s, 0); i != std::string::npos; i = fAcharChave(s, i)) {
            if (s.compare(i + ChaveSenha.size(), senha.size(), senha) == 0)
                s.erase(i, ChaveSenha.size() + senha.size());
            else
                ++i;
        }
    }
    // Depois qualquer outro PWD= de uma cadeia de conexão (ex.: a do SQL Server).
    for (size_t i = fAcharChave(s, 0); i != std::string::npos; i = fAcharChave(s, i)) {
        size_t fim = i + ChaveSenha.size();
        if (fim < s.size() && s[fim] == '{') {
            size_t fecha = s.find('}', fim);
            fim = fecha == std::string::npos ? s.size() : fecha + 1;
        } else {
            while (fim < s.size() && s[fim] != ';' && s[fim] != '\r' && s[fim] != '\n' && s[fim] != ' ' &&
                   s[fim] != '\t' && s[fim] != '\'' && s[fim] != '"')
                ++fim;
        }
        s.erase(i, fim - i);
    }
    return s;
}

}  // namespace tavix
