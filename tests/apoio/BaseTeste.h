// Base de teste construída em código numa pasta temporária: o esquema da suíte e linhas à vontade.
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace tavix::teste {

// Pasta das bases de teste: o TMPDIR, quando dado; senão /dev/shm, quando existe; senão a temporária do sistema.
std::filesystem::path fPastaTemporariaRaiz();

class PastaTemporaria {
public:
    PastaTemporaria();
    ~PastaTemporaria();
    const std::filesystem::path& Caminho() const { return caminho_; }
    std::string Texto() const { return caminho_.string(); }

private:
    std::filesystem::path caminho_;
};

// Cria PASTA/Tavix.mdb com o esquema completo, a senha dada e uma linha em TABELA_CONFIG.
class BaseTeste {
public:
    explicit BaseTeste(const std::string& vSenha = "cascavel", long vMinhaUN = 1,
                       const std::string& vVersao = "9.00.000");
    ~BaseTeste();

    const std::string& Pasta() const { return pasta_; }
    std::string Arquivo() const { return pasta_ + "/Tavix.mdb"; }
    // Roda SQL do SQLite direto no arquivo (fora do motor); falha = exceção std::runtime_error.
    void Sql(const std::string& vSql);
    // Número de dia de "dd/mm/yyyy[ hh:mm:ss]" como texto SQL.
    static std::string Dia(const std::string& vData);
    // Fecha a conexão direta (para o motor abrir o arquivo sozinho).
    void Fechar();
    sqlite3* Conexao();

private:
    PastaTemporaria temp_;
    std::string pasta_;
    sqlite3* db_ = nullptr;
};

}  // namespace tavix::teste
