// Texto SQL de uma consulta salva do Access a partir das linhas dela em MSysQueries.
#pragma once
#include <string>
#include <vector>

namespace tavix::importar {

// Uma linha de MSysQueries (Attribute, Name1, Name2, Expression, Flag).
struct LinhaConsulta {
    int Atributo = 0;
    std::string Nome1, Nome2, Expressao;
    bool TemFlag = false;
    long long Flag = 0;
};

struct ConsultaAccess {
    std::string Nome;
    long long Flags = 0;  // MSysObjects.Flags: o tipo da consulta nos bits 0xF0
    std::vector<LinhaConsulta> Linhas;
};

struct ConsultaReconstruida {
    bool Ok = false;
    std::string SQL;
    std::string Motivo;  // quando não deu para ler o SQL
};

// Consultas de seleção (com junções, agrupamento, ordem, DISTINCT, TOP e parâmetros). As demais
// (ação, união, referência cruzada, direta) voltam com Ok = false e o motivo.
ConsultaReconstruida fReconstruirConsulta(const ConsultaAccess& vConsulta);

}  // namespace tavix::importar
