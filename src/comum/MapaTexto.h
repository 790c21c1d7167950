// Texto → valor em endereçamento aberto, para as buscas por código de uma execução (cem mil produtos ou mais):
// os itens ficam juntos em blocos e a procura passa por um vetor de posições que guarda parte do hash, de modo
// que uma busca lê quase sempre só uma posição e o item procurado. Os blocos não mudam de lugar ao crescer:
// nenhum item é copiado, e a memória tocada é só a dos itens.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comum/Blocos.h"

namespace tavix {

template <class T>
class MapaTexto {
public:
    struct Item {
        std::string Chave;
        T Valor;
    };

    void pReservar(size_t vItens) {
        itens_.reserve(vItens);
        if (vItens * 2 > posicoes_.size()) pRefazer(vItens * 2);
    }

    // O valor da chave e se ele foi criado agora (com vNovo); um já existente fica como está.
    std::pair<T*, bool> fInserir(std::string_view vChave, T vNovo) {
        if ((itens_.size() + 1) * 2 > posicoes_.size()) pRefazer(std::max<size_t>(16, posicoes_.size() * 2));
        const uint32_t h = fHash(vChave);
        size_t p = h & mascara_;
        for (; posicoes_[p]; p = (p + 1) & mascara_) {
            if (static_cast<uint32_t>(posicoes_[p] >> 32) != h) continue;
            Item& item = itens_[static_cast<size_t>(posicoes_[p] & 0xFFFFFFFFu) - 1];
            if (item.Chave == vChave) return {&item.Valor, false};
        }
        Item& item = itens_.fNovo();
        item.Chave.assign(vChave);
        item.Valor = std::move(vNovo);
        posicoes_[p] = (static_cast<uint64_t>(h) << 32) | itens_.size();
        return {&item.Valor, true};
    }

    T* fAchar(std::string_view vChave) { return const_cast<T*>(static_cast<const MapaTexto&>(*this).fAchar(vChave)); }
    const T* fAchar(std::string_view vChave) const {
        if (itens_.empty()) return nullptr;
        const uint32_t h = fHash(vChave);
        for (size_t p = h & mascara_; posicoes_[p]; p = (p + 1) & mascara_) {
            if (static_cast<uint32_t>(posicoes_[p] >> 32) != h) continue;
            const Item& item = itens_[static_cast<size_t>(posicoes_[p] & 0xFFFFFFFFu) - 1];
            if (item.Chave == vChave) return &item.Valor;
        }
        return nullptr;
    }

    size_t size() const { return itens_.size(); }
    bool empty() const { return itens_.empty(); }
    void clear() {
        itens_.clear();
        std::fill(posicoes_.begin(), posicoes_.end(), 0);
    }
    // vFuncao(item) para cada item, na ordem de inserção.
    template <class F>
    void pParaCada(F vFuncao) const {
        for (size_t i = 0; i < itens_.size(); ++i) vFuncao(itens_[i]);
    }

private:
    static uint32_t fHash(std::string_view s) {
        const size_t h = std::hash<std::string_view>{}(s);
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

    // Potência de dois de pelo menos vMinimo posições; cada item volta à sua pelo hash guardado.
    void pRefazer(size_t vMinimo) {
        size_t n = 16;
        while (n < vMinimo) n *= 2;
        std::vector<uint64_t> novas(n, 0);
        const size_t mascara = n - 1;
        for (uint64_t v : posicoes_) {
            if (!v) continue;
            size_t p = static_cast<uint32_t>(v >> 32) & mascara;
            while (novas[p]) p = (p + 1) & mascara;
            novas[p] = v;
        }
        posicoes_ = std::move(novas);
        mascara_ = mascara;
    }

    Blocos<Item> itens_;
    // (hash << 32) | (índice do item + 1); 0 = posição livre.
    std::vector<uint64_t> posicoes_;
    size_t mascara_ = 0;
};

}  // namespace tavix
