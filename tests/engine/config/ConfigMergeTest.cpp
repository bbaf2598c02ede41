/*
 * Tests how saving options and groups merges with changes other programs saved to the same files
 * since this one read them. Each test works on a TestFolder installation, where OpenInstallation
 * stands for one program holding a manager that has loaded both files. Groups are edited directly
 * through DictManagerTestAccess. The cases cover two managers saving in turn, a save with nothing
 * changed, reporting others' changes, damaged or cut files kept as ".bak", a folder in place of
 * the file, a lock held past the wait, and two processes saving at once.
 */
#include "engine/config/ConfigSave.h"
#include "engine/manager/DictManager.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/ProcessHelpers.h"
#include "tests/support/TestFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Channel;
using testing_support::ChildProcess;

// Messages on the child channel: the child sends kReady once it is set up and waits for kGo, so
// the parent decides when each step happens.
constexpr std::uint32_t kReady = 1;
constexpr std::uint32_t kGo = 2;
// A short wait for the lock, so that the test of a lock held too long ends soon.
constexpr int kShortLockWaitMs = 50;

// Returns the file's bytes, or "" when it cannot be read.
std::string Bytes(const CString& path) {
    std::string bytes;
    static_cast<void>(platform::ReadWholeFile(path, bytes).IsOk());
    return bytes;
}

// Returns 0 when stat fails. An unchanged inode shows that the file was left in place rather than
// replaced by another file.
ino_t InodeOf(const CString& path) {
    struct stat status {};
    return ::stat(path.GetString(), &status) == 0 ? status.st_ino : 0;
}

// A manager over the test's installation that has read its configuration files, as each program
// of the suite holds one.
std::unique_ptr<CDictManager> OpenInstallation(const TestFolder& folder) {
    auto manager = std::make_unique<CDictManager>();
    manager->SetInstallFolder(folder.Prefix().c_str(), "quorin.cfg");
    manager->LoadConfig();
    manager->LoadGroups();
    return manager;
}

// Appends a group of one dictionary straight into the manager's list, so only the save decides
// what reaches the file.
void AddGroup(CDictManager& manager, const CString& name, const CString& dict = "WordNet") {
    auto group = std::make_unique<CDictGroup>();
    group->m_strName = name;
    group->m_dictNames.push_back(dict);
    DictManagerTestAccess::Groups(manager).push_back(std::move(group));
}

// Removes every group of that name from memory only; the file changes at the next save.
void RemoveGroup(CDictManager& manager, const CString& name) {
    std::erase_if(DictManagerTestAccess::Groups(manager),
                  [&](const auto& group) { return group->m_strName == name; });
}

std::vector<CString> GroupNames(const CDictManager& manager) {
    std::vector<CString> names;
    for (const auto& group : manager.Groups()) {
        names.push_back(group->m_strName);
    }
    return names;
}

// Saves options, then groups, and reports each failure with its message.
void SaveBoth(CDictManager& manager) {
    const platform::IoStatus options = manager.SaveOptions();
    EXPECT_TRUE(options.IsOk()) << options.Message();
    const platform::IoStatus groups = manager.SaveGroups();
    EXPECT_TRUE(groups.IsOk()) << groups.Message();
}

class ConfigMergeTest : public ::testing::Test {
protected:
    // The installation starts with groups "Y" and "Z" and the default options.
    void SetUp() override {
        CDictManager setup;
        setup.SetInstallFolder(folder.Prefix().c_str(), "quorin.cfg");
        AddGroup(setup, "Y");
        AddGroup(setup, "Z");
        SaveBoth(setup);
    }
    CString Path(const char* name) const { return CString(folder.Prefix().c_str()) + name; }

    TestFolder folder;
};

// A's save, then B's save (each having read the files before either saved): the file and B's
// memory.
TEST_F(ConfigMergeTest, SecondSaveKeepsTheFirstSavesUnits) {
    using Change = std::function<void(CDictManager&)>;
    struct Case {
        const char* name;
        Change a;
        Change b;
        std::function<void(CDictManager&)> check;
    };
    // Each case gives A's change, B's change and a check. Both additions survive, with B's "W"
    // before A's "X". Different options both survive, and on one option the later save wins. A's
    // removal of Z and B's change to Y both hold.
    const Case cases[] = {
        {"both add a group", [](CDictManager& m) { AddGroup(m, "X"); },
         [](CDictManager& m) { AddGroup(m, "W"); },
         [](CDictManager& m) {
             EXPECT_EQ(GroupNames(m), (std::vector<CString>{"Y", "Z", "W", "X"}));
         }},
        {"different options", [](CDictManager& m) { m.EditOptions().GetWordType = 2; },
         [](CDictManager& m) { m.SetDocLibPath("/docs"); },
         [](CDictManager& m) {
             EXPECT_EQ(m.Options().GetWordType, 2);
             EXPECT_EQ(m.DocLibPath(), "/docs");
         }},
        {"one option both", [](CDictManager& m) { m.EditOptions().HtmlFontSize = 3; },
         [](CDictManager& m) { m.EditOptions().HtmlFontSize = 5; },
         [](CDictManager& m) { EXPECT_EQ(m.Options().HtmlFontSize, 5); }},
        {"removed and changed", [](CDictManager& m) { RemoveGroup(m, "Z"); },
         [](CDictManager& m) { m.Groups()[0]->m_strDescription = "changed"; },
         [](CDictManager& m) {
             ASSERT_EQ(GroupNames(m), (std::vector<CString>{"Y"}));
             EXPECT_EQ(m.Groups()[0]->m_strDescription, "changed");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Both managers read the files before either saves, as two programs running at once would.
        auto a = OpenInstallation(folder);
        auto b = OpenInstallation(folder);
        c.a(*a);
        SaveBoth(*a);
        c.b(*b);
        SaveBoth(*b);
        // The check runs on B's memory and on a fresh read, so the merge must reach both.
        c.check(*b);
        c.check(*OpenInstallation(folder));
    }
}

TEST_F(ConfigMergeTest, UnchangedSaveTouchesNothing) {
    auto a = OpenInstallation(folder);
    auto b = OpenInstallation(folder);
    SaveBoth(*a);
    const std::string options = Bytes(a->ConfigPath());
    const std::string groups = Bytes(a->GroupPath());
    const ino_t optionsInode = InodeOf(a->ConfigPath());
    const ino_t groupsInode = InodeOf(a->GroupPath());
    // Removing the lock file, then finding it absent after B's save, shows that a save with
    // nothing to write does not even take the lock.
    fs::remove(folder.Path() / "cfg.lock");

    SaveBoth(*b);
    EXPECT_EQ(Bytes(b->ConfigPath()), options);
    EXPECT_EQ(Bytes(b->GroupPath()), groups);
    // The same inodes show that neither file was rewritten.
    EXPECT_EQ(InodeOf(b->ConfigPath()), optionsInode);
    EXPECT_EQ(InodeOf(b->GroupPath()), groupsInode);
    EXPECT_FALSE(fs::exists(folder.Path() / "cfg.lock"));
}

TEST_F(ConfigMergeTest, ResultTellsWhenOthersChangesCameIn) {
    auto a = OpenInstallation(folder);
    auto b = OpenInstallation(folder);
    AddGroup(*a, "X");
    // A's save finds nothing from others, so othersChanged is false. B's save then takes in A's
    // group "X".
    EXPECT_FALSE(a->SaveGroups().othersChanged);
    AddGroup(*b, "W");
    const ConfigSaveResult saved = b->SaveGroups();
    ASSERT_TRUE(saved.IsOk()) << saved.Message();
    EXPECT_TRUE(saved.othersChanged);
    // With Y, Z and A's X already in the file, B's own group W gets index 3.
    EXPECT_EQ(b->Groups().back()->m_nIndex, 3);
}

TEST_F(ConfigMergeTest, DamagedFileIsKeptAsBak) {
    auto manager = OpenInstallation(folder);
    // Content the reader cannot parse. The save keeps it as ".bak", sets keptDamaged, and writes
    // the groups held in memory, Y and Z read earlier, plus X.
    const std::string damaged = "<Group Name=\"Y\"> without its list";
    ASSERT_TRUE(platform::WriteWholeFile(manager->GroupPath(), damaged).IsOk());
    AddGroup(*manager, "X");

    const ConfigSaveResult saved = manager->SaveGroups();
    ASSERT_TRUE(saved.IsOk()) << saved.Message();
    EXPECT_TRUE(saved.keptDamaged);
    EXPECT_EQ(Bytes(manager->GroupPath() + ".bak"), damaged);
    EXPECT_EQ(GroupNames(*OpenInstallation(folder)), (std::vector<CString>{"Y", "Z", "X"}));
}

// A program that read a file cut inside a group left that group out; its save must not write the
// group's start back as a whole group, which the next start would use with a short member list.
TEST_F(ConfigMergeTest, AFileCutInsideAGroupIsKeptAsBakAndTheGroupIsNotWrittenWhole) {
    // The file ends inside group Z, so the reader keeps only Y. The save must write Y and X and
    // leave out Z's partial start.
    const std::string cut = "<GroupList>\n<Group Name=\"Y\">\n<Dict Name=\"WordNet\"/>\n</Group>\n"
                            "<Group Name=\"Z\">\n<Dict Name=\"WordNet\"/>\n";
    ASSERT_TRUE(platform::WriteWholeFile(CString(folder.Prefix() + "group.cfg"), cut).IsOk());
    auto manager = OpenInstallation(folder);
    EXPECT_EQ(GroupNames(*manager), std::vector<CString>{"Y"});
    AddGroup(*manager, "X");

    const ConfigSaveResult saved = manager->SaveGroups();
    ASSERT_TRUE(saved.IsOk()) << saved.Message();
    EXPECT_TRUE(saved.keptDamaged);
    EXPECT_EQ(Bytes(manager->GroupPath() + ".bak"), cut);
    EXPECT_EQ(GroupNames(*OpenInstallation(folder)), (std::vector<CString>{"Y", "X"}));
}

// A directory named group.cfg makes the save fail. The directory stays, and memory still holds X.
TEST_F(ConfigMergeTest, FolderInPlaceOfTheFileIsAnError) {
    auto manager = OpenInstallation(folder);
    fs::remove(folder.Path() / "group.cfg");
    fs::create_directory(folder.Path() / "group.cfg");
    AddGroup(*manager, "X");
    EXPECT_FALSE(manager->SaveGroups().IsOk());
    EXPECT_TRUE(fs::is_directory(folder.Path() / "group.cfg"));
    EXPECT_EQ(GroupNames(*manager), (std::vector<CString>{"Y", "Z", "X"}));
}

TEST_F(ConfigMergeTest, LockHeldPastTheWaitFailsAndLeavesTheFile) {
    const std::string lockPath = (folder.Path() / "cfg.lock").string();
    // The child takes an exclusive flock on cfg.lock and says ready, then holds it until kGo. Exit
    // codes 1 and 2 tell which step failed.
    ChildProcess holder([&lockPath](const Channel& channel) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || !channel.Send(kReady)) {
            return 1;
        }
        return channel.Expect(kGo) ? 0 : 2;
    });
    ASSERT_TRUE(holder.channel().Expect(kReady));

    auto manager = OpenInstallation(folder);
    // A wait of 50 ms makes the save give up quickly while the child holds the lock.
    manager->SetConfigLockWait(kShortLockWaitMs);
    const std::string before = Bytes(manager->GroupPath());
    AddGroup(*manager, "X");
    const ConfigSaveResult saved = manager->SaveGroups();
    EXPECT_FALSE(saved.IsOk());
    EXPECT_EQ(Bytes(manager->GroupPath()), before);

    ASSERT_TRUE(holder.channel().Send(kGo));
    EXPECT_EQ(holder.Wait(), 0);
    // Once the child has released the lock, the same save succeeds and X reaches the file.
    EXPECT_TRUE(manager->SaveGroups().IsOk());
    EXPECT_EQ(GroupNames(*OpenInstallation(folder)), (std::vector<CString>{"Y", "Z", "X"}));
}

// Two programs each add groups of their own and save at the same moment: nothing is lost.
TEST_F(ConfigMergeTest, ProcessesSavingAtOnceLoseNoGroup) {
    constexpr int kGroupsEach = 50;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int p = 0; p < 2; ++p) {
        // Each child reads the installation and adds 50 groups with names unique to its process,
        // such as "p0g0". It then waits for kGo, so both saves start together.
        children.push_back(std::make_unique<ChildProcess>([this, p](const Channel& channel) {
            auto manager = OpenInstallation(folder);
            for (int g = 0; g < kGroupsEach; ++g) {
                AddGroup(*manager, CString("p") + std::to_string(p).c_str() + "g" +
                                       std::to_string(g).c_str());
            }
            if (!channel.Send(kReady) || !channel.Expect(kGo)) {
                return 1;
            }
            return manager->SaveGroups().IsOk() ? 0 : 2;
        }));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Expect(kReady));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->channel().Send(kGo));
    }
    for (auto& child : children) {
        EXPECT_EQ(child->Wait(), 0);
    }
    // Y and Z plus 2 × 50 added groups: 102 when no save lost the other's groups.
    EXPECT_EQ(OpenInstallation(folder)->Groups().size(), 2U + 2 * kGroupsEach);
}

} // namespace
