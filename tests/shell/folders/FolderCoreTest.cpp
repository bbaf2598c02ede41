/*
 * Tests the folder core without any widgets: mountinfo text is parsed into drive entries, network
 * shares come from remote mounts and GVfs folder names, and Samba configuration becomes exact
 * shared paths. It also checks folder entry order and button rules, typed-name checks, rename,
 * removal, transfer and trash, and the folder watch. Each test builds its fixture in its own
 * TemporaryFolder, and the mount tests pass MountSources pointing there so a drive's kind depends
 * only on what the test writes. The watch tests call Start and then WaitUntilArmed before changing
 * the disk, so a change made too early cannot go unseen. They collect callbacks in a mutex-guarded
 * WatchRecorder.
 */
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "shell/folders/core/FileOperations.h"
#include "shell/folders/core/FolderEntries.h"
#include "shell/folders/core/FolderWatch.h"
#include "shell/folders/core/MountTable.h"
#include "shell/folders/core/NetShareList.h"
#include "shell/folders/core/NetworkShares.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using folders::DriveKind;

// The stream is a temporary, so the file is closed and flushed at the end of this statement,
// before the test reads or lists it; an empty text still creates the file.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The read status is dropped, so the tests compare only the bytes that come back.
std::string Read(const std::string& path) {
    std::string bytes;
    static_cast<void>(platform::ReadWholeFile(platform::FromDiskPath(path), bytes));
    return bytes;
}

// A container's table: an overlay root, bind-mounted files, pseudo file systems, a USB stick with
// a blank in its point, RAM disks inside and outside the system folders, a CD, network mounts, a
// snap image, and a point mounted twice.
constexpr const char* kContainerMountInfo =
    "21 1 0:40 / / rw - overlay overlay rw,lowerdir=/a\n"
    "22 21 0:41 / /proc rw - proc proc rw\n"
    "23 21 0:42 / /sys ro - sysfs sysfs ro\n"
    "24 21 0:43 / /dev rw - tmpfs tmpfs rw\n"
    "25 24 0:44 / /dev/pts rw - devpts devpts rw\n"
    "26 21 8:1 /etc/hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
    "27 21 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
    "28 21 0:45 / /run rw - tmpfs tmpfs rw\n"
    "29 21 0:46 / /scratch rw - tmpfs tmpfs rw\n"
    "30 21 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
    "31 21 0:47 / /mnt/nfs rw - nfs4 srv:/export rw\n"
    "32 21 0:48 / /mnt/docs rw - cifs //nas/docs rw\n"
    "33 21 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "34 21 8:2 / /data rw shared:1 - ext4 /dev/sda2 rw\n"
    "35 34 0:49 / /data rw - cgroup2 cgroup2 rw\n"
    "36 21 8:3 / /home rw - ext4 /dev/sda3 rw\n"
    "37 21 0:50 / /run/media/me/KEY rw - tmpfs tmpfs rw\n";

// sysBlock is the bare temporary folder, so no disk has a removable marker unless a test writes
// one. labels is a folder that exists only if a test creates it. isFolder calls every path a
// folder except those under /etc/, so the bind-mounted /etc/hosts file is refused as a drive.
folders::MountSources FixtureSources(const TemporaryFolder& sys) {
    folders::MountSources sources;
    sources.sysBlock = sys.path();
    sources.labels = sys / "labels";
    sources.isFolder = [](const std::string& path) { return path.rfind("/etc/", 0) != 0; };
    return sources;
}

// The expected entries are in plain byte order of their paths: "/media/usb stick" sorts before
// "/mnt/cd", and "/run/media/me/KEY" before "/scratch". The path also has its \040 escape undone.
TEST(MountTableTest, ContainerTableListsTheUsersDrivesInPathOrder) {
    TemporaryFolder sys;
    const folders::MountTable table =
        folders::MountTable::Parse(kContainerMountInfo, FixtureSources(sys));
    struct Expected {
        const char* path;
        DriveKind kind;
    };
    const Expected expected[] = {
        {"/", DriveKind::Fixed},
        {"/home", DriveKind::Fixed},
        {"/media/usb stick", DriveKind::Removable},
        {"/mnt/cd", DriveKind::CdRom},
        {"/mnt/docs", DriveKind::Remote},
        {"/mnt/nfs", DriveKind::Remote},
        {"/run/media/me/KEY", DriveKind::RamDisk},
        {"/scratch", DriveKind::RamDisk},
    };
    // Eight of the sixteen lines survive. Left out are the proc, sysfs and devpts pseudo file
    // systems, the /etc/hosts file, the squashfs snap image, the tmpfs mounts on /dev and /run,
    // and /data, which cgroup2 mounts over.
    ASSERT_EQ(table.Mounts().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.Mounts()[i].path, expected[i].path) << i;
        EXPECT_EQ(table.Mounts()[i].kind, expected[i].kind) << expected[i].path;
    }
    // "/data" was mounted over by a pseudo file system: the last mount wins.
    EXPECT_EQ(table.FindMount("/data"), nullptr);
    // FindMountFor takes the deepest mount whose path is a whole-component prefix.
    // "/home/me/a.txt" matches "/home", but "/homework" does not, because the next character is
    // not '/', so it falls back to "/".
    EXPECT_EQ(table.FindMountFor("/home/me/a.txt")->path, "/home");
    EXPECT_EQ(table.FindMountFor("/homework")->path, "/");
}

TEST(MountTableTest, HiddenTypesLeaveTheirDrivesOut) {
    TemporaryFolder sys;
    const folders::MountTable table =
        folders::MountTable::Parse(kContainerMountInfo, FixtureSources(sys));
    // The hidden kinds combine as bits of one mask. Visible drops every mount whose kind is in it:
    // the CD, both remote mounts and both RAM disks, so three of the eight are left.
    const unsigned hidden = static_cast<unsigned>(DriveKind::CdRom) |
                            static_cast<unsigned>(DriveKind::Remote) |
                            static_cast<unsigned>(DriveKind::RamDisk);
    std::vector<std::string> paths;
    for (const folders::MountPoint& mount : table.Visible(hidden)) {
        paths.push_back(mount.path.str());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/", "/home", "/media/usb stick"}));
}

// The partition link "sdc1" resolves into the disk folder "sdc", whose removable file holds "1",
// so the ext4 mount counts as removable even though its path is outside /media. The label comes
// from the name of the link in labels that points at /dev/sdc1, with its \x20 escape undone,
// followed by the mount path in brackets.
TEST(MountTableTest, RemovableComesFromTheDiskAndLabelsFromTheirLinks) {
    TemporaryFolder sys;
    std::filesystem::create_directories(sys / "sdc/sdc1");
    Write(sys / "sdc/removable", "1\n");
    std::filesystem::create_directory_symlink(sys / "sdc/sdc1", sys / "sdc1");
    std::filesystem::create_directories(sys / "labels");
    std::filesystem::create_symlink("/dev/sdc1", sys / "labels/My\\x20Files");
    const folders::MountTable table = folders::MountTable::Parse(
        "40 1 8:33 / /srv/stick rw - ext4 /dev/sdc1 rw\n", FixtureSources(sys));
    ASSERT_NE(table.FindMount("/srv/stick"), nullptr);
    EXPECT_EQ(table.FindMount("/srv/stick")->kind, DriveKind::Removable);
    EXPECT_EQ(folders::MountLabel(*table.FindMount("/srv/stick")), "My Files (/srv/stick)");
}

// Each escape is a backslash and three octal digits. A sequence cut short at the end of the field
// stays as written.
TEST(MountTableTest, EscapesAreUndone) {
    EXPECT_EQ(folders::UnescapeMountField("a\\040b\\011c\\012d\\134e"), "a b\tc\nd\\e");
    EXPECT_EQ(folders::UnescapeMountField("trailing\\04"), "trailing\\04");
}

TEST(NetworkSharesTest, RemoteAndGvfsMountsGiveServersAndShares) {
    TemporaryFolder sys;
    TemporaryFolder gvfs;
    std::filesystem::create_directories(gvfs / "smb-share:server=box,share=music,user=me");
    std::filesystem::create_directories(gvfs / "sftp:host=shell.example");
    std::filesystem::create_directories(gvfs / "unknown-form");
    std::filesystem::create_directories(gvfs / "smb-share:share=noserver");
    const folders::MountTable table =
        folders::MountTable::Parse(kContainerMountInfo, FixtureSources(sys));
    const auto shares = folders::ListNetworkShares(table, gvfs.path());
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_EQ(shares[0].server, "box");
    EXPECT_EQ(shares[0].share, "music");
    EXPECT_EQ(shares[1].server, "nas");
    EXPECT_EQ(shares[1].share, "docs");
    EXPECT_EQ(shares[1].folder, "/mnt/docs");
    EXPECT_EQ(shares[2].server, "shell.example");
    EXPECT_EQ(shares[2].scheme, "sftp");
    EXPECT_EQ(shares[3].server, "srv");
    EXPECT_EQ(shares[3].share, "/export");
    EXPECT_EQ(folders::ServerAddress(shares[1]), "smb://nas/");
    EXPECT_EQ(folders::ServerAddress(shares[3]), "nfs://srv/");
}

// Each refused name is empty or holds a character that would change the address it is put into: a
// slash, '@', a leading dash, a space or a colon.
TEST(NetworkSharesTest, HostNamesThatCouldChangeTheAddressAreRefused) {
    for (const char* bad : {"", "a/b", "me@host", "-x", "a b", "host:1"}) {
        EXPECT_FALSE(folders::IsValidHostName(bad)) << bad;
    }
    for (const char* good : {"nas", "10.0.0.2", "files.example.org"}) {
        EXPECT_TRUE(folders::IsValidHostName(good)) << good;
    }
}

// Only docs and music remain from smb.conf. The global, homes and printers sections are skipped,
// off has "available = no", and the per user section is absent too. The trailing slash of
// "/srv/docs/" is trimmed and the key "Path" is matched whatever its case. The usershare's path
// comes last. IsSharedPath wants the exact path in the same case, so a subfolder or an upper-case
// spelling is not shared.
TEST(NetShareListTest, SambaSectionsAndUsersharesMarkExactPaths) {
    TemporaryFolder folder;
    Write(folder / "smb.conf",
          "[global]\n  path = /global\n[homes]\npath=/home\n[printers]\npath = /var/spool\n"
          "[docs]\n  path = /srv/docs/\n[off]\npath = /srv/off\navailable = no\n"
          "[per user]\npath = /srv/%U\n; comment\n[music]\nPath=/srv/music\n");
    std::filesystem::create_directories(folder / "usershares");
    Write(folder / "usershares/pics", "#VERSION 2\npath=/home/me/Pictures\ncomment=\n");
    CNetShareList list({folder / "smb.conf", folder / "usershares"});
    EXPECT_EQ(list.Paths(), (std::vector<CString>{"/srv/docs", "/srv/music", "/home/me/Pictures"}));
    EXPECT_TRUE(list.IsSharedPath("/srv/docs"));
    EXPECT_FALSE(list.IsSharedPath("/srv/docs/sub"));
    EXPECT_FALSE(list.IsSharedPath("/SRV/DOCS"));
    EXPECT_FALSE(list.IsSharedPath("/srv/off"));
}

// The 16 bytes hold non-text bytes, an unclosed section and a key without a value; like a missing
// file or usershares folder, they give an empty list instead of an error.
TEST(NetShareListTest, UnreadableOrDamagedConfigurationSharesNothing) {
    TemporaryFolder folder;
    Write(folder / "smb.conf", std::string("\x01\xff[docs\npath\n=\n[", 16));
    CNetShareList damaged({folder / "smb.conf", folder / "none"});
    EXPECT_TRUE(damaged.Paths().empty());
    CNetShareList missing({folder / "missing.conf", folder / "none"});
    EXPECT_TRUE(missing.Paths().empty());
}

// With the flag set, a folder holding only a dot-file has no listed entries, but a dot-folder
// makes it listed, as the removal of .config shows. FolderTreeNameLess compares without case and
// puts the upper-case name first on a tie: apple, B, b, Banana.
TEST(FolderEntriesTest, OrderAndButtons) {
    TemporaryFolder folder;
    for (const char* name : {"Banana", "apple", "b", "B"}) {
        Write(folder / name, "");
    }
    std::filesystem::create_directories(folder / "empty");
    std::filesystem::create_directories(folder / "dots");
    Write(folder / "dots/.hidden", "");
    std::filesystem::create_directories(folder / "dots/.config");
    EXPECT_FALSE(folders::FolderHasListedEntries(platform::FromDiskPath(folder / "empty"), true));
    EXPECT_TRUE(folders::FolderHasListedEntries(platform::FromDiskPath(folder / "dots"), true));
    std::filesystem::remove(folder / "dots/.config");
    EXPECT_FALSE(folders::FolderHasListedEntries(platform::FromDiskPath(folder / "dots"), true));
    std::vector<CString> names = {"Banana", "b", "apple", "B"};
    std::sort(names.begin(), names.end(), folders::FolderTreeNameLess);
    EXPECT_EQ(names, (std::vector<CString>{"apple", "B", "b", "Banana"}));
}

// CheckNewName returns null for an accepted name and a message otherwise. "..x" passes, while ".",
// "..", a slash, a tab and the empty name fail. The length limit allows 255 bytes and refuses 256.
TEST(FileOperationsTest, TypedNamesAreChecked) {
    const struct {
        const char* name;
        bool good;
    } cases[] = {{"notes.txt", true}, {"", false},          {"a/b", false}, {".", false},
                 {"..", false},       {"tab\there", false}, {"..x", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(folders::CheckNewName(c.name) == nullptr, c.good) << c.name;
    }
    EXPECT_NE(folders::CheckNewName(CString(std::string(256, 'x'))), nullptr);
    EXPECT_EQ(folders::CheckNewName(CString(std::string(255, 'x'))), nullptr);
}

// The rename fails because "b" exists, and both files keep their contents.
TEST(FileOperationsTest, RenameNeverReplaces) {
    TemporaryFolder folder;
    Write(folder / "a", "A");
    Write(folder / "b", "B");
    const platform::IoStatus status = folders::RenameNoReplace(
        platform::FromDiskPath(folder / "a"), platform::FromDiskPath(folder / "b"));
    EXPECT_FALSE(status.IsOk());
    EXPECT_EQ(Read(folder / "b"), "B");
    EXPECT_EQ(Read(folder / "a"), "A");
}

// The link inside doomed/sub is removed as a link, so the file in the folder it points to survives
// the recursive removal.
TEST(FileOperationsTest, RemovingAFolderNeverEntersItsLinks) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "outside");
    Write(folder / "outside/keep.txt", "keep");
    std::filesystem::create_directories(folder / "doomed/sub");
    std::filesystem::create_directory_symlink(folder / "outside", folder / "doomed/sub/link");
    ASSERT_TRUE(folders::RemoveForGood(platform::FromDiskPath(folder / "doomed")).IsOk());
    EXPECT_FALSE(std::filesystem::exists(folder / "doomed"));
    EXPECT_EQ(Read(folder / "outside/keep.txt"), "keep");
}

// The first call stops at NameExists and leaves "old" in place. The second call meets a folder
// with the source's name and gets FolderExists. The last call replaces the target's contents and
// leaves the source file where it was.
TEST(FileOperationsTest, TransferAsksBeforeReplacingAndRefusesFolders) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "target/same");
    Write(folder / "same", "new");
    Write(folder / "file.txt", "new");
    Write(folder / "target/file.txt", "old");
    const CString target = platform::FromDiskPath(folder / "target");
    platform::IoStatus status;
    EXPECT_EQ(folders::TransferInto(platform::FromDiskPath(folder / "file.txt"), target, false,
                                    false, status),
              folders::TransferOutcome::NameExists);
    EXPECT_EQ(Read(folder / "target/file.txt"), "old");
    EXPECT_EQ(
        folders::TransferInto(platform::FromDiskPath(folder / "same"), target, false, true, status),
        folders::TransferOutcome::FolderExists);
    EXPECT_EQ(folders::TransferInto(platform::FromDiskPath(folder / "file.txt"), target, true, true,
                                    status),
              folders::TransferOutcome::Done);
    EXPECT_EQ(Read(folder / "target/file.txt"), "new");
    EXPECT_TRUE(std::filesystem::exists(folder / "file.txt"));
}

// A dangling link is copied as a link with the same target text instead of being followed.
TEST(FileOperationsTest, LinksAreCopiedAsLinks) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "target");
    std::filesystem::create_symlink("nowhere", folder / "dangling");
    platform::IoStatus status;
    EXPECT_EQ(folders::TransferInto(platform::FromDiskPath(folder / "dangling"),
                                    platform::FromDiskPath(folder / "target"), true, false, status),
              folders::TransferOutcome::Done);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "target/dangling"));
    EXPECT_EQ(std::filesystem::read_symlink(folder / "target/dangling"), "nowhere");
}

// XDG_DATA_HOME moves the trash into the temporary folder. The name that is not UTF-8 keeps its
// raw bytes in Trash/files, while its .trashinfo record holds it percent-encoded.
TEST(FileOperationsTest, TrashKeepsAnyNameWithItsRecord) {
    TemporaryFolder folder;
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const std::string latin1 = folder / "caf\xE9.txt";
    Write(latin1, "x");
    ASSERT_TRUE(folders::MoveToTrash(platform::FromDiskPath(latin1)).IsOk());
    EXPECT_FALSE(std::filesystem::exists(latin1));
    EXPECT_EQ(Read(folder / "data/Trash/files/caf\xE9.txt"), "x");
    EXPECT_NE(Read(folder / "data/Trash/info/caf\xE9.txt.trashinfo").find("caf%E9.txt"),
              std::string::npos);
}

// The watch callbacks fill this recorder, and the mutex guards it while the test reads it.
struct WatchRecorder {
    std::mutex mutex;
    std::vector<std::uint64_t> changes;
    std::vector<CString> traces;
};

// autoRefresh is passed by pointer, so the test owns the flag and must keep it alive for as long
// as the watch runs. changed receives the id of the watch that saw the change.
CFolderWatch::Settings WatchSettings(const std::string& path, std::atomic<bool>& autoRefresh,
                                     WatchRecorder& recorder) {
    CFolderWatch::Settings settings;
    settings.path = platform::FromDiskPath(path);
    settings.autoRefresh = &autoRefresh;
    settings.changed = [&recorder](std::uint64_t id) {
        std::lock_guard lock(recorder.mutex);
        recorder.changes.push_back(id);
    };
    settings.trace = [&recorder](const CString& line) {
        std::lock_guard lock(recorder.mutex);
        recorder.traces.push_back(line);
    };
    return settings;
}

// With auto-refresh off, the first change ends the watch: WaitForEnd returns true within ten
// seconds and changed is never called.
TEST(FolderWatchTest, OffEndsAtTheFirstChangeWithoutReporting) {
    TemporaryFolder folder;
    std::atomic<bool> autoRefresh{false};
    WatchRecorder recorder;
    CFolderWatch watch(WatchSettings(folder.path(), autoRefresh, recorder));
    watch.Start();
    watch.WaitUntilArmed();
    Write(folder / "new.txt", "");
    EXPECT_TRUE(watch.WaitForEnd(10000));
    EXPECT_TRUE(recorder.changes.empty());
}

// The root and its nine nested folders make ten folders. With a cap of 8, the two deepest, d7 and
// d8, go unwatched, and a single trace line reports it.
TEST(FolderWatchTest, CapLeavesTheDeepestFoldersUnwatchedAndLogsOnce) {
    TemporaryFolder folder;
    std::string path = folder.path();
    for (int i = 0; i < 9; ++i) {
        path += "/d" + std::to_string(i);
    }
    std::filesystem::create_directories(path);
    std::atomic<bool> autoRefresh{true};
    WatchRecorder recorder;
    CFolderWatch::Settings settings = WatchSettings(folder.path(), autoRefresh, recorder);
    settings.cap = 8;
    CFolderWatch watch(std::move(settings));
    watch.Start();
    watch.WaitUntilArmed();
    EXPECT_EQ(watch.WatchedFolders(), 8u);
    EXPECT_EQ(watch.UnwatchedFolders(), 2u);
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.traces.size(), 1u);
}

// Two watches on one folder still get different ids. The new subfolder joins the watch, which the
// loop waits for by polling up to 1000 times every 10 ms. Stop comes before the recorder is read,
// and the first change carries this watch's id, not first's.
TEST(FolderWatchTest, OnReportsEachChangeWithItsOwnIdAndNewFoldersJoin) {
    TemporaryFolder folder;
    std::atomic<bool> autoRefresh{true};
    WatchRecorder recorder;
    CFolderWatch first(WatchSettings(folder.path(), autoRefresh, recorder));
    CFolderWatch watch(WatchSettings(folder.path(), autoRefresh, recorder));
    EXPECT_NE(first.Id(), watch.Id());
    watch.Start();
    watch.WaitUntilArmed();
    std::filesystem::create_directories(folder / "sub");
    for (int attempt = 0; attempt < 1000 && watch.WatchedFolders() < 2; ++attempt) {
        usleep(10000);
    }
    EXPECT_EQ(watch.WatchedFolders(), 2u);
    watch.Stop();
    std::lock_guard lock(recorder.mutex);
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_EQ(recorder.changes.front(), watch.Id());
}

} // namespace
