// Diálogo de login: funcionário e senha (ou a linha de comando); sem login o programa termina.
#pragma once
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <string>

#include "plataforma/Plataforma.h"

class QLabel;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavix {

class ComboColunas;
class Objetos_Inicializar;

class frm_Cust_Senha : public QDialog {
    Q_OBJECT
public:
    explicit frm_Cust_Senha(QWidget* vPai = nullptr);
    ~frm_Cust_Senha() override;

    // Texto da linha de comando do processo (argumentos unidos por espaço).
    static std::string& LinhaComando();

    bool LoginConcluido = false;
    long FuncionarioInicial = 0;
    bool LeitorDisponivel = false;
    bool TemDigitais = false;  // a base tem TABELA_DIGITALFUN (com ou sem leitor)

    // Controles (nomes da suíte).
    ComboColunas* CBFuncionario = nullptr;
    QLineEdit* TXSenha = nullptr;
    QPushButton* Botao_Ok = nullptr;
    QPushButton* Botao_cancela = nullptr;
    QPushButton* botao_Permissoes = nullptr;
    QLabel* LbCaption = nullptr;
    QLabel* Label1_0 = nullptr;
    QLabel* Label1_1 = nullptr;
    QLabel* Label1_2 = nullptr;
    QLabel* lblLeitor = nullptr;

    // Tratadores (públicos para os testes conduzirem o diálogo sem operador).
    void Botao_Ok_Click();
    void Botao_cancela_Click();
    void botao_Permissoes_Click();
    void CBFuncionario_Click();
    void pAtualizarOk();
    void Form_Activate();
    void pHabilitarControles(bool vHabilitado);

    // ---- login pela digital (frm_Cust_SenhaBiometria.cpp) ----
    long QualidadeCaptura = 0;
    bool CapturaOk = false;
    bool SemAvisoSenha = false;
    QLabel* imgInformacao = nullptr;
    QPixmap imgDedo[3];  // esperando o dedo, falhou, reconhecido
    QLabel* picDigital = nullptr;
    QPlainTextEdit* txtHistorico = nullptr;
    std::string Historico;  // o texto de txtHistorico
    void pLoginBiometrico();
    void OnCaptureEvent(long vQualidade);
    void OnEnrollEvent(long vEvento);
    // Cria as partes do leitor e, quando a base guarda digitais, liga o leitor (LeitorDisponivel).
    void pIniciarBiometria();
    bool fCapturando() const { return capturando_; }

protected:
    bool event(QEvent* vEvento) override;
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;
    void keyPressEvent(QKeyEvent* vEvento) override;
    void keyReleaseEvent(QKeyEvent* vEvento) override;
    void closeEvent(QCloseEvent* vEvento) override;
    void paintEvent(QPaintEvent* vEvento) override;
    void reject() override;

private:
    void Form_Load();
    // Form_Activate sem reentrar: uma ativação que chega durante a anterior (caixa aberta) é ignorada.
    void pAtivar();
    // Verdadeiro quando a linha de comando trouxe funcionário e senha e o OK foi pressionado.
    bool fLoginLinhaComando();
    // Caixa de mensagem do próprio diálogo: a volta dela não conta como nova ativação.
    Resposta fAviso(const std::string& vTexto, Icone vIcone);
    void pTeclaApertada(QKeyEvent* vEvento);
    void pTeclaSolta(QKeyEvent* vEvento);

    Objetos_Inicializar* inicializador_ = nullptr;
    bool ativado_ = false;
    int caixasAbertas_ = 0;
    bool voltaDeCaixa_ = false;
    bool emAtivacao_ = false;
    bool capturando_ = false;
    QString
        instrucao_;  // a instrução de Label1_0 antes da tentativa pela digital  // uma tentativa pela digital em andamento
};

}  // namespace tavix
