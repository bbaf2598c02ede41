/*
 * Checks RealPathInside, which takes a page folder and a file path and returns the file's resolved
 * real path only when it lies strictly below the folder's resolved path, and nullopt otherwise.
 * The fixture builds a tree in a temporary folder with relative and absolute symbolic links, a
 * link to the parent folder, and a sibling "pagex" that shares the prefix "page". This way prefix
 * matching, "..", links leading out, the folder itself and missing files are all exercised.
 */
#include "platform/base/files/RealPathInside.h"

#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using platform::RealPathInside;

namespace {

namespace fs = std::filesystem;

// A folder "page" with a file, a folder below it and links, beside a folder "pagex" whose
// name begins with the page folder's and a file above.
class RealPathInsideTest : public ::testing::Test {
protected:
    RealPathInsideTest() {
        fs::create_directories(root_ / "page/below");
        fs::create_directory(root_ / "pagex");
        for (const char* name :
             {"page/beside.txt", "page/below/inner.htm", "pagex/file.txt", "above.txt"}) {
            std::ofstream(root_ / name) << name;
        }
        fs::create_symlink("beside.txt", root_ / "page/alias.txt");
        fs::create_symlink(root_ / "above.txt", root_ / "page/out.txt");
        // "up" points to the parent, so "page/up/pagex/file.txt" reaches the sibling folder
        // through a link and must be refused.
        fs::create_directory_symlink("..", root_ / "page/up");
        fs::create_directory_symlink("below", root_ / "page/belowLink");
        fs::create_symlink(root_ / "page", root_ / "pageLink");
    }

    // Declared before root_, so the temporary folder exists when root_ is built from its path.
    const TemporaryFolder folder_;
    const fs::path root_ = fs::path(folder_.path());
};

TEST_F(RealPathInsideTest, AFileIsInsideWhenItsRealPathIsBelowThePageFoldersRealPath) {
    // Expected paths are built from the canonical root, since the temporary folder may itself lie
    // behind a link.
    const std::string real = fs::canonical(root_).string();
    struct Case {
        const char* folder;
        const char* file;
        const char* inside; // the real path below the root, or null when refused
    };
    const Case cases[] = {
        {"page", "page/beside.txt", "page/beside.txt"},
        {"page", "page/below/inner.htm", "page/below/inner.htm"},
        {"page", "page/alias.txt", "page/beside.txt"},
        {"page", "page/belowLink/inner.htm", "page/below/inner.htm"},
        {"pageLink", "pageLink/beside.txt", "page/beside.txt"},
        {"page", "page/below/../beside.txt", "page/beside.txt"},
        {"page", "page/../above.txt", nullptr},
        {"page", "page/out.txt", nullptr},
        {"page", "page/up/above.txt", nullptr},
        {"page", "page/up/pagex/file.txt", nullptr},
        {"page", "pagex/file.txt", nullptr},
        {"page", "page", nullptr},
        {"page", "page/missing.txt", nullptr},
        {"missing", "missing/file.txt", nullptr},
    };
    for (const Case& entry : cases) {
        const std::optional<std::string> inside =
            RealPathInside((root_ / entry.folder).string(), (root_ / entry.file).string());
        if (entry.inside == nullptr) {
            EXPECT_FALSE(inside.has_value()) << entry.file;
        } else {
            // value_or turns a refusal into a readable mismatch instead of a throw from value().
            EXPECT_EQ(inside.value_or("refused"), real + "/" + entry.inside) << entry.file;
        }
    }
}

} // namespace
