// Leitura de um arquivo do Access (Jet 3, Jet 4, ACE) pela biblioteca do mdbtools: tabelas, índices, linhas,
// vínculos e as linhas de MSysQueries. Os valores saem crus (dia do Jet, moeda em décimos de milésimo).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsultasSalvas.h"

namespace tavix::importar {

// Falha da importação com a mensagem em português que o usuário vê.
class ErroImportacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ValorLido {
    enum class Tipo { Nulo, Booleano, Inteiro, Real, Moeda, Data, Texto, Binario } T = Tipo::Nulo;
    std::int64_t Inteiro = 0;  // também a moeda crua (décimos de milésimo) e o booleano (1/0)
    double Real = 0;           // também o número de dia do Jet
    std::string Texto;         // também os bytes do binário
};

struct ColunaAccess {
    std::string Nome;
    int TipoMdb = 0;
    std::string Declarado;  // tipo do Jet no catálogo de destino ("TEXT(50)", "COUNTER", ...); vazio = omitida
    std::string Motivo;     // por que ficou de fora
};

struct IndiceAccess {
    std::string Nome;
    std::vector<std::string> Colunas;  // "NOME" ou "NOME DESC"
    bool Primario = false, Unico = false, IgnorarNulos = false;
};

struct TabelaAccess {
    std::string Nome;
    std::vector<ColunaAccess> Colunas;
    std::vector<IndiceAccess> Indices;
    long LinhasDeclaradas = 0;
};

struct VinculoAccess {
    std::string Nome, Connect, TabelaOrigem;
};

class LeitorAccess {
public:
    // Confere o arquivo (do Access, inteiro, legível) e abre; falha = ErroImportacao.
    explicit LeitorAccess(const std::string& vArquivo);
    ~LeitorAccess();
    LeitorAccess(const LeitorAccess&) = delete;
    LeitorAccess& operator=(const LeitorAccess&) = delete;

    const std::string& fVersao() const { return versao_; }
    // Tabelas locais do usuário, na ordem do catálogo; as de sistema e temporárias ficam de fora.
    std::vector<std::string> fTabelas();
    // Objetos do catálogo que não são importados, com o motivo.
    const std::vector<std::string>& fIgnoradas() const { return ignoradas_; }
    TabelaAccess fTabela(const std::string& vNome);
    // Chama vLinha para cada linha (valores na ordem de fTabela().Colunas); devolve quantas leu.
    long pLerLinhas(const std::string& vNome, const std::function<void(const std::vector<ValorLido>&)>& vLinha);
    std::vector<VinculoAccess> fVinculos();
    std::vector<ConsultaAccess> fConsultas();

private:
    struct Objeto {
        long long Id = 0;
        std::string Nome;
        int Tipo = 0;
        long long Flags = 0;
        std::string Connect, Database, ForeignName;
    };
    const std::vector<Objeto>& fObjetos();
    void pAbrir();
    std::vector<std::string> fTabelasInterno();
    TabelaAccess fTabelaInterno(const std::string& vNome);
    long pLerLinhasInterno(const std::string& vNome, const std::function<void(const std::vector<ValorLido>&)>& vLinha);
    // Roda vTrabalho com os avisos do mdbtools guardados em avisos_; leitura além do fim = arquivo truncado.
    template <class F> auto fProtegido(F vTrabalho);
    void pConferirAvisos();

    void* mdb_ = nullptr;  // MdbHandle
    std::string arquivo_, versao_;
    std::vector<std::string> ignoradas_;
    std::string avisos_;
    std::vector<Objeto> objetos_;
    bool objetosLidos_ = false;
};

} // namespace tavix::importar
