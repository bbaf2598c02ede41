/*
 * Checks that InstallFonts registers the phonetic family and that ResolveFontFamily maps each
 * legacy face name the program uses to another family listed for Simplified Chinese, while an
 * installed family such as DejaVu Sans resolves to itself.
 */
#include "platform/ui/text/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

TEST(FontsTest, ThePhoneticFontIsRegistered) {
    EXPECT_TRUE(InstallFonts());
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("ReZuredoro")));
}

TEST(FontsTest, TheProgramsFaceNamesShowChineseCharacters) {
    InstallFonts();
    const QChar han(0x6C49); // 汉
    for (const char* face : {"宋体", "新宋体", "System", "MS Shell Dlg", "Tahoma"}) {
        const QString name = QString::fromUtf8(face);
        const QString family = ResolveFontFamily(name);
        EXPECT_NE(family, name) << face;
        EXPECT_TRUE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(family))
            << face;
        // The font is built from the face name, not the resolved family, so it passes only if that
        // name itself reaches a face holding the glyph, for both metrics and raw font.
        const QFont font(name, 12);
        EXPECT_TRUE(QFontMetrics(font).inFont(han)) << face;
        EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(han)) << face;
    }
    EXPECT_EQ(ResolveFontFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}

} // namespace
