// Leitura de um arquivo do Access (Jet 3, Jet 4, ACE) pela biblioteca do mdbtools: tabelas, índices, linhas,
// vínculos e as linhas de MSysQueries. Os valores saem crus (dia do Jet, moeda em décimos de milésimo).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConsultasSalvas.h"
#include "ModeloAccess.h"

namespace tavix::importar {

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
    template <class F>
    auto fProtegido(F vTrabalho);
    void pConferirAvisos();
    std::string fValorLongo(const unsigned char* vCampo, size_t vTamanho, const std::string& vColuna,
                            const std::string& vTabela);

    void* mdb_ = nullptr;  // MdbHandle
    std::string arquivo_, versao_;
    std::vector<std::string> ignoradas_;
    std::string avisos_;
    std::vector<Objeto> objetos_;
    bool objetosLidos_ = false;
    bool faltaAceita_ = false;  // linhas a menos que as declaradas não param a leitura (só no catálogo)
    long faltas_ = 0;
};

}  // namespace tavix::importar
