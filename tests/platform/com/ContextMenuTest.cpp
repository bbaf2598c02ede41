#include "platform/com/ContextMenu.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ContextMenuTest, OnlyPagesOfTheNamedLibraryAreEntries) {
    struct Case {
        const char* value;
        std::optional<unsigned> page;
    };
    for (const Case& c : {
             // The scheme and library name match without regard to case, a bare library name with
             // no folder is accepted, and any decimal number is taken as the page.
             Case{"res:///opt/quorin/Pendrel.dll/211", 211},
             Case{"RES://C:\\Program Files\\Quorin\\PENDREL.DLL/201", 201},
             Case{"res://Pendrel.dll/212", 212},
             Case{"res:///opt/quorin/Pendrel.dll/999", 999},
             Case{"res:///opt/quorin/Other.dll/211", std::nullopt},
             Case{"res:///opt/quorin/NotPendrel.dll/211", std::nullopt},
             Case{"res:///opt/quorin/Pendrel.dll/", std::nullopt},
             Case{"res:///opt/quorin/Pendrel.dll/21a", std::nullopt},
             Case{"res:///opt/quorin/Pendrel.dll/211/x", std::nullopt},
             Case{"http://example.com/Pendrel.dll/211", std::nullopt},
             Case{"javascript:alert(1)//Pendrel.dll/211", std::nullopt},
             Case{"", std::nullopt},
         }) {
        // Other libraries, a name that merely ends with the library's name, an empty or
        // non-numeric page, an extra path part, other schemes and empty text all give no page.
        EXPECT_EQ(com::ParsePageAddress(c.value, "Pendrel.dll"), c.page) << c.value;
    }
}

TEST(ContextMenuTest, EntriesComeInKeyOrderWithTheirNames) {
    TemporaryFolder folder;
    platform::RegistryStore registry(folder.Prefix() + "registry");
    const std::string key = com::kMenuExtensionsKey;
    // Each entry is a subkey whose default value holds the page address as REG_SZ, with its
    // terminating NUL written explicitly.
    const auto put = [&](const std::string& name, const std::string& value) {
        ASSERT_EQ(registry.CreateKey(HKEY_CURRENT_USER, key + "\\" + name),
                  platform::RegistryStatus::Ok);
        ASSERT_EQ(registry.SetValue(HKEY_CURRENT_USER, key + "\\" + name, "", REG_SZ,
                                    value + std::string(1, '\0')),
                  platform::RegistryStatus::Ok);
    };
    // Keys are added out of order so the test shows that the result is sorted by key name, not by
    // creation order.
    put("b: second", "res:///opt/q/Pendrel.dll/212");
    put("a: first", "res:///opt/q/pendrel.DLL/211");
    // An entry for another library and one with a web address are dropped, leaving two of the
    // four.
    put("c: elsewhere", "res:///opt/q/Other.dll/211");
    put("d: web", "http://example.com/");
    const std::vector<com::MenuExtension> entries =
        com::ReadMenuExtensions(registry, "Pendrel.dll");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "a: first");
    EXPECT_EQ(entries[0].resourceId, 211u);
    EXPECT_EQ(entries[1].text, "b: second");
    EXPECT_EQ(entries[1].resourceId, 212u);
}

// The exact page form: a script block defining and then calling OnContextMenu, which creates one
// object and calls one method, followed by a font element that is also part of the required form.
const char* const kPage = "<SCRIPT LANGUAGE=\"VBScript\">\r\n"
                          "Sub OnContextMenu()\r\n"
                          "  Set o = CreateObject(\"Kornavelle.RemarkHtml.1\")\r\n"
                          "  o.RemarkAll\r\n"
                          "End Sub\r\n"
                          "call OnContextMenu()\r\n"
                          "</SCRIPT>\r\n"
                          "<FONT face=\"\xCB\xCE\xCC\xE5\"></FONT>\r\n";

TEST(ContextMenuTest, APageOfTheExactFormGivesItsCall) {
    const std::optional<com::PageCall> call = com::MatchContextMenuPage(kPage);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->progId, "Kornavelle.RemarkHtml.1");
    EXPECT_EQ(call->method, "RemarkAll");

    // Keyword case, bare LF line breaks, another variable name used with a different case, and a
    // call without "call" or parentheses are all still accepted.
    const std::optional<com::PageCall> loose = com::MatchContextMenuPage(
        "<script language=\"vbscript\">\nsub OnContextMenu()\nset page = createobject(\"A.B\")\n"
        "PAGE.Go\nend sub\nOnContextMenu\n</script><font face=\"x\"></font>");
    ASSERT_TRUE(loose.has_value());
    EXPECT_EQ(loose->progId, "A.B");
    EXPECT_EQ(loose->method, "Go");
}

TEST(ContextMenuTest, PagesThatDifferByOneStatementRunNothing) {
    const std::string page = kPage;
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = page;
        // Each replacement string must occur in kPage; if find gives npos, replace throws
        // out_of_range instead of producing a changed page.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each variant changes one thing: an extra statement, an argument, another script language, a
    // built-up ProgID, a missing call, extra script, a dropped font element or a src attribute;
    // empty text must also fail.
    for (const std::string& text : {
             replaced("  o.RemarkAll\r\n", "  o.RemarkAll\r\n  o.RemarkSelect\r\n"),
             replaced("  o.RemarkAll\r\n", "  o.RemarkAll : o.RemarkAll\r\n"),
             replaced("  o.RemarkAll", "  Execute \"o.RemarkAll\""),
             replaced("VBScript", "JavaScript"),
             replaced("  o.RemarkAll", "  o.RemarkAll 1"),
             replaced("  o.RemarkAll", "  o.RemarkAll(\"x\")"),
             replaced("  o.RemarkAll", "  x.RemarkAll"),
             replaced("Kornavelle.RemarkHtml.1", "Kornavelle.RemarkHtml.1\" & \"x"),
             replaced("Kornavelle.RemarkHtml.1", "..\\evil"),
             replaced("call OnContextMenu()\r\n", ""),
             replaced("</FONT>\r\n", "</FONT><script>x()</script>"),
             replaced("<FONT face=\"\xCB\xCE\xCC\xE5\"></FONT>", ""),
             replaced("<SCRIPT LANGUAGE=\"VBScript\">", "<SCRIPT LANGUAGE=\"VBScript\" SRC=\"x\">"),
             std::string(),
         }) {
        EXPECT_FALSE(com::MatchContextMenuPage(text).has_value()) << text;
    }
}

} // namespace
