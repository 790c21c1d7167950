// A senha do servidor das ferramentas de linha de comando, pelo ambiente.
#include "plataforma/SenhaServidor.h"

#include <cctype>

#include "plataforma/Plataforma.h"

namespace tavix {

std::string fConexaoDaLinhaDeComando(const std::string& vConexao, std::string& vErro) {
    std::string maiusculas = vConexao;
    for (auto& c : maiusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t p = maiusculas.find("PWD="); p != std::string::npos; p = maiusculas.find("PWD=", p + 1)) {
        if (p == 0 || maiusculas[p - 1] == ';' || std::isspace(static_cast<unsigned char>(maiusculas[p - 1]))) {
            vErro =
                "A senha do servidor (PWD=) não é aceita na linha de comando, onde outros usuários a veem: "
                "passe-a na variável de ambiente TAVIX_SENHA_SERVIDOR.";
            return {};
        }
    }
    const auto senha = plataforma().fAmbiente("TAVIX_SENHA_SERVIDOR");
    if (!senha || senha->empty()) return vConexao;
    std::string r = vConexao;
    while (!r.empty() && r.back() == ';') r.pop_back();
    return r + ";PWD=" + *senha;
}

}  // namespace tavix
