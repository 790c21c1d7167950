// Impressora que grava o que receberia, para os testes verem cada twip do livro.
#include "apoio/ImpressoraGravadora.h"

#include "comum/Erro.h"
#include "comum/Texto.h"

namespace tavix {

std::vector<ImpressoraGravadora::Item> ImpressoraGravadora::fTextosDaPagina(int vPagina) const {
    std::vector<Item> r;
    for (const auto& i : Itens)
        if (i.Tipo_ == Tipo::Texto && i.Pagina == vPagina) r.push_back(i);
    return r;
}

const ImpressoraGravadora::Item* ImpressoraGravadora::fAchar(const std::string& vTexto, int vPagina) const {
    for (const auto& i : Itens)
        if (i.Tipo_ == Tipo::Texto && i.Texto == vTexto && (vPagina == 0 || i.Pagina == vPagina)) return &i;
    return nullptr;
}

void ImpressoraGravadora::pFonte(const std::string& vNome, double vTamanho, bool vNegrito) {
    fonte_ = vNome;
    tamanho_ = vTamanho;
    negrito_ = vNegrito;
}

double ImpressoraGravadora::TextWidth(const std::string& vTexto) {
    return static_cast<double>(Len(vTexto)) * tamanho_ * 12;
}

double ImpressoraGravadora::TextHeight(const std::string&) { return tamanho_ * 24; }

void ImpressoraGravadora::Print(const std::string& vTexto, bool vFinalizarLinha) {
    ++prints_;
    if (FalharNoPrint > 0 && prints_ == FalharNoPrint) throw ErroTavix(ErroDaFalha, "Printer error", "Printer");
    Item i;
    i.Tipo_ = Tipo::Texto;
    i.Pagina = pagina_;
    i.X = x_;
    i.Y = y_;
    i.Texto = vTexto;
    i.Fonte = fonte_;
    i.Tamanho = tamanho_;
    i.Negrito = negrito_;
    i.FimLinha = vFinalizarLinha;
    i.Largura = TextWidth(vTexto);
    Itens.push_back(i);
    if (vFinalizarLinha) {
        x_ = 0;
        y_ += TextHeight(vTexto);
    } else {
        x_ += i.Largura;
    }
}

void ImpressoraGravadora::Line(double x1, double y1, double x2, double y2, bool vCaixa) {
    Item i;
    i.Tipo_ = vCaixa ? Tipo::Caixa : Tipo::Linha;
    i.Pagina = pagina_;
    i.X = x1;
    i.Y = y1;
    i.X2 = x2;
    i.Y2 = y2;
    Itens.push_back(i);
    x_ = x2;
    y_ = y2;
}

void ImpressoraGravadora::NewPage() {
    Item i;
    i.Tipo_ = Tipo::NovaPagina;
    i.Pagina = pagina_;
    Itens.push_back(i);
    ++pagina_;
    x_ = y_ = 0;
}

void ImpressoraGravadora::EndDoc() {
    Item i;
    i.Tipo_ = Tipo::FimDocumento;
    i.Pagina = pagina_;
    Itens.push_back(i);
    terminado_ = true;
}

void ImpressoraGravadora::KillDoc() {
    Item i;
    i.Tipo_ = Tipo::Abandono;
    i.Pagina = pagina_;
    Itens.push_back(i);
    abandonado_ = true;
}

}  // namespace tavix
