// Temas da suíte: tabela dos códigos, tema do funcionário, barras de comando e cores dos controles.
#include "ui/mod_Formulario_Menu.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cctype>

#include "comum/Globais.h"
#include "comum/Texto.h"
#include "fileops/Global.h"
#include "ui/CommandBars.h"

namespace tavix {

// The search is linear. An unknown code returns a default row that keeps that code, with no style
// file, TemaVisual 2 and FrameRibbon false.
DadosTema fDadosTema(long vTema) {
    static const DadosTema tabela[] = {
        {2890, "Azul 2007", "Dlls\\Office2007.dll", "Office2007Blue.ini", 6, false},
        {2891, "Prata 2007", "Dlls\\Office2007.dll", "Office2007Silver.ini", 6, false},
        {2892, "Preto 2007", "Dlls\\Office2007.dll", "Office2007Black.ini", 6, false},
        {2893, "Aqua 2007", "Dlls\\Office2007.dll", "Office2007Aqua.ini", 6, false},
        {2895, "Azul 2010", "Dlls\\Office2010.dll", "Office2010Blue.ini", 6, true},
        {2896, "Prata 2010", "Dlls\\Office2010.dll", "Office2010Silver.ini", 6, true},
        {2897, "Preto 2010", "Dlls\\Office2010.dll", "Office2010Black.ini", 6, true},
        {2899, "Branco 2013", "Dlls\\Office2013.dll", "Office2013White.ini", 12, true},
        {2900, "", "", "", 3, true},
        {2901, "", "", "", 0, true},
        {2902, "Azul 2003", "", "", 1, true},
        {2903, "Azul 2003", "", "", 2, true},
    };
    // Codes are unique in the table, so the first match is the only match.
    for (const auto& t : tabela)
        if (t.Codigo == vTema) return t;
    DadosTema outro;
    outro.Codigo = vTema;
    return outro;
}

QColor fCorFaceBotao() { return QColor(0xF0, 0xF0, 0xF0); }

// The fields come in the order Janela, Botao, Realce, TextoRealce. For example, 2899 gives a white
// window, and 2902 gives F0F0F0 for both window and buttons.
CoresTema fCoresTema(long vTema) {
    // Cada família com o seu fundo e o seu realce, para que a troca de tema se veja; 2902 e os desconhecidos
    // ficam com as cores do sistema.
    switch (vTema) {
    case 2890:
        return {QColor(0xD6, 0xE5, 0xF5), QColor(0xC4, 0xDA, 0xF2), QColor(0xFF, 0xD8, 0x6B), Qt::black};
    case 2891:
        return {QColor(0xE5, 0xE8, 0xEC), QColor(0xD8, 0xDC, 0xE2), QColor(0xFF, 0xD8, 0x6B), Qt::black};
    case 2892:
        return {QColor(0xC2, 0xC2, 0xC2), QColor(0xAE, 0xAE, 0xAE), QColor(0xFF, 0xC8, 0x3D), Qt::black};
    case 2893:
        return {QColor(0xD7, 0xEE, 0xF1), QColor(0xB9, 0xE1, 0xE8), QColor(0x7F, 0xD0, 0xDE), Qt::black};
    case 2895:
        return {QColor(0xCF, 0xDD, 0xEE), QColor(0xE3, 0xED, 0xF8), QColor(0xFD, 0xE5, 0x8A), Qt::black};
    case 2896:
        return {QColor(0xEA, 0xED, 0xF1), QColor(0xF4, 0xF6, 0xF8), QColor(0xFD, 0xE5, 0x8A), Qt::black};
    case 2897:
        return {QColor(0xB4, 0xB9, 0xBF), QColor(0xD0, 0xD3, 0xD7), QColor(0xFD, 0xE5, 0x8A), Qt::black};
    case 2899:
        return {QColor(Qt::white), QColor(0xFD, 0xFD, 0xFD), QColor(0xCD, 0xE6, 0xF7), Qt::black};
    case 2900:
        return {QColor(0xD4, 0xD0, 0xC8), QColor(0xD4, 0xD0, 0xC8), QColor(0x0A, 0x24, 0x6A), Qt::white};
    case 2901:
        return {QColor(0xC0, 0xC0, 0xC0), QColor(0xC0, 0xC0, 0xC0), QColor(0x00, 0x00, 0x80), Qt::white};
    case 2903:
        return {QColor(0xEC, 0xE9, 0xD8), QColor(0xEC, 0xE9, 0xD8), QColor(0x31, 0x6A, 0xC5), Qt::white};
    default:
        return {fCorFaceBotao(), fCorFaceBotao(), QColor(0x30, 0x8C, 0xC6), Qt::white};
    }
}

// Only the window field of the theme colours is used: 2890 gives D6E5F5, and 2902 or an unknown
// code gives the button face colour F0F0F0.
QColor fCorFundoJanela(long vTema) { return fCoresTema(vTema).Janela; }

bool fArquivoEstiloExiste(const std::string& vArquivo) {
    if (fArquivoExiste(vArquivo)) return true;
    // O pacote instala os arquivos de estilo junto dos dados do programa; a pasta da loja pode ter os seus.
    if (!QCoreApplication::instance()) return false;
    // Backslashes become slashes, so "Dlls\\Office2013.dll" is looked up as <program
    // folder>/../share/livro-inventario/Dlls/Office2013.dll.
    const QString instalado = QCoreApplication::applicationDirPath() + "/../share/livro-inventario/" +
                              QString::fromStdString(vArquivo).replace('\\', '/');
    return QFileInfo(instalado).isFile();
}

// As cores da suíte estão em BGR (&HBBGGRR).
static QColor fCorBGR(unsigned long v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// The values are BGR: 0xFCEADC gives red DC, green EA and blue FC. That default colour also serves
// 0, 2902 and every code not listed.
QColor fCorLinhaImparTema(long vTema) {
    switch (vTema) {
    case 2891:
    case 2893:
    case 2896:
    case 2899:
        return fCorBGR(0xEEECEA);
    case 2892:
    case 2897:
        return fCorBGR(0xE5E5E5);
    default:
        return fCorBGR(0xFCEADC);
    }
}

int fAparenciaTema(long vTema) {
    // 2894 is outside both ranges and gets 1. The results 6, 12, 4 and 5 are the only ones
    // fEstiloBotao turns into a style sheet, and 1 leaves the system look.
    if ((vTema >= 2890 && vTema <= 2893) || (vTema >= 2895 && vTema <= 2897)) return 6;
    if (vTema == 2899) return 12;
    if (vTema == 2902) return 4;
    if (vTema == 2903) return 5;
    return 1;
}

QColor& CorLinhaImpar() {
    // The colour starts as the theme 0 default and changes only in pAplicarTemaCommandBars. Grids
    // themed before the bars are set up therefore get the default colour.
    static QColor cor = fCorLinhaImparTema(0);
    return cor;
}

std::string fTipoControle(const QWidget* vControle) {
    // The pointer is dereferenced without a check, so the caller must pass a widget. A widget
    // without the property gives an empty string, which matches no type.
    return vControle->property("TipoControle").toString().toStdString();
}

bool fParteDeControleUsuario(const QWidget* vControle) {
    // A lista aberta de um combo é uma janela à parte, mas ainda é parte dele: a subida vai até o topo.
    for (const QWidget* w = vControle ? vControle->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->property("ControleUsuario").toBool()) return true;
    return false;
}

void pAplicarTemaCommandBars(long& vTema, CommandBars& vBarras) {
    // A zero theme is resolved first, so the check for the style file below runs on the resolved
    // code.
    if (vTema == 0) vTema = fArquivoEstiloExiste(ArquivoEstilo2013) ? TemaPadrao : TemaSemEstilo;
    DadosTema d = fDadosTema(vTema);
    // If the style file is missing, the theme falls back to 2902 with no style and TemaVisual 1.
    // FrameRibbon keeps the requested theme's value, so 2895 without Office2010.dll leaves vTema
    // at 2902 with FrameRibbon true.
    if (!d.ArquivoEstilo.empty() && !fArquivoEstiloExiste(d.ArquivoEstilo)) {
        d.ArquivoEstilo.clear();
        d.SecaoEstilo.clear();
        vTema = TemaSemEstilo;
        d.TemaVisual = 1;
    }
    // Sem barra de faixa nesta janela: a opção de moldura fica guardada para quando houver.
    vBarras.FrameRibbon = d.FrameRibbon;
    vBarras.pSuspenderLayout();
    vBarras.ArquivoEstilo = d.ArquivoEstilo;
    vBarras.SecaoEstilo = d.SecaoEstilo;
    // The odd-line colour follows the final vTema, so a fallback to 2902 gives the default FCEADC.
    CorLinhaImpar() = fCorLinhaImparTema(vTema);
    vBarras.TemaVisual = d.TemaVisual;
    vBarras.TemaAplicado = vTema;
    vBarras.pRetomarLayout();
    // The tooltip settings are applied after layout resumes, and RecalcLayout runs last so it sees
    // every change.
    vBarras.DicaEstilo = 0;
    vBarras.DicaComTitulo = true;
    vBarras.DicaMargem = 2;
    vBarras.DicaLarguraMaxima = 180;
    vBarras.RecalcLayout();
}

namespace {

void pFundo(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without auto-fill, a child widget does not paint its Window colour, and the new palette
    // would not show.
    w->setAutoFillBackground(true);
}

// Desenho dos botões por número de aparência (1 = o do sistema).
QString fEstiloBotao(int vAparencia) {
    QString base, borda, realce, pressionado;
    switch (vAparencia) {
    case 12:
        base = "#FDFDFD";
        borda = "#ABABAB";
        realce = "#E5F1FB";
        pressionado = "#CCE4F7";
        break;
    case 6:
        base = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FAFCFF, stop:1 #D7E4F5)";
        borda = "#8DB2E3";
        realce = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF8D9, stop:1 #FFD96E)";
        pressionado = "#FBBC55";
        break;
    case 4:
    case 5:
        base = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #DCE6F4)";
        borda = "#7F9DB9";
        realce = "#FFEEC2";
        pressionado = "#FFD58C";
        break;
    default:
        // An empty sheet clears any earlier one, so a button moved to a theme with appearance 1
        // goes back to the system drawing.
        return {};
    }
    return QString(
               "QPushButton { background: %1; border: 1px solid %2; border-radius: 2px; padding: 2px 6px; "
               "color: black; }\n"
               "QPushButton:hover { background: %3; }\n"
               "QPushButton:pressed { background: %4; }\n"
               "QPushButton:focus { border: 1px solid #3C7FB1; }\n"
               "QPushButton:disabled { color: #A0A0A0; border-color: #D0D0D0; }")
        .arg(base, borda, realce, pressionado);
}

bool fTipoEm(const std::string& t, std::initializer_list<const char*> lista) {
    // Only the type is upper-cased, so every name in a list must be written in capitals.
    const std::string u = UCase(t);
    for (const char* n : lista)
        if (u == n) return true;
    return false;
}

void pTemaControle(QWidget* c, const QColor& fundo, int aparencia, bool vNaoAlterarGrids, long tema) {
    const std::string tipo = fTipoControle(c);
    // The checks below are independent, so one widget can receive several adjustments, for example
    // a QLabel marked SSPANEL.
    if (fTipoEm(tipo, {"PAGTOBAIXA", "GROUPBOX", "CFOP", "CURVAABC", "CBSELECAO", "ENDERECO", "PARCELASPAGAMENTO",
                       "DIASSEMANA", "FRAME"}) ||
        qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) || qobject_cast<QGroupBox*>(c))
        pFundo(c, fundo);
    if (fTipoEm(tipo, {"ATUALIZACOMBO"})) c->setProperty("BackColorImage", fundo);
    if (fTipoEm(tipo, {"JUROS", "CTLCOMPETENCIA"})) pFundo(c, fundo);
    if (qobject_cast<QPushButton*>(c)) {
        c->setProperty("Appearance", aparencia);
        // A folha própria faria o botão trocar a fonte da janela pela da aplicação: a fonte fica a mesma.
        const QString folha = fEstiloBotao(aparencia);
        // The sheet is set only when it differs, which keeps an already themed button from being
        // restyled each time.
        if (c->styleSheet() != folha) {
            const QFont fonte = c->font();
            c->setStyleSheet(folha);
            if (c->font() != fonte) c->setFont(fonte);
        }
    }
    if (fTipoEm(tipo, {"PICTUREBOX"})) {
        c->setProperty("Appearance", 0);
        pFundo(c, fundo);
    }
    if (fTipoEm(tipo, {"FLATEDIT"})) {
        c->setProperty("Appearance", aparencia);
        pFundo(c, fundo);
    }
    if (fTipoEm(tipo, {"SSPANEL", "SSTAB"})) pFundo(c, fundo);
    // Rótulos ficam transparentes; os painéis (feitos de rótulo) continuam pintando o fundo.
    if (auto* l = qobject_cast<QLabel*>(c); l && !fTipoEm(tipo, {"PICTUREBOX", "SSPANEL", "SSTAB"}))
        l->setAutoFillBackground(false);
    if (auto* b = qobject_cast<QProgressBar*>(c)) {
        b->setProperty("Appearance", aparencia);
        b->setProperty("BarColor", 0xCF9365);
        b->setProperty("Scrolling", 1);
        b->setTextVisible(false);
        // The bar gets the same fixed colours under every theme; only its Appearance property
        // follows the theme.
        b->setStyleSheet(
            "QProgressBar { border: 1px solid #A0A0A0; background: white; }\n"
            "QProgressBar::chunk { background-color: #6593CF; }");
    }
    // With vNaoAlterarGrids set, the table keeps its own palette, selection and drag settings.
    if (auto* g = qobject_cast<QTableView*>(c); g && !vNaoAlterarGrids) {
        QPalette p = g->palette();
        p.setColor(QPalette::AlternateBase, CorLinhaImpar());
        g->setPalette(p);
        g->setAlternatingRowColors(true);
        g->setDragEnabled(false);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    if (auto* t = qobject_cast<QTreeView*>(c)) {
        t->setProperty("Appearance", 0);
        t->setIndentation(20);
        t->setRootIsDecorated(true);
    }
    // Componentes hospedados que acompanham o tema.
    if (c->metaObject()->indexOfMethod("SetTemaAtual(long)") >= 0)
        QMetaObject::invokeMethod(c, "SetTemaAtual", Q_ARG(long, tema));
}

void pTemaLista(const QList<QWidget*>& vControles, bool vNaoAlterarGrids) {
    // The theme is read once for the whole list, from the logged-in employee, not from the bars.
    const long tema = Global_().FuncionarioLogado.Tema;
    const QColor fundo = fCorFundoJanela(tema);
    const int aparencia = fAparenciaTema(tema);
    for (QWidget* c : vControles) {
        if (fParteDeControleUsuario(c)) continue;
        // Cada ajuste por si: um controle estranho não impede os demais.
        try {
            pTemaControle(c, fundo, aparencia, vNaoAlterarGrids, tema);
        } catch (...) {}
    }
}

// A moldura da janela passa a ser acompanhada pelas barras (não para a principal nem sem borda).
void pTemaMoldura(QWidget* vJanela, bool vSemJanela) {
    CommandBars* barras = BarrasPrincipais();
    // The main window, windows without borders and the vSemJanela case are left out. A child
    // widget that is not a top-level window is also left out.
    if (!barras || vSemJanela || vJanela == barras->fJanela()) return;
    if (vJanela->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
    if (!vJanela->isWindow()) return;
    barras->pAcompanharMoldura(vJanela);
}

}  // namespace

void pAplicarTemaControles(QWidget* vJanela, bool vNaoTrocarFundoForm, bool vNaoAlterarGrids, bool vSemJanela,
                           bool vNaoMudarFontSize) {
    if (!vJanela) return;
    // findChildren collects descendants at every depth, so nested controls are themed too.
    const QList<QWidget*> controles = vJanela->findChildren<QWidget*>();
    // The frm_Favoritos window keeps its own background even when the flag would allow a change.
    if (vJanela->objectName() != "frm_Favoritos" && !vNaoTrocarFundoForm)
        pFundo(vJanela, fCorFundoJanela(Global_().FuncionarioLogado.Tema));
    pTemaMoldura(vJanela, vSemJanela);
    pTemaLista(controles, vNaoAlterarGrids);
    // The name prefix is compared in upper case, and TrocarTema runs after the controls are
    // themed.
    if (vJanela->objectName().toUpper().startsWith("FRM_DLL_") &&
        vJanela->metaObject()->indexOfMethod("TrocarTema()") >= 0)
        QMetaObject::invokeMethod(vJanela, "TrocarTema");
}

void pAplicarTemaControles(const QList<QWidget*>& vControles, bool vNaoTrocarFundoForm, bool vNaoAlterarGrids,
                           bool vSemJanela, bool vNaoMudarFontSize) {
    // Only the listed controls are themed: no window background, no frame tracking and no
    // TrocarTema call.
    pTemaLista(vControles, vNaoAlterarGrids);
}

}  // namespace tavix
