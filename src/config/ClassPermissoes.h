// Permissões e chaves por funcionário na TABELA_HABILITA, com cache do funcionário corrente.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavix {

class ClassPermissoes {
public:
    // Lê (vGravar falso; sem linha grava o padrão vValor) ou grava uma permissão. -1 = usuário mestre.
    bool Permissoes(long vCodigo, long vFuncionario, bool vGravar, bool vValor);
    // Lê ou grava a coluna ORDEM; sem cache e, ao contrário de Permissoes, a leitura não grava nada.
    std::int16_t Ordenacao(long vCodigo, long vFuncionario, bool vGravar, std::int16_t vValor);

    long fFuncionarioEmCache() const { return funcionario_; }

private:
    void pCarregar(long vFuncionario);

    // -999 = nenhum funcionário carregado.
    long funcionario_ = -999;
    bool temCache_ = false;
    // Linhas na ordem da base e das inclusões; o índice aponta a primeira linha de cada código.
    std::vector<std::pair<std::int64_t, bool>> linhas_;
    std::unordered_map<std::int64_t, std::size_t> indice_;
};

// A instância do programa, criada no primeiro uso.
ClassPermissoes& Permissoes_();
// Libera a instância do programa (a próxima chamada cria outra, sem cache).
void pLiberarPermissoes();

// Entrada única da tabela de permissões: lê (vGravar falso; sem linha grava o padrão vValor) ou grava.
bool fTemPermissao(long vCodigo, long vFuncionario, bool vGravar, bool vValor);

}  // namespace tavix
