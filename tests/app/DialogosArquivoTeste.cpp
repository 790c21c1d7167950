// Diálogos de arquivo do Qt (salvar e pasta da loja) em português sob qualquer LANG: rótulos, o tipo das pastas,
// datas e tamanhos das colunas.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <utime.h>

#include "apoio/BaseTeste.h"
#include "app/PastaDaBase.h"
#include "plataforma/Impressora.h"
#include "ui/PlataformaQt.h"
#include "ui/TraducoesQt.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;

// O que o diálogo mostra: rótulos e botões visíveis, os títulos das colunas e cada linha da pasta (por nome).
struct Vista {
    QStringList Rotulos;
    QStringList Colunas;
    std::map<QString, QStringList> Linhas;
};

// Abre o diálogo com vAbrir e, com ele na tela, lê o que ele mostra (esperando o Qt ler a pasta) e cancela.
Vista fVer(const std::function<void()>& vAbrir, int vLinhas) {
    Vista v;
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        auto* arvore = d->findChild<QTreeView*>();
        QElapsedTimer relogio;
        relogio.start();
        while (arvore && arvore->model()->rowCount(arvore->rootIndex()) < vLinhas && relogio.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // As colunas de tamanho e data chegam depois dos nomes.
        for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (auto* l : d->findChildren<QLabel*>())
            if (l->isVisible()) v.Rotulos << l->text();
        for (auto* b : d->findChildren<QAbstractButton*>())
            if (b->isVisible()) v.Rotulos << (b->text().isEmpty() ? b->toolTip() : b->text());
        if (arvore) {
            const auto* m = arvore->model();
            for (int c = 0; c < m->columnCount(arvore->rootIndex()); ++c)
                v.Colunas << m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < m->rowCount(arvore->rootIndex()); ++r) {
                QStringList linha;
                for (int c = 0; c < m->columnCount(arvore->rootIndex()); ++c)
                    linha << m->index(r, c, arvore->rootIndex()).data().toString();
                v.Linhas[linha.front()] = linha;
            }
        }
        visto = true;
        d->reject();
    });
    vAbrir();
    EXPECT_TRUE(visto) << "o diálogo não abriu";
    return v;
}

class DialogosArquivo : public ::testing::Test {
protected:
    void SetUp() override {
        fCarregarTraducoesQt();
        fs::create_directories(pasta_.Caminho() / "Notas");
        std::ofstream(pasta_.Caminho() / "livro.pdf") << std::string(2048, 'x');
        // 14/12/2024 10:51 na hora local, nas duas entradas.
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 11;
        t.tm_mday = 14;
        t.tm_hour = 10;
        t.tm_min = 51;
        t.tm_isdst = -1;
        const utimbuf quando{std::mktime(&t), std::mktime(&t)};
        for (const char* n : {"Notas", "livro.pdf"}) ::utime((pasta_.Caminho() / n).c_str(), &quando);
    }
    // Os tradutores saem ao fim do teste: os outros testes do programa não dependem deles.
    void TearDown() override {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    teste::PastaTemporaria pasta_;
};

TEST_F(DialogosArquivo, SalvarEPastaDaLojaEmPortugues) {
    PlataformaQt qt;
    PedidoSalvar pedido;
    pedido.Titulo = "Salvar";
    pedido.PastaInicial = pasta_.Texto();
    pedido.NomeArquivo = "totais.pdf";
    pedido.Extensao = "pdf";
    pedido.Filtro = "Arquivos PDF(*.pdf)|*.pdf";
    const Vista salvar = fVer([&] { EXPECT_FALSE(qt.fDialogoSalvar(pedido)); }, 2);
    const Vista pasta = fVer([&] { EXPECT_FALSE(fDialogoPastaDaBase(pasta_.Texto())); }, 1);

    for (const Vista* v : {&salvar, &pasta}) {
        SCOPED_TRACE(v == &salvar ? "salvar" : "pasta da loja");
        EXPECT_EQ(v->Colunas.join("|").toStdString(), "Nome|Tamanho|Tipo|Data de modificação");
        ASSERT_EQ(v->Linhas.count("Notas"), 1u) << v->Linhas.size();
        EXPECT_EQ(v->Linhas.at("Notas").join("|").toStdString(), "Notas||Pasta|14/12/2024 10:51");
        for (const char* ingles : {"Cancel", "&Save", "&Open", "&Choose", "Look in:", "Back", "Detail View"})
            EXPECT_FALSE(v->Rotulos.contains(ingles)) << ingles << ": " << v->Rotulos.join("|").toStdString();
        EXPECT_TRUE(v->Rotulos.contains("Cancelar")) << v->Rotulos.join("|").toStdString();
        EXPECT_TRUE(v->Rotulos.contains("Voltar")) << v->Rotulos.join("|").toStdString();
    }
    EXPECT_TRUE(salvar.Rotulos.contains("&Salvar")) << salvar.Rotulos.join("|").toStdString();
    EXPECT_TRUE(salvar.Rotulos.contains("&Nome do arquivo:")) << salvar.Rotulos.join("|").toStdString();
    ASSERT_EQ(salvar.Linhas.count("livro.pdf"), 1u);
    // 2048 bytes com a vírgula brasileira; o tipo vem da base de tipos de arquivo, também em português.
    const QStringList& arquivo = salvar.Linhas.at("livro.pdf");
    EXPECT_EQ(arquivo[1].toStdString(), "2,00 KiB");
    EXPECT_EQ(arquivo[3].toStdString(), "14/12/2024 10:51");
    EXPECT_TRUE(pasta.Rotulos.contains("&Escolher")) << pasta.Rotulos.join("|").toStdString();
}

}  // namespace
}  // namespace tavix
