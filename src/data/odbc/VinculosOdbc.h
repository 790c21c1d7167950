// Tabelas vinculadas do arquivo Jet: um módulo de tabela virtual do SQLite sobre a conexão ODBC do vínculo.
// Condições simples (=, <, <=, >, >=, IN) vão ao servidor como WHERE com parâmetros; a gravação vai pela chave
// primária, também com parâmetros. O resto da consulta o SQLite avalia aqui, como o Jet faria.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/motor/Motor.h"
#include "data/odbc/MotorOdbc.h"

struct sqlite3;

namespace tavix {

// As conexões ODBC de um arquivo Jet aberto, uma por texto de conexão.
class ConexoesOdbc {
public:
    MotorOdbc& fConexao(const std::string& vConnect);
    void pFechar();
    // Para testes: derruba todas as conexões abertas, como uma queda do servidor.
    void pDerrubar();
    // A conexão já aberta para o texto dado, ou nula.
    MotorOdbc* fAberta(const std::string& vConnect) {
        auto it = conexoes_.find(vConnect);
        return it == conexoes_.end() ? nullptr : it->second.get();
    }

    // Coleção de erros do servidor da última falha de ODBC (vazia quando a falha não veio do servidor).
    std::vector<ErroMotor> UltimosErros;

    // Definições dos vínculos à espera da criação da tabela virtual (o módulo lê pela chave).
    std::map<std::string, TabelaDef> Pendentes;
    // Definição do servidor já lida por vínculo (campos e índices), até a próxima atualização do vínculo.
    std::map<std::string, TabelaDef> Definicoes;

private:
    std::map<std::string, std::unique_ptr<MotorOdbc>> conexoes_;
};

class VinculosOdbc {
public:
    // Registra o módulo "tavix_odbc" na conexão do SQLite.
    static void pRegistrar(sqlite3* vBanco, ConexoesOdbc* vConexoes);
    // Cria (uma vez por conexão) a tabela virtual temp."Nome" do vínculo.
    static void pGarantir(sqlite3* vBanco, ConexoesOdbc& vConexoes, const TabelaDef& vVinculo);
    // Descarta a tabela virtual do vínculo (ela é recriada no próximo uso).
    static void pDescartar(sqlite3* vBanco, const std::string& vNome);
    // Campos e índices do vínculo, do catálogo do servidor (SQLColumns, SQLStatistics, SQLPrimaryKeys).
    static TabelaDef fDefinicao(ConexoesOdbc& vConexoes, const TabelaDef& vVinculo);
};

}  // namespace tavix
