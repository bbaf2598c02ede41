/*
 * Checks LocalFileHosts and LocalFilePasses only through their public calls. DocumentHost gives
 * the same host each time it is asked for the same path, and a different host for any other path.
 * A path's resource host differs from its document host, and IsDocumentHostOf accepts only a
 * path's own document host. A pass from Give is a 32-character token that Take accepts once, for
 * its own file only, and only while it is among the last kKept passes given across all files.
 */
#include "platform/webhost/LocalFileHosts.h"

#include <gtest/gtest.h>

using platform::webhost::LocalFileHosts;
using platform::webhost::LocalFilePasses;

namespace {

TEST(LocalFileHostsTest, EachFileHasAHostOfItsOwnAsADocumentAndAsAResource) {
    LocalFileHosts hosts;
    // Runs before any DocumentHost call, so a resource host is refused even while the object has
    // no document hosts yet.
    EXPECT_FALSE(hosts.IsDocumentHostOf(hosts.ResourceHost("/a/page/one.htm"), "/a/page/one.htm"));
    const std::string first = hosts.DocumentHost("/a/page/one.htm");
    const std::string second = hosts.DocumentHost("/a/page/two.txt");
    EXPECT_NE(first, second);
    EXPECT_NE(hosts.ResourceHost("/a/page/one.htm"), first);
    EXPECT_NE(hosts.ResourceHost("/a/page/one.htm"), hosts.ResourceHost("/a/page/two.txt"));
    EXPECT_EQ(hosts.DocumentHost("/a/page/one.htm"), first);
    EXPECT_NE(hosts.DocumentHost("/b/page/one.htm"), first);
    EXPECT_TRUE(hosts.IsDocumentHostOf(first, "/a/page/one.htm"));
    EXPECT_FALSE(hosts.IsDocumentHostOf(first, "/a/page/two.txt"));
    EXPECT_FALSE(hosts.IsDocumentHostOf(hosts.ResourceHost("/a/page/one.htm"), "/a/page/one.htm"));
    EXPECT_FALSE(hosts.IsDocumentHostOf(first, "/c/never/given.htm"));
}

TEST(LocalFileHostsTest, APassLetsItsFileThroughOnce) {
    LocalFilePasses passes;
    const std::string pass = passes.Give("/a/page/picture.png");
    EXPECT_EQ(pass.size(), 32u);
    // A second pass for the same file differs from the first, and the first one stays valid: it is
    // still taken at the next step.
    EXPECT_NE(passes.Give("/a/page/picture.png"), pass);
    EXPECT_FALSE(passes.Take("/a/page/diary.json", pass));
    EXPECT_FALSE(passes.Take("/a/page/picture.png", ""));
    EXPECT_TRUE(passes.Take("/a/page/picture.png", pass));
    EXPECT_FALSE(passes.Take("/a/page/picture.png", pass));
}

TEST(LocalFileHostsTest, OnlyTheLastPassesNotTakenCount) {
    LocalFilePasses passes;
    const std::string oldest = passes.Give("/a/page/picture.png");
    // These passes are for another file, so the limit counts passes across all files. After kKept
    // newer ones, the oldest no longer counts.
    for (size_t i = 0; i < LocalFilePasses::kKept; ++i) {
        passes.Give("/a/page/style.css");
    }
    EXPECT_FALSE(passes.Take("/a/page/picture.png", oldest));
}

} // namespace
