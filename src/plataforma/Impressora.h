// O objeto impressora da suíte: medidas em twips, fontes, posição corrente, linhas e páginas.
#pragma once
#include <string>

namespace tavix {

class Impressora {
public:
    virtual ~Impressora() = default;

    virtual void pFonte(const std::string& vNome, double vTamanho, bool vNegrito) = 0;
    virtual std::string fFonteNome() const = 0;
    virtual double fFonteTamanho() const = 0;
    virtual bool fFonteNegrito() const = 0;
    void pFonteNome(const std::string& v) { pFonte(v, fFonteTamanho(), fFonteNegrito()); }
    void pFonteTamanho(double v) { pFonte(fFonteNome(), v, fFonteNegrito()); }
    void pFonteNegrito(bool v) { pFonte(fFonteNome(), fFonteTamanho(), v); }

    virtual double CurrentX() const = 0;
    virtual double CurrentY() const = 0;
    virtual void CurrentX(double v) = 0;
    virtual void CurrentY(double v) = 0;

    // Largura e altura impressas de um texto na fonte corrente (twips).
    virtual double TextWidth(const std::string& vTexto) = 0;
    virtual double TextHeight(const std::string& vTexto) = 0;
    // Área útil da página (twips).
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;

    // Print: com vFinalizarLinha, volta X a 0 e desce uma linha; sem, X avança a largura do texto.
    virtual void Print(const std::string& vTexto, bool vFinalizarLinha = true) = 0;
    // Linha de (x1,y1) a (x2,y2); com vCaixa, o contorno do retângulo.
    virtual void Line(double x1, double y1, double x2, double y2, bool vCaixa = false) = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    // Abandona o trabalho de impressão.
    virtual void KillDoc() = 0;
    virtual int Page() const = 0;
    // Verdadeiro quando o trabalho vira um arquivo (PDF): cancelado, ele não deixa nada para trás.
    virtual bool fGravaArquivo() const { return false; }
};

}  // namespace tavix
