#include "platform/ui/app/DesktopLook.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QTranslator>

int InstallChineseQtTranslations() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int loaded = 0;
    // "qt" gathers the base module's catalogue; the web engine's dialogs have their own.
    for (const char* catalogue : {"qt", "qtwebengine"}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             folder) &&
            QCoreApplication::installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;
        }
    }
    return loaded;
}

void UseFreedesktopIconTheme() {
    // The desktop's icon folders, which a platform without a desktop theme does not search.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder)) {
            paths.append(folder);
        }
    }
    QIcon::setThemeSearchPaths(paths);
    const QString adwaita = QStringLiteral("Adwaita");
    QIcon::setFallbackThemeName(adwaita);
    // Without a theme of the platform's, names are not looked up at all.
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeName(adwaita);
    }
}
