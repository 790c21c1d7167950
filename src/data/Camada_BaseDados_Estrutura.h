// Um registro das filas de alteração de estrutura (e um par campo/valor da edição de registros).
#pragma once
#include <string>

namespace tavix {

// Holds one queued structure change (table, field or index) or one field/value pair; each Add
// method fills only the fields its kind of entry uses, and any other field keeps whatever value it
// held before.
class Camada_BaseDados_Estrutura {
public:
    // Set by AddTabela, AddCampo and AddIndice; AddCampoValor leaves it unchanged.
    long TipoOperacao = 0;
    std::string Tabela;
    std::string Campo;
    std::string Indice;
    std::string TabelaDestino;
    std::string CampoDestino;
    std::string IndiceDestino;
    std::string ValorPadrao;
    bool CampoTexto = false;
    // Cleared to false by every Add method, so reusing an object always starts it as not yet
    // created.
    bool Criado = false;
    bool Unico = false;
    bool Primario = false;
    // Filled by both AddTabela and AddIndice, so the same field carries either a table's or an
    // index's field list.
    std::string CamposSeparadosPorVirgula;
    bool IgnorarErro = false;
    // comCampo and comValor are written only by AddCampoValor and by no other Add method.
    std::string comCampo;
    std::string comValor;

    // Leaves Campo, Indice and the other field- and index-specific members untouched.
    void AddTabela(long newTipoOperacao, const std::string& newTabela, const std::string& newCamposSeparadosPorVirgula,
                   const std::string& newTabelaDestino, bool newIgnorarErro) {
        TipoOperacao = newTipoOperacao;
        Tabela = newTabela;
        CamposSeparadosPorVirgula = newCamposSeparadosPorVirgula;
        TabelaDestino = newTabelaDestino;
        IgnorarErro = newIgnorarErro;
        Criado = false;
    }
    void AddCampo(long newTipoOperacao, const std::string& newTabela, const std::string& newCampo,
                  const std::string& newCampoDestino, const std::string& newValorPadrao, bool newCampoTexto,
                  bool newIgnorarErro) {
        TipoOperacao = newTipoOperacao;
        Tabela = newTabela;
        Campo = newCampo;
        CampoDestino = newCampoDestino;
        ValorPadrao = newValorPadrao;
        CampoTexto = newCampoTexto;
        IgnorarErro = newIgnorarErro;
        Criado = false;
    }
    // Unico and Primario are stored as given; nothing here checks whether a primary index is also
    // marked unique.
    void AddIndice(long newTipoOperacao, const std::string& newTabela, const std::string& newIndice,
                   const std::string& newCamposSeparadosPorVirgula, bool newUnico, bool newPrimario,
                   const std::string& newIndiceDestino, bool newIgnorarErro) {
        TipoOperacao = newTipoOperacao;
        Tabela = newTabela;
        Indice = newIndice;
        CamposSeparadosPorVirgula = newCamposSeparadosPorVirgula;
        Unico = newUnico;
        Primario = newPrimario;
        IndiceDestino = newIndiceDestino;
        IgnorarErro = newIgnorarErro;
        Criado = false;
    }
    void AddCampoValor(const std::string& newCampo, const std::string& newValor) {
        comCampo = newCampo;
        comValor = newValor;
        Criado = false;
    }
};

}  // namespace tavix
