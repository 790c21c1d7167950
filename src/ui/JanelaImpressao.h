// Janela "Impressao": modal, roda o livro ou o saldo final ao ficar ativa, com progresso e cancelamento.
#pragma once
#include <QDialog>
#include <memory>

#include "book/Impressao.h"
#include "book/PainelProgresso.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavix {

class Objetos_Inicializar;

class JanelaImpressao : public QDialog, public PainelProgresso {
    Q_OBJECT
public:
    explicit JanelaImpressao(QWidget* vPai = nullptr);
    ~JanelaImpressao() override;

    // O executor com os membros públicos que os comandos ajustam (ParaArquivo, bSaldoFinal...).
    Impressao& Relatorio() { return *relatorio_; }
    Impressao::Resultado fResultado() const { return resultado_; }
    bool fExecutou() const { return executou_; }

    QLabel* Image1 = nullptr;
    QLabel* Label = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* Botao_cancela = nullptr;

    // PainelProgresso
    void pLegenda(const std::string& vTexto) override;
    void pRepintar() override;
    void pMaximo(long vMaximo) override;
    void pValor(long vValor) override;

protected:
    bool event(QEvent* vEvento) override;
    void closeEvent(QCloseEvent* vEvento) override;
    void reject() override;
    void done(int vResultado) override;

private:
    // Tratadores: os testes os alcançam pelos próprios eventos (mostrar a janela, clicar em Botao_cancela).
    void Form_Activate();
    void Botao_cancela_Click();
    Impressao::Resultado fExecutarNaThread();

    std::unique_ptr<Impressao> relatorio_;
    Objetos_Inicializar* inicializador_ = nullptr;
    Impressao::Resultado resultado_ = Impressao::Resultado::Erro;
    bool executou_ = false;
    bool rodando_ = false;
    bool capturada_ = false;
    bool paginandoCapturada_ = false;
};

}  // namespace tavix
