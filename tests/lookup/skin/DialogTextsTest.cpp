/*
 * Checks how the skin manager rewrites a live dialog from a skin's dialog entries, and how it
 * records dialogs instead when scanning. Each fixture test writes the skin XML, loads it, builds a
 * dialog whose client widget holds the controls as children, and calls TranslateDialog with an
 * entry name. An entry applies only when its cookie matches the client's controls. The cookie is
 * the first two letters of each control's class name in child order, as the scan test's recorded
 * "BuStStEd" for a button, two labels and an edit shows. The class names come from
 * ControlClassName, which is checked on its own.
 */
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/AppProfile.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/lookup/skin/SkinFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// An about box: a dialog whose client area holds a button and five statics.
struct AboutBox {
    AboutBox() {
        dialog.setObjectName("about");
        dialog.setWindowTitle(QStringLiteral("About"));
        auto* ok = new QPushButton(QStringLiteral("OK"), &client);
        SetControlId(ok, 1);
        // Creation order fixes each label's index after the button; id 1006, at index 2, is the
        // one the skin's controltips gives a tip.
        for (int id : {1005, 1006, 0, 1008, 1009}) {
            auto* label = new QLabel(QStringLiteral("text %1").arg(id), &client);
            SetControlId(label, id);
        }
    }
    // Children come back in creation order, which is the order the entry's control elements are
    // matched against.
    QWidget* Control(int index) const { return static_cast<QWidget*>(client.children()[index]); }

    QDialog dialog;
    QWidget client{&dialog};
};

// Only control elements take a place in an entry; the other element is skipped, so the five
// controls fall on children 0 to 4. An underscore marks the mnemonic and {n} a line break, and the
// CChoiceDlg captions split on | into combo items.
const std::string kDialogs = R"(<skin><dialogs>
    <dialog name="CAboutDlg" cookie="BuStStStStSt" caption="关于 Tambel">
      <control caption="确定_O"/>
      <other caption="skipped"/>
      <control caption="第一行{n}第二行" tip="产品"/>
      <control/>
      <control caption=""/>
      <control caption="a_b_c"/>
    </dialog>
    <dialog name="CChoiceDlg" cookie="CoCo">
      <control caption="一|二|三"/>
      <control caption="一|二"/>
    </dialog>
  </dialogs>
  <controltips><tip id="1006" message="版本"/></controltips></skin>)";

class DialogTextsTest : public SkinFixture {
protected:
    void SetUp() override {
        WriteSkin(kDialogs);
        manager.LoadSkin();
    }
};

TEST_F(DialogTextsTest, TheDialogEntryReplacesCaptionsAndTips) {
    AboutBox box;
    ASSERT_TRUE(manager.TranslateDialog("CAboutDlg", &box.dialog, &box.client, 0, true));
    EXPECT_EQ(box.dialog.windowTitle(), QStringLiteral("关于 Tambel"));
    // Only the first underscore becomes the ampersand, as "a_b_c" giving "a&b_c" below shows.
    EXPECT_EQ(ControlText(box.Control(0)), QStringLiteral("确定&O"));
    EXPECT_EQ(ControlText(box.Control(1)), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(box.Control(1)->toolTip(), QStringLiteral("产品"));
    // A control element with neither caption nor tip keeps its own text and takes the controltips
    // message for its id, 1006.
    EXPECT_EQ(box.Control(2)->toolTip(), QStringLiteral("版本"));
    EXPECT_EQ(ControlText(box.Control(2)), QStringLiteral("text 1006"));
    // An empty caption attribute counts as no caption, so the label keeps its text.
    EXPECT_EQ(ControlText(box.Control(3)), QStringLiteral("text 0"));
    EXPECT_EQ(ControlText(box.Control(4)), QStringLiteral("a&b_c"));
}

TEST_F(DialogTextsTest, AWrongCookieOrAnUnknownNameChangesNothing) {
    AboutBox box;
    // The extra edit lengthens the client's cookie past "BuStStStStSt", so the whole entry is
    // refused and the title and texts stay as built.
    new QLineEdit(&box.client); // one control more than the entry knows
    EXPECT_FALSE(manager.TranslateDialog("CAboutDlg", &box.dialog, &box.client, 0, true));
    EXPECT_EQ(box.dialog.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(ControlText(box.Control(0)), QStringLiteral("OK"));
    EXPECT_EQ(box.Control(2)->toolTip(), QStringLiteral("版本")); // tips come from the skin
    AboutBox other;
    // An empty name matches no entry.
    EXPECT_FALSE(manager.TranslateDialog("", &other.dialog, &other.client, 0, true));
}

TEST_F(DialogTextsTest, ComboItemsAreReplacedWhenTheirCountsAgree) {
    QDialog dialog;
    QWidget client(&dialog);
    auto* three = new QComboBox(&client);
    three->addItems({"one", "two", "three"});
    auto* two = new QComboBox(&client);
    two->addItems({"one", "two", "three"});
    // "CoCo" matches the two combo boxes. Each caption splits on | and replaces the items only
    // when the piece count equals the item count: three pieces for three items replace them, while
    // two pieces for three items leave "one".
    ASSERT_TRUE(manager.TranslateDialog("CChoiceDlg", &dialog, &client, 0, false));
    EXPECT_EQ(three->itemText(0), QStringLiteral("一"));
    EXPECT_EQ(three->itemText(2), QStringLiteral("三"));
    EXPECT_EQ(two->itemText(0), QStringLiteral("one"));
}

TEST_F(DialogTextsTest, RightToLeftDialogsKeepTheirEditsLeftToRight) {
    // The manifest's dir="rtl" turns translated controls right to left. Edits are set back to left
    // to right explicitly, so WA_SetLayoutDirection is on and they stop inheriting the parent's
    // direction.
    WriteSkin(R"(<skin><manifest type="language" dir="rtl"/><dialogs>
        <dialog name="D" cookie="StEd"><control/><control/></dialog></dialogs></skin>)");
    manager.LoadSkin();
    QDialog dialog;
    QWidget client(&dialog);
    auto* label = new QLabel(&client);
    auto* edit = new QLineEdit(&client);
    ASSERT_TRUE(manager.TranslateDialog("D", &dialog, &client, 0, false));
    EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(edit->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(edit->testAttribute(Qt::WA_SetLayoutDirection));
}

TEST_F(DialogTextsTest, ControlsNameTheirWindowClasses) {
    QWidget parent;
    struct Case {
        QWidget* control;
        const char* className;
    };
    // A class set through kControlClassProperty takes precedence over the widget's type, so this
    // bare QWidget reports "Static" instead of "AfxWnd".
    auto* named = new QWidget(&parent);
    named->setProperty(kControlClassProperty, QStringLiteral("Static"));
    const Case cases[] = {
        {new QLabel(&parent), "Static"},
        {new QPushButton(&parent), "Button"},
        {new QLineEdit(&parent), "Edit"},
        {new QComboBox(&parent), "ComboBox"},
        {new QTreeWidget(&parent), "SysTreeView32"},
        {new QProgressBar(&parent), "msctls_progress32"},
        {new QWidget(&parent), "AfxWnd"},
        {named, "Static"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlClassName(c.control), QString::fromLatin1(c.className));
    }
}

TEST_F(DialogTextsTest, DialogScanRecordsEachDialogInsteadOfTranslatingIt) {
    AppProfile profile(folder / "registry");
    profile.SetRegistryKey(Cp936Text("Harvo科技"), "tambel");
    // A DialogScan value of 1 switches the manager from translating to appending each dialog's
    // entry to Dialog.xml.
    ASSERT_TRUE(profile.WriteProfileInt("", "DialogScan", 1));
    CSkinManager scanning(look, &profile);
    scanning.SetInstallationFolder(CString(folder.Prefix()));
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("关于"));
    QWidget client(&dialog);
    new QPushButton(QStringLiteral("&OK"), &client);
    new QLabel(QStringLiteral("say \"hi\" & go"), &client);
    new QLabel(&client);
    new QLineEdit(QStringLiteral("typed"), &client);
    ASSERT_TRUE(scanning.TranslateDialog("CAboutDlg", &dialog, &client, 0, false));
    // Two calls append two identical blocks, so the file is added to, not rewritten.
    ASSERT_TRUE(scanning.TranslateDialog("CAboutDlg", &dialog, &client, 0, false));
    // The recorded entry turns & into _, escapes quotes as &quot;, and writes no caption for the
    // empty label or for the edit's typed text. Lines end with CR LF, a blank line follows the
    // block, and the text goes through Cp936Text.
    const std::string block =
        Cp936Text("<dialog name=\"CAboutDlg\" cookie=\"BuStStEd\" caption=\"关于\">\r\n"
                  "\t<control caption=\"_OK\"/>\r\n"
                  "\t<control caption=\"say &quot;hi&quot; _ go\"/>\r\n"
                  "\t<control/>\r\n"
                  "\t<control/>\r\n"
                  "</dialog>\r\n\r\n")
            .str();
    std::string written;
    ASSERT_TRUE(platform::ReadWholeFile(Path("Dialog.xml"), written).IsOk());
    EXPECT_EQ(written, block + block);
    // A scanned dialog is left untranslated.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关于"));
}

} // namespace
