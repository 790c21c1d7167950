// Tradução do SQL do Jet para o SQL do SQLite, com os literais levantados como parâmetros.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/Valor.h"

namespace tavix {

// Comando com os literais levantáveis trocados por marcadores: a chave do cache do motor.
struct FormaJet {
    std::string Chave;
    std::vector<Valor> Literais;  // na ordem dos marcadores
};

// DDL que o SQLite não faz direto: o motor a executa reconstruindo a tabela quando preciso.
struct DefinicaoJet {
    enum class Operacao {
        CriarTabela, ExcluirTabela, AdicionarColuna, ExcluirColuna, AlterarColuna,
        CriarIndice, ExcluirIndice, AdicionarRestricao
    } Op = Operacao::CriarTabela;
    std::string Tabela;
    std::string Coluna;              // nome da coluna (ou do índice/restrição)
    std::string TipoJet;             // tipo Jet declarado ("TEXT(50)", "LONG", "COUNTER", ...)
    std::vector<std::string> Colunas;                       // colunas do índice
    std::vector<std::pair<std::string, std::string>> Definicoes; // CREATE TABLE: (nome, tipo Jet)
    bool Unico = false, Primario = false, IgnorarNulos = false, NaoNulo = false;
    std::string ValorPadrao;         // texto do DEFAULT, quando houver
};

struct SqlTraduzido {
    enum class Natureza { Consulta, Comando, Definicao } Tipo = Natureza::Consulta;
    std::string Texto;                   // SQLite; marcadores ?1, ?2, ... para os literais
    std::optional<DefinicaoJet> Definicao;  // quando Tipo == Definicao
};

// Tokeniza e levanta os literais que podem virar parâmetros sem mudar o sentido.
FormaJet fFormaJet(std::string_view vJet);
// Traduz uma forma (resultado cacheável pela chave). Erro de sintaxe: ErroTavix 3075/3131/3134/...
// com o texto do Jet na descrição.
SqlTraduzido fTraduzirForma(const std::string& vChave);
// Conveniência: as duas etapas juntas (devolve também os literais).
SqlTraduzido fTraduzirJet(std::string_view vJet, std::vector<Valor>* vParametros = nullptr);

} // namespace tavix
