// Traduções do próprio Qt (diálogo de salvar, menus das caixas de texto, botões padrão) em português do Brasil.
#pragma once
#include <QStringList>

class QFileDialog;

namespace tavix {

// Instala na aplicação os catálogos "qtbase_pt_BR" e "qt_pt_BR" da pasta de traduções do Qt
// (pacote Debian qt6-translations-l10n), mais os poucos textos que eles não trazem (o tipo "Folder" das
// pastas no diálogo de arquivos). Devolve os catálogos que foram carregados; os ausentes deixam os textos do Qt
// como estão e a falta é avisada na saída de erros.
QStringList fCarregarTraducoesQt();

// Datas e tamanhos das colunas do diálogo de arquivos (o do próprio Qt) em português, qualquer que seja o LANG
// da sessão: o Qt os escreve pelo locale do sistema, não pelo padrão do programa.
void pColunasEmPortugues(QFileDialog& vDialogo);

}  // namespace tavix
