// Janela principal: abertura do programa, data de apuração, livro, totais por grupo e arquivo CSV.
#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "book/PedidoLivro.h"
#include "book/TotalizacaoGrupos.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavix {

class CommandBars;
class ComboColunas;
class Impressora;
class JanelaImpressao;
class JanelaPrevia;

class Principal : public QWidget {
    Q_OBJECT
public:
    // A carga da janela: abre a base, confere a versão, pede o login. Falhas encerram (FimPrograma).
    explicit Principal(QWidget* vPai = nullptr);
    ~Principal() override;

    // ---- controles (nomes da suíte) ----
    QLabel* Image1 = nullptr;
    QLabel* Label2_0 = nullptr;
    QLabel* Label2_1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Data_Apuracao = nullptr;
    QLabel* LblFiliais = nullptr;
    ComboColunas* CbFiliais = nullptr;
    QPushButton* Botao_Imprimir_0 = nullptr;
    QPushButton* Botao_Totalizar_Grupos = nullptr;
    QPushButton* Botao_Imprimir_1 = nullptr;
    QPushButton* Botao_Saldo_Final = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Status = nullptr;
    QCheckBox* chkICM = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Botao_Imprimir_Grupos_0 = nullptr;
    QPushButton* Botao_Imprimir_Grupos_1 = nullptr;
    // Inventário para a EFD: uma linha a mais no pé da janela, com o motivo e o comando.
    QLabel* LblMotivoEFD = nullptr;
    QComboBox* CbMotivoEFD = nullptr;
    QPushButton* Botao_EFD = nullptr;
    // Prévias de impressão do livro e da página de totais por grupo.
    QPushButton* Botao_Previa_Livro = nullptr;
    QPushButton* Botao_Previa_Grupos = nullptr;
    CommandBars* CommandBars_ = nullptr;

    // ---- operações ----
    bool fDataOK();
    // fDataOK e, para uma data depois de hoje, a confirmação do operador (o estoque será o de hoje).
    bool fDataConfirmada();
    // Data ou unidade mudou: os totais da lista eram de outra apuração e saem, com a impressão deles.
    void pDescartarTotais();
    // A janela volta a ser a ativa, com o teclado na data (depois de um diálogo ou caixa).
    void pRetomarFoco();
    static void pMostrarStatus(Principal& vJanela, const std::string& vTexto);
    void pLerOpcaoICMS();
    void pGravarOpcaoICMS();
    void pAplicarTema();

    // ---- tratadores (públicos para os testes conduzirem a janela) ----
    void Botao_Imprimir_Click(int vIndice);
    void Botao_Totalizar_Grupos_Click();
    void Botao_Imprimir_Grupos_Click(int vIndice);
    void Botao_Saldo_Final_Click();
    void Botao_EFD_Click();
    void Botao_Previa_Livro_Click();
    void Botao_Previa_Grupos_Click();
    void CbFiliais_Click();
    void Form_Activate();
    void Label3_Click();

    // O código do combo de unidades (nulo sem valor).
    std::optional<long> fUnidadeSelecionada() const;
    // A última janela de relatório mostrada (testes).
    std::function<void(JanelaImpressao&)> AoMostrarRelatorio;
    // A prévia prestes a abrir (testes: fecham-na depois de conferir).
    std::function<void(JanelaPrevia&)> AoMostrarPrevia;

protected:
    bool event(QEvent* vEvento) override;
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;
    void closeEvent(QCloseEvent* vEvento) override;

private:
    void Form_Load();
    void pCompletarInicio();
    void pMostrarRelatorio(JanelaImpressao& vJanela);
    // O pedido da execução a partir dos controles (a data já conferida por fDataOK).
    PedidoLivro fPedido(Execucao vExecucao, bool vComCabecalho = true);
    void pMostrarPrevia(JanelaPrevia& vPrevia);
    // Impressora do sistema ou, sem ela, um PDF onde o operador escolher (nula = desistiu).
    Impressora* fImpressoraOuPdf(const std::string& vTitulo, const std::string& vNome,
                                 std::unique_ptr<Impressora>& vPdf, std::string* vArquivo = nullptr);
    // Diálogo de salvar com a pergunta de substituir; nulo = parar.
    std::optional<std::string> fEscolherArquivo(const std::string& vNome, const std::string& vExtensao,
                                                const std::string& vFiltro, const std::string& vTitulo = {});
    std::string fDataArquivo() const;

    bool ativado_ = false;
    // As opções do livro lidas do INI na abertura.
    OpcoesLivro opcoes_;
    // O pedido da última totalização: a página impressa mostra a data e a unidade dela.
    std::optional<PedidoLivro> pedidoGrupos_;
    // Os totais calculados da última totalização: a lista, a página e a prévia saem deles.
    TotaisGrupos totaisGrupos_;
};

}  // namespace tavix
