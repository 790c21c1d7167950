// Diálogo das permissões de acesso a este módulo: marcas por funcionário, gravadas com a senha mestre.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavix {

class Objetos_Inicializar;

class frm_Cust_Permissoes : public QDialog {
    Q_OBJECT
public:
    explicit frm_Cust_Permissoes(QWidget* vPai = nullptr);

    QLabel* Label1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QLabel* LbMestre = nullptr;
    QLineEdit* TxMestre = nullptr;
    QPushButton* Botao_Ok = nullptr;

    // Tratadores (públicos para os testes).
    void Botao_Ok_Click();
    bool fConferirSenhaMestre();
    bool fGravarPermissoes();
    // Marca ou desmarca o funcionário (como um clique na caixa do nó).
    void pMarcar(long vFuncionario, bool vMarcado);
    QTreeWidgetItem* fNo(long vFuncionario) const;
    // Pergunta se grava quando há alterações; falso = o fechamento fica cancelado.
    bool fPodeFechar();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* vEvento) override;
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;
    bool event(QEvent* vEvento) override;

private:
    void pCarregarArvore();

    Objetos_Inicializar* inicializador_ = nullptr;
    bool carregando_ = false;
    bool perguntou_ = false;
};

}  // namespace tavix
