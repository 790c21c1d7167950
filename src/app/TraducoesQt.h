// Traduções do próprio Qt (botões e textos dos diálogos padrão) em português do Brasil.
#pragma once

class QCoreApplication;
class QTranslator;

namespace tavix {

// Carrega qtbase_pt_BR da pasta instalada com o programa (../share/livro-inventario/translations) ou,
// na falta dela, da pasta de traduções do Qt. Devolve o tradutor instalado (filho de vApp) ou nulo
// quando não há o arquivo (os textos do Qt ficam como estão).
QTranslator* fCarregarTraducoesQt(QCoreApplication& vApp);

} // namespace tavix
