/*
 * Adds the embedded phonetic font to Qt's font database and maps the Windows face names the
 * programs ask for onto installed Simplified Chinese families. ChineseFamilies orders those
 * families with the preferred ones first. InstallFonts turns that order into Qt font substitutions
 * for every face in SubstitutedFaces. ResolveFontFamily gives the same answer directly to code
 * that needs a single family name.
 */
#include "platform/ui/text/Fonts.h"

#include "resources/fonts/PhoneticFontData.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// Faces the programs name that must show Chinese text.
const QStringList& SubstitutedFaces() {
    // Built once on first use; ResolveFontFamily matches against it exactly and case-sensitively.
    static const QStringList faces = {QString::fromUtf8("宋体"), QString::fromUtf8("新宋体"),
                                      QStringLiteral("System"), QStringLiteral("MS Shell Dlg"),
                                      QStringLiteral("Tahoma")};
    return faces;
}

// Installed families with Simplified Chinese, the preferred ones first.
QStringList ChineseFamilies() {
    static const QStringList preferred = {
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
        QStringLiteral("Droid Sans Fallback")};
    // Queried anew on every call, so the answer reflects the database as it is at that moment.
    const QStringList installed = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QStringList result;
    for (const QString& family : preferred) {
        if (installed.contains(family)) {
            result << family;
        }
    }
    // Then every other installed family, in the database's order and each once: installed {"A",
    // "Noto Sans CJK SC"} gives {"Noto Sans CJK SC", "A"}.
    for (const QString& family : installed) {
        if (!result.contains(family)) {
            result << family;
        }
    }
    return result;
}

} // namespace

bool InstallFonts() {
    // fromRawData wraps the embedded bytes without copying them.
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(kPhoneticFontData),
                                static_cast<qsizetype>(kPhoneticFontDataSize));
    // addApplicationFontFromData returns -1 when the font could not be added and an id otherwise.
    const bool added = QFontDatabase::addApplicationFontFromData(data) >= 0;
    const QStringList families = ChineseFamilies();
    // With no Chinese family installed, the faces keep whatever substitutions they had before.
    if (!families.isEmpty()) {
        for (const QString& face : SubstitutedFaces()) {
            // Removing first makes each face's list exactly the current families, rather than
            // families added to an earlier list.
            QFont::removeSubstitutions(face);
            QFont::insertSubstitutions(face, families);
        }
    }
    return added;
}

QString ResolveFontFamily(const QString& face) {
    if (!SubstitutedFaces().contains(face)) {
        return face;
    }
    const QStringList families = ChineseFamilies();
    return families.isEmpty() ? face : families.constFirst();
}
