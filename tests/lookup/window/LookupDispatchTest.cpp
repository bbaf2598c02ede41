// Where each look-up goes, through the real window and its real result views (the results module,
// loaded once the program was idle): the local view shows the word's entry, an online dictionary is
// shown in the online browser (served by a local web server), an add-on page gets the word; the
// local page is saved to a file.
#include "lookup/app/LookupCommandIds.h"
#include "lookup/results/views/INetBrowser.h"
#include "lookup/results/views/ResultView.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/lookup/LookupFixture.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <filesystem>
#include <fstream>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

namespace lookup_test {
namespace {

using namespace lookup_ids;

constexpr int kOnlineViewId = 0xE900;

class LookupDispatchTest : public LookupTest {
protected:
    bool StartWithPanel() {
        resultsModule_ = TAMBEL_RESULTS_MODULE;
        if (!Start()) {
            return false;
        }
        Dialog().SetTopPanel(&panel_);
        // The window shows with empty result places; the module, loaded at the program's first
        // idle time (when the event loop waits), brings the views that take them.
        QElapsedTimer waited;
        waited.start();
        while (dynamic_cast<CResultView*>(GetDlgItem(&Dialog(), IDC_LOCAL_RESULT)) == nullptr) {
            if (waited.elapsed() > 30000) {
                return false;
            }
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    CResultView& Local() {
        return *dynamic_cast<CResultView*>(GetDlgItem(&Dialog(), IDC_LOCAL_RESULT));
    }
    CINetBrowser& Online() {
        return *dynamic_cast<CINetBrowser*>(GetDlgItem(&Dialog(), kOnlineViewId));
    }

    // The text of the local page's first element of the class, read in the program's world.
    QString LocalText(const char* selector) {
        return RunPageScript(Local().Page(),
                             QStringLiteral("(function () { var e = document.querySelector('%1');"
                                            " return e ? e.textContent : ''; })()")
                                 .arg(QLatin1String(selector)),
                             QWebEngineScript::ApplicationWorld)
            .toString();
    }

    FakeTopPanel panel_;
};

TEST_F(LookupDispatchTest, ALocalLookUpShowsTheEntryAndAnOnlineOneTheServedPage) {
    HttpServerFixture server;
    server.WriteFile("dict.htm", "<html><head><title>online entry</title></head></html>");
    panel_.onlineDicts[0]->m_strURL = CString(server.Url("dict.htm?q=::WORD"));
    ASSERT_TRUE(StartWithPanel());
    ASSERT_NE(GetDlgItem(&Dialog(), IDC_LOCAL_RESULT), nullptr);
    ASSERT_NE(dynamic_cast<CResultView*>(GetDlgItem(&Dialog(), IDC_LOCAL_RESULT)), nullptr);
    ASSERT_NE(dynamic_cast<CINetBrowser*>(GetDlgItem(&Dialog(), kOnlineViewId)), nullptr);
    // The online toolbar's progress bar.
    auto* progress = GetDlgItem(&Dialog(), IDC_ONLINE_TOOLBAR)->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    progress->setValue(0);

    Dialog().DispatchLookUp("apple");
    EXPECT_TRUE(ProcessEventsUntil([&] { return LocalText(".word") == "apple"; }, 30000));
    EXPECT_FALSE(LocalText(".dict").isEmpty());
    EXPECT_TRUE(Local().isVisibleTo(&Dialog()));
    EXPECT_FALSE(Online().isVisibleTo(&Dialog()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Dialog().IsLookUpBusy(); }));

    panel_.source = kSourceOnlineFirst;
    Dialog().DispatchLookUp("ice cream");
    EXPECT_TRUE(Dialog().m_bOnline);
    EXPECT_TRUE(Online().isVisibleTo(&Dialog()));
    EXPECT_FALSE(Local().isVisibleTo(&Dialog()));
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return Online().page()->title() == "online entry"; }, 30000));
    EXPECT_EQ(server.Requests().front(), "/dict.htm?q=ice%20cream");
    // The load's end reached the window: the bar is full and hidden.
    EXPECT_TRUE(ProcessEventsUntil([&] { return progress->value() == 100; }));
    EXPECT_FALSE(progress->isVisibleTo(&Dialog()));
    EXPECT_EQ(Dialog().GetLookUpWord(), CString("apple"));

    // Back to the local dictionaries: the local view comes back with the new word.
    panel_.source = kSourceLocal;
    Dialog().DispatchLookUp("banana");
    EXPECT_FALSE(Dialog().m_bOnline);
    EXPECT_TRUE(Local().isVisibleTo(&Dialog()));
    EXPECT_TRUE(ProcessEventsUntil([&] { return LocalText(".word") == "banana"; }, 30000));
}

TEST_F(LookupDispatchTest, AnAddOnPageIsOpenedOnceThenGetsTheWord) {
    std::filesystem::create_directories(std::filesystem::path(home_) / "addon");
    std::ofstream(std::filesystem::path(home_) / "addon/page.htm")
        << "<html><head><title>add-on</title><script>"
           "function SearchWord(word) { document.title = 'search ' + word; }"
           "</script></head><body></body></html>";
    panel_.source = kSourceAddOnFirst;
    ASSERT_TRUE(StartWithPanel());

    Dialog().DispatchLookUp("first");
    EXPECT_TRUE(Dialog().m_bOnline);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Online().page()->title() == "add-on"; }, 30000));
    Dialog().DispatchLookUp("second");
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return Online().page()->title() == "search second"; }, 30000));
}

TEST_F(LookupDispatchTest, TheLocalPageIsSavedToTheChosenFileOrTheFailureSaid) {
    ASSERT_TRUE(StartWithPanel());
    Dialog().DispatchLookUp("apple");
    ASSERT_TRUE(ProcessEventsUntil([&] { return LocalText(".word") == "apple"; }, 30000));
    LookupResultViews& views = *Dialog().GetResultViews();

    const std::string saved = folder_ / "saved.htm";
    services_.AnswerFile(std::nullopt);
    views.SavePage(views.LocalView(), &Dialog());
    EXPECT_FALSE(std::filesystem::exists(saved));

    services_.AnswerFile(CString(saved));
    views.SavePage(views.LocalView(), &Dialog());
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(CString(saved), bytes).IsOk());
    EXPECT_NE(bytes.find("<html"), std::string::npos);
    // The file holds the result shown, not the bare template.
    EXPECT_NE(bytes.find("<span class = \"word\">apple</span>"), std::string::npos) << bytes;
    ASSERT_EQ(services_.fileDialogs.size(), 2u);
    EXPECT_EQ(platform::Cp936ToUtf8(services_.fileDialogs[1].filter.view()),
              "网页文件(*.htm;*.html)|*.htm;*.html||");
    EXPECT_EQ(services_.fileDialogs[1].defaultExtension, "htm");
    EXPECT_TRUE(services_.fileDialogs[1].overwritePrompt);
    EXPECT_TRUE(services_.messageBoxes.empty());

    // A folder that cannot be written: a file stands in its place.
    services_.AnswerFile(CString(saved + "/page.htm"));
    services_.AnswerMessageBox(IDOK);
    views.SavePage(views.LocalView(), &Dialog());
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(platform::Cp936ToUtf8(services_.messageBoxes[0].text.view()),
              "保存网页失败!\n无法写入文件 " + saved +
                  "/page.htm：路径中有一部分不是文件夹 (Not a "
                  "directory)");
    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(CString(saved), after).IsOk());
    EXPECT_EQ(after, bytes);
}

} // namespace
} // namespace lookup_test
