// Janela principal: abertura do programa, data de apuração, livro, totais por grupo e arquivo CSV.
#include "app/Principal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "app/InicioBase.h"
#include "book/BlocoH.h"
#include "book/Impressao.h"
#include "book/Livro.h"
#include "book/OpcoesLivro.h"
#include "book/TotalizacaoGrupos.h"
#include "comum/Data.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "fileops/ArquivoSaida.h"
#include "fileops/Global.h"
#include "ini/ClassINI.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Caminhos.h"
#include "plataforma/Impressora.h"
#include "fileops/ImpressoraPdf.h"
#include "plataforma/Plataforma.h"
#include "ui/ComboColunas.h"
#include "ui/Conducao.h"
#include "ui/CommandBars.h"
#include "ui/FimPendente.h"
#include "ui/ImpressoraSistema.h"
#include "ui/JanelaImpressao.h"
#include "ui/TrabalhoEmSegundoPlano.h"
#include "ui/JanelaPrevia.h"
#include "ui/PlataformaQt.h"
#include "ui/Twips.h"
#include "ui/frm_Cust_Senha.h"
#include "ui/mod_Cust_Janelas.h"
#include "ui/mod_Formulario_Menu.h"

#ifndef TAVIX_VERSAO_MENOR
#define TAVIX_VERSAO_MENOR 0
#endif
#ifndef TAVIX_VERSAO_REVISAO
#define TAVIX_VERSAO_REVISAO 0
#endif

namespace tavix {

namespace {

constexpr const char* CaptionDesign = "Livro de Inventário";
constexpr const char* SecaoICMS = "LivroInventario";
constexpr const char* ChaveICMS = "MostrarAliquotaICMS";

QFont fFonte(const char* vNome, double vTamanho, bool vNegrito = false) {
    QFont f(vNome);
    f.setPointSizeF(vTamanho);
    f.setBold(vNegrito);
    f.setStyleHint(QString(vNome).startsWith("Courier") ? QFont::TypeWriter : QFont::SansSerif);
    return f;
}

// Ícone do módulo: um livro fiscal (32 x 32).
QPixmap fIconeModulo() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x1F, 0x3F, 0x6E));
    p.setBrush(QColor(0x2F, 0x5F, 0x9E));
    p.drawRoundedRect(5, 2, 22, 28, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(8, 5, 16, 22);
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int y = 9; y <= 23; y += 3) p.drawLine(10, y, 22, y);
    p.setPen(QPen(QColor(0x2E, 0x8B, 0x3E), 2));
    p.drawLine(14, 18, 17, 22);
    p.drawLine(17, 22, 23, 13);
    return pm;
}

// Logotipo da suíte.
QPixmap fLogotipo() {
    QPixmap pm(fPx(1050), fPx(450));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(pm.height() - 8);
    p.setFont(f);
    p.setPen(QColor(0x2F, 0x5F, 0x9E));
    p.drawText(pm.rect(), Qt::AlignCenter, "TAVIX");
    return pm;
}

QPushButton* fBotao(QWidget* pai, const char* nome, const char* texto, double x, double y) {
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    pPosicionar(b, x, y, 2040, 420);
    return b;
}

}  // namespace

Principal::Principal(QWidget* vPai) : QWidget(vPai) {
    setObjectName("Principal");
    setWindowTitle(CaptionDesign);
    // Borda fixa, sem minimizar nem maximizar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Duas linhas de 540 twips no pé: as prévias de impressão e o inventário da EFD.
    setFixedSize(fPx(9540), fPx(4530 + 2 * 540));
    // O ícone do módulo também na barra de tarefas e nos diálogos.
    setWindowIcon(QIcon(fIconeModulo()));
    if (qApp && QApplication::windowIcon().isNull()) QApplication::setWindowIcon(QIcon(fIconeModulo()));
    setFont(fFonte("MS Sans Serif", 8.25));

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(fIconeModulo());
    Image1->setAlignment(Qt::AlignCenter);
    pPosicionar(Image1, 270, 180, 480, 480);

    Label2_0 = new QLabel("Livros Fiscais", this);
    Label2_0->setObjectName("Label2_0");
    Label2_0->setFont(fFonte("MS Sans Serif", 12, true));
    Label2_0->adjustSize();
    pMover(Label2_0, 1035, 90);
    Label2_1 = new QLabel("Registro de Inventário", this);
    Label2_1->setObjectName("Label2_1");
    Label2_1->setFont(fFonte("MS Sans Serif", 12, true));
    Label2_1->adjustSize();
    pMover(Label2_1, 1035, 450);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(fLogotipo());
    pPosicionar(Image2, 8310, 180, 1050, 450);

    Label1 = new QLabel("Data da apuração", this);
    Label1->setObjectName("Label1");
    Label1->setFont(fFonte("MS Sans Serif", 9.75, true));
    Label1->adjustSize();
    pMover(Label1, 135, 945);

    Data_Apuracao = new QLineEdit(this);
    Data_Apuracao->setObjectName("Data_Apuracao");
    Data_Apuracao->setInputMask("99/99/9999;_");
    Data_Apuracao->setText("");
    pPosicionar(Data_Apuracao, 2160, 900, 1185, 315);
    Data_Apuracao->installEventFilter(this);

    LblFiliais = new QLabel("Unidade Negócio", this);
    LblFiliais->setObjectName("LblFiliais");
    LblFiliais->setFont(fFonte("MS Sans Serif", 9.75, true));
    LblFiliais->adjustSize();
    pMover(LblFiliais, 180, 1350);
    LblFiliais->hide();
    CbFiliais = new ComboColunas(this);
    CbFiliais->setObjectName("CbFiliais");
    pPosicionar(CbFiliais, 2160, 1305, 3705, 315);
    CbFiliais->hide();

    Botao_Imprimir_0 = fBotao(this, "Botao_Imprimir_0", "&Imprimir Inventário", 810, 1800);
    Botao_Totalizar_Grupos = fBotao(this, "Botao_Totalizar_Grupos", "&Totalizar por Grupos", 2970, 1800);
    Botao_Imprimir_1 = fBotao(this, "Botao_Imprimir_1", "&Salvar Inventário", 5130, 1800);
    Botao_Saldo_Final = fBotao(this, "Botao_Saldo_Final", "Arquivo &CSV", 7335, 1800);

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    // Contorno pela folha de estilo, com um pixel de folga até as linhas: o do estilo some embaixo e à esquerda
    // em telas ampliadas (150%, 144 dpi), coberto pela área das linhas arredondada para pixels inteiros. A fonte
    // vem depois da folha, que a trocaria pela da aplicação.
    List1->setStyleSheet("QListWidget { border: 1px solid #A0A0A0; padding: 1px; }");
    List1->setFont(fFonte("Courier New", 8.25));
    List1->setEnabled(false);
    pPosicionar(List1, 135, 2340, 9240, 1530);

    Status = new QLabel("Status da Operação", this);
    Status->setObjectName("Status");
    Status->setProperty("TipoControle", "SSPanel");
    Status->setFont(fFonte("Arial", 9.75, true));
    Status->setAlignment(Qt::AlignCenter);
    Status->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Status->setLineWidth(2);
    // Painel opaco: os botões não aparecem através dele.
    Status->setAutoFillBackground(true);
    pPosicionar(Status, 1800, 3015, 1485, 1005);
    Status->hide();

    chkICM = new QCheckBox(this);
    chkICM->setObjectName("chkICM");
    pPosicionar(chkICM, 180, 4020, 202, 202);
    chkICM->resize(std::max(chkICM->sizeHint().width(), fPx(202)), std::max(chkICM->sizeHint().height(), fPx(202)));
    Label3 = new QLabel("      Alíquota de ICMS", this);
    Label3->setObjectName("Label3");
    Label3->setFont(fFonte("MS Sans Serif", 9.75));
    Label3->adjustSize();
    pMover(Label3, 180, 4005);
    Label3->installEventFilter(this);
    chkICM->raise();

    Botao_Imprimir_Grupos_0 = fBotao(this, "Botao_Imprimir_Grupos_0", "S&alvar Totalização", 5130, 3960);
    Botao_Imprimir_Grupos_0->hide();
    Botao_Imprimir_Grupos_1 = fBotao(this, "Botao_Imprimir_Grupos_1", "Imprime T&otalização", 7320, 3960);
    // Sem totais na lista não há o que imprimir.
    Botao_Imprimir_Grupos_1->setEnabled(false);

    LblMotivoEFD = new QLabel("Inventário EFD - motivo", this);
    LblMotivoEFD->setObjectName("LblMotivoEFD");
    LblMotivoEFD->setFont(fFonte("MS Sans Serif", 9.75, true));
    LblMotivoEFD->adjustSize();
    pMover(LblMotivoEFD, 180, 5100);
    CbMotivoEFD = new QComboBox(this);
    CbMotivoEFD->setObjectName("CbMotivoEFD");
    for (const char* m : {"01 - No final no período", "02 - Na mudança de forma de tributação da mercadoria",
                          "03 - Na baixa cadastral, paralisação temporária e outras situações",
                          "04 - Na alteração de regime de pagamento", "05 - Por determinação dos fiscos"})
        CbMotivoEFD->addItem(QString::fromUtf8(m), QString::fromUtf8(m).left(2));
    pPosicionar(CbMotivoEFD, 2970, 5070, 4170, 315);
    Botao_EFD = fBotao(this, "Botao_EFD", "Arquivo &EFD", 7335, 5010);
    Botao_Previa_Livro = fBotao(this, "Botao_Previa_Livro", "&Visualizar Inventário", 810, 4470);
    Botao_Previa_Grupos = fBotao(this, "Botao_Previa_Grupos", "Visuali&zar Totais", 2970, 4470);
    Botao_Previa_Grupos->setEnabled(false);

    setTabOrder(Data_Apuracao, CbFiliais);
    setTabOrder(CbFiliais, Botao_Imprimir_0);
    setTabOrder(Botao_Imprimir_0, Botao_Totalizar_Grupos);
    setTabOrder(Botao_Totalizar_Grupos, Botao_Imprimir_1);
    setTabOrder(Botao_Imprimir_1, Botao_Saldo_Final);
    setTabOrder(Botao_Saldo_Final, List1);
    setTabOrder(List1, chkICM);
    setTabOrder(chkICM, Botao_Imprimir_Grupos_1);
    setTabOrder(Botao_Imprimir_Grupos_1, Botao_Previa_Livro);
    setTabOrder(Botao_Previa_Livro, Botao_Previa_Grupos);
    setTabOrder(Botao_Previa_Grupos, CbMotivoEFD);
    setTabOrder(CbMotivoEFD, Botao_EFD);

    CommandBars_ = new CommandBars(this);
    pDefinirBarrasPrincipais(CommandBars_);

    connect(Botao_Imprimir_0, &QPushButton::clicked, this,
            [this] { pProtegido("Principal.Botao_Imprimir_Click", [this] { Botao_Imprimir_Click(0); }); });
    connect(Botao_Imprimir_1, &QPushButton::clicked, this,
            [this] { pProtegido("Principal.Botao_Imprimir_Click", [this] { Botao_Imprimir_Click(1); }); });
    connect(Botao_Totalizar_Grupos, &QPushButton::clicked, this, [this] {
        pProtegido("Principal.Botao_Totalizar_Grupos_Click", [this] { Botao_Totalizar_Grupos_Click(); });
    });
    connect(Botao_Imprimir_Grupos_0, &QPushButton::clicked, this, [this] {
        pProtegido("Principal.Botao_Imprimir_Grupos_Click", [this] { Botao_Imprimir_Grupos_Click(0); });
    });
    connect(Botao_Imprimir_Grupos_1, &QPushButton::clicked, this, [this] {
        pProtegido("Principal.Botao_Imprimir_Grupos_Click", [this] { Botao_Imprimir_Grupos_Click(1); });
    });
    connect(Botao_Saldo_Final, &QPushButton::clicked, this,
            [this] { pProtegido("Principal.Botao_Saldo_Final_Click", [this] { Botao_Saldo_Final_Click(); }); });
    connect(Botao_Previa_Livro, &QPushButton::clicked, this,
            [this] { pProtegido("Principal.Botao_Previa_Livro_Click", [this] { Botao_Previa_Livro_Click(); }); });
    connect(Botao_Previa_Grupos, &QPushButton::clicked, this,
            [this] { pProtegido("Principal.Botao_Previa_Grupos_Click", [this] { Botao_Previa_Grupos_Click(); }); });
    connect(Botao_EFD, &QPushButton::clicked, this,
            [this] { pProtegido("Principal.Botao_EFD_Click", [this] { Botao_EFD_Click(); }); });
    connect(CbFiliais, &QComboBox::currentIndexChanged, this,
            [this] { pProtegido("Principal.CbFiliais_Click", [this] { CbFiliais_Click(); }); });
    // Totais de outra data ou de outra unidade não ficam na tela como se fossem desta.
    connect(Data_Apuracao, &QLineEdit::textChanged, this, [this] { pDescartarTotais(); });
    connect(CbFiliais, &QComboBox::currentIndexChanged, this, [this] { pDescartarTotais(); });
    // Depois de cada comando (e das suas caixas e diálogos) o teclado volta para a data.
    for (QPushButton* b : findChildren<QPushButton*>())
        connect(
            b, &QPushButton::clicked, this, [this] { pRetomarFoco(); }, Qt::QueuedConnection);

    // O painel de status da busca de posições é o desta janela.
    pDefinirPainelStatus({[this](const std::string& t) { pMostrarStatus(*this, t); }, [this] { Status->hide(); }});

    // Sem impressora escolhida pelo programa, a plataforma de tela usa a padrão do sistema.
    if (auto* q = dynamic_cast<PlataformaQt*>(&plataforma()); q && !q->fTemFabricaImpressora())
        q->pDefinirFabricaImpressora([]() -> std::unique_ptr<Impressora> {
            if (!ImpressoraSistema::fExisteImpressora()) return nullptr;
            return std::make_unique<ImpressoraSistema>();
        });

    Form_Load();
}

Principal::~Principal() {
    pDefinirPainelStatus({});
    if (BarrasPrincipais() == CommandBars_) pDefinirBarrasPrincipais(nullptr);
}

void Principal::Form_Load() {
    // As opções do livro que a instalação liga no INI (desligadas por padrão).
    opcoes_ = fLerOpcoesLivro();
    const std::string versao = std::to_string(TAVIX_VERSAO_PRINCIPAL) + "." +
                               Format(static_cast<double>(TAVIX_VERSAO_MENOR), "00") + "." +
                               Format(static_cast<double>(TAVIX_VERSAO_REVISAO), "000");
    setWindowTitle(QString::fromStdString(std::string("Tavix - ") + CaptionDesign + " v" + versao));
    // A abertura do modo lote: base encontrada e definida, versão conferida, configuração carregada.
    pAbrirBaseDoPrograma();

    // Disposição fixa.
    setFixedWidth(fPx(9630));
    pMover(Image2, 8310, fTopo(Image2));
    Botao_Saldo_Final->setVisible(true);
    Botao_Saldo_Final->setEnabled(true);
    pMover(Botao_Imprimir_Grupos_0, 5130, fTopo(Botao_Imprimir_Grupos_0));
    pMover(Botao_Imprimir_Grupos_1, 7320, fTopo(Botao_Imprimir_Grupos_1));
    List1->setFixedWidth(width() - 2 * List1->x());

    pCompletarInicio();
}

void Principal::pCompletarInicio() {
    auto& cfg = ConfigBase();
    // 1. Disposição com ou sem unidades de negócio.
    const double deslocamento = cfg.UsaUN ? 0 : 405;
    for (QWidget* c : std::initializer_list<QWidget*>{Botao_Imprimir_0, Botao_Imprimir_1, Botao_Totalizar_Grupos})
        pMover(c, fEsquerda(c), fTopo(c) - deslocamento);
    pMover(Botao_Saldo_Final, fEsquerda(Botao_Saldo_Final), fTopo(Botao_Totalizar_Grupos));
    for (QWidget* c :
         std::initializer_list<QWidget*>{List1, Botao_Imprimir_Grupos_0, Botao_Imprimir_Grupos_1, chkICM, Label3,
                                         LblMotivoEFD, CbMotivoEFD, Botao_EFD, Botao_Previa_Livro, Botao_Previa_Grupos})
        pMover(c, fEsquerda(c), fTopo(c) - deslocamento);
    setFixedHeight(fPx(fAltura(this) - deslocamento));

    // 2. Opção do ICMS.
    pLerOpcaoICMS();

    // 3. Barras: o tema de partida (ainda 0).
    pAplicarTemaCommandBars(Global_().FuncionarioLogado.Tema, *CommandBars_);
    CommandBars_->MenuBarVisivel = false;

    // 4. Login.
    Global_().CodigoCustomizacao = CodigoModulo;
    {
        frm_Cust_Senha login(this);
        login.exec();
        pRelancarFimPendente();
        if (!login.LoginConcluido) plataforma().pEncerrarPrograma(0);
    }

    // 5. Tema do funcionário.
    pAplicarTema();

    // 6 e 7. Unidades de negócio.
    {
        const QSignalBlocker bloqueio(CbFiliais);
        if (cfg.UsaUN) pCarregarComboTabela(*CbFiliais, OrigemComboUnidades, "Descricao", "Codigo", "Filiais", "Todas");
        if (CbFiliais->ListCount() > 0) CbFiliais->ListIndex(0);
        CbFiliais->Value(std::to_string(cfg.MinhaUN));
        if (CbFiliais->ListIndex() < 0 && cfg.UsaUN && CbFiliais->ListCount() > 0) CbFiliais->ListIndex(0);
    }
    CbFiliais->setVisible(cfg.UsaUN);
    LblFiliais->setVisible(cfg.UsaUN);
    CbFiliais_Click();
}

void Principal::pAplicarTema() {
    long& atual = Global_().FuncionarioLogado.Tema;
    const long tema = fTemaFuncionario(std::to_string(Global_().FuncionarioLogado.Codigo), false);
    if (tema > 0 && tema != atual) {
        atual = tema;
        long copia = tema;
        pAplicarTemaCommandBars(copia, *CommandBars_);
    }
    if (atual == 0) {
        atual = TemaPadrao;
        pAplicarTemaCommandBars(atual, *CommandBars_);
    }
    pAplicarTemaControles(this, false, false, false, false);
}

std::optional<long> Principal::fUnidadeSelecionada() const {
    const std::string v = CbFiliais->Value();
    if (v.empty()) return std::nullopt;
    return static_cast<long>(Valor(v).fLong());
}

void Principal::CbFiliais_Click() {
    if (!CbFiliais->isVisibleTo(this)) return;
    const bool umaUnidade = fUnidadeSelecionada().value_or(-1) != -1;
    // Com "(Todas)" a dica diz por que os comandos do livro estão desligados.
    const QString dica = umaUnidade ? QString()
                                    : QString(
                                          "Escolha uma unidade de negócio: o livro e o inventário da EFD são "
                                          "emitidos para uma unidade de cada vez.");
    for (QPushButton* b : {Botao_Imprimir_0, Botao_Imprimir_1, Botao_EFD, Botao_Previa_Livro}) {
        b->setEnabled(umaUnidade);
        b->setToolTip(dica);
    }
}

void Principal::Form_Activate() {
    CbFiliais_Click();
    pArrumarSaldoQuantidadeErrados();
    if (Conducao* c = fConducao()) c->fJanelaAtiva("principal", *this);
}

void Principal::Label3_Click() { chkICM->setChecked(!chkICM->isChecked()); }

bool Principal::fDataOK() {
    if (fLerData(Data_Apuracao->text().toStdString())) return true;
    plataforma().fMensagem("Data de apuração inválida.", Botoes::OK, Icone::Informacao);
    pFocarSePossivel(Data_Apuracao);
    return false;
}

bool Principal::fDataConfirmada() {
    if (!fDataOK()) return false;
    auto& p = plataforma();
    const double dia = fSoData(*fLerData(Data_Apuracao->text().toStdString()));
    const double hoje = fSoData(p.fHoje());
    if (dia <= hoje) return true;
    // As posições param nos movimentos de hoje: um livro com data futura traria o estoque de hoje sob outra data.
    const bool seguir =
        p.fMensagem("A data de apuração " + Format(Valor::fData(dia), "dd/mm/yyyy") + " é posterior a hoje (" +
                        Format(Valor::fData(hoje), "dd/mm/yyyy") + ")." + "\n" +
                        "O estoque mostrado será o de hoje, não o dessa data." + "\n" + "Deseja continuar assim mesmo?",
                    Botoes::SimNao, Icone::Exclamacao) == Resposta::Sim;
    if (!seguir) pFocarSePossivel(Data_Apuracao);
    return seguir;
}

void Principal::pDescartarTotais() {
    if (!pedidoGrupos_ && List1->count() == 0) return;
    List1->clear();
    List1->setEnabled(false);
    Botao_Imprimir_Grupos_1->setEnabled(false);
    Botao_Previa_Grupos->setEnabled(false);
    pedidoGrupos_.reset();
}

void Principal::pRetomarFoco() {
    if (!isVisible() || QApplication::activeModalWidget()) return;
    activateWindow();
    raise();
    if (Data_Apuracao->isEnabled()) Data_Apuracao->setFocus(Qt::OtherFocusReason);
}

void Principal::pMostrarStatus(Principal& vJanela, const std::string& vTexto) {
    QLabel* s = vJanela.Status;
    std::string legenda = vTexto;
    if (legenda.empty() || (legenda.back() != '.' && legenda.back() != '!')) legenda += " ...";
    s->setText(QString::fromStdString(legenda));
    const double alturaPainel = 1005;
    const double larguraTexto = fTwips(QFontMetrics(s->font()).horizontalAdvance(s->text()));
    const double largura = std::min(0.6 * fLargura(&vJanela), larguraTexto + 900);
    const double esquerda = (fLargura(&vJanela) - largura) / 2;
    const double topo = (fAltura(&vJanela) - alturaPainel) / 2 - alturaPainel / 2;
    pPosicionar(s, esquerda, topo, largura, alturaPainel);
    s->setVisible(true);
    s->raise();
    vJanela.repaint();
}

void Principal::pLerOpcaoICMS() {
    bool marcado = false;
    try {
        const std::string v = INI().GetString(SecaoICMS, ChaveICMS, "0", 10, "tavix.ini");
        marcado = Valor(Trim(v)).fNumerico() && Valor(Trim(v)).fDouble() == 1;
    } catch (const ErroTavix&) {
        marcado = false;
    }
    chkICM->setChecked(marcado);
}

void Principal::pGravarOpcaoICMS() {
    if (INI().WriteString(SecaoICMS, ChaveICMS, chkICM->isChecked() ? "1" : "0", "tavix.ini") == 0)
        // Sem isto a opção some na próxima execução sem que nada diga por quê.
        sub_Grava_Log("Err",
                      "Não foi possível gravar a opção " + std::string(ChaveICMS) + " em " +
                          INI().GetIniFileName("tavix.ini") + "! (" + plataforma().fNomeExecutavel() +
                          ":Principal.pGravarOpcaoICMS)",
                      true, true);
}

std::string Principal::fDataArquivo() const { return Replace(Trim(Data_Apuracao->text().toStdString()), "/", "-"); }

std::optional<std::string> Principal::fEscolherArquivo(const std::string& vNome, const std::string& vExtensao,
                                                       const std::string& vFiltro, const std::string& vTitulo) {
    auto& p = plataforma();
    PedidoSalvar pedido;
    pedido.Titulo = vTitulo;
    pedido.PastaInicial = p.fPastaAtual();
    pedido.NomeArquivo = vNome;
    pedido.Extensao = vExtensao;
    pedido.Filtro = vFiltro;
    const auto escolhido = p.fDialogoSalvar(pedido);
    if (!escolhido) return std::nullopt;
    // A base aberta, o seu bloqueio e o PDO nunca recebem a saída: recusados antes de qualquer pergunta.
    if (!escolhido->empty()) {
        if (auto motivo = fMotivoDestinoRecusado(*escolhido)) {
            p.fMensagem(*motivo, Botoes::OK, Icone::Exclamacao);
            return std::nullopt;
        }
    }
    if (!escolhido->empty() && fArquivoExiste(*escolhido) &&
        p.fMensagem(*escolhido + " já existe." + "\n" + "Deseja substituí-lo?", Botoes::SimNao, Icone::Pergunta) ==
            Resposta::Nao)
        return std::nullopt;
    if (escolhido->empty()) {
        p.fMensagem("Nome de arquivo inválido!", Botoes::OK, Icone::Nenhum);
        return std::nullopt;
    }
    return escolhido;
}

Impressora* Principal::fImpressoraOuPdf(const std::string& vTitulo, const std::string& vNome,
                                        std::unique_ptr<Impressora>& vPdf, std::string* vArquivo) {
    if (Impressora* imp = plataforma().fImpressora()) return imp;
    // Sem impressora no sistema: o mesmo trabalho vai para um PDF onde o operador escolher.
    const auto arquivo =
        fEscolherArquivo(vNome, "pdf", "Arquivos PDF(*.pdf)|*.pdf", "Nenhuma impressora instalada - " + vTitulo);
    if (!arquivo) return nullptr;
    vPdf = std::make_unique<ImpressoraPdf>(*arquivo);
    if (vArquivo) *vArquivo = *arquivo;
    return vPdf.get();
}

PedidoLivro Principal::fPedido(Execucao vExecucao, bool vComCabecalho) {
    EntradaPedido e;
    e.Data = Trim(Data_Apuracao->text().toStdString());
    e.Unidade = fUnidadeSelecionada();
    e.MostrarICMS = chkICM->isChecked();
    e.ComCabecalho = vComCabecalho;
    e.Opcoes = opcoes_;
    return fMontarPedido(e, vExecucao, ConfigBase(), BaseDados(), plataforma().fHoje());
}

void Principal::pMostrarRelatorio(JanelaImpressao& vJanela) {
    if (AoMostrarRelatorio) AoMostrarRelatorio(vJanela);
    vJanela.exec();
    pRelancarFimPendente();
}

void Principal::Botao_Imprimir_Click(int vIndice) {
    if (!fDataConfirmada()) return;
    auto& p = plataforma();
    const std::string hoje = Format(Valor::fData(p.fHoje()), "dd-mm-yyyy");
    if (vIndice == 0) {
        p.pPonteiro(Ponteiro::Ampulheta);
        std::unique_ptr<Impressora> pdf;
        std::string arquivoPdf;
        Impressora* imp =
            fImpressoraOuPdf("salvar o livro em PDF", "Livro do dia " + fDataArquivo() + " emitido em " + hoje + ".pdf",
                             pdf, &arquivoPdf);
        if (!imp) {
            p.pPonteiro(Ponteiro::Normal);
            return;
        }
        JanelaImpressao janela(this);
        auto& r = janela.Relatorio();
        r.Pedido = fPedido(Execucao::Livro);
        r.bSaldoFinal = false;
        r.ParaArquivo = false;
        r.ImpressoraLivro = imp;
        pMostrarRelatorio(janela);
        // O PDF no lugar da impressora: o operador fica sabendo onde ele está.
        if (pdf && janela.fResultado() == Impressao::Resultado::Concluido)
            p.fMensagem(arquivoPdf + "\n" + "foi salvo com sucesso.", Botoes::OK, Icone::Informacao);
        pGravarOpcaoICMS();
        p.pPonteiro(Ponteiro::Normal);
        return;
    }
    const bool comCabecalho =
        p.fMensagem("Salvar arquivo com cabeçalho ?", Botoes::SimNao, Icone::Pergunta) == Resposta::Sim;
    const auto arquivo = fEscolherArquivo("Livro do dia " + fDataArquivo() + " emitido em " + hoje +
                                              (comCabecalho ? "" : " sc") + ".txt",
                                          "txt", "Arquivos texto(*.txt)|*.txt");
    if (!arquivo) return;
    try {
        p.pPonteiro(Ponteiro::Ampulheta);
        JanelaImpressao janela(this);
        auto& r = janela.Relatorio();
        r.Pedido = fPedido(Execucao::Livro, comCabecalho);
        r.bSaldoFinal = false;
        r.ParaArquivo = true;
        r.NomeArquivo = *arquivo;
        pMostrarRelatorio(janela);
    } catch (const ErroTavix&) {
        // Erros deste passo não interrompem: a opção é gravada e o ponteiro volta.
    }
    pGravarOpcaoICMS();
    p.pPonteiro(Ponteiro::Normal);
}

void Principal::Botao_Totalizar_Grupos_Click() {
    if (!fDataConfirmada()) return;
    auto& p = plataforma();
    p.pPonteiro(Ponteiro::Ampulheta);
    pDescartarTotais();
    List1->clear();
    List1->setVisible(true);
    Botao_Imprimir_Grupos_1->setVisible(true);
    CbFiliais->setVisible(false);
    repaint();

    TotalizacaoGrupos t;
    t.Pedido = fPedido(Execucao::Grupos);
    // Os totais são calculados numa thread de trabalho, com a sua conexão; a janela segue atendendo os eventos.
    PainelProgresso semPainel;
    TrabalhoEmSegundoPlano trabalho(semPainel);
    auto resultado = TotalizacaoGrupos::Resultado::Erro;
    trabalho.pRodar([&] { resultado = t.fTotalizar(); });
    totaisGrupos_ = t.Totais;
    if (resultado == TotalizacaoGrupos::Resultado::Concluido)
        for (const auto& l : TotalizacaoGrupos::fLinhasLista(totaisGrupos_)) List1->addItem(QString::fromStdString(l));
    // Depois de um erro (já mostrado) o ponteiro e o combo também voltam: a janela segue usável.
    p.pPonteiro(Ponteiro::Normal);
    if (resultado == TotalizacaoGrupos::Resultado::Concluido) {
        p.fMensagem("A totalização do estoque por grupos de produtos foi finalizada com sucesso.", Botoes::OK,
                    Icone::Informacao);
        pedidoGrupos_ = t.Pedido;
        List1->setEnabled(true);
        Botao_Imprimir_Grupos_1->setEnabled(true);
        Botao_Previa_Grupos->setEnabled(true);
    }
    CbFiliais->setVisible(ConfigBase().UsaUN);
    pFocarSePossivel(Data_Apuracao);
}

void Principal::Botao_Imprimir_Grupos_Click(int vIndice) {
    if (vIndice != 1 || !pedidoGrupos_) return;
    auto& p = plataforma();
    p.pPonteiro(Ponteiro::Ampulheta);
    const std::string hoje = Format(Valor::fData(p.fHoje()), "dd-mm-yyyy");
    std::unique_ptr<Impressora> pdf;
    std::string arquivoPdf;
    Impressora* imp =
        fImpressoraOuPdf("salvar a totalização em PDF",
                         "Totalização de grupos do dia " + fDataArquivo() + " emitido em " + hoje + ".pdf", pdf,
                         &arquivoPdf);
    if (imp && pedidoGrupos_) {
        p.pPonteiro(Ponteiro::Ampulheta);
        if (TotalizacaoGrupos::pImprimir(*imp, totaisGrupos_, *pedidoGrupos_) !=
            TotalizacaoGrupos::Resultado::Concluido) {
            if (pdf) pdf->KillDoc();
        } else if (pdf) {
            p.pPonteiro(Ponteiro::Normal);
            p.fMensagem(arquivoPdf + "\n" + "foi salvo com sucesso.", Botoes::OK, Icone::Informacao);
        }
    }
    pFocarSePossivel(Data_Apuracao);
    p.pPonteiro(Ponteiro::Normal);
}

void Principal::Botao_Saldo_Final_Click() {
    if (!fDataConfirmada()) return;
    auto& p = plataforma();
    const std::string hoje = Format(Valor::fData(p.fHoje()), "dd-mm-yyyy");
    const auto arquivo = fEscolherArquivo("Estoque do dia " + fDataArquivo() + " emitido em " + hoje + ".csv", "csv",
                                          "Arquivos texto(*.csv)|*.csv");
    if (!arquivo) return;
    p.pPonteiro(Ponteiro::Ampulheta);
    JanelaImpressao janela(this);
    auto& r = janela.Relatorio();
    r.Pedido = fPedido(Execucao::SaldoFinal);
    r.bSaldoFinal = true;
    r.ParaArquivo = true;
    r.NomeArquivo = *arquivo;
    pMostrarRelatorio(janela);
    p.pPonteiro(Ponteiro::Normal);
}

void Principal::pMostrarPrevia(JanelaPrevia& vPrevia) {
    if (AoMostrarPrevia) AoMostrarPrevia(vPrevia);
    vPrevia.exec();
    pRelancarFimPendente();
}

void Principal::Botao_Previa_Livro_Click() {
    if (!fDataConfirmada()) return;
    const PedidoLivro pedido = fPedido(Execucao::Livro);
    // As páginas do livro, com os termos, pelo mesmo executor da impressão; a montagem mostra as fases e
    // pode ser cancelada.
    JanelaPrevia* janela = nullptr;
    JanelaPrevia previa(this, "Registro de Inventário", [pedido, &janela](Impressora& vImpressora) {
        Impressao r;
        r.Pedido = pedido;
        r.ParaArquivo = false;
        r.ImpressoraLivro = &vImpressora;
        PainelProgresso semPainel;
        // A montagem roda numa thread de trabalho, com a sua conexão; o painel da prévia recebe o andamento.
        TrabalhoEmSegundoPlano trabalho(janela ? static_cast<PainelProgresso&>(janela->fPainel()) : semPainel);
        r.Painel = &trabalho;
        if (janela) janela->fPainel().Cancelada = &r.ImpressaoCancelada;
        bool ok = false;
        try {
            trabalho.pRodar([&] { ok = r.fExecutar() == Impressao::Resultado::Concluido; });
        } catch (...) {
            if (janela) janela->fPainel().Cancelada = nullptr;
            throw;
        }
        if (janela) janela->fPainel().Cancelada = nullptr;
        return ok;
    });
    janela = &previa;
    pMostrarPrevia(previa);
    pGravarOpcaoICMS();
}

void Principal::Botao_Previa_Grupos_Click() {
    if (!pedidoGrupos_) return;
    JanelaPrevia previa(this, "Totalização de Grupos",
                        [totais = totaisGrupos_, pedido = *pedidoGrupos_](Impressora& vImpressora) {
                            return TotalizacaoGrupos::pImprimir(vImpressora, totais, pedido) ==
                                   TotalizacaoGrupos::Resultado::Concluido;
                        });
    pMostrarPrevia(previa);
}

void Principal::Botao_EFD_Click() {
    if (!fDataConfirmada()) return;
    auto& p = plataforma();
    const std::string motivo = CbMotivoEFD->currentData().toString().toStdString();
    const auto arquivo = fEscolherArquivo("Inventario EFD do dia " + fDataArquivo() + " motivo " + motivo + ".txt",
                                          "txt", "Arquivos texto(*.txt)|*.txt");
    if (!arquivo) return;
    // Motivo 02: só os itens cuja tributação mudou levam o H020; a lista vem de um arquivo.
    std::string itens;
    if (motivo == "02") {
        PedidoSalvar pedido;
        pedido.Titulo = "Itens com mudança de tributação (códigos ou NCMs, um por linha)";
        pedido.PastaInicial = p.fPastaAtual();
        pedido.Filtro = "Arquivos texto(*.txt)|*.txt";
        pedido.Abrir = true;
        const auto lista = p.fDialogoSalvar(pedido);
        if (!lista || lista->empty()) {
            p.fMensagem(BlocoH::MensagemSemListaH020, Botoes::OK, Icone::Exclamacao);
            return;
        }
        itens = *lista;
    }
    p.pPonteiro(Ponteiro::Ampulheta);
    JanelaImpressao janela(this);
    auto& r = janela.Relatorio();
    r.Pedido = fPedido(Execucao::EFD);
    r.ParaArquivo = true;
    r.NomeArquivo = *arquivo;
    // O arquivo sai do mesmo cálculo do livro, com o progresso e o cancelamento da janela de relatório.
    r.Tarefa = [motivo, nome = *arquivo, itens](Impressao& vLivro) {
        BlocoH efd;
        efd.Motivo = motivo;
        efd.NomeArquivo = nome;
        efd.ArquivoItensH020 = itens;
        efd.ContaContabil = fLerContaContabilEFD();
        return efd.fGerar(vLivro);
    };
    pMostrarRelatorio(janela);
    p.pPonteiro(Ponteiro::Normal);
}

bool Principal::event(QEvent* vEvento) {
    const bool r = QWidget::event(vEvento);
    if (vEvento->type() == QEvent::WindowActivate) {
        ativado_ = true;
        pProtegido("Principal.Form_Activate", [this] { Form_Activate(); });
    }
    if (vEvento->type() == QEvent::Show) {
        if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
        // Sem gerenciador de janelas que a ative, a primeira ativação vem daqui.
        QTimer::singleShot(0, this, [this] {
            if (!ativado_ && isVisible()) {
                ativado_ = true;
                pProtegido("Principal.Form_Activate", [this] { Form_Activate(); });
            }
            // Depois do login o teclado já vai para a data, sem precisar de um clique.
            pRetomarFoco();
        });
    }
    return r;
}

bool Principal::eventFilter(QObject* vObjeto, QEvent* vEvento) {
    if (vObjeto == Data_Apuracao && vEvento->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Data_Apuracao, [d = Data_Apuracao] { d->selectAll(); });
    if (vObjeto == Label3 && vEvento->type() == QEvent::MouseButtonRelease) Label3_Click();
    return QWidget::eventFilter(vObjeto, vEvento);
}

void Principal::closeEvent(QCloseEvent* vEvento) {
    try {
        pLiberarBaseDados();
    } catch (...) {}
    QWidget::closeEvent(vEvento);
    if (qApp) qApp->quit();
}

}  // namespace tavix
