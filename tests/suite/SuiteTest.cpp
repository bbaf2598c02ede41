// What every program of the suite shares: starting another program of the suite, the display
// check and the seeding of the installation folder.
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"
#include "suite/Installation.h"
#include "suite/ProgramStart.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A bare name, with or without .exe, is looked up as an executable in the programs folder and
// followed by the arguments; an absolute path is used whatever the folder; a missing name, an
// empty option or a file without execute permission gives an empty command.
TEST(SuiteProgramTest, AProgramIsABareNameBesideTheProgramsOrAnAbsolutePath) {
    TemporaryFolder folder;
    for (const char* name : {"tambel", "quorin"}) {
        ASSERT_TRUE(platform::WriteWholeFile(CString(folder / name), "#!/bin/sh\n").IsOk());
        // owner_all grants the execute permission that the plain file lacks.
        fs::permissions(folder / name, fs::perms::owner_all);
    }
    const std::string notExecutable = folder / "plain";
    ASSERT_TRUE(platform::WriteWholeFile(CString(notExecutable), "text").IsOk());
    const CString programs(folder.Prefix());
    const CString tambel(folder / "tambel");
    const CString quorin(folder / "quorin");
    struct Case {
        CString option;
        CString programsFolder;
        std::vector<CString> arguments;
        std::vector<CString> command;
    };
    const Case cases[] = {
        {"tambel.exe", programs, {"-hide"}, {tambel, "-hide"}},
        {"quorin", programs, {"http://h/p"}, {quorin, "http://h/p"}},
        {"quorin.exe", programs, {}, {quorin}},
        {tambel, "/elsewhere/", {}, {tambel}},
        {"missing", programs, {"-hide"}, {}},
        {"", programs, {}, {}},
        {CString(notExecutable), programs, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SuiteProgramCommand(c.option, c.programsFolder, c.arguments), c.command)
            << c.option.GetString();
    }
}

// With all three variables empty, RequireDisplay prints the reason under the given program name
// and returns false; any one of them set to a non-empty value is enough for HasDisplay.
TEST(SuiteProgramTest, WithoutADisplayTheProgramSaysSoAndStops) {
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::string> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // An unset variable is saved as an empty string.
        saved.emplace_back(value != nullptr ? value : "");
        ::setenv(name, "", 1);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RequireDisplay("tambel"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tambel: no display to show the window on (DISPLAY is not set)\n");
    for (const char* name : names) {
        ::setenv(name, "x", 1);
        EXPECT_TRUE(HasDisplay()) << name;
        ::setenv(name, "", 1);
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        ::setenv(names[i], saved[i].c_str(), 1);
    }
}

class SeedInstallationTest : public testing::Test {
protected:
    // Each test starts with one sample holding a configuration file and an empty Dict folder.
    void SetUp() override {
        fs::create_directories(root_ / "sample/Dict");
        ASSERT_TRUE(platform::WriteWholeFile(CString(root_ / "sample/quorin.cfg"), "cfg").IsOk());
    }
    std::string Read(const std::string& path) {
        std::string bytes;
        return platform::ReadWholeFile(CString(path), bytes).IsOk() ? bytes : std::string();
    }
    TemporaryFolder root_;
};

// The first listed sample does not exist, so the second is copied; the missing parent folders are
// made, and home ends up with only the quorin entry.
TEST_F(SeedInstallationTest, AMissingFolderBecomesACopyOfTheFirstSampleFound) {
    CString error;
    ASSERT_EQ(SeedInstallation(CString(root_ / "home/quorin/"),
                               {CString(root_ / "nothing"), CString(root_ / "sample")}, error),
              Seeding::Made);
    EXPECT_EQ(Read(root_ / "home/quorin/quorin.cfg"), "cfg");
    EXPECT_TRUE(fs::is_directory(root_ / "home/quorin/Dict"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "home"), fs::directory_iterator()), 1);
}

// Kept leaves an existing folder as it is, even an empty one, and copies nothing from the sample.
TEST_F(SeedInstallationTest, AnExistingFolderIsNeverTouched) {
    fs::create_directories(root_ / "home");
    CString error;
    ASSERT_EQ(SeedInstallation(CString(root_ / "home"), {CString(root_ / "sample")}, error),
              Seeding::Kept);
    EXPECT_TRUE(fs::is_empty(root_ / "home"));
}

// Failed leaves no folder behind and puts the target path into the error text.
TEST_F(SeedInstallationTest, WithoutASampleTheReasonNamesTheFolder) {
    CString error;
    EXPECT_EQ(SeedInstallation(CString(root_ / "home"), {CString(root_ / "nothing")}, error),
              Seeding::Failed);
    EXPECT_NE(error.Find(CString(root_ / "home")), -1);
    EXPECT_FALSE(fs::exists(root_ / "home"));
}

// A folder above the installation that cannot be made gives its own reason (the superuser makes
// folders anywhere, so there is nothing to see for it).
TEST_F(SeedInstallationTest, AFolderThatCannotBeMadeGivesItsReason) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser makes folders anywhere";
    }
    fs::create_directories(root_ / "home");
    // Without write permission on home, making .local under it fails.
    fs::permissions(root_ / "home", fs::perms::owner_write, fs::perm_options::remove);
    CString error;
    const Seeding seeded = SeedInstallation(CString(root_ / "home/.local/share/quorin"),
                                            {CString(root_ / "sample")}, error);
    // Restored before the result is checked, so the folder can be removed whatever the outcome.
    fs::permissions(root_ / "home", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(seeded, Seeding::Failed);
    EXPECT_EQ(error, Cp936Text("无法把示例安装复制到 ") +
                         CString(root_ / "home/.local/share/quorin") +
                         Cp936Text("：没有访问权限 (Permission denied)"));
}

} // namespace
