/*
 * Checks that LocalFrameHosts gives each path one host, repeated on later calls and different from
 * any other path's host, even for the same file name in another folder.
 */
#include "platform/webhost/LocalFrameHosts.h"

#include <gtest/gtest.h>

using platform::webhost::LocalFrameHosts;

namespace {

TEST(LocalFrameHostsTest, EachFileHasAHostOfItsOwn) {
    LocalFrameHosts hosts;
    const std::string first = hosts.HostOf("/a/page/one.htm");
    const std::string second = hosts.HostOf("/a/page/two.txt");
    EXPECT_NE(first, second);
    EXPECT_EQ(hosts.HostOf("/a/page/one.htm"), first);
    EXPECT_EQ(hosts.HostOf("/a/page/two.txt"), second);
    EXPECT_NE(hosts.HostOf("/b/page/one.htm"), first);
}

} // namespace
