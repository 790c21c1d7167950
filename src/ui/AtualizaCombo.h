// Combo de consulta que se carrega sozinho da base, com um botão de atualizar que mantém a escolha.
#pragma once
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>

#include "ui/ComboColunas.h"

namespace tavix {

class Camada_BaseDados;

// O combo interno: avisa antes de abrir a lista (carga preguiçosa).
class ComboAtualiza : public ComboColunas {
    Q_OBJECT
public:
    using ComboColunas::ComboColunas;
    void showPopup() override;
    // Ordenação própria do combo: as linhas entram em ordem de texto.
    bool Sorted = false;

Q_SIGNALS:
    void AntesDeAbrir();
};

// O botão de atualizar (uma figura que se comporta como botão).
class BotaoAtualiza : public QLabel {
    Q_OBJECT
public:
    explicit BotaoAtualiza(QWidget* vPai);
    QColor FundoFoco;  // a cor do retângulo apagado (fundo da janela do tema)

Q_SIGNALS:
    void Acionado();
    void MouseSobre();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

class AtualizaCombo : public QWidget {
    Q_OBJECT
    // Propriedades de projeto (gravadas com a janela).
    Q_PROPERTY(QString Tabela READ fTabela WRITE pTabela)
    Q_PROPERTY(QString Campo1 READ fCampo1 WRITE pCampo1)
    Q_PROPERTY(QString Campo2 READ fCampo2 WRITE pCampo2)
    Q_PROPERTY(QString Mensagem READ fMensagem WRITE pMensagem)
    Q_PROPERTY(QString PrimeiraLinha READ fPrimeiraLinha WRITE pPrimeiraLinha)
    Q_PROPERTY(bool PrimeiraLinhaRecebidaSemParenteses MEMBER PrimeiraLinhaRecebidaSemParenteses)
    Q_PROPERTY(bool BotaoEsquerda READ fBotaoEsquerda WRITE pBotaoEsquerda)
    Q_PROPERTY(bool CarregarAoInciar MEMBER CarregarAoInciar)
    Q_PROPERTY(bool CarregarNoGotFocus MEMBER CarregarNoGotFocus)
    Q_PROPERTY(bool MostrarBotao READ fMostrarBotao WRITE pMostrarBotao)
    Q_PROPERTY(bool ZerarAoAtualizar MEMBER ZerarAoAtualizar)
    Q_PROPERTY(bool FormatarStandart MEMBER FormatarStandart)
    Q_PROPERTY(QString DataField READ fDataField WRITE pDataField)
    Q_PROPERTY(bool Enabled READ fEnabled WRITE pEnabled)
    Q_PROPERTY(QColor BackColor READ fBackColor WRITE pBackColor)
    Q_PROPERTY(QColor BackColorImage READ fBackColorImage WRITE pBackColorImage)
    Q_PROPERTY(QString FontName READ fFontName WRITE pFontName)
    Q_PROPERTY(int FontSize READ fFontSize WRITE pFontSize)

public:
    explicit AtualizaCombo(QWidget* vPai = nullptr);
    ~AtualizaCombo() override;

    // ---- propriedades de projeto ----
    std::string Tabela, Campo1, Campo2, Mensagem, PrimeiraLinha, DataField;
    bool PrimeiraLinhaRecebidaSemParenteses = false;
    bool CarregarAoInciar = true;
    bool CarregarNoGotFocus = true;
    bool ZerarAoAtualizar = false;
    bool FormatarStandart = false;

    // ---- operações ----
    // Lê as propriedades gravadas: fundo do tema, repasse ao combo e a carga (ou só a linha extra).
    void pLerPropriedades();
    // Abre uma base só sua e enche a lista pelas propriedades de projeto.
    void pCarregar();
    // Enche um combo de várias colunas a partir da origem. vCampo1 pode ser trocado (fornecedores).
    void pCarregarCombo(ComboColunas& vObjeto, const std::string& vTabela, std::string& vCampo1,
                        const std::string& vCampo2, const std::string& vMensagem, const std::string& vPadrao,
                        bool vFormatarStandart, bool vPrimeiraSemParenteses);
    // O mesmo que o botão de atualizar.
    void Atualizar();

    // ---- propriedades de execução ----
    long Codigo() const;
    void Codigo(long v);
    std::string Value() const;
    void Value(const std::string& v);
    std::string Text() const;
    void Text(const std::string& v);
    int ListIndex() const { return cboAtualiza->ListIndex(); }
    void ListIndex(int v) { cboAtualiza->ListIndex(v); }
    int ListCount() const { return cboAtualiza->ListCount(); }
    bool DataChanged = false;
    bool Carregado() const { return carregado_; }
    const std::string& fUltimaConsulta() const { return consulta_; }

    // Partes (nomes da suíte).
    ComboAtualiza* cboAtualiza = nullptr;
    BotaoAtualiza* botAtualiza = nullptr;

    // Acesso às propriedades Qt.
    QString fTabela() const { return QString::fromStdString(Tabela); }
    void pTabela(const QString& v) { Tabela = v.toStdString(); }
    QString fCampo1() const { return QString::fromStdString(Campo1); }
    void pCampo1(const QString& v) { Campo1 = v.toStdString(); }
    QString fCampo2() const { return QString::fromStdString(Campo2); }
    void pCampo2(const QString& v) { Campo2 = v.toStdString(); }
    QString fMensagem() const { return QString::fromStdString(Mensagem); }
    void pMensagem(const QString& v) { Mensagem = v.toStdString(); }
    QString fPrimeiraLinha() const { return QString::fromStdString(PrimeiraLinha); }
    void pPrimeiraLinha(const QString& v) { PrimeiraLinha = v.toStdString(); }
    QString fDataField() const { return QString::fromStdString(DataField); }
    void pDataField(const QString& v);
    bool fBotaoEsquerda() const { return botaoEsquerda_; }
    void pBotaoEsquerda(bool v);
    bool fMostrarBotao() const { return mostrarBotao_; }
    void pMostrarBotao(bool v);
    bool fEnabled() const { return enabled_; }
    void pEnabled(bool v);
    QColor fBackColor() const { return backColor_; }
    void pBackColor(const QColor& v);
    QColor fBackColorImage() const { return backColorImage_; }
    void pBackColorImage(const QColor& v);
    QString fFontName() const { return fontName_; }
    void pFontName(const QString& v);
    int fFontSize() const { return fontSize_; }
    void pFontSize(int v);

Q_SIGNALS:
    void Click();
    void MouseDown(int Button, int Shift, double X, double Y);
    void KeyDown(int KeyCode, int Shift);
    void KeyUp(int KeyCode, int Shift);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;

private:
    void pLayout();
    void pAplicarFonte();
    std::string fLinhaExtra(const std::string& vPadrao, bool vFormatar, bool vSemParenteses) const;

    Camada_BaseDados* base_ = nullptr;  // a base da carga em andamento (nula = a do programa)
    std::string consulta_;
    bool carregado_ = false;
    bool botaoEsquerda_ = false;
    bool mostrarBotao_ = true;
    bool enabled_ = true;
    QColor backColor_ = Qt::white;
    QColor backColorImage_;
    QString fontName_ = "MS Sans Serif";
    int fontSize_ = 8;
};

}  // namespace tavix
