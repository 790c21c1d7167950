// Traduções do Qt: primeiro as instaladas com o programa, depois as do sistema.
#include "app/TraducoesQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tavix {

QTranslator* fCarregarTraducoesQt(QCoreApplication& vApp) {
    const QStringList pastas = {
        QDir(QCoreApplication::applicationDirPath()).filePath("../share/livro-inventario/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // O tradutor vive com a aplicação (filho dela).
    auto* t = new QTranslator(&vApp);
    for (const QString& p : pastas)
        if (t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_", p) && vApp.installTranslator(t))
            return t;
    delete t;
    return nullptr;
}

} // namespace tavix
