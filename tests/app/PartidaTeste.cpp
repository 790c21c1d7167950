// Partida com janelas: pastas da suíte criadas ao partir, falha de gravação do INI no log e o painel de status
// opaco sobre os botões.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/PastasSuite.h"
#include "app/Principal.h"
#include "book/TotalizacaoGrupos.h"
#include "apoio/BaseTeste.h"
#include "ini/ClassINI.h"
#include "log/mod_TratamentoErro.h"
#include "ui/ApoioJanelas.h"
#include "ui/frm_Cust_Senha.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;
using teste::AmbienteJanelas;

std::string fLer(const fs::path& vArquivo) {
    std::ifstream f(vArquivo, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Uma pasta de trabalho vazia e uma unidade C: que ainda não existe, como numa máquina nova.
class PastasSuiteTeste : public ::testing::Test {
protected:
    void SetUp() override {
        pasta_ = fs::temp_directory_path() / ("tavix_pastas_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(pasta_);
        fs::create_directories(pasta_ / "trabalho");
        fake_.PastaAtual = (pasta_ / "trabalho").string();
        pDefinirUnidade('C', (pasta_ / "maquina" / "C").string());
        Global_() = EstadoGlobal{};
        LogTamanhoVerificado() = false;
    }
    void TearDown() override {
        pDefinirUnidade('C', "");
        Global_() = EstadoGlobal{};
        fs::remove_all(pasta_);
    }
    fs::path pasta_;
    PlataformaFake fake_;
    PlataformaInstalada instalada_{fake_};
};

TEST_F(PastasSuiteTeste, CriaAPastaDoINIEADosLogsEOINIPassaAGravar) {
    ASSERT_EQ(INI().WriteString("LivroInventario", "MostrarAliquotaICMS", "1", "tavix.ini"), 0);
    pCriarPastasDaSuite();
    EXPECT_TRUE(fs::is_directory(pasta_ / "maquina" / "C" / "Temp"));
    EXPECT_TRUE(fs::is_directory(pasta_ / "trabalho" / "LOGs"));
    EXPECT_NE(INI().WriteString("LivroInventario", "MostrarAliquotaICMS", "1", "tavix.ini"), 0);
    EXPECT_EQ(INI().GetString("LivroInventario", "MostrarAliquotaICMS", "0", 10, "tavix.ini"), "1");
    // De novo, com tudo já criado: nada muda e nada é relatado.
    pCriarPastasDaSuite();
    EXPECT_TRUE(fake_.Mensagens.empty());
    EXPECT_FALSE(fs::exists(pasta_ / "trabalho" / "LOGs" / "Log_Err.txt"));
}

TEST_F(PastasSuiteTeste, PastaQueNaoPodeSerCriadaVaiParaOLogSemParar) {
    // Um arquivo no lugar da unidade: a pasta Temp não pode existir.
    fs::create_directories(pasta_ / "maquina");
    std::ofstream(pasta_ / "maquina" / "C") << "x";
    EXPECT_NO_THROW(pCriarPastasDaSuite());
    EXPECT_TRUE(fake_.Mensagens.empty());
    const std::string log = fLer(pasta_ / "trabalho" / "LOGs" / "Log_Err.txt");
    EXPECT_NE(log.find("Ocorreu o erro "), std::string::npos) << log;
    EXPECT_NE(log.find("C:\\Temp\\"), std::string::npos) << log;
    EXPECT_NE(log.find("PastasSuite.pCriarPastasDaSuite"), std::string::npos) << log;
}

TEST(PastaDoArquivo, TiraONomeDoArquivo) {
    EXPECT_EQ(fPastaDoArquivo("C:\\Temp\\tavix.ini"), "C:\\Temp\\");
    EXPECT_EQ(fPastaDoArquivo("tavix.ini"), "");
}

class PartidaJanelas : public ::testing::Test {
protected:
    void SetUp() override { frm_Cust_Senha::LinhaComando() = "LOGIN:USUARIO=1;SENHA=1234"; }
    void TearDown() override { frm_Cust_Senha::LinhaComando().clear(); }
};

TEST_F(PartidaJanelas, FalhaAoGravarAOpcaoDoICMSFicaNoLog) {
    AmbienteJanelas amb;
    Principal p;
    // A pasta do INI some e um arquivo toma o lugar dela.
    fs::remove_all(amb.Pasta() + "/C/Temp");
    std::ofstream(amb.Pasta() + "/C/Temp") << "x";
    p.chkICM->setChecked(true);
    p.pGravarOpcaoICMS();
    const std::string log = fLer(amb.Pasta() + "/LOGs/Log_Err.txt");
    EXPECT_NE(log.find("MostrarAliquotaICMS"), std::string::npos) << log;
    EXPECT_NE(log.find("C:\\Temp\\tavix.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("Principal.pGravarOpcaoICMS"), std::string::npos) << log;
}

TEST_F(PartidaJanelas, PainelDeStatusCobreOsBotoes) {
    AmbienteJanelas amb;
    Principal p;
    Principal::pMostrarStatus(p, "Analisando dados. Aguarde...");
    const QRect painel = p.Status->geometry();
    const QRect botao = p.Botao_Totalizar_Grupos->geometry();
    ASSERT_TRUE(painel.intersects(botao));
    const QImage imagem = p.grab().toImage();
    const QColor fundo = p.Status->palette().color(QPalette::Window);
    // Fora do retângulo do texto, o que aparece do botão sob o painel é o fundo do painel.
    const QFontMetrics medidas(p.Status->font());
    const QRect texto = QRect(0, 0, medidas.horizontalAdvance(p.Status->text()) + 4, medidas.height() + 4)
                            .translated(painel.center() - QPoint((medidas.horizontalAdvance(p.Status->text()) + 4) / 2,
                                                                 (medidas.height() + 4) / 2));
    const QRect cobre = painel.intersected(botao).adjusted(4, 4, -4, -4);
    int vistos = 0, diferentes = 0;
    for (int y = cobre.top(); y <= cobre.bottom(); ++y)
        for (int x = cobre.left(); x <= cobre.right(); ++x) {
            if (texto.contains(x, y)) continue;
            ++vistos;
            if (imagem.pixelColor(x, y) != fundo) ++diferentes;
        }
    ASSERT_GT(vistos, 0) << "painel " << painel.x() << "," << painel.y() << " " << painel.width() << "x"
                         << painel.height() << "; botão " << botao.x() << "," << botao.y();
    EXPECT_EQ(diferentes, 0) << "de " << vistos << " pontos";
}

// Um lado do contorno aparece quando, perto dele (três pixels físicos para cada lado), há uma linha inteira de
// pontos que não são nem o fundo da lista nem o da janela. vPosicao é a borda (lógica); vDe..vAte, o trecho dela.
bool fLadoDesenhado(const QImage& vImagem, double vEscala, bool vHorizontal, int vPosicao, int vDe, int vAte,
                    const QColor& vFundoLista, const QColor& vFundoJanela) {
    const int centro = static_cast<int>(vPosicao * vEscala);
    for (int l = centro - 3; l <= centro + 3; ++l) {
        int marcados = 0, vistos = 0;
        for (int t = static_cast<int>(vDe * vEscala); t < static_cast<int>(vAte * vEscala); ++t) {
            const int x = vHorizontal ? t : l, y = vHorizontal ? l : t;
            if (x < 0 || y < 0 || x >= vImagem.width() || y >= vImagem.height()) continue;
            ++vistos;
            const QColor c = vImagem.pixelColor(x, y);
            if (c != vFundoLista && c != vFundoJanela) ++marcados;
        }
        if (vistos > 0 && marcados >= vistos * 95 / 100) return true;
    }
    return false;
}

// A lista dos totais com o contorno inteiro (os quatro lados) em telas ampliadas: 100%, 125%, 150% (144 dpi),
// 175% e 200%, com e sem unidades de negócio (a lista fica em alturas diferentes).
TEST_F(PartidaJanelas, ContornoDaListaDeTotaisInteiroEmTelasAmpliadas) {
    for (const bool unidades : {false, true}) {
        SCOPED_TRACE(unidades ? "com unidades" : "sem unidades");
        AmbienteJanelas amb(unidades);
        Principal p;
        p.show();
        p.Data_Apuracao->setText("31/12/2025");
        p.Botao_Totalizar_Grupos_Click();
        ASSERT_TRUE(p.List1->isEnabled());
        for (int i = 0; i < 12; ++i) p.List1->addItem(TotalizacaoGrupos::fLinhaSeparador().c_str());
        QApplication::processEvents();
        const QRect r = p.List1->geometry();
        const QColor lista = p.List1->palette().color(QPalette::Base);
        const QColor janela = p.palette().color(QPalette::Window);
        for (const double escala : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            SCOPED_TRACE("escala " + std::to_string(static_cast<int>(escala * 100)) + "%");
            QImage imagem((QSizeF(p.size()) * escala).toSize(), QImage::Format_ARGB32);
            imagem.setDevicePixelRatio(escala);
            imagem.fill(Qt::magenta);
            p.render(&imagem);
            const int esquerda = r.left() + 4, direita = r.right() - 24, topo = r.top() + 4, base = r.bottom() - 4;
            EXPECT_TRUE(fLadoDesenhado(imagem, escala, true, r.top(), esquerda, direita, lista, janela)) << "em cima";
            EXPECT_TRUE(fLadoDesenhado(imagem, escala, true, r.bottom() + 1, esquerda, direita, lista, janela))
                << "embaixo";
            EXPECT_TRUE(fLadoDesenhado(imagem, escala, false, r.left(), topo, base, lista, janela)) << "à esquerda";
            EXPECT_TRUE(fLadoDesenhado(imagem, escala, false, r.right() + 1, topo, base, lista, janela)) << "à direita";
        }
    }
}

}  // namespace
}  // namespace tavix
