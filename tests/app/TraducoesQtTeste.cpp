// Traduções do Qt em português: os botões dos diálogos padrão saem traduzidos.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/TraducoesQt.h"

using tavix::fCarregarTraducoesQt;

TEST(TraducoesQt, BotoesDoQtEmPortugues) {
    const QString qm = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath("qtbase_pt_BR.qm");
    if (!QFile::exists(qm)) GTEST_SKIP() << "sem " << qm.toStdString() << " (pacote qt6-translations-l10n)";
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    QTranslator* t = fCarregarTraducoesQt(*QCoreApplication::instance());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    // Os demais testes seguem sem a tradução.
    QCoreApplication::removeTranslator(t);
    delete t;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}
