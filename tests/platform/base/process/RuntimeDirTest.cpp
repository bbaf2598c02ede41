/*
 * Checks that platform::RuntimeDir chooses its folder from QUORIN_RUNTIME_DIR, then
 * XDG_RUNTIME_DIR, then /tmp, and leaves that folder as a directory with mode 0700. It also checks
 * that RuntimeDir refuses folders that are open to others, are not folders, or cannot be created
 * or written, with an exact message. The fixture saves both variables and clears them before each
 * case, so each case sets only the variables it needs.
 */
#include "platform/base/process/RuntimeDir.h"

#include "platform/base/text/Utf8Text.h"
#include "tests/support/ProcessHelpers.h"

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// Runs each case with only the environment variables it sets, restoring them afterwards.
class RuntimeDirTest : public ::testing::Test {
protected:
    // Saves both variables before unsetting them; the destructor puts back each saved value, or
    // unsets a variable that was absent, so a case never changes the environment of later tests.
    RuntimeDirTest() : quorin_(Get("QUORIN_RUNTIME_DIR")), xdg_(Get("XDG_RUNTIME_DIR")) {
        ::unsetenv("QUORIN_RUNTIME_DIR");
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeDirTest() override {
        Restore("QUORIN_RUNTIME_DIR", quorin_);
        Restore("XDG_RUNTIME_DIR", xdg_);
    }

    static std::optional<std::string> Get(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // lstat does not follow links, so a symbolic link never counts as a directory here. A path
    // that cannot be read gives 0, which fails both the S_ISDIR and the 0700 checks.
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
    }

    TempDir dir_;
    std::optional<std::string> quorin_;
    std::optional<std::string> xdg_;
};

TEST_F(RuntimeDirTest, FolderComesFromTheEnvironmentAndIsCreatedPrivate) {
    struct Case {
        const char* quorinRuntimeDir; // relative to the test's folder; null: unset
        const char* xdgRuntimeDir;    // likewise
        std::string expected;         // likewise, unless absolute
    };
    // A trailing slash in QUORIN_RUNTIME_DIR is dropped ("own/" gives "own"). QUORIN_RUNTIME_DIR
    // is used as it stands even when XDG_RUNTIME_DIR is set. XDG_RUNTIME_DIR gets a "quorin"
    // subfolder. With neither variable set, the folder lands outside the test folder, for example
    // /tmp/quorin-1000 for euid 1000.
    const Case cases[] = {
        {"own", "xdg", "own"},
        {"own/", nullptr, "own"},
        {nullptr, "xdg", "xdg/quorin"},
        {nullptr, nullptr, "/tmp/quorin-" + std::to_string(::geteuid())},
    };
    // The XDG folder is made here, so RuntimeDir only has to create its "quorin" subfolder inside
    // it.
    ASSERT_EQ(::mkdir((dir_.path() + "/xdg").c_str(), 0700), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto inTest = [&](const char* name) { return dir_.path() + "/" + name; };
        // Both variables are set or unset on every pass, so values from the previous case never
        // carry over.
        Restore("QUORIN_RUNTIME_DIR",
                c.quorinRuntimeDir ? std::optional(inTest(c.quorinRuntimeDir)) : std::nullopt);
        Restore("XDG_RUNTIME_DIR",
                c.xdgRuntimeDir ? std::optional(inTest(c.xdgRuntimeDir)) : std::nullopt);
        // Only the /tmp case gives an absolute expected path; every other expectation is relative
        // to the test folder.
        const std::string expected =
            c.expected.front() == '/' ? c.expected : inTest(c.expected.c_str());

        std::string path;
        platform::SystemFailure error;
        ASSERT_TRUE(platform::RuntimeDir(path, error)) << error.logText;
        EXPECT_EQ(path, expected);
        EXPECT_TRUE(S_ISDIR(Mode(path)));
        // Only the permission bits are compared. They must be exactly owner read, write and
        // search, with nothing for group or others.
        EXPECT_EQ(Mode(path) & 0777, 0700u);
    }
}

// Each refusal says in Chinese what failed, on which folder, and why.
TEST_F(RuntimeDirTest, UnusableFolderIsRefusedWithItsReason) {
    const std::string open = dir_.path() + "/open";
    const std::string link = dir_.path() + "/link";
    const std::string file = dir_.path() + "/file";
    const std::string readOnly = dir_.path() + "/read-only";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // chmod sets the mode exactly, because the umask may have removed bits from the mode given to
    // mkdir.
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dir_.path().c_str(), link.c_str()), 0);
    // Creates an empty regular file. close returning 0 also shows that creat gave a valid
    // descriptor.
    ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0500), 0);
    const struct {
        std::string folder;
        const char* message; // UTF-8; the folder's path goes between its two parts
        const char* reason;
    } cases[] = {
        {open, "无法使用文件夹 ", "：其他用户也能访问它 (权限应为 0700)"},
        {link, "无法使用文件夹 ", "：这不是文件夹"},
        {file, "无法使用文件夹 ", "：这不是文件夹"},
        {file + "/quorin", "无法创建文件夹 ", "：路径中有一部分不是文件夹 (Not a directory)"},
        {readOnly, "无法写入文件夹 ", "：没有访问权限 (Permission denied)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        if (c.folder == readOnly && ::geteuid() == 0) {
            continue; // the superuser writes in any folder
        }
        ::setenv("QUORIN_RUNTIME_DIR", c.folder.c_str(), 1);
        std::string path;
        platform::SystemFailure error;
        EXPECT_FALSE(platform::RuntimeDir(path, error));
        // The whole message is compared, not just a prefix: its first part, then the folder as
        // CString, then the reason.
        EXPECT_EQ(error.message, Cp936Text(c.message) + CString(c.folder) + Cp936Text(c.reason));
        EXPECT_NE(error.logText.find(c.folder), std::string::npos) << error.logText;
    }
}

} // namespace
