// Seletor de unidades de negócio: uma ou várias (com "(Todas)"), carregado da base e das permissões.
#pragma once
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <string>

namespace tavix {

class ComboCheckUN : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ fEnabled WRITE pEnabled)
    Q_PROPERTY(bool Nao_Mostrar_Concentradora MEMBER Nao_Mostrar_Concentradora)
    Q_PROPERTY(bool MultiplaSelecao READ fMultiplaSelecao WRITE pMultiplaSelecao)
    Q_PROPERTY(int ItensNaLista MEMBER ItensNaLista)
    Q_PROPERTY(bool ListaParaBaixo READ fListaParaBaixo WRITE pListaParaBaixo)
    Q_PROPERTY(QColor BackColor READ fBackColor WRITE pBackColor)
    Q_PROPERTY(QString FontName READ fFontName WRITE pFontName)
    Q_PROPERTY(int FontSize READ fFontSize WRITE pFontSize)
    Q_PROPERTY(QString UNsMarcadas READ fUNsMarcadasQt WRITE pUNsMarcadasQt)

public:
    explicit ComboCheckUN(QWidget* vPai = nullptr);
    ~ComboCheckUN() override;

    // ---- propriedades de projeto ----
    bool Nao_Mostrar_Concentradora = false;
    int ItensNaLista = 8;

    // ---- operações ----
    // Lê as propriedades gravadas: habilitação, fonte, lista ativa, lista fechada e o desenho.
    void pLerPropriedades();
    // Carrega as unidades: espécie 2 = todas; 3, 4 e 5 = só as permitidas ao funcionário logado.
    void pCarregaCboUnidadeNegocio(long vTipoPermissao, bool vSemTodas, bool vMinhaUN);
    void MarcarUNInicial();
    // Esconde (verdadeiro) ou mostra (falso) a lista aberta.
    Q_INVOKABLE void pFecharLista(bool vFechar);

    // ---- propriedades de execução ----
    std::string UNsMarcadas() const;
    void UNsMarcadas(const std::string& v);
    long Value() const;
    void Value(long v);
    std::string Text() const { return lblMarcadas->text().toStdString(); }
    bool TodasMarcadas() const;
    void TodasMarcadas(bool v);
    int QuantasMarcadas() const;
    bool fListaAberta() const { return fListaAtiva()->isVisible(); }
    QListWidget* fListaAtiva() const { return multipla_ ? lstMarcadas : lstSelecionadas; }
    bool Atualizando = false;

    // Partes (nomes da suíte).
    QFrame* picCombo = nullptr;
    QLabel* lblMarcadas = nullptr;
    QScrollBar* Seta = nullptr;
    QListWidget* lstSelecionadas = nullptr;
    QListWidget* lstMarcadas = nullptr;

    bool fEnabled() const { return enabled_; }
    void pEnabled(bool v);
    bool fMultiplaSelecao() const { return multipla_; }
    void pMultiplaSelecao(bool v);
    bool fListaParaBaixo() const { return paraBaixo_; }
    void pListaParaBaixo(bool v);
    QColor fBackColor() const { return backColor_; }
    void pBackColor(const QColor& v);
    QString fFontName() const { return fontName_; }
    void pFontName(const QString& v);
    int fFontSize() const { return fontSize_; }
    void pFontSize(int v);
    QString fUNsMarcadasQt() const { return QString::fromStdString(UNsMarcadas()); }
    void pUNsMarcadasQt(const QString& v) { UNsMarcadas(v.toStdString()); }

Q_SIGNALS:
    // Depois de cada recálculo do conjunto marcado.
    void Change();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;

private:
    void pLayout();
    void pAlternarLista();
    void pRecalcular(int p);
    void pAplicarFonte();
    void pAtualizarMascara();
    int fPrimeiraUnidade() const { return multipla_ ? 1 : 0; }
    bool fMarcada(int i) const;
    // Marca ou desmarca uma linha; sem Atualizando, a marca passa pelo recálculo.
    void pMarcar(int i, bool v);
    int fLinhaDoValor(long v) const;
    void pCoresFoco(bool vComFoco);

    bool enabled_ = true;
    bool multipla_ = true;
    bool paraBaixo_ = false;
    bool semTodas_ = false;
    bool minhaUN_ = false;
    QColor backColor_ = Qt::white;
    QString fontName_ = "MS Sans Serif";
    int fontSize_ = 8;
    QString codigos_;  // a "etiqueta" de lblMarcadas: códigos marcados, por vírgula
};

}  // namespace tavix
