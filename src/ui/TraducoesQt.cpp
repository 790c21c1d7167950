// Traduções do próprio Qt (diálogo de salvar, menus das caixas de texto, botões padrão) em português do Brasil.
#include "ui/TraducoesQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>
#include <iostream>

namespace tavix {

namespace {

// Os textos do Qt 6 que o catálogo em português ainda não tem: o tipo de cada entrada nas colunas do diálogo de
// arquivos. Fica atrás dos catálogos: quando eles trouxerem a tradução, vale a deles.
class TradutorComplementar : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* vContexto, const char* vTexto, const char*, int) const override {
        if (!vContexto || !vTexto || std::strcmp(vContexto, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> textos[] = {
            {"Drive", "Unidade"},   {"Folder", "Pasta"}, {"File Folder", "Pasta de arquivos"}, {"File", "Arquivo"},
            {"Shortcut", "Atalho"}, {"Alias", "Atalho"}, {"Unknown", "Desconhecido"}};
        for (const auto& [ingles, portugues] : textos)
            if (std::strcmp(vTexto, ingles) == 0) return QString::fromUtf8(portugues);
        return {};
    }
};

// As colunas de tamanho e de data do modelo de arquivos escritas com o locale brasileiro.
class ColunasPtBR : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& vIndice, int vPapel) const override {
        if (vPapel == Qt::DisplayRole && (vIndice.column() == 1 || vIndice.column() == 3))
            if (auto* arquivos = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QModelIndex origem = mapToSource(vIndice);
                const QLocale br(QLocale::Portuguese, QLocale::Brazil);
                if (vIndice.column() == 3) return br.toString(arquivos->lastModified(origem), QLocale::ShortFormat);
                // Pastas ficam sem tamanho, como no Qt.
                if (!arquivos->isDir(origem)) return br.formattedDataSize(arquivos->size(origem));
            }
        return QIdentityProxyModel::data(vIndice, vPapel);
    }
};

}  // namespace

QStringList fCarregarTraducoesQt() {
    QStringList carregados;
    if (!QCoreApplication::instance()) return carregados;
    // Primeiro o complemento: os catálogos, instalados depois, são consultados antes dele.
    QCoreApplication::installTranslator(new TradutorComplementar(QCoreApplication::instance()));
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

void pColunasEmPortugues(QFileDialog& vDialogo) {
    // O diálogo fica com o modelo intermediário (e o apaga junto com ele).
    vDialogo.setProxyModel(new ColunasPtBR(&vDialogo));
}

}  // namespace tavix
