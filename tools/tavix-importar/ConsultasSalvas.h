// Texto SQL de uma consulta salva do Access a partir das linhas dela em MSysQueries.
#pragma once
#include <set>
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

// Nome como chave de comparação (o Access não distingue caixa).
std::string fChaveNome(const std::string& vNome);

// Uma consulta reconstruída e os nomes de entrada (tabelas e consultas) que ela cita.
struct ConsultaLida {
    std::string Nome, SQL;
    std::vector<std::string> Citados;
};
// Tabelas e consultas de entrada da consulta (o FROM guardado em MSysQueries), sem repetir.
std::vector<std::string> fNomesCitados(const ConsultaAccess& vConsulta);

struct OrdemConsultas {
    std::vector<size_t> Ordem;      // índices em vLidas, cada uma depois das que cita
    std::vector<std::string> Fora;  // as que não podem vir: "consulta NOME: motivo"
};
// Ordem topológica pelos nomes citados (vDisponiveis: tabelas e vínculos que vieram, em chave). Nome que não é
// tabela, vínculo nem consulta de vLidas deixa a consulta de fora (dizendo se é consulta ou tabela do arquivo que
// ficou de fora, ou se não existe); ciclo também, cada consulta dele com o caminho; e quem cita uma que ficou de
// fora.
OrdemConsultas fOrdenarConsultas(const std::vector<ConsultaLida>& vLidas, const std::set<std::string>& vDisponiveis,
                                 const std::set<std::string>& vTabelasDoArquivo,
                                 const std::set<std::string>& vConsultasDoArquivo);

}  // namespace tavix::importar
