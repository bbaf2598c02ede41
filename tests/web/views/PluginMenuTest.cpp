#include "web/views/PluginMenu.h"

#include "platform/base/process/RegistryStore.h"
#include "platform/base/text/CodePage.h"
#include "plugin/PluginSetup.h"
#include "tests/support/TemporaryFolder.h"
#include "web/core/ActivePage.h"

#include <cstdlib>

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class PluginMenuTest : public ::testing::Test {
protected:
    // folder_ is declared before registry_, so the folder exists when the store is opened inside
    // it; the variable points configuration at the same folder.
    PluginMenuTest() : registry_(folder_.Prefix() + "config/registry") {
        ::setenv("QUORIN_CONFIG_DIR", (folder_.Prefix() + "config").c_str(), 1);
    }
    // Removes the variable so no later test reads the deleted folder.
    ~PluginMenuTest() override { ::unsetenv("QUORIN_CONFIG_DIR"); }

    void Entry(const std::string& nameUtf8, const std::string& value) {
        const std::string key =
            std::string(com::kMenuExtensionsKey) + "\\" + platform::Utf8ToCp936(nameUtf8);
        ASSERT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, key), platform::RegistryStatus::Ok);
        // The value is written with its terminating zero, as REG_SZ data carries it.
        ASSERT_EQ(registry_.SetValue(HKEY_CURRENT_USER, key, "", REG_SZ, value + '\0'),
                  platform::RegistryStatus::Ok);
    }

    // Separators appear as "--", so expected lists show where the separator goes.
    static std::vector<std::string> Texts(const QMenu& menu) {
        std::vector<std::string> texts;
        for (const QAction* action : menu.actions()) {
            texts.push_back(action->isSeparator() ? "--" : action->text().toStdString());
        }
        return texts;
    }

    TemporaryFolder folder_;
    platform::RegistryStore registry_;
};

// Entries whose page the library lacks (999) or that name other libraries or addresses stay out.
TEST_F(PluginMenuTest, TheMenuEndsWithTheEntriesOfThePlugInsLibraryInKeyOrder) {
    Entry("Quorin词典:网页另存为...", "res:///opt/q/Pendrel.dll/201");
    Entry("Quorin词典:标注全文...", "res:///opt/q/Pendrel.dll/211");
    // An upper-case scheme and a lower-case library name still match, since this entry is shown.
    Entry("Quorin词典:标注选择...", "RES:///opt/q/pendrel.dll/212");
    Entry("Other:Save & go", "res:///opt/q/Other.dll/201");
    Entry("Web", "http://example.com/menu.htm");
    Entry("Script", "javascript:alert(1)");
    Entry("Unknown page", "res:///opt/q/Pendrel.dll/999");

    ASSERT_EQ(plugin::RegisterPluginLibrary(TEST_PLUGIN), S_OK);
    PluginMenu plugin(TEST_PLUGIN);
    QMenu menu;
    menu.addAction(QStringLiteral("Reload"));
    // Returns only the added entries, in menu order, without the separator: three actions for the
    // three menu lines after it.
    const std::vector<QAction*> entries = plugin.AddEntries(menu);
    EXPECT_EQ(Texts(menu),
              (std::vector<std::string>{"Reload", "--", "Quorin词典:标注全文...",
                                        "Quorin词典:标注选择...", "Quorin词典:网页另存为..."}));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(PluginMenu::PageOf(*entries[0]), 211u);
    EXPECT_EQ(PluginMenu::PageOf(*entries[1]), 212u);
    EXPECT_EQ(PluginMenu::PageOf(*entries[2]), 201u);
}

TEST_F(PluginMenuTest, EntriesShowOnlyWhileThePlugInIsRegistered) {
    Entry("Quorin词典:标注全文...", "res:///opt/q/Pendrel.dll/211");
    PluginMenu plugin(TEST_PLUGIN);
    QMenu unregistered;
    EXPECT_TRUE(plugin.AddEntries(unregistered).empty());
    EXPECT_TRUE(unregistered.actions().isEmpty());

    // The same object shows the entry once the library is registered, so registration is checked
    // when entries are added, not when the object is built.
    ASSERT_EQ(plugin::RegisterPluginLibrary(TEST_PLUGIN), S_OK);
    QMenu registered;
    EXPECT_EQ(plugin.AddEntries(registered).size(), 1u);
}

TEST_F(PluginMenuTest, OnlyEntriesOfUnknownPagesShowNothing) {
    ASSERT_EQ(plugin::RegisterPluginLibrary(TEST_PLUGIN), S_OK);
    Entry("Unknown page", "res:///opt/q/Pendrel.dll/999");
    PluginMenu plugin(TEST_PLUGIN);
    QMenu menu;
    menu.addAction(QStringLiteral("Reload"));
    // With no usable entry, not even the separator is added.
    EXPECT_TRUE(plugin.AddEntries(menu).empty());
    EXPECT_EQ(Texts(menu), std::vector<std::string>{"Reload"});
}

TEST_F(PluginMenuTest, WithoutEntriesOrLibraryTheMenuStaysAsItWas) {
    QMenu menu;
    menu.addAction(QStringLiteral("Reload"));
    {
        PluginMenu plugin(TEST_PLUGIN);
        EXPECT_TRUE(plugin.AddEntries(menu).empty());
    }
    Entry("Quorin词典:标注全文...", "res:///opt/q/Pendrel.dll/211");
    // An empty library path adds nothing, though an entry exists.
    PluginMenu none("");
    EXPECT_TRUE(none.AddEntries(menu).empty());
    EXPECT_EQ(Texts(menu), std::vector<std::string>{"Reload"});
}

TEST_F(PluginMenuTest, WithoutAWebViewInTheActiveWindowThereIsNoActivePage) {
    EXPECT_EQ(web::FindActivePage(), nullptr);
    PluginMenu plugin("/opt/q/Pendrel.so");
    // The newest PluginMenu is Current, yet there is still no active page.
    EXPECT_EQ(PluginMenu::Current(), &plugin);
    EXPECT_EQ(web::FindActivePage(), nullptr);
}

} // namespace
