/*
 * Exercises page saving in two layers. The text helpers (file names, save targets, tag and
 * attribute search, charset rewriting, local file naming and HTML serialisation) are checked
 * directly, and WritePageWithResources is run end to end. The PageSaveTest fixture serves a small
 * tree from a local HTTP server and saves a page addressed as its dir/page.html into a temporary
 * folder. It then reads back the written page, the copied resources and the server's request log.
 * LocalPageSaveTest gives the page a file URL instead, so resources come from the disk or from an
 * archive. TestSaveMonitor records every base and scale the save reports, and it can cancel the
 * save after a chosen number of progress calls.
 */
#include "web/core/PageSave.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/text/CodePage.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/Url.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace web;

namespace {

// Kept at namespace scope so it lives across every test in this file; no test refers to it by
// name.
const platform::HttpGlobalScope kHttp;

// Reads the file as raw bytes, so code-page output and \r\n compare exactly; a file that cannot be
// opened yields an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TestSaveMonitor : public PageSaveMonitor {
public:
    void SetBase(double base) override { bases.push_back(base); }
    void SetScale(double scale) override { scales.push_back(scale); }
    void SetProgress(double) override { ++progressCalls; }
    // Cancellation is off while cancelAfterProgress is 0. With 3, the first two SetProgress calls
    // leave this false, and from the third call on it is true.
    bool IsCancelled() const override {
        return cancelAfterProgress > 0 && progressCalls >= cancelAfterProgress;
    }

    std::vector<double> bases;
    std::vector<double> scales;
    int progressCalls = 0;
    int cancelAfterProgress = 0;
};

TEST(PageSaveTextTest, NamesAndTargets) {
    EXPECT_EQ(SanitizeFileName("a/b:c?"), CString("abc"));
    EXPECT_EQ(SanitizeFileName("x\\*\"<>|y\xD5\x7C"), CString("xy\xD5\x7C"));
    PageSaveTarget target = MakeSaveTarget("/tmp/s/page.htm");
    EXPECT_EQ(target.savePath, CString("/tmp/s/page.htm"));
    EXPECT_EQ(target.saveFolder, CString("/tmp/s/"));
    EXPECT_EQ(target.resourceFolder, CString("/tmp/s/page.files/"));
    EXPECT_EQ(SaveBaseAddress("http://h/dir/page.html"), CString("http://h/dir"));
    EXPECT_EQ(SaveBaseAddress("/page.html"), CString("/page.html"));
}

// Each case names a tag to find from offset 0 and an attribute to read inside it; a null value
// means the search must fail. The cases cover tag names in any case, blanks around '=', unquoted
// and single-quoted values, lowsrc not passing for src, src= inside another value being skipped, a
// longer tag name not matching and an unterminated quote.
TEST(PageSaveTextTest, TagsAndAttributesAsThePagesWriteThem) {
    struct Case {
        const char* html;
        const char* tag;
        const char* attribute;
        const char* value; // nullptr: none found
    };
    const Case cases[] = {
        {"<p><img src=\"a.gif\"></p>", "img", "src", "a.gif"},
        {"<p><IMG SRC = \"a b.gif\" ></p>", "img", "src", "a b.gif"},
        {"<img src=a.gif alt=x>", "img", "src", "a.gif"},
        {"<img alt='x' src='a.gif'>", "img", "src", "a.gif"},
        {"<img lowsrc=\"low.gif\">", "img", "src", nullptr},
        {"<img lowsrc=\"low.gif\" src=\"a.gif\">", "img", "src", "a.gif"},
        {"<img alt=\"src=x.gif\" src=\"a.gif\">", "img", "src", "a.gif"},
        {"<imgx src=\"a.gif\">", "img", "src", nullptr},
        {"<img src=\"a.gif", "img", "src", nullptr},
        {"<td background=\"bg.gif\">", "td", "background", "bg.gif"},
    };
    for (const Case& c : cases) {
        CString html(c.html);
        int start = FindTagStart(html, c.tag, 0);
        int valueStart = 0;
        int valueEnd = 0;
        // The attribute search runs from the tag's start to the end of the text, and it is skipped
        // when no tag was found.
        bool found = start >= 0 && FindAttributeValue(html, valueStart, valueEnd, c.attribute,
                                                      start, html.GetLength());
        EXPECT_EQ(found, c.value != nullptr) << c.html;
        if (found && c.value != nullptr) {
            // The reported range excludes the quotes, so Mid yields the bare value.
            EXPECT_EQ(html.Mid(valueStart, valueEnd - valueStart), CString(c.value)) << c.html;
        }
    }
}

// An existing charset, in a meta charset or inside a content attribute, has only its value
// replaced. Without one, a meta tag goes right after <head>, or at the very start when there is no
// head.
TEST(PageSaveTextTest, CharsetBecomesGbk) {
    const std::pair<const char*, const char*> cases[] = {
        {"<head><meta charset=\"utf-8\"></head>", "<head><meta charset=\"gbk\"></head>"},
        {"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head>",
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head>"},
        {"<head><title>x</title></head>", "<head><meta charset=\"gbk\"><title>x</title></head>"},
        {"<body>x</body>", "<meta charset=\"gbk\"><body>x</body>"},
    };
    for (auto [html, expected] : cases) {
        CString text(html);
        DeclareGbkCharset(text);
        EXPECT_EQ(text, CString(expected)) << html;
    }
}

// A query and a fragment are dropped and %20 is decoded. With logo.gif and logo1.gif already on
// disk, the next logo.gif becomes logo2.gif. An empty last segment and the ..%2F..%2Fetc segment
// both give the name 0, and a name with two dots is kept whole.
TEST(PageSaveTextTest, LocalNamesComeFromTheLastSegmentAndAreNumbered) {
    TemporaryFolder folder;
    CString resources(folder.Prefix());
    EXPECT_EQ(MakeLocalFileName(resources, "http://h/a/logo.gif?v=2"), resources + "logo.gif");
    std::ofstream(folder / "logo.gif") << "x";
    std::ofstream(folder / "logo1.gif") << "x";
    EXPECT_EQ(MakeLocalFileName(resources, "http://h/b/logo.gif"), resources + "logo2.gif");
    EXPECT_EQ(MakeLocalFileName(resources, "http://h/a/"), resources + "0");
    EXPECT_EQ(MakeLocalFileName(resources, "http://h/x.tar.gz"), resources + "x.tar.gz");
    EXPECT_EQ(MakeLocalFileName(resources, "http://h/a/..%2F..%2Fetc"), resources + "0");
    EXPECT_EQ(MakeLocalFileName(resources, "http://h/a%20b.gif#top"), resources + "a b.gif");
}

// The UTF-16 document is written in the code page. Characters it can encode come out as its bytes;
// the rest become decimal references, such as &#239;, and &#128512; for a character beyond the
// BMP. The doctype and the html element's attributes are kept.
TEST(PageSaveTextTest, HtmlForSaveKeepsTheDoctypeTheHtmlElementAndReferencesWhatGbkLacks) {
    auto document = platform::html::Document::parse(
        u"<!DOCTYPE html><html lang=\"fr\" dir=\"ltr\"><head><title>t</title></head>"
        u"<body>na\u00EFve r\u00E9sum\u00E9 \u0E01\U0001F600 \u4E2D</body></html>");
    CString html;
    EXPECT_TRUE(GetHtmlForSave(document.get(), html));
    EXPECT_EQ(html.str(), "<!DOCTYPE html><html lang=\"fr\" dir=\"ltr\"><head><title>t</title>"
                          "</head><body>na&#239;ve r\xA8\xA6sum\xA8\xA6 &#3585;&#128512; "
                          "\xD6\xD0</body></html>");
    // A null document makes the call return false.
    EXPECT_FALSE(GetHtmlForSave(nullptr, html));
}

// Each test starts with a running server that holds a fixed tree under dir/ plus root.gif. Its
// target is s/page.htm inside a fresh temporary folder; the folder s is not created here.
class PageSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        std::filesystem::create_directories(server.root() + "/dir/a");
        server.WriteFile("dir/a/logo.gif", "LOGO");
        server.WriteFile("dir/a/low.gif", "LOW");
        server.WriteFile("dir/pic.gif", "PIC");
        // At 1000 bytes, this file exceeds the maxBytes of 100 that
        // BaseHrefFailedAndLimitedDownloadsKeepTheirAddresses sets.
        server.WriteFile("dir/big.gif", std::string(1000, 'b'));
        server.WriteFile("root.gif", "ROOT");
        std::filesystem::create_directories(server.root() + "/dir/sub");
        server.WriteFile("dir/sub/x.gif", "X");
        target = MakeSaveTarget(CString(folder / "s/page.htm"));
    }

    // Saves html as if it had been loaded from the server's dir/page.html, so relative links
    // resolve under /dir/. failure is reset first so that a reason from an earlier call in the
    // same test cannot leak into this call's checks.
    PageSaveResult Save(const std::string& html, const PageSaveLimits& limits = {}) {
        PageSnapshot page{CString(html), CString(server.Url("dir/page.html"))};
        failure = {};
        return WritePageWithResources(page, target, monitor, limits, failure);
    }

    // Counts exact matches in the server's request log, query string included; the tests use this
    // to prove how often a resource was fetched.
    int RequestsOf(const std::string& path) const {
        int count = 0;
        for (const std::string& request : server.Requests()) {
            count += request == path ? 1 : 0;
        }
        return count;
    }

    std::string Port() const { return std::to_string(server.port()); }

    HttpServerFixture server;
    TemporaryFolder folder;
    PageSaveTarget target;
    TestSaveMonitor monitor;
    PageSaveFailure failure;
};

// One page covers a duplicate image, upper-case tags, an entity in a query, lowsrc, root-relative
// and protocol-relative links, a redirect to a file address, a missing file and a td background.
TEST_F(PageSaveTest, ResourcesAreDownloadedOncePerPassAndLinkedRelatively) {
    std::string page =
        "<head><meta charset=\"utf-8\"></head><body><img src=\"a/logo.gif\"><img "
        "src=\"a/logo.gif\"><IMG SRC = \"pic.gif?x=1&amp;y=2\"><img lowsrc=\"a/low.gif\" "
        "src=a/logo.gif><img src='/root.gif'><img src=\"//127.0.0.1:" +
        Port() +
        "/dir/a/logo.gif\"><img src=\"redirect?to=file%3A%2F%2F%2Fetc%2Fpasswd\"><img "
        "src=\"missing.gif\"><td background=\"a/logo.gif\"></body>";
    ASSERT_EQ(Save(page), PageSaveResult::Saved) << failure.reason.str();
    std::string logo = "\"./page.files/logo.gif\"";
    // The header comment carries SaveBaseAddress of the page URL. Every img copy of logo.gif,
    // including the protocol-relative one that resolves to the same address, shares one local
    // file, while the background fetches it again into logo1.gif. The redirect and the missing
    // image keep their text.
    EXPECT_EQ(ReadFile(folder / "s/page.htm"),
              "<!-- saved from url=http://127.0.0.1:" + Port() +
                  "/dir -->\r\n<head><meta charset=\"gbk\"></head><body><img src=" + logo +
                  "><img src=" + logo + "><IMG SRC = \"./page.files/pic.gif\"><img " +
                  "lowsrc=\"./page.files/low.gif\" src=" + logo +
                  "><img src=\"./page.files/root.gif\"><img src=" + logo +
                  "><img src=\"redirect?to=file%3A%2F%2F%2Fetc%2Fpasswd\"><img "
                  "src=\"missing.gif\"><td background=\"./page.files/logo1.gif\"></body>");
    EXPECT_EQ(ReadFile(folder / "s/page.files/logo.gif"), "LOGO");
    EXPECT_EQ(ReadFile(folder / "s/page.files/logo1.gif"), "LOGO");
    EXPECT_EQ(ReadFile(folder / "s/page.files/pic.gif"), "PIC");
    // Two requests: one for the img pass and one for the background pass.
    EXPECT_EQ(RequestsOf("/dir/a/logo.gif"), 2);
    // The &amp; in the attribute is decoded before the request is sent, and the local name drops
    // the query.
    EXPECT_EQ(RequestsOf("/dir/pic.gif?x=1&y=2"), 1);
    // The redirect to a file address leaves no file named passwd behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "s/page.files/passwd"));
    // Both sequences are compared exactly. Here 0.05 plus the first scale 0.75 gives the next
    // base, 0.80; bases then step by 0.05 and stay at 0.95.
    EXPECT_EQ(monitor.bases,
              (std::vector<double>{0.05, 0.80, 0.85, 0.90, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95}));
    EXPECT_EQ(monitor.scales, (std::vector<double>{0.75, 0.05}));

    // A second save of the page numbers its files after the first's.
    ASSERT_EQ(Save("<body><img src=\"a/logo.gif\"></body>"), PageSaveResult::Saved)
        << failure.reason.str();
    // logo.gif and logo1.gif from the first save are still in page.files, so the numbering moves
    // on to logo2.gif.
    EXPECT_NE(ReadFile(folder / "s/page.htm").find("./page.files/logo2.gif"), std::string::npos);
}

// With a doctype, the saved-from comment is written after it so the doctype stays first, and the
// \r\n after the doctype is kept.
TEST_F(PageSaveTest, TheDoctypeStaysFirstAndTheHtmlElementKeepsItsAttributes) {
    ASSERT_EQ(Save("<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"utf-8\"></head>"
                   "<body>na&#239;ve</body></html>"),
              PageSaveResult::Saved)
        << failure.reason.str();
    EXPECT_EQ(ReadFile(folder / "s/page.htm"),
              "<!DOCTYPE html>\r\n<!-- saved from url=http://127.0.0.1:" + Port() +
                  "/dir -->\r\n<html lang=\"en\"><head><meta charset=\"gbk\"></head>"
                  "<body>na&#239;ve</body></html>");
    // A charset the page does not declare goes into its head, or behind its doctype.
    ASSERT_EQ(Save("<!DOCTYPE html><html><HEAD><title>t</title></HEAD><body>x</body></html>"),
              PageSaveResult::Saved)
        << failure.reason.str();
    // The meta goes right after <HEAD>, whatever its case.
    EXPECT_NE(ReadFile(folder / "s/page.htm")
                  .find("-->\r\n<html><HEAD><meta charset=\"gbk\"><title>t</title>"),
              std::string::npos);
    ASSERT_EQ(Save("<!DOCTYPE html><p>x</p>"), PageSaveResult::Saved) << failure.reason.str();
    // With no head, the meta lands at the start of the text that follows the comment.
    EXPECT_EQ(ReadFile(folder / "s/page.htm"),
              "<!DOCTYPE html><!-- saved from url=http://127.0.0.1:" + Port() +
                  "/dir -->\r\n<meta charset=\"gbk\"><p>x</p>");
}

// Only x.gif, which <base href="sub/"> turns into dir/sub/x.gif, is saved. The oversized big.gif,
// ../silent and the address on port 1 all keep their original text, and the limits bound how long
// these attempts can take.
TEST_F(PageSaveTest, BaseHrefFailedAndLimitedDownloadsKeepTheirAddresses) {
    PageSaveLimits limits;
    limits.resource.totalTimeoutMs = 500;
    limits.resource.maxBytes = 100;
    std::string page = "<head><base href=\"sub/\"></head><body><img src=\"x.gif\"><img "
                       "src=\"../big.gif\"><img src=\"../silent\"><img "
                       "src=\"https://127.0.0.1:1/x.gif\"></body>";
    ASSERT_EQ(Save(page, limits), PageSaveResult::Saved) << failure.reason.str();
    std::string saved = ReadFile(folder / "s/page.htm");
    EXPECT_NE(saved.find("<img src=\"./page.files/x.gif\"><img src=\"../big.gif\"><img "
                         "src=\"../silent\"><img src=\"https://127.0.0.1:1/x.gif\">"),
              std::string::npos)
        << saved;
    // Checks only the first entry in page.files.
    EXPECT_EQ(std::filesystem::directory_iterator(folder / "s/page.files")->path().filename(),
              "x.gif");
}

// With cancelAfterProgress at 3, the save stops after the third progress report and returns
// Cancelled. Neither the page nor the resource folder exists afterwards, even though at least one
// download had already been made.
TEST_F(PageSaveTest, CancelLeavesNoPageAndNoNewFiles) {
    monitor.cancelAfterProgress = 3;
    EXPECT_EQ(Save("<body><img src=\"a/logo.gif\"><img src=\"pic.gif\"><img "
                   "src=\"a/low.gif\"></body>"),
              PageSaveResult::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(folder / "s/page.htm"));
    EXPECT_FALSE(std::filesystem::exists(folder / "s/page.files"));
    EXPECT_GE(RequestsOf("/dir/a/logo.gif"), 1);
}

// The folder is made read-only. If this user can still write to it, as root can, the test restores
// the mode and skips.
TEST_F(PageSaveTest, AFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    std::filesystem::create_directories(folder / "s");
    std::ofstream(folder / "s/page.htm") << "old";
    ::chmod((folder / "s").c_str(), 0500);
    if (::access((folder / "s").c_str(), W_OK) == 0) {
        ::chmod((folder / "s").c_str(), 0700);
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    EXPECT_EQ(Save("<body>new</body>"), PageSaveResult::Failed);
    // The reason is the system's text for EACCES.
    EXPECT_EQ(failure.reason, platform::SystemReasonText(EACCES));
    ::chmod((folder / "s").c_str(), 0700);
    // The existing page.htm keeps its old content.
    EXPECT_EQ(ReadFile(folder / "s/page.htm"), "old");
}

// The failure names what could not be written and why, for the user's message.
TEST_F(PageSaveTest, ATargetThatCannotBeMadeFailsWithItsReason) {
    // made is what exists before the save: either a folder where the page file belongs, which
    // makes writing the file fail with EISDIR, or a file where the folder s belongs, which makes
    // creating the folder fail with EEXIST.
    const struct {
        const char* made; // a folder ending in '/', else a file
        const char* what;
        std::string path;
        int reason;
    } cases[] = {
        {"s/page.htm/", "无法写入文件", folder / "s/page.htm", EISDIR},
        {"s", "无法创建文件夹", folder / "s", EEXIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        // Removes s from the previous case, so each case starts from its own obstacle only.
        std::filesystem::remove_all(folder / "s");
        const std::string made = folder / c.made;
        if (made.back() == '/') {
            std::filesystem::create_directories(made);
        } else {
            std::ofstream(made) << "a file";
        }
        EXPECT_EQ(Save("<body>new</body>"), PageSaveResult::Failed);
        EXPECT_STREQ(failure.what, c.what);
        EXPECT_EQ(failure.path, CString(c.path));
        EXPECT_EQ(failure.reason, platform::SystemReasonText(c.reason));
    }
    // The failed save leaves the blocking file s in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "s"));
}

// Saves of pages opened from the disk: their resources come from the file system or from the
// archive, never from the network.
class LocalPageSaveTest : public ::testing::Test {
protected:
    // The page address is a file URL for pagePath, so links resolve on disk, or among the
    // archive's parts when pagePath names an archive. The target is rebuilt on each call.
    PageSaveResult Save(const std::string& html, const std::string& pagePath) {
        PageSnapshot page{CString(html), CString(platform::html::FileUrl(pagePath))};
        PageSaveTarget target = MakeSaveTarget(CString(folder / "s/page.htm"));
        failure = {};
        return WritePageWithResources(page, target, monitor, {}, failure);
    }

    TemporaryFolder folder;
    TestSaveMonitor monitor;
    PageSaveFailure failure;
};

// Stylesheet and Shortcut Icon links, images and the iframe are copied. Links with rel next, prev,
// home or up, or with no rel, are left alone, and a missing file or a path naming the folder a
// keeps its address.
TEST_F(LocalPageSaveTest, ALocalPagesResourcesAreCopiedAndOnlyShownLinksCount) {
    std::filesystem::create_directories(folder / "my page/a");
    std::ofstream(folder / "my page/a/logo.gif") << "LOGO";
    std::ofstream(folder / "my page/style.css") << "p{}";
    std::ofstream(folder / "my page/favicon.ico") << "ICON";
    std::ofstream(folder / "my page/inner.htm") << "<p>inner</p>";
    std::ofstream(folder / "my page/next.htm") << "<p>next</p>";
    const std::string page =
        "<head><link rel=\"stylesheet\" href=\"style.css\"><link rel=\"Shortcut Icon\" "
        "href=\"favicon.ico\"><link rel=\"next\" href=\"next.htm\"><link rel=prev "
        "href=\"next.htm\"><link rel=\"home\" href=\"next.htm\"><link rel=\"up\" "
        "href=\"next.htm\"><link href=\"next.htm\"></head><body><img src=\"a/logo.gif\"><img "
        "src=\"a/missing.gif\"><img src=\"a\"><iframe src=\"inner.htm\"></iframe></body>";
    ASSERT_EQ(Save(page, folder / "my page/page.htm"), PageSaveResult::Saved)
        << failure.reason.str();
    // The meta is inserted at the start of the head, before the first link.
    EXPECT_EQ(
        ReadFile(folder / "s/page.htm"),
        "<head><meta charset=\"gbk\"><link rel=\"stylesheet\" href=\"./page.files/style.css\">"
        "<link rel=\"Shortcut Icon\" href=\"./page.files/favicon.ico\"><link rel=\"next\" "
        "href=\"next.htm\"><link rel=prev href=\"next.htm\"><link rel=\"home\" "
        "href=\"next.htm\"><link rel=\"up\" href=\"next.htm\"><link "
        "href=\"next.htm\"></head><body><img src=\"./page.files/logo.gif\"><img "
        "src=\"a/missing.gif\"><img src=\"a\"><iframe "
        "src=\"./page.files/inner.htm\"></iframe></body>");
    EXPECT_EQ(ReadFile(folder / "s/page.files/logo.gif"), "LOGO");
    EXPECT_EQ(ReadFile(folder / "s/page.files/style.css"), "p{}");
    EXPECT_EQ(ReadFile(folder / "s/page.files/inner.htm"), "<p>inner</p>");
    // next.htm is never copied, although five links name it.
    EXPECT_FALSE(std::filesystem::exists(folder / "s/page.files/next.htm"));
}

// alias.gif is a symlink to a file inside page/, so it is copied with its target's content.
// link.txt, the directory link linked, ../above.txt and the absolute file URL all lead outside
// page/, so each keeps its address.
TEST_F(LocalPageSaveTest, OnlyFilesInsideThePagesFolderAreCopied) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "page");
    fs::create_directories(folder / "outside");
    std::ofstream(folder / "page/logo.gif") << "LOGO";
    std::ofstream(folder / "above.txt") << "above";
    std::ofstream(folder / "outside/secret.txt") << "secret";
    fs::create_symlink("logo.gif", folder / "page/alias.gif");
    fs::create_symlink(folder / "above.txt", folder / "page/link.txt");
    fs::create_directory_symlink("../outside", folder / "page/linked");
    const std::string page =
        "<body><img src=\"alias.gif\"><img src=\"../above.txt\"><iframe src=\"link.txt\"></iframe>"
        "<iframe src=\"linked/secret.txt\"></iframe><img src=\"" +
        platform::html::FileUrl(folder / "above.txt") + "\"></body>";
    ASSERT_EQ(Save(page, folder / "page/page.htm"), PageSaveResult::Saved) << failure.reason.str();
    EXPECT_EQ(ReadFile(folder / "s/page.htm"),
              "<meta charset=\"gbk\"><body><img src=\"./page.files/alias.gif\"><img "
              "src=\"../above.txt\"><iframe "
              "src=\"link.txt\"></iframe><iframe src=\"linked/secret.txt\"></iframe><img src=\"" +
                  platform::html::FileUrl(folder / "above.txt") + "\"></body>");
    // Collects every name in page.files, so the check proves that alias.gif is the only copy.
    std::vector<std::string> copied;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "s/page.files")) {
        copied.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(copied, std::vector<std::string>{"alias.gif"});
    EXPECT_EQ(ReadFile(folder / "s/page.files/alias.gif"), "LOGO");
}

// The archive has three parts: the page with a Content-Location, a base64 logo with an absolute
// Content-Location, and a frame that only a Content-ID names.
TEST_F(LocalPageSaveTest, AnArchivesResourcesComeFromTheArchive) {
    const std::string archive = "MIME-Version: 1.0\n"
                                "Content-Type: multipart/related; boundary=\"b\"\n"
                                "\n"
                                "--b\n"
                                "Content-Type: text/html\n"
                                "Content-Location: http://site.example/dir/page.htm\n"
                                "\n"
                                "<img src=\"a/logo.gif\">\n"
                                "--b\n"
                                "Content-Type: image/gif\n"
                                "Content-Transfer-Encoding: base64\n"
                                "Content-Location: http://site.example/dir/a/logo.gif\n"
                                "\n"
                                "TE9HTw==\n"
                                "--b\n"
                                "Content-Type: text/html\n"
                                "Content-ID: <frame1@site>\n"
                                "\n"
                                "<p>frame</p>\n"
                                "--b--\n";
    std::ofstream(folder / "saved.mht", std::ios::binary) << archive;
    // The page as the engine shows it: links as the archive's page wrote them, or made absolute.
    const std::string page = "<body><img src=\"a/logo.gif\"><img "
                             "src=\"http://site.example/dir/a/logo.gif\"><img "
                             "src=\"http://site.example/dir/absent.gif\"><iframe "
                             "src=\"cid:frame1@site\"></iframe></body>";
    // A relative link resolves against the page part's location and matches the logo part, and the
    // absolute link matches the same part. absent.gif finds no part and keeps its address, and the
    // cid: link matches the Content-ID.
    ASSERT_EQ(Save(page, folder / "saved.mht"), PageSaveResult::Saved) << failure.reason.str();
    EXPECT_EQ(
        ReadFile(folder / "s/page.htm"),
        "<meta charset=\"gbk\"><body><img src=\"./page.files/logo.gif\"><img "
        "src=\"./page.files/logo.gif\"><img src=\"http://site.example/dir/absent.gif\"><iframe "
        "src=\"./page.files/0\"></iframe></body>");
    // The base64 body is decoded before it is written.
    EXPECT_EQ(ReadFile(folder / "s/page.files/logo.gif"), "LOGO");
    // The cid part has no name segment, so its file is named 0.
    EXPECT_EQ(ReadFile(folder / "s/page.files/0"), "<p>frame</p>");
}

} // namespace
