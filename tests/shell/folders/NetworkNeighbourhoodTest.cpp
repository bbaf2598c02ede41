/*
 * Drives each network level through ListNetworkLevel with fake sources, then checks how a share
 * becomes an address, why a mount fails and in what order the work queue runs jobs. FakeNetwork
 * builds a fresh NetworkSources for every call, so no test sees another's state. The level tests
 * show that names are merged case-insensitively across sources, that results come sorted, and that
 * a source left unset is never asked.
 */
#include "shell/folders/core/NetworkNeighbourhood.h"

#include "shell/folders/core/ShareMount.h"
#include "shell/folders/core/WorkQueue.h"

#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using folders::AnnouncedServer;
using folders::ListNetworkLevel;
using folders::NetworkEntry;
using folders::NetworkLevel;
using folders::NetworkShare;
using folders::NetworkSources;
using Kind = NetworkEntry::Kind;

// One fake per level: two workgroups, their servers, the shares of each server, two announced
// servers (one of them also in a workgroup) and one mounted share.
NetworkSources FakeNetwork() {
    // Each source is a callable, and a NetworkSources with none set yields empty levels (see the
    // test at 321).
    NetworkSources sources;
    sources.workgroups = [] { return std::vector<CString>{"WORKGROUP", "OFFICE"}; };
    sources.servers = [](const CString& workgroup) {
        // Only OFFICE has servers, so WORKGROUP checks the empty case at 305.
        return workgroup == "OFFICE" ? std::vector<CString>{"PRINTS", "ARCHIVE"}
                                     : std::vector<CString>{};
    };
    sources.smbShares = [](const CString& server) {
        // The match ignores case, so the announced "NAS" and "nas" both reach these shares.
        return server.CompareNoCase("nas") == 0 ? std::vector<CString>{"music", "Docs", "films"}
                                                : std::vector<CString>{};
    };
    sources.announced = [] {
        return std::vector<AnnouncedServer>{
            {"nas", "smb", {}}, {"backup.local", "nfs", "/srv/backup"}, {"NAS", "nfs", "/export"}};
    };
    sources.mounted = [] {
        return std::vector<NetworkShare>{{"nas", "docs", "/run/user/0/gvfs/docs", "smb"}};
    };
    return sources;
}

std::vector<std::string> Names(const std::vector<NetworkEntry>& entries) {
    std::vector<std::string> names;
    for (const NetworkEntry& entry : entries) {
        names.push_back(entry.name.str());
    }
    return names;
}

// Workgroups come first, sorted (OFFICE before WORKGROUP, though the source gives them reversed),
// then servers sorted. A workgroup's own servers are absent here, and nas appears once despite
// three sources.
TEST(NetworkNeighbourhoodTest, TheWholeNetworkListsWorkgroupsThenEachServerOnce) {
    const std::vector<NetworkEntry> entries =
        ListNetworkLevel({NetworkLevel::Kind::Network, {}}, FakeNetwork());
    EXPECT_EQ(Names(entries),
              (std::vector<std::string>{"OFFICE", "WORKGROUP", "backup.local", "nas"}));
    EXPECT_EQ(entries[0].kind, Kind::Workgroup);
    EXPECT_EQ(entries[2].kind, Kind::Server);
    EXPECT_EQ(entries[2].scheme, "nfs");
    EXPECT_EQ(entries[3].scheme, "smb"); // the mounted share's scheme comes first
}

TEST(NetworkNeighbourhoodTest, AWorkgroupListsItsServers) {
    const std::vector<NetworkEntry> entries =
        ListNetworkLevel({NetworkLevel::Kind::Workgroup, "OFFICE"}, FakeNetwork());
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"ARCHIVE", "PRINTS"}));
    EXPECT_EQ(entries[0].kind, Kind::Server);
    EXPECT_EQ(entries[0].scheme, "smb");
    EXPECT_TRUE(
        ListNetworkLevel({NetworkLevel::Kind::Workgroup, "WORKGROUP"}, FakeNetwork()).empty());
}

// The nfs export announced as "NAS" joins nas's shares; "/export" sorts first. The listed "Docs"
// and mounted "docs" collapse into one entry, which keeps the mounted spelling and folder.
TEST(NetworkNeighbourhoodTest, AServerListsItsSharesAndAMountedOneCarriesItsFolder) {
    const std::vector<NetworkEntry> entries =
        ListNetworkLevel({NetworkLevel::Kind::Server, "nas"}, FakeNetwork());
    const std::vector<NetworkEntry> expected = {
        {Kind::Share, "/export", "nas", "nfs", {}},
        {Kind::Share, "docs", "nas", "smb", "/run/user/0/gvfs/docs"},
        {Kind::Share, "films", "nas", "smb", {}},
        {Kind::Share, "music", "nas", "smb", {}},
    };
    EXPECT_EQ(entries, expected);
}

// Only the mounted source is set here, yet it alone still yields the server "nas".
TEST(NetworkNeighbourhoodTest, OnlyTheSourcesGivenAreAskedAndNoneGivesAnEmptyLevel) {
    NetworkSources mountedOnly;
    mountedOnly.mounted = FakeNetwork().mounted;
    EXPECT_EQ(Names(ListNetworkLevel({NetworkLevel::Kind::Network, {}}, mountedOnly)),
              std::vector<std::string>{"nas"});
    EXPECT_TRUE(ListNetworkLevel({NetworkLevel::Kind::Network, {}}, NetworkSources{}).empty());
    EXPECT_TRUE(ListNetworkLevel({NetworkLevel::Kind::Server, "nas"}, NetworkSources{}).empty());
}

// A host holding '@' or starting with '-', or an empty share name, gives an empty address. An nfs
// path's leading slash is not doubled, and a non-ASCII name is re-encoded before escaping, not
// escaped byte for byte.
TEST(NetworkNeighbourhoodTest, AShareAddressIsPercentEncodedAndOnlyForAValidHost) {
    struct Case {
        NetworkEntry share;
        const char* address;
    };
    const Case cases[] = {
        {{Kind::Share, "docs", "nas", "smb", {}}, "smb://nas/docs/"},
        {{Kind::Share, "my docs#1", "nas", "smb", {}}, "smb://nas/my%20docs%231/"},
        {{Kind::Share, "\xB9\xB2\xCF\xED", "nas", "smb", {}}, "smb://nas/%E5%85%B1%E4%BA%AB/"},
        {{Kind::Share, "/srv/backup", "backup.local", "nfs", {}}, "nfs://backup.local/srv/backup/"},
        {{Kind::Share, "docs", "nas@evil", "smb", {}}, ""},
        {{Kind::Share, "docs", "-o", "smb", {}}, ""},
        {{Kind::Share, "", "nas", "smb", {}}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folders::ShareAddress(c.share).str(), c.address) << c.share.name.str();
    }
}

// The address is passed as the program's next argument ($1 to sh). The reason is its stderr text,
// else a generic failure naming the program, a missing-program note, or a timeout note; 200 ms is
// reported as 1 second.
TEST(ShareMountTest, SaysWhyAMountFailed) {
    struct Case {
        std::vector<std::string> program;
        int timeoutMs;
        bool mounted;
        std::string why;
    };
    const Case cases[] = {
        {{"sh", "-c", "test \"$1\" = smb://nas/docs/", "sh"}, 30000, true, ""},
        {{"sh", "-c", "echo 'gio: smb://nas/docs/: Failed to mount' >&2; exit 2", "sh"},
         30000,
         false,
         "gio: smb://nas/docs/: Failed to mount"},
        {{"sh", "-c", "exit 3", "sh"}, 30000, false, "sh 运行失败"},
        {{"no-such-mount-program"}, 30000, false, "no-such-mount-program 没有安装"},
        {{"sh", "-c", "exec sleep 60", "sh"}, 200, false, "1 秒内没有回应"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(folders::MountShareWithDesktop("smb://nas/docs/", c.timeoutMs, why, c.program),
                  c.mounted)
            << c.program.back();
        EXPECT_EQ(why, c.why);
    }
}

TEST(WorkQueueTest, RunsJobsOneAfterAnotherInOrder) {
    std::vector<int> ran;
    std::promise<void> done;
    folders::WorkQueue queue;
    for (int job = 1; job <= 3; ++job) {
        queue.Post([&ran, job] { ran.push_back(job); });
    }
    // This job finishes last only because jobs run in order, so waiting on it also waits for jobs
    // 1 to 3.
    queue.Post([&done] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

} // namespace
