// Impressora em PDF: twips como unidade, Times New Roman pela Liberation Serif, texto legível pelo pdftotext.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apoio/BaseTeste.h"
#include "book/Termos.h"
#include "fileops/ImpressoraPdf.h"

namespace tavix {
namespace {

// Creates one QGuiApplication for the whole test process, because font measuring and PDF painting
// here depend on it. argc, argv and the name are static since Qt keeps references to them while
// the application lives. The early return skips creation when any application already exists.
void pGarantirAplicacao() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    static auto app = std::make_unique<QGuiApplication>(argc, argv);
}

// Runs pdftotext in layout mode, sending output to standard output and discarding errors, and
// appends the pipe in 4096-byte chunks until fread returns 0. If popen fails, the result is empty,
// so the find checks below fail and print that empty text.
std::string fTextoDoPdf(const std::string& vPdf) {
    const std::string cmd = "pdftotext -layout '" + vPdf + "' - 2>/dev/null";
    std::string r;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
        pclose(f);
    }
    return r;
}

TEST(ImpressoraPdf, MedidasEmTwipsEFonteMetrica) {
    pGarantirAplicacao();
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta.Texto() + "/t.pdf";
    ImpressoraPdf p(arquivo);
    // A4 (595 × 842 pontos de 20 twips) menos as margens, em twips.
    EXPECT_NEAR(p.ScaleWidth(), 595 * 20 - 2 * ImpressoraPdf::MargemTwips, 2);
    EXPECT_NEAR(p.ScaleHeight(), 842 * 20 - 2 * ImpressoraPdf::MargemTwips, 2);
    p.pFonte("Times New Roman", 10, false);
    // Asking for Times New Roman must resolve to Liberation Serif, so the twip sizes checked next
    // hold even without the requested font installed.
    EXPECT_EQ(p.fFamiliaReal(), "Liberation Serif");
    // Linha de 10 pt perto de 230 twips; "M" de 10 pt com ~178 twips de largura.
    EXPECT_NEAR(p.TextHeight("M"), 230, 15);
    EXPECT_NEAR(p.TextWidth("M"), 178, 10);
    const double normal = p.TextWidth("Valoração total");
    // The same text in bold must measure wider than in regular weight.
    p.pFonteNegrito(true);
    EXPECT_GT(p.TextWidth("Valoração total"), normal);
    p.Print("Valoração total", false);
    EXPECT_GT(p.CurrentX(), 0);
    // An empty Print with a line break puts X back at 0 and moves Y down exactly one line,
    // compared with the height of "M" within 0.5 twip.
    p.Print("", true);
    EXPECT_EQ(p.CurrentX(), 0);
    EXPECT_NEAR(p.CurrentY(), p.TextHeight("M"), 0.5);
    p.NewPage();
    EXPECT_EQ(p.Page(), 2);
    p.Print("Segunda página");
    // EndDoc finishes the file, and pdftotext reads it only after this.
    p.EndDoc();
    const std::string t = fTextoDoPdf(arquivo);
    EXPECT_NE(t.find("Valoração total"), std::string::npos) << t;
    EXPECT_NE(t.find("Segunda página"), std::string::npos) << t;
}

TEST(ImpressoraPdf, TermosLegiveisNoPdf) {
    pGarantirAplicacao();
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta.Texto() + "/termos.pdf";
    {
        ImpressoraPdf p(arquivo);
        p.Print("Folha do livro");
        TermosLivro::pImprimir(p, 21,
                               {"COMÉRCIO DE TESTE LTDA", "RUA DAS FLORES, 100", "PORTO ALEGRE", "096/1234567",
                                "12.345.678/0001-90"},
                               "RS", 45657);
        p.EndDoc();
    }
    std::string t = fTextoDoPdf(arquivo);
    // Junta as linhas quebradas da frase.
    std::string corrido;
    bool espaco = false;
    // Collapses every run of newline, space or form feed into one space and drops leading ones, so
    // the sentence matches however pdftotext wrapped or paginated it.
    for (char c : t) {
        if (c == '\n' || c == ' ' || c == '\f') {
            espaco = true;
            continue;
        }
        if (espaco && !corrido.empty()) corrido += ' ';
        espaco = false;
        corrido += c;
    }
    EXPECT_NE(corrido.find("O presente livro contém 21 (VINTE E UMA) folhas numeradas eletronicamente do número 001 "
                           "a 021 que servirá para o lançamento do contribuinte abaixo identificado :"),
              std::string::npos)
        << corrido;
    // O pdftotext junta as letras espaçadas do título.
    EXPECT_NE(corrido.find("TERMO DE ABERTURA"), std::string::npos) << corrido;
    EXPECT_NE(corrido.find("TERMO DE FECHAMENTO"), std::string::npos);
    EXPECT_NE(corrido.find("PORTO ALEGRE - RS"), std::string::npos);
    EXPECT_NE(corrido.find("PORTO ALEGRE, 31 de Dezembro de 2024"), std::string::npos) << corrido;
}

TEST(ImpressoraPdf, AbandonarApagaOArquivo) {
    pGarantirAplicacao();
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta.Texto() + "/abandonado.pdf";
    {
        ImpressoraPdf p(arquivo);
        p.Print("parcial");
        // KillDoc abandons the document, so once the printer is destroyed at the end of the scope,
        // no file may remain at the path.
        p.KillDoc();
    }
    EXPECT_FALSE(std::filesystem::exists(arquivo));
}

}  // namespace
}  // namespace tavix
