// Traduções do próprio Qt (diálogo de salvar, menus das caixas de texto, botões padrão) em português do Brasil.
#pragma once
#include <QStringList>

namespace tavix {

// Instala na aplicação os catálogos "qtbase_pt_BR" e "qt_pt_BR" da pasta de traduções do Qt
// (pacote Debian qt6-translations-l10n). Devolve os que foram carregados; os ausentes deixam os textos do Qt
// como estão e a falta é avisada na saída de erros.
QStringList fCarregarTraducoesQt();

}  // namespace tavix
