/*
 * Tests conversion between code-page byte strings (CString) and Qt strings, and the helpers that
 * reach dialog controls by id. ToQString and FromQString must carry any bytes through a widget and
 * back, even sequences the code page does not define. The checked form reports characters the code
 * page cannot hold, while the nearest form and ShownName put a close character, or a box, in their
 * place. GetDlgItem, SetDlgItemText and GetDlgItemText work on controls tagged with SetControlId.
 */
#include "platform/ui/text/WidgetText.h"

#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Besides plain text, the cases are byte sequences the code page leaves undefined: a lead byte
// with a bad trail, a lone 0x80, a trail byte equal to a backslash, and a lead byte at the end
// with nothing after it.
TEST(WidgetTextTest, BytesComeBackUnchangedThroughALineEdit) {
    const struct {
        const char* name;
        CString bytes;
    } cases[] = {
        {"plain", Cp936Text("词典 dictionary")},
        {"bad trail byte", CString("a\x81\x20z", 4)},
        {"0x80", CString("\x80", 1)},
        {"trail byte 0x5C", CString("\x81\x5C\\", 3)},
        {"lead byte at the end", CString("ab\xB0", 3)},
        {"0xFF", CString("\xFF\xFE", 2)},
    };
    QLineEdit edit;
    for (const auto& c : cases) {
        // The round trip goes through the QString a QLineEdit keeps, so whatever ToQString makes
        // of undefined bytes must survive being stored in the widget.
        edit.setText(ToQString(c.bytes));
        EXPECT_EQ(FromQString(edit.text()), c.bytes) << c.name;
        // The checked form must accept these strings too, since every character came from the code
        // page in the first place.
        CString checked;
        EXPECT_TRUE(FromQStringChecked(edit.text(), checked)) << c.name;
        EXPECT_EQ(checked, c.bytes) << c.name;
    }
}

TEST(WidgetTextTest, CheckedFormFlagsCharactersOutsideTheCodePage) {
    CString out;
    QString unmappable;
    // Each character the code page lacks becomes one '?', the emoji included even though QString
    // holds it as two units. The final '?' is the original one. The list of unmappable characters
    // holds the repeated letter only once.
    EXPECT_FALSE(FromQStringChecked(QString::fromUtf8("가a가😀?"), out, &unmappable));
    EXPECT_EQ(unmappable, QString::fromUtf8("가😀"));
    EXPECT_EQ(out, "?a???");

    // The earlier list is emptied, not added to, and é counts as held by the code page.
    EXPECT_TRUE(FromQStringChecked(QString::fromUtf8("汉字 é ?"), out, &unmappable));
    EXPECT_TRUE(unmappable.isEmpty());
    EXPECT_EQ(out, Cp936Text("汉字 é ?"));
}

// The no-break space turns into a plain space, and letters lose accents the code page cannot show
// while é stays. The ligature splits into its two letters. Characters with no near form become a
// box.
TEST(WidgetTextTest, ShownTextTakesTheNearestCharacterTheCodePageHolds) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1.\u00A0Introduction", "1. Introduction"},
        {"café naïve", "café naive"},
        {"ﬁle — Ångström", "file — Angstrom"},
        {"汉字 ?", "汉字 ?"},
        {"smile 😀 한", "smile □ □"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromQStringNearest(QString::fromUtf8(c.text)), Cp936Text(c.shown)) << c.text;
    }
}

// Names on disk are UTF-8 bytes. A base letter followed by a combining accent is composed into one
// character. An invalid byte becomes one box, and a cut-off sequence gives one box for each of its
// bytes. A backslash is kept as a character and not taken as a separator.
TEST(WidgetTextTest, AFileNameShowsTheNearestCharactersTheCodePageHolds) {
    const struct {
        const char* disk; // the name's bytes on disk
        const char* shown;
    } cases[] = {
        {"caf\xC3\xA9 \xE8\xAF\x8D.txt", "café 词.txt"}, // held as they are
        {"G\xC3\xB6"
         "del \xEF\xAC\x81"
         "le.txt",
         "Godel file.txt"},                               // the nearest ones
        {"cafe\xCC\x81.txt", "café.txt"},                 // a decomposed letter
        {"\xED\x95\x9C\xEA\xB5\xAD.txt", "□□.txt"},       // none near: one each
        {"\xF0\x9F\x98\x80 \xEE\x80\x80.txt", "□ □.txt"}, // emoji, private use
        {"caf\xE9.txt", "caf□.txt"},                      // a byte that is no character
        {"\xE4\xBD.txt", "□□.txt"},                       // one for each such byte
        {"a\\b/\xEF\xBF\xBD", "a\\b/□"},                  // backslash; U+FFFD itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownName(platform::FromDiskPath(c.disk)), Cp936Text(c.shown)) << c.disk;
    }
}

// The lookup goes down through the group box but stops at a nested QDialog, whose own lookup finds
// its label. Setting a combo box's text selects the item whose text matches without regard to
// case, so "beta" picks index 1. An unknown id reads as empty and setting it does nothing.
TEST(WidgetTextTest, ControlsAreFoundByIdButNotInsideNestedDialogs) {
    QDialog dialog;
    auto* group = new QGroupBox(&dialog);
    SetControlId(group, 1001);
    auto* edit = new QLineEdit(group);
    SetControlId(edit, 1008);
    auto* page = new QDialog(&dialog);
    auto* pageLabel = new QLabel(page);
    SetControlId(pageLabel, 1009);
    auto* combo = new QComboBox(&dialog);
    combo->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    SetControlId(combo, 1010);

    EXPECT_EQ(GetDlgItem(&dialog, 1008), edit);
    EXPECT_EQ(GetDlgItem(&dialog, 1009), nullptr);
    EXPECT_EQ(GetDlgItem(page, 1009), pageLabel);

    SetDlgItemText(&dialog, 1008, Cp936Text("单词"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("单词"));
    EXPECT_EQ(GetDlgItemText(&dialog, 1008), Cp936Text("单词"));
    SetDlgItemText(&dialog, 1001, "Group");
    EXPECT_EQ(GetDlgItemText(&dialog, 1001), "Group");
    SetDlgItemText(&dialog, 1010, "beta");
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(GetDlgItemText(&dialog, 4242), "");
    SetDlgItemText(&dialog, 4242, "nothing happens");
}

} // namespace
