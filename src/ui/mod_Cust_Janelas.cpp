// Operações do módulo de customização que mexem em controles: carga de combo e foco seguro.
#include "ui/mod_Cust_Janelas.h"

#include <QWidget>

#include "config/mod_Cust_Modulo.h"
#include "ui/ComboColunas.h"

namespace tavix {

void pCarregarComboTabela(ComboColunas& vCombo, const std::string& vOrigem, const std::string& vColuna1,
                          const std::string& vColuna2, const std::string& vNomeLista, const std::string& vLinhaExtra) {
    // As linhas vêm prontas (com a mensagem de erro já mostrada quando a carga parou no meio).
    const CargaCombo carga = fCarregarLinhasCombo(vOrigem, vColuna1, vColuna2, vNomeLista, vLinhaExtra);
    const QSignalBlocker bloqueio(&vCombo);
    vCombo.Clear();
    for (const auto& l : carga.Linhas)
        vCombo.AddItem(vColuna2.empty() ? l.Texto : l.Texto + vCombo.ColDelim() + l.Valor);
    vCombo.ListIndex(carga.IndiceSelecionado);
}

void pFocarSePossivel(QWidget* vControle) {
    if (!vControle) return;
    if (vControle->isVisible() && vControle->isEnabled()) vControle->setFocus(Qt::OtherFocusReason);
}

}  // namespace tavix
