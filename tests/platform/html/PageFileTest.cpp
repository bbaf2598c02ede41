/*
 * Tests reading saved pages from disk and the MIME archive parser behind them. The transfer
 * decodings and MhtArchive::parse are checked on literal archives. The PageFileTest fixture writes
 * real files into a temporary folder, and ExtractPageText or LoadPageFile reads them back through
 * a path given in code page 936. Page text is compared after converting it from code page 936 to
 * UTF-8, with a CRLF after each block.
 */
#include "platform/base/text/String.h"
#include "platform/html/MhtArchive.h"
#include "platform/html/PageLoader.h"
#include "tests/platform/html/HtmlTestUtil.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include <gtest/gtest.h>

using namespace platform::html;
using html_test::U8;

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class PageFileTest : public ::testing::Test {
protected:
    // Without a folder, folder_ would be empty and Write would resolve names against the working
    // directory, so each fixture test stops here first.
    void SetUp() override { ASSERT_FALSE(temporary_.path().empty()); }

    // Writes a file under the folder (name in UTF-8) and returns its path in code page 936.
    CString Write(const std::string& name, const std::string& bytes) {
        fs::path path = folder_ / fs::path(name);
        // Names such as pages/sub/right.htm need their folders first; existing folders are left as
        // they are.
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes exact, so a byte order mark or CRLF reaches the file
        // unchanged. The temporary stream closes at the end of the statement, before anything
        // reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
        return CString(platform::Utf8ToCp936(path.string()));
    }

    // Must stay declared above folder_, because members are initialized in declaration order and
    // folder_ copies this folder's path.
    TemporaryFolder temporary_;
    fs::path folder_{temporary_.path()};
};

TEST(MhtArchiveTest, TransferDecodings) {
    // =3D decodes to '=', and a soft line break ('=' before CRLF or before a bare LF) vanishes,
    // joining b, c and d.
    EXPECT_EQ(DecodeQuotedPrintable("a=3Db=\r\nc=\nd"), "a=bcd");
    // Hex escapes become raw bytes, while an escape with non-hex digits and a trailing lone '='
    // are kept as written.
    EXPECT_EQ(DecodeQuotedPrintable("=D6=D0 bad=ZZ end="), "\xD6\xD0 bad=ZZ end=");
    EXPECT_EQ(DecodeBase64("5Lit\r\n5paH"), "中文");
    EXPECT_EQ(DecodeBase64("YQ=="), "a");
    // A character outside the alphabet is skipped and missing padding is accepted, giving the same
    // byte as YQ==.
    EXPECT_EQ(DecodeBase64("Y*Q"), "a");
}

// The boundary parameter sits on a folded header line. The root is quoted-printable with a
// Content-Location, the frame is base64 at a URL under the root's folder, and the image can be
// reached only by its Content-ID.
const char kArchive[] = "From: <Saved by a browser>\r\n"
                        "Subject: Page\r\n"
                        "MIME-Version: 1.0\r\n"
                        "Content-Type: multipart/related;\r\n"
                        "\tboundary=\"----=_NextPart_000_0000\";\r\n"
                        "\ttype=\"text/html\"\r\n"
                        "\r\n"
                        "This is a multi-part message in MIME format.\r\n"
                        "\r\n"
                        "------=_NextPart_000_0000\r\n"
                        "Content-Type: text/html;\r\n"
                        "\tcharset=\"gb2312\"\r\n"
                        "Content-Transfer-Encoding: quoted-printable\r\n"
                        "Content-Location: http://example.com/dir/page.htm\r\n"
                        "\r\n"
                        "<html><body><p>=D6=D0=CE=C4 text</p><script>hidden()</script>\r\n"
                        "<iframe src=3D\"sub/frame.htm\"></iframe><iframe "
                        "src=3D\"http://elsewhere/x.htm\"></iframe>=\r\n"
                        "</body></html>\r\n"
                        "\r\n"
                        "------=_NextPart_000_0000\r\n"
                        "Content-Type: text/html; charset=utf-8\r\n"
                        "Content-Transfer-Encoding: base64\r\n"
                        "Content-Location: http://example.com/dir/sub/frame.htm\r\n"
                        "\r\n"
                        "PHA+ZnJhbWUg5paH5a2XPC9wPg==\r\n"
                        "\r\n"
                        "------=_NextPart_000_0000\r\n"
                        "Content-Type: image/gif\r\n"
                        "Content-Transfer-Encoding: base64\r\n"
                        "Content-ID: <logo@x>\r\n"
                        "\r\n"
                        "R0lGODlh\r\n"
                        "\r\n"
                        "------=_NextPart_000_0000--\r\n";

TEST(MhtArchiveTest, PartsAreDecodedAndFoundByAddress) {
    std::string error;
    std::optional<MhtArchive> archive = MhtArchive::parse(kArchive, error);
    ASSERT_TRUE(archive.has_value()) << error;
    // The preamble before the first delimiter does not count as a part.
    ASSERT_EQ(archive->parts().size(), 3u);
    const MimePart* root = archive->root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->contentType, "text/html");
    EXPECT_EQ(root->charset, "gb2312");
    // The body is decoded but left in its declared charset's bytes.
    EXPECT_NE(root->body.find("<p>\xD6\xD0\xCE\xC4 text</p>"), std::string::npos);
    EXPECT_NE(root->body.find("<iframe src=\"sub/frame.htm\"></iframe><iframe"), std::string::npos);

    // Relative addresses resolve against the root's Content-Location.
    EXPECT_EQ(archive->find("sub/frame.htm", root->location), &archive->parts()[1]);
    // A leading ./ and a fragment are dropped, and the path comparison ignores case.
    EXPECT_EQ(archive->find("./SUB/frame.htm#top", root->location), &archive->parts()[1]);
    // A cid: address matches the Content-ID without its angle brackets.
    EXPECT_EQ(archive->find("cid:logo@x", root->location), &archive->parts()[2]);
    EXPECT_EQ(archive->parts()[2].body, "GIF89a");
    EXPECT_EQ(archive->find("missing.htm", root->location), nullptr);
}

TEST(MhtArchiveTest, StartParameterNamesTheRoot) {
    std::string error;
    std::optional<MhtArchive> archive = MhtArchive::parse(
        "Content-Type: multipart/related; boundary=b; start=\"<second>\"\n\n"
        "--b\nContent-Type: text/html\n\n<p>first</p>\n"
        "--b\nContent-Type: text/html\nContent-ID: <second>\n\n<p>second</p>\n--b--\n",
        error);
    ASSERT_TRUE(archive.has_value()) << error;
    // The start parameter picks the part whose Content-ID matches, not the first part. Bare LF
    // line endings are accepted, and the line break before the next delimiter is not part of the
    // body.
    EXPECT_EQ(archive->root()->body, "<p>second</p>");
}

TEST(MhtArchiveTest, MalformedArchivesAreRefused) {
    // In order: no MIME headers, multipart without a boundary, a boundary that never occurs as a
    // delimiter, and no bytes at all.
    const char* archives[] = {
        "<html><body>no headers</body></html>",
        "Content-Type: multipart/related\r\n\r\n--x\r\n\r\nbody\r\n",
        "Content-Type: multipart/related; boundary=x\r\n\r\nno delimiter at all\r\n",
        "",
    };
    for (const char* bytes : archives) {
        std::string error;
        EXPECT_FALSE(MhtArchive::parse(bytes, error).has_value()) << bytes;
        EXPECT_FALSE(error.empty()) << bytes;
    }
}

TEST_F(PageFileTest, ArchiveTextIncludesItsReadableFrames) {
    CString path = Write("Saved.MHT", kArchive);
    CString text;
    std::string error;
    ASSERT_TRUE(ExtractPageText(path, text, error)) << error;
    // The script's text is left out. The iframe found in the archive adds its own line, while the
    // iframe pointing elsewhere adds nothing.
    EXPECT_EQ(platform::Cp936ToUtf8(text.view()), "中文 text\r\nframe 文字\r\n");
}

TEST_F(PageFileTest, FramesetTextComesFromFramesBesideThePage) {
    Write("outside.htm", "<p>outside</p>");
    Write("pages/left.htm", "<html><head><title>L</title></head><body>left <b>side</b></body>");
    Write("pages/sub/right.htm", "\xEF\xBB\xBF<p>right \xC3\xA9</p>");
    // link.htm lies beside the page but points at a file outside the page's folder.
    fs::create_symlink(folder_ / "outside.htm", folder_ / "pages" / "link.htm");
    CString path = Write("pages/frames.htm",
                         "<html><frameset rows=\"*,*\"><frame src=\"left.htm\">"
                         "<frame src=\"sub%5Cright.htm?x=1\"><frame src=\"../outside.htm\">"
                         "<frame src=\"link.htm\"><frame src=\"/etc/hostname\">"
                         "<frame src=\"http://example.com/\"><frame src=\"missing.htm\">"
                         "<frame></frameset></html>");
    LoadedPage page = LoadPageFile(path);
    ASSERT_NE(page.document, nullptr) << page.error;
    std::vector<bool> readable;
    for (const Frame& frame : page.document->frames()) {
        readable.push_back(frame.readable);
    }
    // Frame by frame: left.htm is readable. sub%5Cright.htm is readable, with the escaped
    // backslash read as a folder separator and the query ignored. The parent-folder path, the
    // link, the absolute path, the web address and the missing file are not readable. The frame
    // with no src counts as readable.
    EXPECT_EQ(readable, (std::vector<bool>{true, true, false, false, false, false, false, true}));
    // The frame's title stays out of the text, and the byte order mark of the right frame's UTF-8
    // is dropped.
    EXPECT_EQ(platform::Cp936ToUtf8(PageText(*page.document).view()),
              "\r\nleft side\r\nright \xC3\xA9\r\n\r\n");
}

TEST_F(PageFileTest, FileNamesAreCodePage936InMemory) {
    // The name is created on disk from UTF-8 and handed over in code page 936; the file must still
    // be found.
    CString path = Write("页面.htm", "<p>\xD6\xD0</p>");
    CString text;
    std::string error;
    ASSERT_TRUE(ExtractPageText(path, text, error)) << error;
    EXPECT_EQ(text, CString("\xD6\xD0\r\n"));
}

TEST_F(PageFileTest, UnreadableFilesGiveAReason) {
    CString text("unchanged");
    std::string error;
    // Appending .missing gives a path to a file that does not exist.
    EXPECT_FALSE(ExtractPageText(Write("x.htm", "") + ".missing", text, error));
    EXPECT_EQ(error, "文件或文件夹不存在 (No such file or directory)");
    error.clear();
    EXPECT_FALSE(ExtractPageText(Write("plain.mht", "<p>not an archive</p>"), text, error));
    EXPECT_NE(error.find("不是MIME网页档案"), std::string::npos) << error;
    // Neither failure changes the output text.
    EXPECT_EQ(text, CString("unchanged"));
}

} // namespace
