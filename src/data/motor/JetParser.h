// Árvore e analisador dos comandos DML do Jet (SELECT, INSERT, UPDATE, DELETE) sobre a chave tokenizada.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/motor/JetTokenizador.h"

namespace tavix {

struct SelectJet;

struct ExprJet {
    enum class Classe {
        Marcador,  // Texto = 't'/'n'/'d', Numero = índice do literal
        Numero,    // Texto = como escrito
        Cadeia,    // Texto = conteúdo
        Nulo,
        Booleano,     // Numero = 1 ou 0
        Coluna,       // Partes
        Estrela,      // Partes (tabela.*) ou vazio (*)
        Funcao,       // Texto = nome (caixa alta); Filhos = argumentos
        Unario,       // Texto = "-", "+", "NOT"; Filhos[0]
        Binario,      // Texto = operador; Filhos[0], Filhos[1]
        EhNulo,       // Filhos[0] IS [NOT] NULL
        Em,           // Filhos[0] [NOT] IN (Filhos[1..]) ou (Sub)
        Entre,        // Filhos[0] [NOT] BETWEEN Filhos[1] AND Filhos[2]
        Como,         // Filhos[0] [NOT] LIKE Filhos[1]
        Existe,       // EXISTS (Sub)
        SubConsulta,  // (Sub)
        Parenteses,   // (Filhos[0])
        Caso,         // CASE: Filhos = cond1, val1, cond2, val2, ..., [senão] (Senao indica)
        Colacao,      // Filhos[0] COLLATE JET
        Bruto         // Texto já em SQLite
    } Tipo = Classe::Nulo;
    std::string Texto;
    long long Numero = 0;
    std::vector<ParteNomeJet> Partes;
    std::vector<std::unique_ptr<ExprJet>> Filhos;
    std::unique_ptr<SelectJet> Sub;
    bool Nao = false;
    bool Senao = false;     // Caso: o último filho é o ELSE
    bool Distinto = false;  // Funcao agregada com DISTINCT
    int Profundidade = 1;   // altura da subárvore (limitada pelo analisador)
};

// Limites do analisador: além deles o comando é "complexo demais" (3360) e nada recursa sem fim.
// O Jet não documenta esses números; os daqui ficam bem acima do que a suíte escreve e abaixo do que
// a pilha e o SQLite (profundidade 1000) aguentam.
inline constexpr int LimiteAninhamentoJet = 100;   // parênteses, funções e subconsultas uns dentro dos outros
inline constexpr int LimiteProfundidadeJet = 400;  // altura da árvore de uma expressão
inline constexpr size_t LimiteTextoJet = 64000;    // caracteres do comando sem os literais (o Jet fala em ~64 000)
using PExprJet = std::unique_ptr<ExprJet>;

struct FonteJet {
    enum class Classe { Tabela, SubConsulta, Juncao, Parenteses } Tipo = Classe::Tabela;
    std::vector<ParteNomeJet> Nome;  // Tabela
    std::string Apelido;
    std::unique_ptr<SelectJet> Sub;               // SubConsulta
    std::string TipoJuncao;                       // "INNER", "LEFT", "RIGHT"
    std::unique_ptr<FonteJet> Esquerda, Direita;  // Juncao; Parenteses usa Esquerda
    PExprJet Condicao;                            // ON
};
using PFonteJet = std::unique_ptr<FonteJet>;

struct ItemSelectJet {
    PExprJet Expr;
    std::string Apelido;
    bool ApelidoColchetes = false;
};

struct OrdemJet {
    PExprJet Expr;
    bool Desc = false;
};

struct SelectJet {
    bool Distinto = false;
    std::optional<long long> Topo;
    std::vector<ItemSelectJet> Itens;
    std::vector<PFonteJet> De;
    PExprJet Onde;
    std::vector<PExprJet> Agrupar;
    PExprJet Tendo;
    std::vector<OrdemJet> Ordem;
    // UNION: o próximo membro
    std::unique_ptr<SelectJet> Uniao;
    bool UniaoTodos = false;
};

struct AtribuicaoJet {
    std::vector<ParteNomeJet> Coluna;
    PExprJet Valor;
};

struct ComandoJet {
    enum class Classe { Select, SoTabela, Insert, Update, Delete } Tipo = Classe::Select;
    std::unique_ptr<SelectJet> Consulta;             // Select; Insert ... SELECT
    std::vector<ParteNomeJet> Tabela;                // SoTabela, Insert
    std::vector<std::vector<ParteNomeJet>> Colunas;  // Insert
    std::vector<PExprJet> Valores;                   // Insert ... VALUES
    PFonteJet Alvo;                                  // Update (tabela ou junções), Delete (FROM)
    std::vector<ParteNomeJet> TabelaExcluir;         // Delete t.* FROM ...
    std::vector<AtribuicaoJet> Atribuicoes;          // Update
    PExprJet Onde;                                   // Update, Delete
};

// Analisa os tokens de uma chave DML. Erros: ErroTavix com os números do Jet.
ComandoJet fAnalisarComandoJet(const std::vector<TokenJet>& vTokens, const std::string& vChave);

// Palavras reservadas que não servem de nome de coluna sem colchetes.
bool fPalavraReservadaJet(const TokenJet& vToken);

}  // namespace tavix
