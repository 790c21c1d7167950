// Diálogo de login: funcionário e senha (ou a linha de comando); sem login o programa termina.
#include "ui/frm_Cust_Senha.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "comum/Globais.h"
#include "comum/Texto.h"
#include "config/ClassPermissoes.h"
#include "config/ConsultasJanelas.h"
#include "config/Login.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "ini/ClassINI.h"
#include "plataforma/Plataforma.h"
#include "ui/CommandBars.h"
#include "ui/ComboColunas.h"
#include "ui/Conducao.h"
#include "ui/FimPendente.h"
#include "ui/Objetos_Inicializar.h"
#include "ui/PlataformaQt.h"
#include "ui/Twips.h"
#include "ui/frm_Cust_Permissoes.h"
#include "ui/mod_Cust_Janelas.h"
#include "ui/mod_Formulario_Menu.h"

namespace tavix {

std::string& frm_Cust_Senha::LinhaComando() {
    static std::string linha;
    return linha;
}

frm_Cust_Senha::frm_Cust_Senha(QWidget* vPai) : QDialog(vPai) {
    setObjectName("frm_Cust_Senha");
    // Sem borda, sempre por cima, fora da barra de tarefas.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setFixedSize(fPx(6300), fPx(3900));

    QFont fonte("MS Sans Serif", 8);
    fonte.setStyleHint(QFont::SansSerif);
    setFont(fonte);

    LbCaption = new QLabel(this);
    LbCaption->setObjectName("LbCaption");
    QFont titulo = fonte;
    titulo.setPointSizeF(12);
    titulo.setBold(true);
    LbCaption->setFont(titulo);
    LbCaption->setStyleSheet("color: white;");
    pPosicionar(LbCaption, 240, 150, 5800, 360);

    Label1_0 = new QLabel("Escolha o usuário e digite a senha para acessar a customização.", this);
    Label1_0->setObjectName("Label1_0");
    Label1_0->setWordWrap(true);
    pPosicionar(Label1_0, 240, 840, 5820, 420);

    Label1_1 = new QLabel("Nome do Usuário", this);
    Label1_1->setObjectName("Label1_1");
    pPosicionar(Label1_1, 240, 1380, 3000, 240);
    CBFuncionario = new ComboColunas(this);
    CBFuncionario->setObjectName("CBFuncionario");
    pPosicionar(CBFuncionario, 240, 1635, 5820, 330);

    Label1_2 = new QLabel("Senha", this);
    Label1_2->setObjectName("Label1_2");
    pPosicionar(Label1_2, 240, 2115, 2000, 240);
    TXSenha = new QLineEdit(this);
    TXSenha->setObjectName("TXSenha");
    TXSenha->setEchoMode(QLineEdit::Password);
    TXSenha->setMaxLength(10);
    pPosicionar(TXSenha, 240, 2370, 2400, 330);

    lblLeitor = new QLabel("Pressione F2 para leitor biométrico", this);
    lblLeitor->setObjectName("lblLeitor");
    pPosicionar(lblLeitor, 2820, 2415, 3240, 240);
    lblLeitor->hide();

    botao_Permissoes = new QPushButton("&Permissões", this);
    botao_Permissoes->setObjectName("botao_Permissoes");
    pPosicionar(botao_Permissoes, 240, 3180, 1500, 420);
    Botao_Ok = new QPushButton("&OK", this);
    Botao_Ok->setObjectName("Botao_Ok");
    pPosicionar(Botao_Ok, 3060, 3180, 1440, 420);
    Botao_cancela = new QPushButton("&Cancelar", this);
    Botao_cancela->setObjectName("Botao_cancela");
    pPosicionar(Botao_cancela, 4620, 3180, 1440, 420);
    for (auto* b : {botao_Permissoes, Botao_Ok, Botao_cancela}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    setTabOrder(CBFuncionario, TXSenha);
    setTabOrder(TXSenha, Botao_Ok);
    setTabOrder(Botao_Ok, Botao_cancela);
    setTabOrder(Botao_cancela, botao_Permissoes);

    connect(Botao_Ok, &QPushButton::clicked, this,
            [this] { pProtegido("frm_Cust_Senha.Botao_Ok_Click", [this] { Botao_Ok_Click(); }); });
    connect(Botao_cancela, &QPushButton::clicked, this,
            [this] { pProtegido("frm_Cust_Senha.Botao_cancela_Click", [this] { Botao_cancela_Click(); }); });
    connect(botao_Permissoes, &QPushButton::clicked, this,
            [this] { pProtegido("frm_Cust_Senha.botao_Permissoes_Click", [this] { botao_Permissoes_Click(); }); });
    connect(CBFuncionario, &QComboBox::currentIndexChanged, this,
            [this] { pProtegido("frm_Cust_Senha.CBFuncionario_Click", [this] { CBFuncionario_Click(); }); });
    connect(TXSenha, &QLineEdit::textChanged, this, [this] { pAtualizarOk(); });

    // Todas as teclas passam primeiro pelo diálogo.
    CBFuncionario->installEventFilter(this);
    TXSenha->installEventFilter(this);
    for (auto* b : {botao_Permissoes, Botao_Ok, Botao_cancela}) b->installEventFilter(this);

    Form_Load();
}

frm_Cust_Senha::~frm_Cust_Senha() = default;

void frm_Cust_Senha::Form_Load() {
    inicializador_ = new Objetos_Inicializar(this);
    inicializador_->Inicializar(this, false, false, false, false, false);

    LbCaption->setText(QString::fromUtf8(TituloPrograma));
    TXSenha->clear();
    LoginConcluido = false;

    {
        const QSignalBlocker bloqueio(CBFuncionario);
        pCarregarComboTabela(*CBFuncionario, fOrigemFuncionariosLogin(BaseDados()), "Nome", "Codigo", "Funcionários",
                             "");
    }

    FuncionarioInicial = Global_().FuncionarioLogado.Codigo;
    if (FuncionarioInicial == -1 || FuncionarioInicial == 0) {
        try {
            FuncionarioInicial = INI().GetLong("Operação", "Usuario", -1, 11, "Tavix.ini");
        } catch (const ErroTavix&) {
            // Chave ilegível: como se não houvesse.
            FuncionarioInicial = -1;
        }
    }
    {
        const QSignalBlocker bloqueio(CBFuncionario);
        if (FuncionarioInicial != -1 && FuncionarioInicial != 0)
            CBFuncionario->Value(std::to_string(FuncionarioInicial));
        else
            CBFuncionario->ListIndex(CBFuncionario->ListCount() > 0 ? 0 : -1);
    }
    if (FuncionarioInicial != -1 && FuncionarioInicial != 0) CBFuncionario_Click();
    pAtualizarOk();

    // Leitor biométrico: só onde a base guarda digitais de funcionários.
    LeitorDisponivel = false;
    pIniciarBiometria();
    lblLeitor->setVisible(LeitorDisponivel);
}

void frm_Cust_Senha::paintEvent(QPaintEvent*) {
    // Fundo: faixa de título e moldura fina (a janela não tem borda do sistema).
    QPainter p(this);
    const QColor fundo = palette().color(QPalette::Window);
    p.fillRect(rect(), fundo);
    QLinearGradient faixa(0, 0, width(), 0);
    faixa.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    faixa.setColorAt(1, QColor(0x4A, 0x7E, 0xBB));
    p.fillRect(QRect(0, 0, width(), fPx(660)), faixa);
    p.setPen(QColor(0x1F, 0x4E, 0x8C));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frm_Cust_Senha::CBFuncionario_Click() {
    long& tema = Global_().FuncionarioLogado.Tema;
    const long novo = fTemaFuncionario(CBFuncionario->Value(), true);
    if (novo != tema) {
        tema = novo;
        if (CommandBars* barras = BarrasPrincipais()) pAplicarTemaCommandBars(tema, *barras);
        pAplicarTemaControles(this, false, false, false, false);
    }
    pAtualizarOk();
}

void frm_Cust_Senha::pAtualizarOk() {
    Botao_Ok->setEnabled(!TXSenha->text().isEmpty() && CBFuncionario->ListIndex() >= 0);
}

void frm_Cust_Senha::Botao_Ok_Click() {
    if (CBFuncionario->Value().empty()) {
        fAviso("Selecione o Funcionário!", Icone::Exclamacao);
        pFocarSePossivel(CBFuncionario);
        return;
    }
    if (TXSenha->text().isEmpty()) {
        fAviso("Informe a Senha!", Icone::Exclamacao);
        pFocarSePossivel(TXSenha);
        return;
    }
    LoginConcluido = false;
    const long codigo = static_cast<long>(Valor(CBFuncionario->Value()).fLong());
    const DecisaoLogin decisao = fDecidirLogin(codigo, TXSenha->text().toStdString());
    if (decisao == DecisaoLogin::Aceito) {
        LoginConcluido = true;
        accept();
        return;
    }
    if (decisao == DecisaoLogin::SemPermissao) {
        fAviso(fMensagemLogin(decisao), Icone::Critico);
        pFocarSePossivel(CBFuncionario);
        return;
    }
    fAviso(fMensagemLogin(decisao), Icone::Critico);
    TXSenha->clear();
    pFocarSePossivel(TXSenha);
}

Resposta frm_Cust_Senha::fAviso(const std::string& vTexto, Icone vIcone) {
    ++caixasAbertas_;
    Resposta r = Resposta::OK;
    try {
        r = plataforma().fMensagem(vTexto, Botoes::OK, vIcone);
    } catch (...) {
        --caixasAbertas_;
        throw;
    }
    --caixasAbertas_;
    // A caixa fechou e o diálogo ainda não voltou a ser a janela ativa: a ativação que vem é a volta dela.
    if (isVisible() && !isActiveWindow()) voltaDeCaixa_ = true;
    return r;
}

void frm_Cust_Senha::Botao_cancela_Click() {
    LoginConcluido = false;
    plataforma().pEncerrarPrograma(0);
}

void frm_Cust_Senha::botao_Permissoes_Click() {
    frm_Cust_Permissoes permissoes(this);
    // A volta das permissões é a de outra janela: a ativação que vem roda por inteiro.
    voltaDeCaixa_ = false;
    permissoes.exec();
    voltaDeCaixa_ = false;
    pRelancarFimPendente();
}

void frm_Cust_Senha::pHabilitarControles(bool vHabilitado) {
    for (QWidget* c :
         std::initializer_list<QWidget*>{CBFuncionario, TXSenha, Botao_Ok, Botao_cancela, botao_Permissoes})
        c->setEnabled(vHabilitado);
    if (!vHabilitado) {
        if (instrucao_.isEmpty()) instrucao_ = Label1_0->text();
        Label1_0->setText("Insira o dedo no leitor.");
    } else {
        // A instrução de antes da tentativa volta; e o OK segue a regra de sempre (senha e funcionário).
        Label1_0->setText(instrucao_.isEmpty() ? QString("Escolha o usuário e digite a senha para acessar o Tavix.")
                                               : instrucao_);
        instrucao_.clear();
        pAtualizarOk();
    }
    lblLeitor->setVisible(vHabilitado && LeitorDisponivel);
}

void frm_Cust_Senha::Form_Activate() {
    // Um condutor (capturas de tela) com passos para o login vem antes do login da linha de comando.
    if (Conducao* c = fConducao(); c && c->fJanelaAtiva("senha", *this)) return;
    const std::string& linha = LinhaComando();
    if (UCase(linha).find("BIOMETRIA") != std::string::npos) {
        pLoginBiometrico();
    } else if (linha.find("LOGIN:") != std::string::npos && ResultadoSenha().Codigo == 0) {
        // Tentativa feita e recusada: o OK já pôs o foco onde o operador continua (senha ou funcionário).
        if (fLoginLinhaComando()) return;
    }
    if (!LoginConcluido && CBFuncionario->isVisible() && CBFuncionario->isEnabled()) CBFuncionario->setFocus();
}

bool frm_Cust_Senha::fLoginLinhaComando() {
    const std::string linha = Trim(LinhaComando());
    const auto inicio = linha.find("LOGIN:USUARIO=");
    const auto separador = linha.find(";SENHA=");
    // Sem as duas marcas, na ordem, fica o login digitado.
    if (inicio == std::string::npos || separador == std::string::npos || separador < inicio + 14) return false;
    const std::string codigo = linha.substr(inicio + 14, separador - (inicio + 14));
    const std::string senha = Trim(linha.substr(separador + 7));
    CBFuncionario->Value(codigo);
    TXSenha->setText(QString::fromStdString(senha));
    Botao_Ok_Click();
    return true;
}

void frm_Cust_Senha::pAtivar() {
    if (emAtivacao_) return;
    emAtivacao_ = true;
    pProtegido("frm_Cust_Senha.Form_Activate", [this] { Form_Activate(); });
    emAtivacao_ = false;
}

bool frm_Cust_Senha::event(QEvent* vEvento) {
    if (vEvento->type() == QEvent::WindowDeactivate) {
        // Quem tirou a ativação foi uma caixa de mensagem (deste diálogo ou de um erro tratado aqui).
        QWidget* nova = QApplication::activeWindow();
        if (caixasAbertas_ > 0 || (nova && nova->inherits("QMessageBox"))) voltaDeCaixa_ = true;
    }
    if (vEvento->type() == QEvent::WindowActivate) {
        const bool r = QDialog::event(vEvento);
        ativado_ = true;
        // A volta de uma caixa de mensagem não repete o login da linha de comando nem tira o foco de onde
        // o tratador o deixou; só a volta de outra janela (as permissões) ou de outro programa conta.
        if (caixasAbertas_ > 0 || emAtivacao_) return r;
        if (voltaDeCaixa_) {
            voltaDeCaixa_ = false;
            return r;
        }
        pAtivar();
        return r;
    }
    if (vEvento->type() == QEvent::Show) {
        // Sempre por cima e no centro da tela, sem mudar o tamanho.
        if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
        // Onde o gerenciador de janelas não ativa o diálogo, a primeira ativação vem daqui.
        QTimer::singleShot(0, this, [this] {
            if (!ativado_ && isVisible()) {
                ativado_ = true;
                pAtivar();
            }
        });
    }
    return QDialog::event(vEvento);
}

bool frm_Cust_Senha::eventFilter(QObject* vObjeto, QEvent* vEvento) {
    if (vEvento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(vEvento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && vObjeto == CBFuncionario) {
            pFocarSePossivel(TXSenha);
            return true;
        }
        if (enter && vObjeto == TXSenha) {
            TXSenha->selectAll();
            pProtegido("frm_Cust_Senha.Botao_Ok_Click", [this] { Botao_Ok_Click(); });
            return true;
        }
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_F2) {
            pTeclaApertada(k);
            return true;
        }
    } else if (vEvento->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(vEvento);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_F2) {
            pTeclaSolta(k);
            return true;
        }
    } else if (vEvento->type() == QEvent::FocusIn && vObjeto == TXSenha) {
        QTimer::singleShot(0, TXSenha, [t = TXSenha] { t->selectAll(); });
    }
    return QDialog::eventFilter(vObjeto, vEvento);
}

// Esc age no aperto que o próprio diálogo recebeu: a soltura de um Esc apertado numa caixa de mensagem (ou nas
// permissões) chega aqui depois que a caixa fechou e não pode encerrar o programa.
void frm_Cust_Senha::pTeclaApertada(QKeyEvent* vEvento) {
    if (vEvento->key() == Qt::Key_Escape && !vEvento->isAutoRepeat())
        pProtegido("frm_Cust_Senha.Botao_cancela_Click", [this] { Botao_cancela_Click(); });
}

// F2 sem Shift, Ctrl ou Alt age ao soltar a tecla.
void frm_Cust_Senha::pTeclaSolta(QKeyEvent* vEvento) {
    if (vEvento->key() != Qt::Key_F2 ||
        (vEvento->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    // A base guarda digitais mas o leitor não abriu: o operador fica sabendo por que F2 não faz nada.
    if (!LeitorDisponivel && TemDigitais) {
        pProtegido("frm_Cust_Senha.pLoginBiometrico",
                   [this] { fAviso("Nenhum leitor biométrico encontrado", Icone::Exclamacao); });
        return;
    }
    pProtegido("frm_Cust_Senha.pLoginBiometrico", [this] { pLoginBiometrico(); });
}

void frm_Cust_Senha::keyPressEvent(QKeyEvent* vEvento) {
    if (vEvento->key() == Qt::Key_Escape || vEvento->key() == Qt::Key_F2) {
        pTeclaApertada(vEvento);
        return;
    }
    QDialog::keyPressEvent(vEvento);
}

void frm_Cust_Senha::keyReleaseEvent(QKeyEvent* vEvento) {
    if (vEvento->key() == Qt::Key_Escape || vEvento->key() == Qt::Key_F2) {
        pTeclaSolta(vEvento);
        return;
    }
    QDialog::keyReleaseEvent(vEvento);
}

void frm_Cust_Senha::reject() {
    // Fechar sem login encerra o programa.
    if (!LoginConcluido) {
        pProtegido("frm_Cust_Senha.Form_Unload", [] { plataforma().pEncerrarPrograma(0); });
    }
    QDialog::reject();
}

void frm_Cust_Senha::closeEvent(QCloseEvent* vEvento) {
    if (!LoginConcluido) pProtegido("frm_Cust_Senha.Form_Unload", [] { plataforma().pEncerrarPrograma(0); });
    QDialog::closeEvent(vEvento);
}

}  // namespace tavix
