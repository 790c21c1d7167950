// Leituras diretas de um arquivo de base nos testes, fora da camada: o que ficou gravado, como texto.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tavix::teste {

// Linhas do resultado com as colunas separadas por "|" (Null como "NULL"); erro de preparo: "ERRO <mensagem>".
std::string fConsultaArquivo(const std::string& vArquivo, const std::string& vSQL);

// Posição na data de cada linha do estoque por unidade e de cada produto sem unidade (-1), pela base global e
// pelo caminho que estiver valendo: "código|unidade|quantidade|custo". Grava os custos que faltavam.
// vDeUmEmUm: pela busca de um em um (a referência).
std::vector<std::string> fPosicoesDaBase(const std::string& vData, bool& vEmLote, bool vDeUmEmUm = false);

// Datas que cobrem a regra numa demonstração gerada até 30/11/2026: antes de todo movimento, no meio do
// histórico (com PDO em aberto), no último dia e hoje (10/12/2026).
inline constexpr const char* DatasDaRegra[] = {"01/01/2024", "15/03/2025", "31/12/2025",
                                               "20/08/2026", "30/11/2026", "10/12/2026"};

// Confere que o arquivo tem os casos da regra: nenhum movimento até a primeira data, movimentos dos tipos 9
// e 10, saldos e custos nulos, e PDO em aberto até vAtePDO.
void pConferirCasosDaRegra(const std::string& vArquivo, const std::string& vAtePDO);

// O livro em texto (unidade, com ICMS?), os totais por grupo das unidades dadas e o saldo final das unidades
// dadas, pela base global, num só texto com um título por saída; um resultado que não seja "concluído" falha o
// teste com o texto de vMensagens(). vDeUmEmUm: pela busca de um em um (a referência).
std::string fSaidasDaBase(const std::string& vData, const std::vector<std::pair<long, bool>>& vLivros,
                          const std::vector<long>& vGrupos, const std::vector<long>& vSaldos,
                          const std::function<std::string()>& vMensagens, bool vDeUmEmUm = false);

}  // namespace tavix::teste
