// Cache LRU de traduções e comandos preparados do motor Jet.
#include "data/motor/MotorJetCache.h"

#include <sqlite3.h>

namespace tavix {

MotorJetCache::Entrada* MotorJetCache::fBuscar(const std::string& vChave) {
    auto it = mapa_.find(vChave);
    if (it == mapa_.end()) return nullptr;
    lista_.splice(lista_.begin(), lista_, it->second);
    return &it->second->second;
}

MotorJetCache::Entrada& MotorJetCache::fGuardar(const std::string& vChave, Entrada vEntrada) {
    auto it = mapa_.find(vChave);
    if (it != mapa_.end()) {
        sqlite3_finalize(it->second->second.Comando);
        lista_.erase(it->second);
        mapa_.erase(it);
    }
    while (!lista_.empty() && mapa_.size() >= limite_) {
        sqlite3_finalize(lista_.back().second.Comando);
        mapa_.erase(lista_.back().first);
        lista_.pop_back();
    }
    lista_.emplace_front(vChave, std::move(vEntrada));
    mapa_[vChave] = lista_.begin();
    return lista_.front().second;
}

void MotorJetCache::pLimpar() {
    for (auto& e : lista_) sqlite3_finalize(e.second.Comando);
    lista_.clear();
    mapa_.clear();
}

}  // namespace tavix
