// Cache dos comandos do motor Jet: pela forma do comando (literais como parâmetros), a tradução e o
// comando preparado do SQLite, reaproveitados a cada execução com os literais ligados de novo.
#pragma once
#include <list>
#include <string>
#include <unordered_map>

#include "data/motor/TradutorJet.h"

struct sqlite3_stmt;

namespace tavix {

class MotorJetCache {
public:
    struct Entrada {
        SqlTraduzido Traducao;
        sqlite3_stmt* Comando = nullptr;  // nulo para DDL, que não se prepara
        // Literais de texto comparados com coluna de outro tipo: (índice do literal, tipo DAO da coluna).
        std::vector<std::pair<size_t, int>> Conversoes;
        // Colunas de expressão do resultado que são datas (nomes em caixa alta).
        std::vector<std::string> ColunasData;
    };

    explicit MotorJetCache(size_t vLimite = 256) : limite_(vLimite) {}
    ~MotorJetCache() { pLimpar(); }
    MotorJetCache(const MotorJetCache&) = delete;
    MotorJetCache& operator=(const MotorJetCache&) = delete;

    // Entrada da chave (passa a ser a mais recente) ou nulo.
    Entrada* fBuscar(const std::string& vChave);
    // Guarda (a menos usada sai quando passa do limite, com o comando finalizado).
    Entrada& fGuardar(const std::string& vChave, Entrada vEntrada);
    void pLimpar();
    size_t fTamanho() const { return mapa_.size(); }

private:
    using Lista = std::list<std::pair<std::string, Entrada>>;
    size_t limite_;
    Lista lista_;  // mais recente na frente
    std::unordered_map<std::string, Lista::iterator> mapa_;
};

}  // namespace tavix
