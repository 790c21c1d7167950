// Gravação do que foi lido do Access num arquivo deste programa, pelo catálogo do próprio motor (tipos do Jet,
// índices com os atributos do Jet, vínculos, consultas e senha), numa só transação.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "ModeloAccess.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tavix::importar {

class GravadorTavix {
public:
    // vBanco: arquivo novo e vazio, aberto; a transação começa aqui.
    explicit GravadorTavix(sqlite3* vBanco);
    ~GravadorTavix();
    GravadorTavix(const GravadorTavix&) = delete;
    GravadorTavix& operator=(const GravadorTavix&) = delete;

    // Cria a tabela com as colunas importáveis (as outras vão para vOmitidos); false = nenhuma coluna.
    bool fCriarTabela(const TabelaAccess& vTabela, std::vector<std::string>& vOmitidos);
    // Tabela que começa a ser gravada e como termina: confirmada ou desfeita (tabela perdida, sem rastro).
    void pIniciarTabela();
    void pConfirmarTabela();
    void pDescartarTabela();
    // Uma linha da tabela criada por último (valores na ordem das colunas de TabelaAccess).
    void pInserir(const std::vector<ValorLido>& vValores);
    // Índices da tabela criada por último; devolve quantos. Os que os dados desmentem vão para vOmitidos.
    long fCriarIndices(std::vector<std::string>& vOmitidos);
    // Vínculo ou consulta; false com o motivo quando o nome já existe ou o catálogo recusa.
    bool fCriarVinculo(const VinculoAccess& vVinculo, std::string& vMotivo);
    bool fCriarConsulta(const std::string& vNome, const std::string& vSQL, std::string& vMotivo);
    // Grava a senha e confirma a transação.
    void pConcluir(const std::string& vSenha);

private:
    sqlite3* db_;
    sqlite3_stmt* insercao_ = nullptr;
    TabelaAccess atual_;
    std::vector<size_t> usadas_;
    std::map<size_t, std::pair<long, std::string>> arredondados_;  // coluna -> quantos, um exemplo
};

}  // namespace tavix::importar
