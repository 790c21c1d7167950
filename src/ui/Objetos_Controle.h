// Envoltório de um controle editável: pinta de amarelo claro o que o operador alterou.
#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tavix {

class Objetos_Controle : public QObject {
    Q_OBJECT
public:
    enum class Tipo {
        Nenhum,
        ComboColunas,
        AtualizaCombo,
        Combo,
        ComboCheckUN,
        Texto,
        Botao,
        Marcacao,
        Change,
        Abas,
        Progresso
    };

    explicit Objetos_Controle(QObject* vDono = nullptr) : QObject(vDono) {}
    void Inicializar(QWidget* vControle);

    Tipo fTipo() const { return tipo_; }
    QWidget* fControle() const { return controle_; }
    QWidget* fJanela() const { return janela_; }

    // Amarelo claro das edições.
    static QColor CorEditado() { return QColor(0xFF, 0xFF, 0xC0); }
    // Cor de fundo de um controle como a suíte a vê (base dos campos, fundo das marcações).
    static QColor fCorFundo(const QWidget* vControle);
    static void pCorFundo(QWidget* vControle, const QColor& vCor);

private Q_SLOTS:
    void pMarcar();
    void pRestaurarJanela();

private:
    Tipo tipo_ = Tipo::Nenhum;
    QPointer<QWidget> controle_;
    QPointer<QWidget> janela_;
};

}  // namespace tavix
