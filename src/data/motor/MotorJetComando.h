// Comando avulso do SQLite com finalização automática e falhas já no número do DAO (uso interno do motor).
#pragma once
#include <string>

#include "comum/Valor.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tavix {

class MotorJetComando {
public:
    MotorJetComando(sqlite3* vBanco, const std::string& vSql, const std::string& vOrigem = "DAO.Database");
    ~MotorJetComando();
    MotorJetComando(const MotorJetComando&) = delete;
    MotorJetComando& operator=(const MotorJetComando&) = delete;

    MotorJetComando& fLigar(int vIndice, const Valor& v);
    MotorJetComando& fLigar(int vIndice, const std::string& s);
    MotorJetComando& fLigar(int vIndice, long long n);
    // Avança; true = há linha. Falha = ErroTavix com o número do DAO.
    bool fLinha();
    void pExecutar() {
        while (fLinha()) {}
    }
    std::string fTexto(int vColuna) const;
    long long fInteiro(int vColuna) const;
    bool fNulo(int vColuna) const;
    sqlite3_stmt* fComando() const { return st_; }

    // Executa um texto sem resultado (vários comandos permitidos).
    static void pExecutar(sqlite3* vBanco, const std::string& vSql, const std::string& vOrigem = "DAO.Database");
    // Identificador entre aspas duplas do SQLite.
    static std::string fNome(const std::string& vIdentificador);
    // Literal de texto entre aspas simples.
    static std::string fLiteral(const std::string& vTexto);

private:
    sqlite3* banco_;
    sqlite3_stmt* st_ = nullptr;
    std::string origem_;
};

}  // namespace tavix
