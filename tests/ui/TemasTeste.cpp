// Temas: códigos, arquivos de estilo, cores por tipo de controle.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "apoio/BaseTeste.h"
#include "comum/Globais.h"
#include "ui/CommandBars.h"
#include "ui/mod_Formulario_Menu.h"

namespace tavix {
namespace {

// Pasta de trabalho temporária com os arquivos de estilo pedidos.
class PastaComEstilos {
public:
    // Creates a Dlls folder inside the temporary folder, writes one small file for each name
    // given, and makes the temporary folder the working directory. The destructor restores the
    // previous working directory.
    explicit PastaComEstilos(std::initializer_list<const char*> vArquivos)
        : anterior_(std::filesystem::current_path()) {
        std::filesystem::create_directories(temp_.Caminho() / "Dlls");
        for (const char* a : vArquivos) std::ofstream(temp_.Caminho() / "Dlls" / a) << "estilo";
        std::filesystem::current_path(temp_.Caminho());
    }
    ~PastaComEstilos() { std::filesystem::current_path(anterior_); }

private:
    teste::PastaTemporaria temp_;
    std::filesystem::path anterior_;
};

// Each case gives the theme passed in, the style files present, and the expected theme, visual
// theme and style-file presence after the call.
struct CasoTema {
    long Entrada;
    std::initializer_list<const char*> Arquivos;
    long Esperado;
    int TemaVisual;
    bool ComEstilo;
};

// pAplicarTemaCommandBars rewrites the theme through its reference. Theme 0 becomes 2899 (visual
// 12) when Office2013.dll exists, or 2902 (visual 1) when it does not. Theme 2895 falls back to
// 2902 unless Office2010.dll is present.
TEST(Temas, AplicarNasBarrasEscolheTemaPeloArquivoDeEstilo) {
    const CasoTema casos[] = {
        {0, {"Office2013.dll"}, 2899, 12, true},
        {0, {}, 2902, 1, false},
        {0, {"office2013.DLL"}, 2899, 12, true},  // nomes sem distinguir caixa
        {2895, {"Office2013.dll"}, 2902, 1, false},
        {2895, {"Office2010.dll"}, 2895, 6, true},
        {2894, {}, 2894, 2, false},
        {2898, {"Office2013.dll"}, 2898, 2, false},
        {2901, {}, 2901, 0, false},
    };
    for (const auto& c : casos) {
        PastaComEstilos pasta(c.Arquivos);
        QWidget janela;
        CommandBars barras(&janela);
        long tema = c.Entrada;
        pAplicarTemaCommandBars(tema, barras);
        // Streaming the input theme labels each failure with its case.
        EXPECT_EQ(tema, c.Esperado) << c.Entrada;
        EXPECT_EQ(barras.TemaVisual, c.TemaVisual) << c.Entrada;
        EXPECT_EQ(!barras.ArquivoEstilo.empty(), c.ComEstilo) << c.Entrada;
        // The global odd-row color follows the theme the call chose, not the one passed in.
        EXPECT_EQ(CorLinhaImpar(), fCorLinhaImparTema(tema)) << c.Entrada;
        EXPECT_EQ(barras.DicaMargem, 2);
        EXPECT_EQ(barras.DicaLarguraMaxima, 180);
    }
}

// Fixed table values: theme 2899 has a white window background, and 2902 uses the button-face
// color.
TEST(Temas, CoresEAparenciasDaTabela) {
    EXPECT_EQ(fCorFundoJanela(2899), QColor(Qt::white));
    EXPECT_EQ(fCorFundoJanela(2902), fCorFaceBotao());
    EXPECT_EQ(fCorLinhaImparTema(2891), QColor(0xEA, 0xEC, 0xEE));
    EXPECT_EQ(fCorLinhaImparTema(2897), QColor(0xE5, 0xE5, 0xE5));
    EXPECT_EQ(fCorLinhaImparTema(2902), QColor(0xDC, 0xEA, 0xFC));
    EXPECT_EQ(fAparenciaTema(2893), 6);
    EXPECT_EQ(fAparenciaTema(2894), 1);
    EXPECT_EQ(fAparenciaTema(2899), 12);
    EXPECT_EQ(fAparenciaTema(2902), 4);
    EXPECT_EQ(fAparenciaTema(2903), 5);
}

// For both themes, the window, the check box and the label marked as SSPanel get the theme
// background. Plain labels lose their auto-filled background. Buttons and progress bars get the
// theme's Appearance value.
TEST(Temas, ControlesDaJanelaPorTipo) {
    for (long tema : {2899L, 2902L}) {
        Global_().FuncionarioLogado.Tema = tema;
        QDialog janela;
        auto* marca = new QCheckBox("x", &janela);
        auto* rotulo = new QLabel("y", &janela);
        rotulo->setAutoFillBackground(true);
        auto* botao = new QPushButton("z", &janela);
        auto* barra = new QProgressBar(&janela);
        auto* painel = new QLabel(&janela);
        painel->setProperty("TipoControle", "SSPanel");
        pAplicarTemaControles(&janela, false, false, false, false);
        const QColor fundo = tema == 2899 ? QColor(Qt::white) : fCorFaceBotao();
        EXPECT_EQ(janela.palette().color(QPalette::Window), fundo);
        EXPECT_EQ(marca->palette().color(QPalette::Window), fundo);
        EXPECT_EQ(painel->palette().color(QPalette::Window), fundo);
        EXPECT_FALSE(rotulo->autoFillBackground());  // rótulos sempre transparentes
        EXPECT_EQ(botao->property("Appearance").toInt(), fAparenciaTema(tema));
        EXPECT_EQ(barra->property("Appearance").toInt(), fAparenciaTema(tema));
        EXPECT_EQ(barra->property("BarColor").toInt(), 0xCF9365);
    }
    // The global theme is reset so tests that run later start from 0.
    Global_().FuncionarioLogado.Tema = 0;
}

// A true first flag keeps the window's own background color instead of the theme's.
TEST(Temas, FundoDaJanelaMantidoQuandoPedido) {
    Global_().FuncionarioLogado.Tema = 2899;
    QDialog janela;
    QPalette p = janela.palette();
    p.setColor(QPalette::Window, Qt::red);
    janela.setPalette(p);
    pAplicarTemaControles(&janela, true, false, false, false);
    EXPECT_EQ(janela.palette().color(QPalette::Window), QColor(Qt::red));
    Global_().FuncionarioLogado.Tema = 0;
}

}  // namespace
}  // namespace tavix
