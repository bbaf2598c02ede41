// The check for a newer release: the description read from its bytes, and the program's check
// against a local web server, with the update dialog, the messages and the new start page.
#include "shell/update/UpdateCheck.h"

#include "platform/base/files/WholeFile.h"
#include "platform/base/net/HttpClient.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/widgets/DialogItem.h"
#include "seams/CommandIds.h"
#include "shell/update/CheckUpdateDialog.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/HttpServerFixture.h"

#include <filesystem>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

namespace shell_test {
namespace {

// Built once at namespace scope, so it exists before any test runs and is destroyed only after all
// of them.
const platform::HttpGlobalScope kHttp;

// Returns the file's bytes, or an empty string when it cannot be read, so a missing file never
// equals an expected non-empty content.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    return platform::ReadWholeFile(CString(path), bytes).IsOk() ? bytes : std::string();
}

TEST(UpdateDescriptionTest, ReadsItsAttributesAndRestoresLineBreaks) {
    UpdateDescription description;
    ASSERT_TRUE(ParseUpdateDescription(
        "<QUORIN VerNo=\"35\" Describe=\"one\\r\\ntwo\" URL=\"https://h/d.zip\" I=\"2\" "
        "URL2=\"http://h/start.htm\"/>\n",
        description));
    EXPECT_EQ(description.verNo, 35);
    EXPECT_EQ(description.describe, CString("one\r\ntwo"));
    EXPECT_EQ(description.url, CString("https://h/d.zip"));
    EXPECT_EQ(description.install, 2);
    EXPECT_EQ(description.url2, CString("http://h/start.htm"));
    EXPECT_TRUE(IsNewerRelease(description));
    description.verNo = 34;
    EXPECT_FALSE(IsNewerRelease(description));

    // A root element other than QUORIN fails to parse, and so does empty input.
    EXPECT_FALSE(ParseUpdateDescription("<OTHER VerNo=\"35\"/>", description));
    EXPECT_FALSE(ParseUpdateDescription("", description));
}

// Read byte by byte, the 0x5C trail byte in the second case would start an escape; it does not,
// and the lone \n after it stays as typed because only the full \r\n pair is restored; in the
// third case the pair after the whole character is still restored.
TEST(UpdateDescriptionTest, ALineBreakNeverStartsAtATrailByte) {
    // 0x95 0x5C is one character whose trail byte is a backslash.
    const struct {
        std::string describe;
        std::string expected;
    } cases[] = {
        {"a\\r\\nb", "a\r\nb"},
        {"\x95\x5C"
         "r\\nb",
         "\x95\x5C"
         "r\\nb"},
        {"\x95\x5C\\r\\n", "\x95\x5C\r\n"},
    };
    for (const auto& item : cases) {
        UpdateDescription description;
        ASSERT_TRUE(
            ParseUpdateDescription("<QUORIN Describe=\"" + item.describe + "\"/>", description));
        EXPECT_EQ(description.describe, CString(item.expected)) << item.describe;
    }
}

// IsWebAddress accepts only http or https in any letter case, with something after the slashes; a
// bare scheme, another scheme or a leading space is refused, and the parser still succeeds but
// blanks URL and URL2 under the same rule.
TEST(UpdateDescriptionTest, OnlyWebAddressesAreOfferedOrTaken) {
    const struct {
        const char* address;
        bool web;
    } cases[] = {
        {"http://h/a", true},      {"HTTPS://h/a", true},
        {"https://", false},       {"file:///bin/sh", false},
        {"javascript:x()", false}, {"ftp://h/a", false},
        {" http://h/a", false},    {"", false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(IsWebAddress(item.address), item.web) << item.address;
        UpdateDescription description;
        ASSERT_TRUE(ParseUpdateDescription(std::string("<QUORIN URL=\"") + item.address +
                                               "\" URL2=\"" + item.address + "\"/>",
                                           description));
        EXPECT_EQ(description.url, CString(item.web ? item.address : "")) << item.address;
        EXPECT_EQ(description.url2, CString(item.web ? item.address : "")) << item.address;
    }
}

TEST(UpdateDescriptionTest, TakesTheStartPageOnlyWhenAskedAndDifferent) {
    const struct {
        int install;
        const char* url2;
        const char* current;
        bool takes;
    } cases[] = {
        {2, "http://h/new.htm", "http://h/old.htm", true},
        {2, "http://h/new.htm", "", true},
        {2, "HTTP://H/Old.htm", "http://h/old.htm", false},
        {1, "http://h/new.htm", "http://h/old.htm", false},
        {2, "", "http://h/old.htm", false},
    };
    for (const auto& item : cases) {
        UpdateDescription description;
        description.install = item.install;
        description.url2 = item.url2;
        EXPECT_EQ(TakesStartPage(description, item.current), item.takes) << item.url2;
    }
}

// The program's check against a local server, with short limits.
class UpdateCheckTest : public ShellTest {
protected:
    // These limits hold for every Start in the fixture; maxBytes of 4096 is below the
    // 8192-character description served as large.inf, so that check fails.
    UpdateCheckTest() {
        // Short enough for the stalled server, long enough for a loaded machine.
        settings.updateLimits.connectTimeoutMs = 5000;
        settings.updateLimits.totalTimeoutMs = 5000;
        settings.updateLimits.maxBytes = 4096;
    }

    // Starts the program on the address and runs one check to its end.
    void Check(const std::string& address, bool asked) {
        // Set before Start, as every test here does, so the program starts with this address.
        settings.updateAddress = address;
        ASSERT_TRUE(Start());
        App().CheckForUpdates(asked);
        // Waits up to 30 seconds of event processing for the check to end; the cases below show
        // that only an asked check reports failure or an already-current release.
        EXPECT_TRUE(ProcessUntil([this] { return !App().IsUpdateCheckRunning(); }, 30000));
    }

    // Converted to UTF-8 so the texts compare with the test's literal strings.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : services_.messageBoxes) {
            texts.push_back(Utf8(shown.text));
        }
        return texts;
    }

    void SetDefaultUrl(const char* address) {
        EditOptions(
            [address](CDictOptions&, ConfigOthersTexts& others) { *others.defaultURL = address; });
    }

    // Reads the start page back from quorin.cfg on disk, so a test sees what was saved and not
    // only what the running program holds; the other three texts still need places to be read
    // into.
    CString StoredDefaultUrl() {
        CDictOptions options;
        CString docLib, defaultFile, resultTemplate, defaultUrl;
        ConfigOthersTexts others{&docLib, &defaultFile, &resultTemplate, &defaultUrl};
        EXPECT_TRUE(ReadConfigFile(CString(home_) + "/quorin.cfg", options, others, {}));
        return defaultUrl;
    }

    // Serves files written with WriteFile, plus the silent and redirect paths the cases use.
    HttpServerFixture server_;
};

// A release that is not newer, with empty text and download address.
constexpr const char* kLatest = "<QUORIN VerNo=\"34\" Describe=\"\" URL=\"\"/>";
// Code page 936, as the description is written.
std::string Newer() {
    // Converted to code-page 936 bytes, so the check must decode them before the dialog shows the
    // two lines split at the restored CR LF.
    return Cp936Text("<QUORIN VerNo=\"35\" Describe=\"第一行\\r\\n第二行\" "
                     "URL=\"https://h/quorin.zip\"/>")
        .GetString();
}

// One program start per case, destroyed after it; an OK answer is queued only when a message box
// is expected, and every expected box has the same caption.
TEST_F(UpdateCheckTest, AnswersAsTheDescriptionAndTheTransferSay) {
    ASSERT_TRUE(server_.running());
    server_.WriteFile("latest.inf", kLatest);
    server_.WriteFile("rootless.inf", "<OTHER VerNo=\"35\"/>");
    server_.WriteFile("large.inf", std::string("<QUORIN VerNo=\"34\" Describe=\"") +
                                       std::string(8192, 'x') + "\"/>");
    const std::string latest = server_.Url("latest.inf");
    const char* failed = "检查更新失败!";
    const char* current = "本程序已经是最新版本!";
    // Port 1 and the stalled silent path must fail within the 5-second limits, large.inf passes
    // maxBytes, and a redirect is followed only to a web address, so file and ftp targets fail.
    const struct {
        std::string address;
        bool asked;
        const char* message; // null: none
    } cases[] = {
        {latest, true, current},
        {latest, false, nullptr},
        {server_.Url("missing.inf"), true, failed},
        {server_.Url("missing.inf"), false, nullptr},
        {"http://127.0.0.1:1/quorin.inf", true, failed},
        {server_.Url("silent"), true, failed},
        {server_.Url("large.inf"), true, failed},
        {server_.Url("rootless.inf"), true, failed},
        {server_.Url("redirect?to=") + latest, true, current},
        {server_.Url("redirect?to=file:///etc/hostname"), true, failed},
        {server_.Url("redirect?to=ftp://127.0.0.1/latest.inf"), true, failed},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.address + (item.asked ? " asked" : " silent"));
        // Cleared so each case is judged by its own messages alone.
        services_.messageBoxes.clear();
        if (item.message != nullptr) {
            services_.AnswerMessageBox(IDOK);
        }
        Check(item.address, item.asked);
        if (item.message == nullptr) {
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{item.message});
            EXPECT_EQ(Utf8(services_.messageBoxes.back().caption), "提示");
        }
        // Destroys the program so the next case starts a fresh one with its own address.
        app_.reset();
    }
}

// An updateCheckMs of 10 lets the program's own timer start the check; the handler checks that the
// dialog runs on the GUI thread, and that two clicks on download both open the address while the
// dialog stays visible.
TEST_F(UpdateCheckTest, TheTimersCheckShowsANewerReleaseOnTheGuiThread) {
    ASSERT_TRUE(server_.running());
    server_.WriteFile("quorin.inf", Newer());
    settings.updateAddress = server_.Url("quorin.inf");
    settings.updateCheckMs = 10;
    bool shown = false;
    services_.HandleDialog([&shown](QDialog& dialog) {
        shown = true;
        EXPECT_EQ(QThread::currentThread(), dialog.thread());
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("软件更新"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1129"))->text().split(u'\n'),
                  QStringList({QString::fromUtf8("第一行"), QString::fromUtf8("第二行")}));
        auto* download = dialog.findChild<QAbstractButton*>(QStringLiteral("2112"));
        download->click();
        download->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QAbstractButton*>(QStringLiteral("2"))->click();
    });
    ASSERT_TRUE(Start());
    // Waiting for the end of the check alone would not prove that the dialog was reached.
    EXPECT_TRUE(ProcessUntil([&shown, this] { return shown && !App().IsUpdateCheckRunning(); }));
    // Two clicks give two openings of the same address, so a repeat is not suppressed.
    EXPECT_EQ(services_.openedTargets,
              (std::vector<CString>{"https://h/quorin.zip", "https://h/quorin.zip"}));
    // A newer release is answered by the dialog alone, with no message box.
    EXPECT_TRUE(services_.messageBoxes.empty());
}

TEST_F(UpdateCheckTest, TheMenuCommandAsksAndADownloadAddressThatIsNoWebAddressOpensNothing) {
    ASSERT_TRUE(server_.running());
    server_.WriteFile("quorin.inf", "<QUORIN VerNo=\"36\" Describe=\"x\" URL=\"file:///bin/sh\"/>");
    settings.updateAddress = server_.Url("quorin.inf");
    ASSERT_TRUE(Start());
    services_.HandleDialog([](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("2112"))->click();
        dialog.findChild<QAbstractButton*>(QStringLiteral("2"))->click();
    });
    Frame().GetCommandBars().Execute(program_ids::ID_CHECK_UPDATES);
    EXPECT_TRUE(App().IsUpdateCheckRunning());
    EXPECT_TRUE(ProcessUntil([this] { return !App().IsUpdateCheckRunning(); }));
    EXPECT_TRUE(services_.openedTargets.empty());
}

TEST_F(UpdateCheckTest, TakesANewStartPageOnlyWhenItIsAWebAddressThatDiffers) {
    ASSERT_TRUE(server_.running());
    const char* old = "http://www.harvo.example/start.htm";
    const struct {
        const char* install;
        const char* url2;
        const char* expected;
    } cases[] = {
        {"2", "HTTP://WWW.HARVO.EXAMPLE/START.HTM", old},
        {"2", "https://www.harvo.example/new.htm", "https://www.harvo.example/new.htm"},
        {"1", "https://www.harvo.example/new.htm", old},
        {"2", "javascript:alert(1)", old},
        {"2", "file:///etc/passwd", old},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.url2);
        SetDefaultUrl(old);
        server_.WriteFile("quorin.inf", std::string("<QUORIN VerNo=\"34\" I=\"") + item.install +
                                            "\" URL2=\"" + item.url2 + "\"/>");
        Check(server_.Url("quorin.inf"), false);
        EXPECT_EQ(App().GetDictManager().DefaultUrl(), CString(item.expected));
        EXPECT_EQ(StoredDefaultUrl(), CString(item.expected));
        app_.reset();
    }
}

// TMPDIR points at a folder where quorin.inf is a link to another file; the check must write its
// copy under the runtime folder instead, leave the link and its target alone, and give the copy
// mode 0600.
TEST_F(UpdateCheckTest, KeepsItsCopyInTheRuntimeFolderAndLeavesTheTemporaryFolderAlone) {
    ASSERT_TRUE(server_.running());
    server_.WriteFile("quorin.inf", kLatest);
    // Someone else's link where a copy in the shared temporary folder would go.
    const std::string temporary = folder_ / "tmp";
    std::filesystem::create_directories(temporary);
    const std::string victim = folder_ / "victim.txt";
    platform::WriteWholeFile(CString(victim), "keep").IsOk();
    std::filesystem::create_symlink(victim, temporary + "/quorin.inf");
    ::setenv("TMPDIR", temporary.c_str(), 1);

    Check(server_.Url("quorin.inf"), false);
    ::unsetenv("TMPDIR");
    EXPECT_EQ(ReadAll(victim), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(temporary + "/quorin.inf"));
    const std::string copy = folder_ / "runtime/quorin.inf";
    EXPECT_EQ(ReadAll(copy), kLatest);
    struct stat status {};
    ASSERT_EQ(::stat(copy.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// The silent path never answers and the limits are ten minutes, so only destroying the program can
// end the transfer; ending within 60 seconds shows it did not wait for the limits.
TEST_F(UpdateCheckTest, ExitDuringAStalledFetchAbortsItAndWaitsForTheWorker) {
    ASSERT_TRUE(server_.running());
    // Limits far beyond the test's life: only the abort can end the transfer.
    settings.updateLimits.connectTimeoutMs = 600000;
    settings.updateLimits.totalTimeoutMs = 600000;
    settings.updateAddress = server_.Url("silent");
    ASSERT_TRUE(Start());
    App().CheckForUpdates(true);
    // Makes sure the transfer is in flight before the exit begins.
    ASSERT_TRUE(ProcessUntil([this] { return !server_.Requests().empty(); }));
    QElapsedTimer exit;
    exit.start();
    app_.reset();
    EXPECT_LT(exit.elapsed(), 60000);
    // The answer of the aborted check was never shown.
    EXPECT_TRUE(services_.messageBoxes.empty());
}

} // namespace
} // namespace shell_test
