// Gatilhos temporários que fazem os comandos gravarem só valores do tipo de cada coluna, como o Jet.
//
// O caminho dos registros (Recordset) converte cada valor ao atribuí-lo; INSERT e UPDATE vão direto ao
// SQLite, que aceita qualquer valor em qualquer coluna. Cada tabela alvo de um comando ganha, só nesta
// conexão (TEMP: nada fica no arquivo), um gatilho AFTER INSERT e um AFTER UPDATE que:
//   - recusam texto longo demais (3163), valor que não cabe no tipo (3464), estouro numérico (3349) e
//     Null em coluna da chave primária (3058); o erro desfaz o comando inteiro;
//   - regravam a linha quando o valor cabe mas não está na forma do tipo: fração numa coluna inteira
//     (arredondada metade para o par), moeda com mais de 4 casas, sim/não diferente de -1/0, texto de
//     número ou de data numa coluna numérica ou de data.
// Num UPDATE só as colunas que mudaram são verificadas (o que já estava gravado não impede a alteração).
#pragma once
#include <set>
#include <string>

#include "data/motor/Recordset.h"

struct sqlite3;
struct sqlite3_value;

namespace tavix {

class MotorJetGatilhos {
public:
    // Registra JETFORA e JETCAMPO na conexão.
    static void pRegistrarFuncoes(sqlite3* vBanco);
    // Código de uma coluna para os gatilhos ("T50", "L", "Yp", ...); vazio = coluna sem verificação.
    static std::string fCodigoColuna(const CampoDef& vCampo, bool vChavePrimaria);

    // Cria os gatilhos da tabela, se ainda não há (o esquema mudado desde a última vez descarta todos).
    void pGarantir(sqlite3* vBanco, const std::string& vTabela);
    // Descarta os gatilhos desta conexão (antes de DDL e ao fechar).
    void pDescartar(sqlite3* vBanco);

private:
    std::set<std::string> tabelas_;  // nomes em caixa alta
    long long versaoEsquema_ = -1;
};

}  // namespace tavix
