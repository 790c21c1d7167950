// Os passos do roteiro de cada janela, feitos pelos mesmos tratadores que o operador aciona.
#include "Condutor.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "Capturas.h"
#include "Roteiro.h"
#include "app/Principal.h"
#include "comum/Valor.h"
#include "comum/Globais.h"
#include "ui/ComboColunas.h"
#include "ui/CommandBars.h"
#include "ui/mod_Formulario_Menu.h"
#include "ui/FimPendente.h"
#include "ui/frm_Cust_Permissoes.h"
#include "ui/frm_Cust_Senha.h"

namespace tavix {

bool Condutor::fJanelaAtiva(const std::string& vJanela, QWidget& vWidget) {
    Roteiro* r = Roteiro::fAtivo();
    if (!r || !r->fTemPasso(vJanela)) return false;
    // Os passos rodam depois da ativação, fora do tratador do evento.
    if (!rodando_.count(vJanela)) {
        QWidget* w = &vWidget;
        QTimer::singleShot(0, w, [this, vJanela, w] {
            if (vJanela == "senha")
                pPassosSenha(*w);
            else if (vJanela == "permissoes")
                pPassosPermissoes(*w);
            else if (vJanela == "principal")
                pPassosPrincipal(*w);
        });
    }
    return true;
}

void Condutor::pPassosSenha(QWidget& vJanela) {
    auto* f = dynamic_cast<frm_Cust_Senha*>(&vJanela);
    Roteiro* r = Roteiro::fAtivo();
    if (!f || !r) return;
    rodando_.insert("senha");
    pProtegido("frm_Cust_Senha.Roteiro", [&] {
        while (auto passo = r->fProximo("senha")) {
            if (passo->Acao == "permissoes")
                f->botao_Permissoes_Click();
            else if (passo->Acao == "funcionario")
                f->CBFuncionario->Value(passo->Argumento);
            else if (passo->Acao == "senha")
                f->TXSenha->setText(QString::fromStdString(passo->Argumento));
            else if (passo->Acao == "ok")
                f->Botao_Ok_Click();
            if (f->LoginConcluido) break;
        }
    });
    rodando_.erase("senha");
    // Sem login pelos passos, segue o login da linha de comando.
    if (!f->LoginConcluido && !fFimPendente()) pProtegido("frm_Cust_Senha.Form_Activate", [f] { f->Form_Activate(); });
}

void Condutor::pPassosPermissoes(QWidget& vJanela) {
    auto* f = dynamic_cast<frm_Cust_Permissoes*>(&vJanela);
    Roteiro* r = Roteiro::fAtivo();
    if (!f || !r) return;
    pProtegido("frm_Cust_Permissoes.Roteiro", [&] {
        while (auto passo = r->fProximo("permissoes")) {
            if (passo->Acao == "marcar" || passo->Acao == "desmarcar")
                f->pMarcar(static_cast<long>(Valor(passo->Argumento).fLong()), passo->Acao == "marcar");
            else if (passo->Acao == "mestre")
                f->TxMestre->setText(QString::fromStdString(passo->Argumento));
            else if (passo->Acao == "ok")
                f->Botao_Ok_Click();
            else if (passo->Acao == "fechar")
                f->close();
            if (!f->isVisible()) break;
        }
    });
}

void Condutor::pPassosPrincipal(QWidget& vJanela) {
    auto* p = dynamic_cast<Principal*>(&vJanela);
    Roteiro* r = Roteiro::fAtivo();
    if (!p || !r || rodando_.count("principal")) return;
    rodando_.insert("principal");
    pProtegido("Principal.Roteiro", [&] {
        while (auto passo = r->fProximo("principal")) {
            if (passo->Acao == "data")
                p->Data_Apuracao->setText(QString::fromStdString(passo->Argumento));
            else if (passo->Acao == "unidade")
                p->CbFiliais->Value(passo->Argumento);
            else if (passo->Acao == "icms")
                p->chkICM->setChecked(passo->Argumento == "1");
            else if (passo->Acao == "capturar")
                Capturas::pCapturar(p, passo->Argumento);
            else if (passo->Acao == "status") {
                // O painel de status como aparece durante a busca das posições.
                Principal::pMostrarStatus(*p, passo->Argumento);
                Capturas::pCapturar(p, "Principal_status");
                p->Status->hide();
            } else if (passo->Acao == "tema") {
                // Um tema da suíte aplicado como o login aplicaria, e a janela fotografada com ele.
                const long pedido = static_cast<long>(Valor(passo->Argumento).fLong());
                long tema = pedido;
                if (CommandBars* barras = BarrasPrincipais()) pAplicarTemaCommandBars(tema, *barras);
                Global_().FuncionarioLogado.Tema = tema;
                pAplicarTemaControles(p, false, false, false, false);
                QApplication::processEvents();
                Capturas::pCapturar(p, "Tema_" + passo->Argumento +
                                           (tema != pedido ? "_vira_" + std::to_string(tema) : std::string()));
            } else if (passo->Acao == "sair") {
                p->close();
                break;
            } else if (passo->Acao == "clicar") {
                if (auto* b = p->findChild<QPushButton*>(QString::fromStdString(passo->Argumento))) b->click();
            }
            QApplication::processEvents();
        }
    });
    rodando_.erase("principal");
}

std::optional<Resposta> Condutor::fResposta(QWidget& vCaixa, const std::string& vTexto,
                                            const std::vector<Resposta>& vBotoes) {
    Roteiro* r = Roteiro::fAtivo();
    if (!r || vBotoes.empty()) return std::nullopt;
    // A caixa aparece, é fotografada e respondida (sem resposta no roteiro, o primeiro botão).
    vCaixa.setWindowModality(Qt::ApplicationModal);
    vCaixa.show();
    QApplication::processEvents();
    Capturas::pCapturar(&vCaixa, "mensagem");
    Resposta escolhida = vBotoes.front();
    if (auto resp = r->fResposta())
        for (Resposta b : vBotoes)
            if (b == *resp) escolhida = b;
    vCaixa.hide();
    std::cerr << "mensagem: " << vTexto << " -> " << static_cast<int>(escolhida) << "\n";
    return escolhida;
}

std::optional<std::optional<std::string>> Condutor::fArquivoSalvar(QWidget& vDialogo, const std::string& vNome) {
    Roteiro* r = Roteiro::fAtivo();
    if (!r) return std::nullopt;
    vDialogo.setProperty("CapturaPropria", true);
    vDialogo.setWindowModality(Qt::ApplicationModal);
    vDialogo.show();
    QApplication::processEvents();
    Capturas::pCapturar(&vDialogo, "salvar");
    vDialogo.hide();
    auto arquivo = r->fArquivoSalvar();
    std::cerr << "salvar: " << vNome << " -> " << arquivo.value_or("(cancelado)") << "\n";
    return arquivo;
}

std::optional<std::optional<std::string>> Condutor::fPastaBase(QWidget& vDialogo) {
    // A pasta vem do ambiente (TAVIX_PASTA_BASE); o diálogo aparece e é fotografado antes.
    const char* pasta = std::getenv("TAVIX_PASTA_BASE");
    if (!pasta) return std::nullopt;
    vDialogo.setProperty("CapturaPropria", true);
    vDialogo.resize(760, 480);
    vDialogo.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    Capturas::pCapturar(&vDialogo, "pasta_base");
    vDialogo.hide();
    std::cerr << "pasta da base: " << pasta << "\n";
    return std::optional<std::string>(pasta);
}

bool Condutor::fMomento(QWidget& vJanela, const std::string& vNome) {
    Capturas::pCapturar(&vJanela, vNome);
    // A prévia se fecha sozinha quando há roteiro.
    return vNome == "Previa" && Roteiro::fAtivo();
}

}  // namespace tavix
