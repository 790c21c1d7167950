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
    std::ostream* Progresso = nullptr;  // uma linha por tabela
};

struct ResumoImportacao {
    std::string Versao;
    long Tabelas = 0, Indices = 0, Vinculos = 0, Consultas = 0;
    long long Linhas = 0;
    std::vector<std::string> Omitidos;  // o que ficou de fora, com o motivo
};

// Falha = ErroImportacao (mensagem em português); nada fica escrito em PASTA.
ResumoImportacao fImportar(const OpcoesImportacao& vOpcoes);

}  // namespace tavix::importar
