// Sequência em blocos de tamanho fixo: crescer não muda nada de lugar (nenhum item copiado, nenhuma memória
// tocada duas vezes), para as listas de uma execução com cem mil itens ou mais.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace tavix {

template <class T, size_t ItensPorBloco = 1024>
class Blocos {
public:
    void reserve(size_t vItens) { blocos_.reserve((vItens + ItensPorBloco - 1) / ItensPorBloco); }

    // Um item novo no fim, com o valor padrão do tipo.
    T& fNovo() {
        if (quantos_ == blocos_.size() * ItensPorBloco) blocos_.push_back(std::make_unique<T[]>(ItensPorBloco));
        return (*this)[quantos_++];
    }

    T& operator[](size_t i) { return blocos_[i / ItensPorBloco][i % ItensPorBloco]; }
    const T& operator[](size_t i) const { return blocos_[i / ItensPorBloco][i % ItensPorBloco]; }

    size_t size() const { return quantos_; }
    bool empty() const { return !quantos_; }
    void clear() {
        blocos_.clear();
        quantos_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocos_;
    size_t quantos_ = 0;
};

}  // namespace tavix
