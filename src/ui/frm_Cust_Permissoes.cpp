// Diálogo das permissões de acesso a este módulo: marcas por funcionário, gravadas com a senha mestre.
#include "ui/Conducao.h"
#include "ui/frm_Cust_Permissoes.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include "comum/Globais.h"
#include "comum/Texto.h"
#include "config/ClassPermissoes.h"
#include "config/ConsultasJanelas.h"
#include "config/configBASE.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"
#include "ui/FimPendente.h"
#include "ui/Objetos_Inicializar.h"
#include "ui/Twips.h"
#include "ui/mod_Cust_Janelas.h"

namespace tavix {

frm_Cust_Permissoes::frm_Cust_Permissoes(QWidget* vPai) : QDialog(vPai) {
    setObjectName("frm_Cust_Permissoes");
    setWindowTitle("Permissões de acesso a esta customização");
    // Borda fixa, sem minimizar nem maximizar, por cima das demais.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setModal(true);
    setFixedSize(fPx(5400), fPx(5520));
    QFont fonte("MS Sans Serif", 8);
    fonte.setStyleHint(QFont::SansSerif);
    setFont(fonte);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    QFont negrito = fonte;
    negrito.setBold(true);
    Label1->setFont(negrito);
    pPosicionar(Label1, 180, 150, 5040, 255);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setRootIsDecorated(false);
    pPosicionar(TreeView1, 180, 450, 5040, 4290);

    LbMestre = new QLabel("Senha Mestre", this);
    LbMestre->setObjectName("LbMestre");
    pPosicionar(LbMestre, 180, 4980, 1300, 255);
    TxMestre = new QLineEdit(this);
    TxMestre->setObjectName("TxMestre");
    TxMestre->setEchoMode(QLineEdit::Password);
    TxMestre->setMaxLength(10);
    pPosicionar(TxMestre, 1500, 4935, 1800, 330);

    Botao_Ok = new QPushButton("&Gravar", this);
    Botao_Ok->setObjectName("Botao_Ok");
    Botao_Ok->setAutoDefault(false);
    pPosicionar(Botao_Ok, 3780, 4890, 1440, 420);

    setTabOrder(TreeView1, TxMestre);
    setTabOrder(TxMestre, Botao_Ok);

    connect(Botao_Ok, &QPushButton::clicked, this,
            [this] { pProtegido("frm_Cust_Permissoes.Botao_Ok_Click", [this] { Botao_Ok_Click(); }); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
        if (!carregando_) Botao_Ok->setEnabled(true);
    });
    TxMestre->installEventFilter(this);

    // Carga: o inicializador da suíte e então a árvore.
    inicializador_ = new Objetos_Inicializar(this);
    inicializador_->Inicializar(this, false, false, false, false, false);
    pCarregarArvore();
    Botao_Ok->setEnabled(false);
    Label1->setText(QString::fromStdString("Funcionários (" + ConfigBase().NomeGerente + " e Administrativo)"));
}

void frm_Cust_Permissoes::pCarregarArvore() {
    carregando_ = true;
    TreeView1->clear();
    Botao_Ok->setEnabled(false);
    auto& bd = BaseDados();
    auto rs = bd.CONSULTA_Carregar(fSQLFuncionariosGerentes(bd), false, false, TempoLimiteConsulta);
    while (rs && !rs->EOF_()) {
        const long codigo = static_cast<long>(rs->fValor("CODIGO").fLong());
        auto* no =
            new QTreeWidgetItem(TreeView1, QStringList(QString::fromStdString(rs->fValor("NOME").fTextoOuVazio())));
        no->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(codigo));
        no->setFlags(no->flags() | Qt::ItemIsUserCheckable);
        const bool marcado = fTemPermissao(Global_().CodigoCustomizacao, codigo, false, false);
        no->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
        rs->MoveNext();
    }
    if (rs) rs->Close();
    carregando_ = false;
}

QTreeWidgetItem* frm_Cust_Permissoes::fNo(long vFuncionario) const {
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* no = TreeView1->topLevelItem(i);
        if (no->data(0, Qt::UserRole).toLongLong() == vFuncionario) return no;
    }
    return nullptr;
}

void frm_Cust_Permissoes::pMarcar(long vFuncionario, bool vMarcado) {
    if (QTreeWidgetItem* no = fNo(vFuncionario)) {
        no->setCheckState(0, vMarcado ? Qt::Checked : Qt::Unchecked);
        // Um clique conta como alteração mesmo quando devolve a marca ao que era.
        Botao_Ok->setEnabled(true);
    }
}

bool frm_Cust_Permissoes::fConferirSenhaMestre() {
    if (fSenhaMestreConfere(Trim(TxMestre->text().toStdString()))) return true;
    plataforma().fMensagem("Senha Mestre não confere!", Botoes::OK, Icone::Critico);
    TxMestre->clear();
    pFocarSePossivel(TxMestre);
    return false;
}

bool frm_Cust_Permissoes::fGravarPermissoes() {
    auto& bd = BaseDados();
    try {
        bd.BeginTrans();
        bd.EmTransacao = true;
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* no = TreeView1->topLevelItem(i);
            fTemPermissao(Global_().CodigoCustomizacao, static_cast<long>(no->data(0, Qt::UserRole).toLongLong()), true,
                          no->checkState(0) == Qt::Checked);
        }
        bd.CommitTrans();
        bd.EmTransacao = false;
        Botao_Ok->setEnabled(false);
        return true;
    } catch (const FimPrograma&) {
        throw;
    } catch (const std::exception& e) {
        long numero = erros::ChamadaInvalida;
        std::string descricao = e.what();
        if (const auto* et = dynamic_cast<const ErroTavix*>(&e)) {
            numero = et->Numero();
            descricao = et->Descricao();
        }
        plataforma().fMensagem("Ocorreu um erro " + std::to_string(numero) + " - " + descricao +
                                   " na gravação das permissões e a operação não será concluida!",
                               Botoes::OK, Icone::Critico);
        try {
            bd.Rollback();
        } catch (...) {}
        bd.EmTransacao = false;
        // O cache pode guardar marcas da transação desfeita: a próxima leitura vai à base.
        pLiberarPermissoes();
        return false;
    }
}

void frm_Cust_Permissoes::Botao_Ok_Click() {
    if (!fConferirSenhaMestre()) return;
    if (!fGravarPermissoes()) return;
    plataforma().fMensagem("Alterações efetuadas com sucesso!", Botoes::OK, Icone::Informacao);
    accept();
}

bool frm_Cust_Permissoes::fPodeFechar() {
    if (!Botao_Ok->isEnabled()) return true;
    bool fechar = true;
    pProtegido("frm_Cust_Permissoes.Form_QueryUnload", [&] {
        if (plataforma().fMensagem("As permissões foram alteradas. Deseja gravá-las?", Botoes::SimNao,
                                   Icone::Pergunta) == Resposta::Sim) {
            // A gravação fecha o diálogo quando dá certo; este pedido de fechar fica cancelado.
            fechar = false;
            Botao_Ok_Click();
        }
    });
    return fechar;
}

void frm_Cust_Permissoes::closeEvent(QCloseEvent* vEvento) {
    if (!fPodeFechar()) {
        vEvento->ignore();
        return;
    }
    // O fechamento do QDialog passa por reject(): a pergunta já foi feita.
    perguntou_ = true;
    QDialog::closeEvent(vEvento);
    perguntou_ = false;
}

void frm_Cust_Permissoes::reject() {
    if (perguntou_ || fPodeFechar()) QDialog::reject();
}

bool frm_Cust_Permissoes::eventFilter(QObject* vObjeto, QEvent* vEvento) {
    if (vObjeto == TxMestre && vEvento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(vEvento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (Botao_Ok->isVisible() && Botao_Ok->isEnabled())
                pProtegido("frm_Cust_Permissoes.Botao_Ok_Click", [this] { Botao_Ok_Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(vObjeto, vEvento);
}

bool frm_Cust_Permissoes::event(QEvent* vEvento) {
    if (vEvento->type() == QEvent::Show) {
        if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
        if (Conducao* c = fConducao()) c->fJanelaAtiva("permissoes", *this);
    }
    return QDialog::event(vEvento);
}

}  // namespace tavix
