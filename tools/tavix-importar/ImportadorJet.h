// Importação de um arquivo do Access para PASTA/Tavix.mdb no formato deste programa: tudo ou nada.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace tavix::importar {

struct OpcoesImportacao {
    std::string Origem;
    std::string Pasta;
    std::string Senha;                  // senha gravada no arquivo novo
    bool Substituir = false;            // troca um Tavix.mdb que já exista
    bool AceitarPerdas = false;         // tabela ilegível vai para Perdidas em vez de parar a importação
    std::ostream* Progresso = nullptr;  // uma linha por tabela
    // A leitura roda num processo à parte com estes limites; 0 = calculado pelo tamanho do arquivo.
    long LimiteSegundos = 0;
    long LimiteMegabytes = 0;
};

struct ResumoImportacao {
    std::string Versao;
    long Tabelas = 0, Indices = 0, Vinculos = 0, Consultas = 0;
    long long Linhas = 0;
    std::vector<std::string> Omitidos;  // o que ficou de fora, com o motivo
    // Colunas calculadas vindas com os valores guardados (a expressão não é refeita a cada alteração).
    std::vector<std::string> Calculadas;
    // Tabelas que existiam no arquivo e não puderam ser lidas (só com AceitarPerdas), com o motivo.
    std::vector<std::string> Perdidas;
    // Vínculos a outros arquivos do Access: gravados, mas só funcionam depois de re-apontados.
    std::vector<std::string> Reapontar;
};

// Falha = ErroImportacao (mensagem em português); nada fica escrito em PASTA. Um arquivo danificado que trave
// ou derrube a leitura (ela roda num processo filho com tempo e memória limitados) é recusado assim também.
ResumoImportacao fImportar(const OpcoesImportacao& vOpcoes);

}  // namespace tavix::importar
