// Login pela digital no diálogo de login: F2 ou "BIOMETRIA", captura, identificação e permissão.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/Login.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"
#include "ui/Twips.h"
#include "ui/frm_Cust_Senha.h"
#include "ui/mod_Biometria.h"

namespace tavix {

namespace {

// Figura do dedo, na cor do momento da tentativa.
QPixmap fFiguraDedo(const QColor& vCor) {
    QPixmap p(fPx(900), fPx(1020));
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(vCor.red(), vCor.green(), vCor.blue(), 40));
    g.setPen(QPen(vCor, 2));
    const QRectF ponta(6, 4, p.width() - 12, p.height() - 8);
    g.drawRoundedRect(ponta, p.width() / 2.0 - 6, p.width() / 2.0 - 6);
    // As linhas da digital: arcos concêntricos.
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(vCor, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(p.width() / 2.0, p.height() * 0.55);
    for (int i = 1; i <= 5; ++i) {
        const double r = i * p.width() * 0.075;
        g.drawArc(QRectF(c.x() - r, c.y() - r * 1.25, 2 * r, 2.5 * r), 20 * 16, 140 * 16);
        g.drawArc(QRectF(c.x() - r, c.y() - r * 1.25, 2 * r, 2.5 * r), 200 * 16, 110 * 16);
    }
    return p;
}

}  // namespace

void frm_Cust_Senha::pIniciarBiometria() {
    if (!imgInformacao) {
        imgDedo[0] = fFiguraDedo(QColor(0x1F, 0x4E, 0x8C));
        imgDedo[1] = fFiguraDedo(QColor(0xC0, 0x39, 0x2B));
        imgDedo[2] = fFiguraDedo(QColor(0x2E, 0x7D, 0x32));
        imgInformacao = new QLabel(this);
        imgInformacao->setObjectName("imgInformacao");
        pPosicionar(imgInformacao, 5100, 1980, 900, 1020);
        imgInformacao->hide();
        // O leitor desenharia a digital aqui; ela nunca é mostrada nem gravada.
        picDigital = new QLabel(this);
        picDigital->setObjectName("picDigital");
        picDigital->hide();
        txtHistorico = new QPlainTextEdit(this);
        txtHistorico->setObjectName("txtHistorico");
        txtHistorico->setReadOnly(true);
        txtHistorico->hide();
    }
    auto& bio = mod_Biometria::Instancia();
    try {
        TemDigitais = BaseDados().Existe_Tabela("TABELA_DIGITALFUN");
        if (TemDigitais) {
            bio.ModoFuncionario = true;
            // Em silêncio: sem leitor, o login fica só com a senha.
            LeitorDisponivel = bio.fIniciarLeitor();
        }
    } catch (const std::exception&) {
        LeitorDisponivel = false;
    }
}

void frm_Cust_Senha::OnCaptureEvent(long vQualidade) { QualidadeCaptura = vQualidade; }

void frm_Cust_Senha::OnEnrollEvent(long vEvento) {
    if (QualidadeCaptura != 0) {
        const std::string q = std::to_string(QualidadeCaptura) + "%";
        pRegistrarHistorico(Historico, 0, 0, 0, "Digital capturada com sucesso");
        if (QualidadeCaptura >= 90) {
            pRegistrarHistorico(Historico, 1, 1, 1, "Ótima qualidade: " + q);
        } else if (QualidadeCaptura >= 70) {
            pRegistrarHistorico(Historico, 1, 1, 1, "Qualidade mediana: " + q);
        } else {
            pRegistrarHistorico(Historico, 1, 0, 1, "Péssima qualidade: " + q);
            pRegistrarHistorico(Historico, 1, 1, 1, "Informe a digital novamente");
        }
    }
    CapturaOk = vEvento == evento_leitor::Sucesso && QualidadeCaptura >= 70;
    // Tempo esgotado e captura cancelada terminam sem "Senha inválida!".
    if (vEvento == evento_leitor::TempoEsgotado || vEvento == evento_leitor::Cancelada) SemAvisoSenha = true;
    if (txtHistorico) {
        txtHistorico->setPlainText(QString::fromStdString(Historico));
        txtHistorico->verticalScrollBar()->setValue(txtHistorico->verticalScrollBar()->maximum());
    }
}

void frm_Cust_Senha::pLoginBiometrico() {
    // Um segundo F2 durante a captura é ignorado.
    if (!LeitorDisponivel || capturando_) return;
    capturando_ = true;
    auto& p = plataforma();
    auto& bio = mod_Biometria::Instancia();
    CapturaOk = false;
    SemAvisoSenha = false;
    QualidadeCaptura = 0;
    imgInformacao->setPixmap(imgDedo[0]);
    imgInformacao->show();
    pHabilitarControles(false);

    EventosCaptura eventos;
    eventos.OnCaptureEvent = [this](long q) { OnCaptureEvent(q); };
    eventos.OnEnrollEvent = [this](long e) { OnEnrollEvent(e); };
    eventos.AoEsperar = [&p] { p.pProcessarEventos(); };
    bio.pCapturarDigital(eventos, 5);

    long codigo = 0;
    if (CapturaOk && bio.fIdentificarDigital(Historico, codigo)) {
        p.pProcessarEventos();
        imgInformacao->setPixmap(imgDedo[2]);
        // Como no login pela senha, o funcionário aceito fica registrado.
        if (fDecidirLoginIdentificado(codigo) == DecisaoLogin::Aceito) {
            LoginConcluido = true;
            capturando_ = false;
            accept();
            return;
        }
        p.fMensagem(fMensagemLogin(DecisaoLogin::SemPermissao), Botoes::OK, Icone::Critico);
        SemAvisoSenha = true;
    }
    if (txtHistorico) txtHistorico->setPlainText(QString::fromStdString(Historico));
    imgInformacao->setPixmap(imgDedo[1]);
    if (!SemAvisoSenha) p.fMensagem("Senha inválida!", Botoes::OK, Icone::Critico);
    imgInformacao->hide();
    pHabilitarControles(true);
    capturando_ = false;
}

}  // namespace tavix
