// tavix-controles: janela de demonstração do combo de consulta e do seletor de unidades, na base
// de uma pasta, fotografada fechada e com cada lista aberta (conferência visual sob Xvfb).
// Uso: tavix-controles PASTA_DA_BASE PASTA_DAS_IMAGENS
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "comum/Globais.h"
#include "plataforma/Segredos.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "ui/AtualizaCombo.h"
#include "ui/ComboCheckUN.h"
#include "ui/Objetos_Inicializar.h"
#include "plataforma/Impressora.h"
#include "ui/PlataformaQt.h"
#include "ui/Twips.h"

using namespace tavix;

namespace {

QLabel* fRotulo(QWidget* pai, const char* texto, double x, double y) {
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    pPosicionar(l, x, y, 4300, 240);
    return l;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: tavix-controles PASTA_DA_BASE PASTA_DAS_IMAGENS\n";
        return 2;
    }
    const std::string imagens = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(imagens);
    QApplication app(argc, argv);
    PlataformaQt plataformaQt;
    pDefinirPlataforma(&plataformaQt);
    try {
        std::filesystem::current_path(argv[1]);
        std::string local = "Tavix.mdb";
        BaseDados().BASE_Definir(local, fSenhaBancoDados(), true, true, false, false, false, false);
        ConfigBase();
        Global_().FuncionarioLogado.Tema = 2899;

        QDialog janela;
        janela.setObjectName("frm_Demonstracao_Controles");
        janela.setWindowTitle("Controles da suíte");
        pPosicionar(&janela, 0, 0, 9000, 6300);
        QFont fonte("MS Sans Serif", 8);
        fonte.setStyleHint(QFont::SansSerif);
        janela.setFont(fonte);

        fRotulo(&janela, "Fornecedor (AtualizaCombo)", 240, 240);
        auto* fornecedor = new AtualizaCombo(&janela);
        fornecedor->setObjectName("cboFornecedor");
        fornecedor->Tabela = "TABELA_FOR ORDER BY NOME";
        fornecedor->Campo1 = "NOME";
        fornecedor->Campo2 = "CODIGO";
        fornecedor->Mensagem = "Fornecedores";
        fornecedor->PrimeiraLinha = "Todos";
        pPosicionar(fornecedor, 240, 480, 4000, 315);
        fornecedor->pLerPropriedades();

        fRotulo(&janela, "Unidade (AtualizaCombo, botão à esquerda)", 4560, 240);
        auto* unidade = new AtualizaCombo(&janela);
        unidade->setObjectName("cboUnidade");
        unidade->Tabela = "TABELA_UNIDADE_NEGOCIO ORDER BY Descricao";
        unidade->Campo1 = "Descricao";
        unidade->Campo2 = "Codigo";
        unidade->Mensagem = "Unidades";
        unidade->pBotaoEsquerda(true);
        pPosicionar(unidade, 4560, 480, 4000, 315);
        unidade->pLerPropriedades();

        // Seletor de várias unidades com a lista para baixo; o de uma só abre para cima.
        fRotulo(&janela, "Unidades (ComboCheckUN, várias, abre para baixo)", 240, 1080);
        auto* varias = new ComboCheckUN(&janela);
        varias->setObjectName("cboUnidades");
        varias->pListaParaBaixo(true);
        varias->pLerPropriedades();
        pPosicionar(varias, 240, 1320, 4000, 315);
        varias->pCarregaCboUnidadeNegocio(2, false, false);

        fRotulo(&janela, "Unidade (ComboCheckUN, uma só, abre para cima)", 4560, 3480);
        auto* uma = new ComboCheckUN(&janela);
        uma->setObjectName("cboUmaUnidade");
        uma->pMultiplaSelecao(false);
        uma->pLerPropriedades();
        pPosicionar(uma, 4560, 3720 - 1830, 4000, 1830 + 315);
        uma->pCarregaCboUnidadeNegocio(2, false, true);

        Objetos_Inicializar inicializador;
        inicializador.Inicializar(&janela, true, false, false, false, false);

        // As fotografias pegam a tela, para que a lista do combo (uma janela à parte) também apareça.
        auto foto = [&](const std::string& nome) {
            QApplication::processEvents();
            const QRect r = janela.frameGeometry();
            QPixmap p = janela.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
            const std::string arquivo = imagens + "/" + nome + ".png";
            if (p.save(QString::fromStdString(arquivo))) std::cerr << "captura: " << arquivo << "\n";
        };
        std::vector<std::function<void()>> passos = {
            [&] { foto("Controles_fechados"); },
            [&] { varias->pFecharLista(false); },
            [&] { foto("Controles_varias_aberta"); },
            [&] {
                varias->UNsMarcadas("1,2");
                varias->pFecharLista(true);
                uma->pFecharLista(false);
            },
            [&] { foto("Controles_uma_aberta"); },
            [&] {
                uma->pFecharLista(true);
                fornecedor->cboAtualiza->showPopup();
            },
            [&] { foto("Controles_fornecedor_aberto"); },
            [&] {
                fornecedor->cboAtualiza->hidePopup();
                fornecedor->Value("2");  // o envoltório marca a edição (Value dispara Click)
                foto("Controles_editados");
            },
            [&] { janela.accept(); },
        };
        size_t passo = 0;
        QTimer relogio;
        relogio.setInterval(400);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (passo < passos.size()) passos[passo++]();
        });
        janela.move(20, 20);
        janela.show();
        relogio.start();
        janela.exec();
        pDefinirPlataforma(nullptr);
        return 0;
    } catch (const ErroTavix& e) {
        std::cerr << "Erro " << e.Numero() << ": " << e.Descricao() << "\n";
    } catch (const FimPrograma& f) {
        return f.Codigo() ? f.Codigo() : 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << "\n";
    }
    pDefinirPlataforma(nullptr);
    return 1;
}
