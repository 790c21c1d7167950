// Janela "Impressao": modal, roda o livro ou o saldo final ao ficar ativa, com progresso e cancelamento.
#include "ui/JanelaImpressao.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "plataforma/Plataforma.h"
#include "ui/Conducao.h"
#include "ui/FimPendente.h"
#include "ui/Objetos_Inicializar.h"
#include "ui/TrabalhoEmSegundoPlano.h"
#include "ui/Twips.h"

namespace tavix {

namespace {
// Ícone da janela: uma impressora desenhada (32 x 32).
QPixmap fIconeImpressora() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(9, 2, 14, 10);  // folha entrando
    p.setBrush(QColor(0x9A, 0xA8, 0xB8));
    p.drawRoundedRect(3, 11, 26, 12, 2, 2);  // corpo
    p.setBrush(Qt::white);
    p.drawRect(8, 19, 16, 11);  // folha saindo
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int y = 22; y <= 27; y += 2) p.drawLine(11, y, 21, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0xA0, 0x44));
    p.drawEllipse(24, 14, 3, 3);  // luz
    return pm;
}
}  // namespace

JanelaImpressao::JanelaImpressao(QWidget* vPai) : QDialog(vPai), relatorio_(std::make_unique<Impressao>()) {
    setObjectName("Impressao");
    // Sem legenda nem botões de controle; fora da barra de tarefas.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(" ");
    setModal(true);
    setFixedSize(fPx(5550), fPx(1530));
    QFont fonte("MS Sans Serif", 8);
    fonte.setStyleHint(QFont::SansSerif);
    setFont(fonte);
    setCursor(Qt::WaitCursor);
    setProperty("CapturaPropria", true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(fIconeImpressora());
    pPosicionar(Image1, 225, 270, 480, 480);

    Label = new QLabel("Formatando página", this);
    Label->setObjectName("Label");
    pPosicionar(Label, 945, 180, 4425, 255);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 0);
    ProgressBar->setValue(0);
    pPosicionar(ProgressBar, 945, 495, 4425, 330);

    Botao_cancela = new QPushButton("&Cancela", this);
    Botao_cancela->setObjectName("Botao_cancela");
    Botao_cancela->setAutoDefault(false);
    Botao_cancela->setCursor(Qt::ArrowCursor);
    pPosicionar(Botao_cancela, 3780, 990, 1590, 375);
    connect(Botao_cancela, &QPushButton::clicked, this,
            [this] { pProtegido("Impressao.Botao_cancela_Click", [this] { Botao_cancela_Click(); }); });

    // Carga: o inicializador da suíte; a impressão começa desmarcada como cancelada.
    inicializador_ = new Objetos_Inicializar(this);
    inicializador_->Inicializar(this, false, false, false, false, false);
    ProgressBar->setRange(0, 1);
    relatorio_->ImpressaoCancelada.pLimpar();
    relatorio_->Painel = this;
}

JanelaImpressao::~JanelaImpressao() = default;

void JanelaImpressao::pLegenda(const std::string& vTexto) {
    Label->setText(QString::fromStdString(vTexto));
    // A fase das páginas também é mostrada a um condutor (uma vez, já com uma página pronta).
    if (!paginandoCapturada_ && fConducao() && vTexto.find("paginando") != std::string::npos &&
        vTexto.find("paginando 1 ") == std::string::npos) {
        paginandoCapturada_ = true;
        repaint();
        fConducao()->fMomento(*this, "Impressao_paginando");
    }
}

void JanelaImpressao::pRepintar() {
    repaint();
    // A primeira página em andamento é o momento de mostrar a janela a um condutor.
    if (!capturada_ && fConducao() && ProgressBar->value() > 0) {
        capturada_ = true;
        fConducao()->fMomento(*this, "Impressao_calculando");
    }
}

void JanelaImpressao::pMaximo(long vMaximo) {
    PainelProgresso::pMaximo(vMaximo);
    ProgressBar->setRange(0, static_cast<int>(std::max(1L, vMaximo)));
}

void JanelaImpressao::pValor(long vValor) {
    ProgressBar->setValue(static_cast<int>(vValor));
    if (!capturada_ && fConducao() && vValor * 3 >= std::max(1L, maximo_)) {
        capturada_ = true;
        fConducao()->fMomento(*this, "Impressao_calculando");
    }
}

void JanelaImpressao::Botao_cancela_Click() {
    // A execução segue na thread de trabalho enquanto a pergunta está na tela; o pedido vale no próximo produto.
    relatorio_->ImpressaoCancelada.pLimpar();
    if (plataforma().fMensagem("Cancelar a impressão ? ", Botoes::SimNao, Icone::Critico) == Resposta::Sim)
        relatorio_->ImpressaoCancelada.pCancelar();
}

Impressao::Resultado JanelaImpressao::fExecutarNaThread() {
    // A execução roda fora da thread da janela, com a sua conexão; o andamento volta por sinais ao painel.
    PainelProgresso* painel = relatorio_->Painel ? relatorio_->Painel : this;
    TrabalhoEmSegundoPlano trabalho(*painel);
    relatorio_->Painel = &trabalho;
    struct Volta {
        Impressao& r;
        PainelProgresso* p;
        ~Volta() { r.Painel = p; }
    } volta{*relatorio_, painel};
    Impressao::Resultado r = Impressao::Resultado::Erro;
    trabalho.pRodar([&] { r = relatorio_->fExecutar(); });
    return r;
}

void JanelaImpressao::Form_Activate() {
    if (executou_ || rodando_) return;
    rodando_ = true;
    repaint();
    auto& p = plataforma();
    p.pPonteiro(Ponteiro::Ampulheta);
    try {
        resultado_ = fExecutarNaThread();
    } catch (const ErroTavix& e) {
        // Falhas fora do relatório em si (a execução trata as suas).
        if (e.Numero() == 482) {
            while (p.fMensagem("Ocorreu erro na impressão. Tentar novamente ?", Botoes::RepetirCancelar,
                               Icone::Pergunta) == Resposta::Repetir) {
                try {
                    resultado_ = fExecutarNaThread();
                    break;
                } catch (const ErroTavix& e2) {
                    if (e2.Numero() != 482) break;
                }
            }
        } else if (e.Numero() == erros::UsoInvalidoNull) {
            p.fMensagem("Existem campos nulos na base de dados. O programa não poderá continuar ! ",
                        Botoes::RepetirCancelar, Icone::Pergunta);
        } else {
            p.fMensagem("Ocorreu o seguinte erro " + std::to_string(e.Numero()) + " ! " + "\n" +
                            "Impressao.Form_Activate",
                        Botoes::OK, Icone::Critico);
        }
    }
    p.pPonteiro(Ponteiro::Normal);
    executou_ = true;
    rodando_ = false;
    accept();
}

bool JanelaImpressao::event(QEvent* vEvento) {
    if (vEvento->type() == QEvent::Show) {
        if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    }
    const bool r = QDialog::event(vEvento);
    if (vEvento->type() == QEvent::WindowActivate || vEvento->type() == QEvent::Show) {
        // Roda uma vez, depois que a janela aparece (fora do próprio evento de ativação).
        if (!executou_ && !rodando_)
            QTimer::singleShot(0, this, [this] { pProtegido("Impressao.Form_Activate", [this] { Form_Activate(); }); });
    }
    return r;
}

void JanelaImpressao::closeEvent(QCloseEvent* vEvento) {
    // Sem caixa de controle: durante a execução a janela só fecha sozinha.
    if (rodando_) {
        vEvento->ignore();
        return;
    }
    QDialog::closeEvent(vEvento);
}

void JanelaImpressao::reject() {
    if (rodando_) return;
    QDialog::reject();
}

void JanelaImpressao::done(int vResultado) {
    if (relatorio_->ImpressaoCancelada.fCancelado())
        pProtegido("Impressao.Form_Unload",
                   [this] { plataforma().fMensagem(relatorio_->fMensagemCancelamento(), Botoes::OK, Icone::Nenhum); });
    QDialog::done(vResultado);
}

}  // namespace tavix
