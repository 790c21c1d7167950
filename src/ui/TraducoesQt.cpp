// Traduções do próprio Qt (diálogo de salvar, menus das caixas de texto, botões padrão) em português do Brasil.
#include "ui/TraducoesQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <iostream>

namespace tavix {

QStringList fCarregarTraducoesQt() {
    QStringList carregados;
    if (!QCoreApplication::instance()) return carregados;
    // Primeiro as instaladas com o programa (o pacote leva as suas), depois as do Qt do sistema.
    const QStringList pastas = {
        QDir(QCoreApplication::applicationDirPath()).filePath("../share/livro-inventario/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // "qt" reúne os módulos além da base; "qtbase" tem QFileDialog, QLineEdit e os botões padrão.
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto* tradutor = new QTranslator(QCoreApplication::instance());
        bool ok = false;
        for (const QString& pasta : pastas)
            if ((ok = tradutor->load(QString::fromLatin1(nome), pasta))) break;
        if (ok && QCoreApplication::installTranslator(tradutor)) {
            carregados << QString::fromLatin1(nome);
        } else {
            delete tradutor;
            std::cerr << "Traduções do Qt não encontradas: " << nome << " em " << pastas.join(", ").toStdString()
                      << " (pacote qt6-translations-l10n)\n";
        }
    }
    return carregados;
}

}  // namespace tavix
