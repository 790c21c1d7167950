// Quebra um comando SQL do Jet (ou a chave do cache do tradutor) em tokens.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/Texto.h"

namespace tavix {

enum class TipoTokenJet { Nome, Texto, Numero, Data, Marcador, Operador, Fim };

struct ParteNomeJet {
    std::string Texto;
    bool Colchetes = false;  // escrito entre [ ]
    bool Estrela = false;    // o "*" de tabela.*
};

struct TokenJet {
    TipoTokenJet Tipo = TipoTokenJet::Fim;
    // Operador: o símbolo; Texto: o conteúdo já sem aspas; Numero: como escrito; Data: o que está
    // entre # #; Marcador: a letra do tipo ('t', 'n' ou 'd'); Nome: as partes juntas por ".".
    std::string Texto;
    std::vector<ParteNomeJet> Partes;  // só para Nome
    size_t Posicao = 0;                // deslocamento no texto de origem
    int NumeroMarcador = 0;            // Marcador: 1, 2, ... na ordem do texto

    // Palavra simples (uma parte, sem colchetes) igual a vPalavra, sem distinção de caixa.
    bool fPalavra(std::string_view vPalavra) const;
    bool fOperador(std::string_view vSimbolo) const { return Tipo == TipoTokenJet::Operador && Texto == vSimbolo; }
    // Nome de uma parte, sem colchetes (candidato a palavra-chave ou função).
    bool fNomeSimples() const;
    // Texto do token como ele volta para a chave.
    std::string fTextoChave() const;
};

// Tokeniza. vAceitarMarcadores: a chave do cache traz "?t", "?n" e "?d"; no texto de origem um "?"
// fora de cadeia é erro de sintaxe. Erros: ErroTavix 3075 (cadeia ou data mal formada, caractere
// inválido) ou 3126 (colchetes). O último token é sempre Fim.
std::vector<TokenJet> fTokenizarJet(std::string_view vSql, bool vAceitarMarcadores);

// Data de um literal #...# do Jet (mês/dia/ano, ano-mês-dia, com ou sem hora) em número de dia.
std::optional<double> fLerDataLiteralJet(const std::string& vTexto);

}  // namespace tavix
