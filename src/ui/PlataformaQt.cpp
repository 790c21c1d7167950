// Plataforma de tela: caixas de mensagem em português, eventos pendentes, ampulheta e diálogo de salvar do Qt.
#include "ui/PlataformaQt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <iostream>

#include "plataforma/Impressora.h"
#include "ui/Conducao.h"
#include "ui/TraducoesQt.h"

namespace tavix {

namespace {

QMessageBox::Icon fIconeQt(Icone v) {
    switch (v) {
    case Icone::Critico:
        return QMessageBox::Critical;
    case Icone::Pergunta:
        return QMessageBox::Question;
    case Icone::Exclamacao:
        return QMessageBox::Warning;
    case Icone::Informacao:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Filtro da suíte ("Texto (*.txt)|*.txt") no formato do Qt ("Texto (*.txt)").
QString fFiltroQt(const std::string& vFiltro) {
    QStringList partes = QString::fromStdString(vFiltro).split('|');
    QStringList filtros;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString nome = partes[i];
        if (!nome.contains('(')) nome += " (" + partes[i + 1] + ")";
        filtros << nome;
    }
    return filtros.join(";;");
}

}  // namespace

QWidget* fJanelaDasCaixas() {
    // A janela modal em curso (login, permissões, relatório) vem antes da ativa: sob alguns gerenciadores a
    // ativação ainda não chegou quando a caixa abre.
    if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) return w;
    if (QWidget* w = QApplication::activeWindow(); w && w->isVisible()) return w;
    // Sem janela ativa (sem gerenciador de janelas): a de cima entre as visíveis, a sempre por cima primeiro.
    QWidget* escolhida = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (!escolhida || (w->windowFlags() & Qt::WindowStaysOnTopHint)) escolhida = w;
    }
    return escolhida;
}

void pPorCimaDaDona(QWidget& vCaixa) {
    QWidget* dona = vCaixa.parentWidget() ? vCaixa.parentWidget()->window() : nullptr;
    // Dona sempre por cima (login, permissões): a caixa também, senão fica atrás dela.
    if (dona && (dona->windowFlags() & Qt::WindowStaysOnTopHint)) vCaixa.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

Resposta PlataformaQt::fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone, const std::string& vTitulo) {
    QMessageBox caixa(fIconeQt(vIcone), QString::fromStdString(vTitulo.empty() ? TituloPrograma : vTitulo),
                      QString::fromStdString(vTexto), QMessageBox::NoButton, fJanelaDasCaixas());
    caixa.setObjectName("CaixaMensagem");
    caixa.setWindowModality(Qt::ApplicationModal);
    pPorCimaDaDona(caixa);
    struct Botao {
        const char* Texto;
        QMessageBox::ButtonRole Papel;
        Resposta Valor;
    };
    std::vector<Botao> botoes;
    switch (vBotoes) {
    case Botoes::OK:
        botoes = {{"OK", QMessageBox::AcceptRole, Resposta::OK}};
        break;
    case Botoes::OKCancelar:
        botoes = {{"OK", QMessageBox::AcceptRole, Resposta::OK},
                  {"Cancelar", QMessageBox::RejectRole, Resposta::Cancelar}};
        break;
    case Botoes::SimNao:
        botoes = {{"&Sim", QMessageBox::YesRole, Resposta::Sim}, {"&Não", QMessageBox::NoRole, Resposta::Nao}};
        break;
    case Botoes::SimNaoCancelar:
        botoes = {{"&Sim", QMessageBox::YesRole, Resposta::Sim},
                  {"&Não", QMessageBox::NoRole, Resposta::Nao},
                  {"Cancelar", QMessageBox::RejectRole, Resposta::Cancelar}};
        break;
    case Botoes::RepetirCancelar:
        botoes = {{"&Repetir", QMessageBox::AcceptRole, Resposta::Repetir},
                  {"Cancelar", QMessageBox::RejectRole, Resposta::Cancelar}};
        break;
    }
    std::vector<std::pair<QAbstractButton*, Resposta>> mapa;
    for (const auto& b : botoes) mapa.emplace_back(caixa.addButton(QString::fromUtf8(b.Texto), b.Papel), b.Valor);
    caixa.setDefaultButton(static_cast<QPushButton*>(mapa.front().first));
    // Esc responde Cancelar/Não quando há; com um só botão, responde ele.
    caixa.setEscapeButton(mapa.back().first);
    // Com um condutor (capturas de tela), a caixa é respondida sem operador.
    if (Conducao* c = fConducao()) {
        std::vector<Resposta> respostas;
        for (const auto& par : mapa) respostas.push_back(par.second);
        if (auto r = c->fResposta(caixa, vTexto, respostas)) return *r;
    }
    // A ampulheta não pode ficar sobre a pergunta.
    bool comAmpulheta = ampulhetas_ > 0;
    if (comAmpulheta) QApplication::setOverrideCursor(Qt::ArrowCursor);
    caixa.exec();
    if (comAmpulheta) QApplication::restoreOverrideCursor();
    for (const auto& [botao, valor] : mapa)
        if (caixa.clickedButton() == botao) return valor;
    return mapa.back().second;
}

void PlataformaQt::pProcessarEventos() { QApplication::processEvents(); }

void PlataformaQt::pPonteiro(Ponteiro vPonteiro) {
    if (vPonteiro == Ponteiro::Ampulheta) {
        if (ampulhetas_ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
        ampulhetas_ = 1;
    } else if (ampulhetas_ > 0) {
        QApplication::restoreOverrideCursor();
        ampulhetas_ = 0;
    }
}

std::optional<std::string> PlataformaQt::fDialogoSalvar(const PedidoSalvar& vPedido) {
    QFileDialog dialogo(fJanelaDasCaixas(), QString::fromStdString(vPedido.Titulo),
                        QString::fromStdString(vPedido.PastaInicial), fFiltroQt(vPedido.Filtro));
    dialogo.setObjectName("cdgArquivo");
    pColunasEmPortugues(dialogo);
    pPorCimaDaDona(dialogo);
    dialogo.setAcceptMode(vPedido.Abrir ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (vPedido.Abrir) dialogo.setFileMode(QFileDialog::ExistingFile);
    // A pergunta de substituir é do programa, com o texto da suíte.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialogo.setDefaultSuffix(QString::fromStdString(vPedido.Extensao));
    dialogo.selectFile(QString::fromStdString(vPedido.NomeArquivo));
    // Com um condutor (capturas de tela), o arquivo vem dele.
    if (Conducao* c = fConducao())
        if (auto arquivo = c->fArquivoSalvar(dialogo, vPedido.NomeArquivo)) return *arquivo;
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return std::nullopt;
    return dialogo.selectedFiles().front().toStdString();
}

Impressora* PlataformaQt::fImpressora() {
    // Um trabalho novo a cada pedido: o anterior já terminou (EndDoc) quando outro começa.
    impressora_.reset();
    if (fabrica_) impressora_ = fabrica_();
    return impressora_.get();
}

}  // namespace tavix
