// Fim do programa pedido dentro de um evento de janela, levado até main() sem atravessar o Qt.
#include "ui/FimPendente.h"

#include <QApplication>
#include <QDialog>
#include <string>

#include "plataforma/Plataforma.h"

namespace tavix {

namespace {
std::optional<int> gFim;
bool gLacoPrincipal = false;
}

void pDefinirLacoPrincipal(bool vRodando) { gLacoPrincipal = vRodando; }  // namespace

void pFimPendente(int vCodigo) {
    if (!gFim) gFim = vCodigo;
    // Os diálogos modais abertos terminam (sem as perguntas de fechar); o laço principal, se já roda, também.
    // Sem laço principal não se chama exit(): ele faria o próximo diálogo modal voltar na hora.
    if (!qApp) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
    if (gLacoPrincipal) QCoreApplication::exit(vCodigo);
}

std::optional<int> fFimPendente() { return gFim; }
void pLimparFimPendente() { gFim.reset(); }

void pRelancarFimPendente() {
    if (!gFim) return;
    const int codigo = *gFim;
    gFim.reset();
    throw FimPrograma(codigo);
}

void pProtegido(const char* vOrigem, void (*vTratador)(void*), void* vDados) {
    // Com o fim já pedido, nenhum outro evento roda código do programa.
    if (gFim) return;
    try {
        vTratador(vDados);
    } catch (const FimPrograma& fim) {
        pFimPendente(fim.Codigo());
    } catch (const ErroTavix& e) {
        try {
            plataforma().fMensagem(fTextoOcorreuErro(e) + "\n" + vOrigem, Botoes::OK, Icone::Critico);
        } catch (const FimPrograma& fim) {
            pFimPendente(fim.Codigo());
        } catch (...) {}
    } catch (const std::exception& e) {
        try {
            plataforma().fMensagem(std::string("Ocorreu o erro 5 - ") + e.what() + "\n" + vOrigem, Botoes::OK,
                                   Icone::Critico);
        } catch (...) {}
    }
}

}  // namespace tavix
