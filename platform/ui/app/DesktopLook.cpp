#include "platform/ui/app/DesktopLook.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QTranslator>

namespace {

// Words of the toolkit's dialogs that its Chinese catalogue lacks: the type column of the file
// dialog names folders, drives and links through a context the catalogue has no entries for.
class MissingQtWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        struct Word {
            const char* context;
            const char* source;
            const char* chinese;
        };
        static const Word words[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
            {"QAbstractFileIconProvider", "Unknown", "未知"},
        };
        for (const Word& word : words) {
            if (qstrcmp(context, word.context) == 0 && qstrcmp(sourceText, word.source) == 0) {
                return QString::fromUtf8(word.chinese);
            }
        }
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

int InstallChineseQtTranslations() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Installed first, so that the catalogues, asked before it, keep their own words.
    QCoreApplication::installTranslator(new MissingQtWords(QCoreApplication::instance()));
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
