/*
 * Exercises CMiniBrowserDlg against four small pages written to a temporary folder, with the
 * dialog shown by the fixture. Tests navigate by file URL, press the dialog's buttons by id, and
 * compare the address box, the shown page and the history. Showing maps the browser's URL back to
 * its disk file through FileOfLocalPage, so it can be compared with the file URLs that Address
 * builds.
 */
#include "web/views/MiniBrowserDialog.h"

#include "platform/ui/widgets/DialogItem.h"
#include "platform/webhost/WebHost.h"
#include "platform/webhost/WebPage.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"

#include <fstream>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MiniBrowserDlgTest : public ::testing::Test {
protected:
    MiniBrowserDlgTest() {
        for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm"}) {
            // Each page's text names its file, so the pages differ.
            std::ofstream(folder_ / name) << "<p>page " << name << "</p>";
        }
        dialog_.show();
    }

    // The file URL of a page of the folder.
    CString Address(const char* name) {
        return CString(
            QUrl::fromLocalFile(QString::fromStdString(folder_ / name)).toString().toStdString());
    }
    QString Shown() { return qobject_cast<QLineEdit*>(GetDlgItem(&dialog_, 2110))->text(); }
    void Press(int id) { qobject_cast<QAbstractButton*>(GetDlgItem(&dialog_, id))->click(); }
    // The address of the page the browser shows: a page from the disk's file.
    std::string Showing() {
        const QUrl shown = dialog_.GetPage().url();
        const QUrl file = platform::webhost::FileOfLocalPage(shown);
        // When the URL maps to no file, it is compared as it is.
        return (file.isEmpty() ? shown : file).toString().toStdString();
    }
    // Waits until the browser shows the page.
    void ExpectShowing(const CString& address) {
        const std::string expected = address.str();
        // Polls for up to 10 seconds; the second check prints both addresses on failure.
        EXPECT_TRUE(ProcessEventsUntil([&] { return Showing() == expected; }, 10000));
        EXPECT_EQ(Showing(), expected);
    }

    TemporaryFolder folder_;
    // Declared after the folder, so the dialog is destroyed before the folder.
    CMiniBrowserDlg dialog_;
};

TEST_F(MiniBrowserDlgTest, BackAndForwardWalkTheHistory) {
    dialog_.Navigate(Address("a.htm"));
    CString upper = Address("a.htm");
    upper.MakeUpper();
    dialog_.Navigate(upper);
    // The upper-case address counts as the same page, so the history keeps one entry.
    EXPECT_EQ(dialog_.GetHistory().GetCount(), 1) << "the same address ignoring case";
    dialog_.Navigate(Address("b.htm"));
    dialog_.Navigate(Address("c.htm"));
    ExpectShowing(Address("c.htm"));

    Press(2107);
    // Two steps back from c reach a, and the box shows it.
    Press(2107);
    EXPECT_EQ(Shown().toStdString(), Address("a.htm").str());
    ExpectShowing(Address("a.htm"));
    Press(2107); // at the start: nothing
    EXPECT_EQ(Shown().toStdString(), Address("a.htm").str());
    Press(2108);
    EXPECT_EQ(Shown().toStdString(), Address("b.htm").str());
    ExpectShowing(Address("b.htm"));

    // Going somewhere from the middle drops what lay ahead.
    dialog_.Navigate(Address("d.htm"));
    // The history keeps a and b, and d replaces c.
    EXPECT_EQ(dialog_.GetHistory().GetEntries(),
              (std::vector<CString>{Address("a.htm"), Address("b.htm"), Address("d.htm")}));
    Press(2108);
    EXPECT_EQ(Shown().toStdString(), Address("d.htm").str());
}

TEST_F(MiniBrowserDlgTest, EnterInTheAddressBoxGoesToTheTypedAddress) {
    dialog_.Navigate(Address("a.htm"));
    auto* box = qobject_cast<QLineEdit*>(GetDlgItem(&dialog_, 2110));
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(Address("b.htm").str()));
    // Return navigates to the typed address and leaves the dialog open.
    QTest::keyClick(box, Qt::Key_Return);
    ExpectShowing(Address("b.htm"));
    EXPECT_EQ(dialog_.GetHistory().GetCurrent(), Address("b.htm"));
    EXPECT_TRUE(dialog_.isVisible()) << "Enter does not end the dialog";
}

TEST_F(MiniBrowserDlgTest, ClosingHidesTheWindowAndKeepsTheHistory) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Mini Browser"));
    const struct {
        int id;
        const char* text;
    } buttons[] = {{2107, "向后"}, {2108, "向前"}, {2109, "Go"}};
    for (const auto& button : buttons) {
        EXPECT_EQ(qobject_cast<QAbstractButton*>(GetDlgItem(&dialog_, button.id))->text(),
                  QString::fromUtf8(button.text));
    }
    dialog_.Navigate(Address("a.htm"));
    // Closing only hides the dialog; showing it again finds the same single entry.
    dialog_.close();
    EXPECT_FALSE(dialog_.isVisible());
    dialog_.show();
    EXPECT_EQ(dialog_.GetHistory().GetCount(), 1);
    // Escape hides the dialog too.
    QTest::keyClick(&dialog_, Qt::Key_Escape);
    EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(MiniBrowserDlgTest, APageWithTwoFramesNotifiesThreeTimes) {
    std::ofstream(folder_ / "frames.htm") << "<title>framed</title><iframe src='a.htm'></iframe>"
                                             "<iframe src='b.htm'></iframe>";
    QSignalSpy fetched(&dialog_, &CMiniBrowserDlg::webPageFetched);
    dialog_.Navigate(Address("frames.htm"));
    // The top page and each of its two frames notify once; waiting for at least three and then
    // asserting exactly three catches an extra signal.
    EXPECT_TRUE(ProcessEventsUntil([&] { return fetched.count() >= 3; }, 15000));
    ASSERT_EQ(fetched.count(), 3);
    // The completed URL and HTML are those of the top page, not of a frame.
    EXPECT_EQ(dialog_.GetCompletedUrl(), Address("frames.htm"));
    EXPECT_NE(dialog_.GetPageHtml().Find("<title>framed</title>"), -1);
}

} // namespace
