// Barras de comando da janela principal: sem menus, carregam o tema visual do programa todo.
#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

namespace tavix {

class CommandBars : public QObject {
    Q_OBJECT
public:
    explicit CommandBars(QWidget* vJanela);

    // Estado aplicado pelo último tema.
    int TemaVisual = 2;
    bool FrameRibbon = false;
    bool MenuBarVisivel = true;
    std::string ArquivoEstilo;  // vazio = nenhum arquivo de estilo em uso
    std::string SecaoEstilo;
    long TemaAplicado = 0;
    // Dicas: estilo, título e descrição, margens e largura máxima.
    int DicaEstilo = 0;
    bool DicaComTitulo = true;
    int DicaMargem = 2;
    int DicaLarguraMaxima = 180;
    int Recalculos = 0;

    QWidget* fJanela() const { return janela_; }
    void pSuspenderLayout() { suspenso_ = true; }
    // Aplica o estilo do programa para o tema visual corrente.
    void pRetomarLayout();
    void RecalcLayout();
    // Janelas cuja moldura as barras passam a acompanhar.
    void pAcompanharMoldura(QWidget* vJanela);
    QList<QPointer<QWidget>> fJanelasAcompanhadas() const { return molduras_; }

    // Folha de estilo da aplicação para um tema visual (também usada sem barras).
    static QString fFolhaEstilo(int vTemaVisual, int vMargemDica);

private:
    QPointer<QWidget> janela_;
    QList<QPointer<QWidget>> molduras_;
    bool suspenso_ = false;
};

// As barras da janela principal (nulas antes de ela existir).
CommandBars* BarrasPrincipais();
void pDefinirBarrasPrincipais(CommandBars* vBarras);

}  // namespace tavix
