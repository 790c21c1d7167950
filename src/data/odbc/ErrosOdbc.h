// Falhas do ODBC (SQLSTATE e erro nativo do servidor) traduzidas para os números do DAO, num lugar só.
#pragma once
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "data/motor/Motor.h"

namespace tavix {

// Um registro de diagnóstico do gerenciador ODBC ou do driver.
struct DiagnosticoOdbc {
    std::string Estado;    // SQLSTATE, cinco caracteres
    long Nativo = 0;       // número do erro no servidor
    std::string Mensagem;  // texto do driver, com os prefixos "[...]"
};

class ErrosOdbc {
public:
    // O que falhou: a conexão, um comando de passagem, ou a gravação numa tabela vinculada.
    enum class Operacao { Conexao, Comando, Inserir, Excluir, Atualizar };

    // O erro do DAO e a coleção de erros do motor para os diagnósticos dados. vObjeto: o servidor ou DSN
    // (conexão) ou a tabela vinculada (gravação). Diagnóstico da classe 08 fora da conexão = conexão perdida:
    // o primeiro item da coleção leva o 10054, que a camada trata como queda do servidor.
    static ErroTavix fErro(Operacao vOperacao, const std::string& vObjeto,
                           const std::vector<DiagnosticoOdbc>& vDiagnosticos, std::vector<ErroMotor>& vColecao);
    // Texto sem a senha: "PWD=..." e "PASSWORD=..." viram "PWD=****".
    static std::string fSemSenha(const std::string& vTexto);
    // Servidor ou DSN de um texto de conexão, para as mensagens (nunca o texto inteiro).
    static std::string fNomeServidor(const std::string& vConnect);
    static bool fConexaoPerdida(const std::vector<DiagnosticoOdbc>& vDiagnosticos);
};

}  // namespace tavix
