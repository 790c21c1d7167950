// Conjunto de registros como o DAO o entrega: linhas em memória, campos por nome, edição gravada pelo motor.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comum/Valor.h"

namespace tavix {

// Números de tipo de campo do DAO.
namespace dao {
inline constexpr int dbBoolean = 1, dbByte = 2, dbInteger = 3, dbLong = 4, dbCurrency = 5, dbSingle = 6, dbDouble = 7,
                     dbDate = 8, dbText = 10, dbLongBinary = 11, dbMemo = 12, dbGUID = 15, dbDecimal = 20;
inline constexpr int dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4;
inline constexpr int dbSeeChanges = 512, dbFailOnError = 128;
}  // namespace dao

struct CampoDef {
    std::string Nome;
    int Tipo = dao::dbText;  // número de tipo do DAO
    long Tamanho = 0;        // tamanho definido (texto) ou em bytes
    bool Requerido = false;
    bool AutoIncremento = false;
};

struct IndiceDef {
    std::string Nome;
    std::vector<std::string> Campos;
    bool Primario = false;
    bool Unico = false;
    bool IgnorarNulos = false;
};

class Recordset;

// A ordem em que o ORDER BY do motor com a colação JET deixa n textos: nulos (vTexto(i) nulo) primeiro e, nos
// empates, a ordem dada (a do ordenador do motor). Devolve os índices na nova ordem.
std::vector<size_t> fOrdemComoJet(size_t n, const std::function<const std::string*(size_t)>& vTexto);

// O que o motor oferece a um conjunto editável para gravar suas alterações.
class GravadorRecordset {
public:
    virtual ~GravadorRecordset() = default;
    // Grava uma linha nova; devolve a chave interna (rowid) e os valores como ficaram.
    virtual long long fInserir(const std::vector<CampoDef>& vCampos, std::vector<Valor>& vLinha) = 0;
    virtual void pAtualizar(long long vChave, const std::vector<CampoDef>& vCampos, const std::vector<Valor>& vLinha,
                            const std::vector<bool>& vAlterados) = 0;
    virtual void pExcluir(long long vChave) = 0;
    // Índices da tabela (para Seek).
    virtual std::vector<IndiceDef> fIndices() = 0;
};

class Campo {
public:
    Campo(Recordset* vDono, int vIndice) : dono_(vDono), indice_(vIndice) {}
    const Valor& Value() const;
    void Value(const Valor& v);  // só em edição (AddNew/Edit)
    const std::string& Name() const;
    int Type() const;
    long Size() const;
    operator const Valor&() const { return Value(); }

private:
    Recordset* dono_;
    int indice_;
};

class Recordset {
public:
    Recordset(std::vector<CampoDef> vCampos, std::vector<std::vector<Valor>> vLinhas,
              std::vector<long long> vChaves = {}, std::shared_ptr<GravadorRecordset> vGravador = {},
              int vTipo = dao::dbOpenSnapshot);

    bool EOF_() const { return fechado_ || pos_ >= static_cast<long>(linhas_.size()) || linhas_.empty(); }
    bool BOF_() const { return fechado_ || pos_ < 0 || linhas_.empty(); }
    long RecordCount() const { return static_cast<long>(linhas_.size()); }
    int fTipo() const { return tipo_; }
    bool fEditavel() const { return static_cast<bool>(gravador_); }

    void MoveNext();
    void MovePrevious();
    void MoveFirst();
    void MoveLast();
    void Close();
    bool fFechado() const { return fechado_; }

    int fQuantidadeCampos() const { return static_cast<int>(campos_.size()); }
    // Campo por nome (sem distinguir maiúsculas) ou posição; nome inexistente = erro 3265.
    Campo Fields(const std::string& vNome);
    Campo Fields(int vIndice);
    Campo operator[](const std::string& vNome) { return Fields(vNome); }
    const Valor& fValor(const std::string& vNome);
    int fIndiceCampo(const std::string& vNome) const;  // -1 se não existe
    const std::vector<CampoDef>& fCampos() const { return campos_; }

    // Edição (só com gravador): erro 3027 quando não editável.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();

    // Seek de tabela: Index = nome do índice; comparação "=" e até cinco valores.
    void Index(const std::string& vNome) { indice_ = vNome; }
    const std::string& Index() const { return indice_; }
    void Seek(const std::string& vComparacao, const std::vector<Valor>& vValores);
    bool NoMatch() const { return noMatch_; }

    // Ordena as linhas pelo texto do campo como o ORDER BY do motor com a colação JET: nulos primeiro e, nos
    // empates, a ordem em que foram lidas (a do ordenador do motor). Falso, sem mudar nada, se o campo não
    // existe, o conjunto é editável ou algum valor do campo não é texto nem nulo. Volta à primeira linha.
    bool fOrdenarComoJet(const std::string& vCampo);

    // Texto ou tabela com que o conjunto foi aberto (Name do DAO).
    const std::string& Name() const { return nome_; }
    void Name(const std::string& vNome) { nome_ = vNome; }

private:
    friend class Campo;
    std::vector<CampoDef> campos_;
    std::vector<std::vector<Valor>> linhas_;
    std::vector<long long> chaves_;
    std::shared_ptr<GravadorRecordset> gravador_;
    int tipo_;
    long pos_ = 0;
    bool fechado_ = false;
    enum class Modo { Nenhum, Novo, Edicao } modo_ = Modo::Nenhum;
    std::vector<Valor> buffer_;
    std::vector<bool> alterados_;
    std::string indice_;
    bool noMatch_ = true;
    std::string nome_;
};

}  // namespace tavix
