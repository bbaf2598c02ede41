// The suite's web addresses: placeholders by default, set line by line from "addresses.conf".
#include "suite/WebAddresses.h"

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using suite_web::ParseWebAddresses;
using suite_web::WebAddresses;

// Empty input yields the default-constructed addresses and no problems.
TEST(WebAddressesTest, AnEmptyFileKeepsThePlaceholders) {
    std::vector<std::string> problems;
    const WebAddresses read = ParseWebAddresses("", problems);
    const WebAddresses defaults;
    EXPECT_EQ(read.home, defaults.home);
    EXPECT_EQ(read.updateDescription, defaults.updateDescription);
    EXPECT_NE(read.home.find(".example/"), std::string::npos);
    EXPECT_TRUE(problems.empty());
}

// Spaces around = are trimmed, a trailing CR is dropped, and blank and # lines are skipped; online
// fills onlineResources and update fills updateDescription.
TEST(WebAddressesTest, EachKeySetsItsAddress) {
    std::vector<std::string> problems;
    const WebAddresses read = ParseWebAddresses("# ours\n"
                                                "mail = mailto:help@dict.test\n"
                                                "home=https://dict.test/\r\n"
                                                "\n"
                                                "downloads=https://dict.test/d.htm\n"
                                                "forum=http://forum.dict.test/\n"
                                                "online=https://dict.test/online.htm\n"
                                                "update=https://dict.test/quorin.inf",
                                                problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(read.mail, "mailto:help@dict.test");
    EXPECT_EQ(read.home, "https://dict.test/");
    EXPECT_EQ(read.downloads, "https://dict.test/d.htm");
    EXPECT_EQ(read.forum, "http://forum.dict.test/");
    EXPECT_EQ(read.onlineResources, "https://dict.test/online.htm");
    EXPECT_EQ(read.updateDescription, "https://dict.test/quorin.inf");
}

TEST(WebAddressesTest, ALineThatBreaksARuleIsLeftOutAndSaid) {
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"home=file:///etc/passwd", "line 1: \"home\" is not an http or https address"},
        {"update=javascript:alert(1)", "line 1: \"update\" is not an http or https address"},
        {"forum=https://a.test/x y", "line 1: \"forum\" is not an http or https address"},
        {"online=https://", "line 1: \"online\" is not an http or https address"},
        {"mail=https://dict.test/", "line 1: \"mail\" is not a mailto: address"},
        {"homepage=https://dict.test/", "line 1: unknown key \"homepage\""},
        {"https://dict.test/", "line 1: no \"=\""},
    };
    const WebAddresses defaults;
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        const WebAddresses read = ParseWebAddresses(c.line, problems);
        EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.line;
        EXPECT_EQ(read.home, defaults.home) << c.line;
        EXPECT_EQ(read.mail, defaults.mail) << c.line;
        EXPECT_EQ(read.updateDescription, defaults.updateDescription) << c.line;
    }
}

// The only test of this program that asks for the process's addresses: they are read once.
TEST(WebAddressesTest, TheProcessReadsTheFileInTheConfigurationFolder) {
    TemporaryFolder folder;
    // One valid line and one ftp address, which is refused, so forum keeps its default.
    std::ofstream(folder / suite_web::kAddressesFileName)
        << "home=https://dict.test/\nforum=ftp://dict.test/\n";
    ::setenv("QUORIN_CONFIG_DIR", folder.Prefix().c_str(), 1);
    // QUORIN_CONFIG_DIR must be set before the first call to Addresses for this file to be found.
    EXPECT_EQ(suite_web::Addresses().home, "https://dict.test/");
    EXPECT_EQ(suite_web::Addresses().forum, WebAddresses{}.forum);
    ::unsetenv("QUORIN_CONFIG_DIR");
}

} // namespace
