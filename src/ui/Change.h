// Controle "Change": a janela avisa por ele que seus dados foram gravados ou recarregados.
#pragma once
#include <QWidget>
#include <string>

namespace tavix {

class Change : public QWidget {
    Q_OBJECT
public:
    explicit Change(QWidget* vPai = nullptr);

    const std::string& Caption() const { return caption_; }
    // Gravar a legenda sempre dispara Change, mesmo com o mesmo texto.
    void Caption(const std::string& v);

Q_SIGNALS:
    void Alterado();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::string caption_;
};

}  // namespace tavix
