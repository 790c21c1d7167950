// O que se lê de um arquivo do Access, sem depender do mdbtools: tabelas, colunas, índices, valores e vínculos.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavix::importar {

// Falha da importação com a mensagem em português que o usuário vê.
class ErroImportacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ValorLido {
    enum class Tipo { Nulo, Booleano, Inteiro, Real, Moeda, Data, Texto, Binario, Decimal } T = Tipo::Nulo;
    std::int64_t Inteiro = 0;  // também a moeda crua (décimos de milésimo) e o booleano (1/0)
    double Real = 0;           // também o número de dia do Jet
    std::string Texto;         // também os bytes do binário e o decimal exato ("-102030405060.654321")
};

struct ColunaAccess {
    std::string Nome;
    int TipoMdb = 0;
    std::string Declarado;  // tipo do Jet no catálogo de destino ("TEXT(50)", "COUNTER", ...); vazio = omitida
    std::string Motivo;     // por que ficou de fora
    std::string Expressao;  // coluna calculada: a expressão do Access (vem o valor guardado)
};

struct IndiceAccess {
    std::string Nome;
    std::vector<std::string> Colunas;  // "NOME" ou "NOME DESC"
    bool Primario = false, Unico = false, IgnorarNulos = false;
};

struct TabelaAccess {
    std::string Nome;
    std::vector<ColunaAccess> Colunas;
    std::vector<IndiceAccess> Indices;
    long LinhasDeclaradas = 0;
    std::vector<std::string> IndicesRecusados;  // índices da lista do arquivo que não conferem, com o motivo
};

struct VinculoAccess {
    std::string Nome, Connect, TabelaOrigem;
};

}  // namespace tavix::importar
