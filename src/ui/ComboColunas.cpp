// Combo de várias colunas da suíte: mostra a primeira coluna e tem como valor a segunda.
#include "ui/ComboColunas.h"

namespace tavix {

ComboColunas::ComboColunas(QWidget* vPai) : QComboBox(vPai) {
    setProperty("TipoControle", "CSComboBox");
    setEditable(false);
    setMaxVisibleItems(12);
}

void ComboColunas::AddItem(const std::string& vLinha) {
    const auto pos = colDelim_.empty() ? std::string::npos : vLinha.find(colDelim_);
    if (pos == std::string::npos) {
        addItem(QString::fromStdString(vLinha), QString());
        return;
    }
    std::string resto = vLinha.substr(pos + colDelim_.size());
    // Só a segunda coluna é o valor; as demais não aparecem.
    const auto fim = resto.find(colDelim_);
    if (fim != std::string::npos) resto.resize(fim);
    addItem(QString::fromStdString(vLinha.substr(0, pos)), QString::fromStdString(resto));
}

std::string ComboColunas::fValorLinha(int vIndice) const {
    if (vIndice < 0 || vIndice >= count()) return {};
    return itemData(vIndice).toString().toStdString();
}

std::string ComboColunas::Value() const { return fValorLinha(currentIndex()); }

void ComboColunas::Value(const std::string& vValor) {
    const int i = findData(QString::fromStdString(vValor));
    setCurrentIndex(i);
}

}  // namespace tavix
