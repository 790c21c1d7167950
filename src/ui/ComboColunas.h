// Combo de várias colunas da suíte: mostra a primeira coluna e tem como valor a segunda.
#pragma once
#include <QComboBox>
#include <string>

namespace tavix {

class ComboColunas : public QComboBox {
    Q_OBJECT
public:
    explicit ComboColunas(QWidget* vPai = nullptr);

    // Separador das colunas no texto de AddItem.
    const std::string& ColDelim() const { return colDelim_; }
    void ColDelim(const std::string& v) { colDelim_ = v; }

    void Clear() { clear(); }
    // Uma linha com as colunas separadas por ColDelim; a segunda é o valor.
    void AddItem(const std::string& vLinha);
    int ListIndex() const { return currentIndex(); }
    void ListIndex(int v) { setCurrentIndex(v); }
    int ListCount() const { return count(); }
    // Valor da linha selecionada (vazio sem seleção).
    std::string Value() const;
    // Seleciona a linha com o valor dado; nenhuma quando não há.
    void Value(const std::string& vValor);
    std::string fTextoLinha(int vIndice) const { return itemText(vIndice).toStdString(); }
    std::string fValorLinha(int vIndice) const;

private:
    std::string colDelim_ = "\t";
};

}  // namespace tavix
