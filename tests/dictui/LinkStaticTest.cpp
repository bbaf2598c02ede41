/*
 * Tests for the link control and two small dialogs. They check which targets CLinkStatic hands to
 * the UI services, its colours when normal, hovered and visited, and its notify-parent mode. They
 * also check its tooltip label, the title and flags CTitledFileDialog passes on, and the key chart
 * of CPhoneTableDlg. Each test creates a ScriptedUiServices that records the targets opened and
 * the file dialogs asked for, and answers those dialogs from a queue.
 */
#include "dictui/LinkStatic.h"

#include "dictui/PhoneTableDialog.h"
#include "dictui/TitledFileDialog.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <vector>

#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

TEST(LinkStatic, OpensOnlyWebAndMailAddresses) {
    ScriptedUiServices services;
    struct Case {
        const char* target;
        bool opened;
    };
    // Web and mail schemes are accepted; local paths, script and file schemes, and the empty
    // string are refused.
    for (const Case& c : {
             Case{"http://example.org/", true},
             Case{"https://example.org/update", true},
             Case{"mailto:someone@example.org", true},
             Case{"/home/user/file.txt", false},
             Case{"javascript:alert(1)", false},
             Case{"file:///etc/passwd", false},
             Case{"", false},
         }) {
        // Comparing against the count before each call proves that an accepted target is recorded
        // exactly once and a refused one not at all.
        const size_t before = services.openedTargets.size();
        EXPECT_EQ(CLinkStatic::OpenURL(c.target), c.opened) << c.target;
        EXPECT_EQ(services.openedTargets.size(), before + (c.opened ? 1 : 0)) << c.target;
    }
}

class LinkStaticTest : public ::testing::Test {
protected:
    LinkStaticTest() {
        // This object name is the id that linkClicked reports; NotifyingTheParentOpensNothing
        // expects 1030.
        link.setObjectName("1030");
        link.setText("Quorin");
        link.resize(100, 20);
    }

    QColor TextColor() const { return link.palette().color(link.foregroundRole()); }

    // Enter and leave events are sent straight to the control, so its hover state changes without
    // a real cursor.
    void Hover(bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(&link, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&link, &leave);
        }
    }

    ScriptedUiServices services;
    CLinkStatic link;
};

TEST_F(LinkStaticTest, AVisitedLinkStaysInTheVisitedColourWhileHovered) {
    link.SetURL("https://example.org/");
    // Unvisited is blue and hovered is red; after the click the visited colour stays even through
    // a fresh leave and enter.
    EXPECT_EQ(TextColor(), QColor(0, 0, 255));
    Hover(true);
    EXPECT_EQ(TextColor(), QColor(255, 0, 0));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(services.openedTargets, std::vector<CString>{"https://example.org/"});
    EXPECT_EQ(TextColor(), QColor(5, 34, 143));
    Hover(false);
    Hover(true);
    EXPECT_EQ(TextColor(), QColor(5, 34, 143));
}

TEST_F(LinkStaticTest, NotifyingTheParentOpensNothing) {
    link.SetURL("https://example.org/");
    // With notify-parent set, a click emits linkClicked with the object name as id and opens
    // nothing, yet still marks the link visited.
    link.SetNotifyParent(true);
    std::vector<int> clicked;
    QObject::connect(&link, &CLinkStatic::linkClicked, [&](int id) { clicked.push_back(id); });
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked, std::vector<int>{1030});
    EXPECT_TRUE(services.openedTargets.empty());
    EXPECT_TRUE(link.IsVisited());
}

TEST_F(LinkStaticTest, TooltipTextIsIgnoredBeforeEnableToolTip) {
    // The tooltip label already exists as child "1001" before EnableToolTip, but text set before
    // enabling leaves it empty.
    const auto* tip = link.findChild<QLabel*>("1001");
    ASSERT_NE(tip, nullptr);
    link.SetToolTipText("early");
    EXPECT_EQ(tip->text(), QString());
    link.EnableToolTip(true);
    link.SetToolTipText("later");
    EXPECT_EQ(tip->text(), QString("later"));
    // Its colours are the control's own.
    link.SetToolTipBkColor(RGB(1, 2, 3));
    EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(1, 2, 3));
    // The application-wide tooltip palette must stay untouched, so the colour lives on the label
    // alone.
    EXPECT_NE(QToolTip::palette().color(QPalette::Window), QColor(1, 2, 3));
}

TEST(TitledFileDialog, PassesItsTitleAndKeepsTheDefaultCaptionWhenEmpty) {
    ScriptedUiServices services;
    // Answers are used in order: the first dialog gets the path and returns IDOK, and the second
    // gets no path and returns IDCANCEL.
    services.AnswerFile(CString("/tmp/words.txt"));
    services.AnswerFile(std::nullopt);
    CTitledFileDialog titled(false, "*.txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             "Text (*.txt)|*.txt||");
    titled.m_strTitle = "words save";
    EXPECT_EQ(titled.DoModal(), IDOK);
    EXPECT_EQ(titled.GetPathName(), CString("/tmp/words.txt"));
    CTitledFileDialog plain(true);
    EXPECT_EQ(plain.DoModal(), IDCANCEL);

    ASSERT_EQ(services.fileDialogs.size(), 2u);
    EXPECT_EQ(services.fileDialogs[0].title, CString("words save"));
    EXPECT_FALSE(services.fileDialogs[0].open);
    EXPECT_TRUE(services.fileDialogs[0].overwritePrompt);
    // The extension pattern "*.txt" reaches the services as "txt", and OFN_OVERWRITEPROMPT as
    // overwritePrompt.
    EXPECT_EQ(services.fileDialogs[0].defaultExtension, CString("txt"));
    // An empty m_strTitle is passed on as an empty title, not replaced by a caption of the
    // dialog's own.
    EXPECT_EQ(services.fileDialogs[1].title, CString());
    EXPECT_TRUE(services.fileDialogs[1].open);
}

TEST(PhoneTableDlg, ShowsEveryKeyBesideItsSymbolInThePhoneticFont) {
    CPhoneTableDlg chart;
    const QList<QLabel*> keys = chart.findChildren<QLabel*>("key");
    const QList<QLabel*> symbols = chart.findChildren<QLabel*>("symbol");
    // Keys and symbols are paired by index: each pair shows the same characters, and only the
    // symbol label uses the phonetic font.
    ASSERT_GE(keys.size(), 30);
    ASSERT_EQ(keys.size(), symbols.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->text(), symbols[i]->text());
        EXPECT_EQ(symbols[i]->font().family(), QString("ReZuredoro"));
    }
    EXPECT_EQ(chart.windowTitle(), QString::fromUtf8("音标键位对照表"));
}

} // namespace
