// Números e textos de erro do Jet/DAO e a tradução das falhas do SQLite para eles (o único lugar dessa tabela).
#pragma once
#include <string>

#include "comum/Erro.h"

struct sqlite3;

namespace tavix {

class ErrosJet {
public:
    // Texto em inglês do Jet para o número; cada "|" do modelo recebe um argumento, na ordem.
    static std::string fDescricao(long vNumero, const std::string& vArg1 = {}, const std::string& vArg2 = {},
                                  const std::string& vArg3 = {});
    static ErroTavix fErro(long vNumero, const std::string& vArg1 = {}, const std::string& vArg2 = {},
                           const std::string& vOrigem = "DAO.Database");
    [[noreturn]] static void pLancar(long vNumero, const std::string& vArg1 = {}, const std::string& vArg2 = {},
                                     const std::string& vOrigem = "DAO.Database");

    // Falha do SQLite (código estendido e mensagem do motor) → erro do DAO.
    static ErroTavix fDoSqlite(int vCodigo, const std::string& vMensagem, const std::string& vOrigem = "DAO.Database");
    static ErroTavix fDoSqlite(sqlite3* vBanco, int vCodigo, const std::string& vOrigem = "DAO.Database");

    // Funções do Jet registradas no SQLite levam o número do erro dentro da mensagem.
    static std::string fMensagemFuncao(long vNumero, const std::string& vDescricao);

    // Lista de "base ocupada" da camada.
    static bool fOcupado(long vNumero);

    // Usuário e máquina que o Jet cita nas mensagens de bloqueio.
    static std::string fMaquina();
};

}  // namespace tavix
