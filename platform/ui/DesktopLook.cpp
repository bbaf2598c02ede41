/*
 * Loads Qt's Chinese catalogues for the base module and the web engine from Qt's translations
 * folder, and names Adwaita as the icon theme to fall back to.
 */
#include "platform/ui/DesktopLook.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int InstallChineseQtTranslations() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int loaded = 0;
    // "qt" gathers the base module's catalogue; the web engine's dialogs have their own.
    for (const char* catalogue : {"qt", "qtwebengine"}) {
        // Parented to the application object; a translator that fails to load or to install is
        // deleted here instead.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             folder) &&
            QCoreApplication::installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;
        }
    }
    // Counts only catalogues both loaded and installed, so from 0 to 2.
    return loaded;
}

void UseFreedesktopIconTheme() {
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
