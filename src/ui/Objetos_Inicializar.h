// Inicializador das janelas da suíte: tema dos controles, envoltórios de edição e listas de unidades.
#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/Objetos_Controle.h"

namespace tavix {

class Objetos_Inicializar : public QObject {
    Q_OBJECT
public:
    explicit Objetos_Inicializar(QObject* vDono = nullptr) : QObject(vDono) {}
    ~Objetos_Inicializar() override;

    // vJanela: a janela (ou nula, com vControles). As quatro últimas opções vão para o tema.
    void Inicializar(QWidget* vJanela, bool vMostrarEditaveis, bool vSemJanela, bool vNaoAlterarGrids,
                     bool vNaoTrocarFundoForm, bool vNaoMudarFontSize);
    void Inicializar(const QList<QWidget*>& vControles, bool vMostrarEditaveis, bool vSemJanela, bool vNaoAlterarGrids,
                     bool vNaoTrocarFundoForm, bool vNaoMudarFontSize);

    QWidget* fJanela() const { return janela_; }
    QWidget* fSelecao() const { return selecao_; }
    const std::vector<std::unique_ptr<Objetos_Controle>>& fControles() const { return controles_; }

protected:
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;

private:
    void pInicializarLista(const QList<QWidget*>& vControles, bool vMostrarEditaveis, bool vSemJanela,
                           bool vNaoAlterarGrids, bool vNaoTrocarFundoForm, bool vNaoMudarFontSize);
    // Fecha as listas abertas dos seletores de unidades da janela.
    void pFecharListas();

    QPointer<QWidget> janela_;
    QPointer<QWidget> selecao_;
    std::vector<std::unique_ptr<Objetos_Controle>> controles_;
};

}  // namespace tavix
