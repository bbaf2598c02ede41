/*
 * Finds the network shares mounted on this computer and forms addresses for them.
 * ListNetworkShares parses the table's remote mounts through FromMount. It then parses the GVfs
 * mount folders, whose names encode a kind and key=value fields, and sorts everything by server
 * and share bytes. IsValidHostName vets a host before it goes into an address, both in
 * ServerAddress here and in the browser and neighbourhood listings.
 */
#include "shell/folders/core/NetworkShares.h"

#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "shell/folders/core/MountTable.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace folders {
namespace {

// "key=value,key=value" after the GVfs folder's "<kind>:" prefix.
std::map<std::string, std::string> GvfsFields(const std::string& text) {
    // For example "server=nas,share=docs" gives {server: nas, share: docs}. A field without '=' is
    // ignored, a repeated key keeps its last value, and a value may itself hold '='.
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // The loop runs while start equals the size, so a trailing empty field is visited too;
    // std::min turns a missing comma into the end of the text.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string field = text.substr(start, comma - start);
        const size_t equals = field.find('=');
        if (equals != std::string::npos) {
            fields[field.substr(0, equals)] = field.substr(equals + 1);
        }
        // After the last field, comma equals the size, so start passes it and the loop ends.
        start = comma + 1;
    }
    return fields;
}

bool FromMount(const MountPoint& mount, NetworkShare& share) {
    // The folder is set even when parsing fails; the caller then discards the share.
    share.folder = mount.path;
    const std::string& source = mount.source;
    if (mount.type == "cifs" || mount.type == "smb3") {
        // "//server/share"
        if (source.rfind("//", 0) != 0) {
            return false;
        }
        // For example "//nas/docs/sub" gives server "nas" and share "docs/sub".
        const size_t slash = source.find('/', 2);
        if (slash == std::string::npos) {
            return false;
        }
        share.server = platform::FromDiskPath(source.substr(2, slash - 2));
        share.share = platform::FromDiskPath(source.substr(slash + 1));
        share.scheme = "smb";
        return true;
    }
    // "server:/export" for NFS, "[user@]host:path" for SSHFS.
    const size_t colon = source.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string host = source.substr(0, colon);
    const size_t at = host.rfind('@');
    if (at != std::string::npos) {
        host = host.substr(at + 1);
    }
    share.server = platform::FromDiskPath(host);
    share.share = platform::FromDiskPath(source.substr(colon + 1));
    // Any such type other than fuse.sshfs is taken as nfs.
    share.scheme = mount.type == "fuse.sshfs" ? "sftp" : "nfs";
    return true;
}

} // namespace

std::vector<NetworkShare> ListNetworkShares(const MountTable& mounts,
                                            const std::string& gvfsFolder) {
    std::vector<NetworkShare> shares;
    for (const MountPoint& mount : mounts.Mounts()) {
        NetworkShare share;
        // Only mounts of kind Remote are parsed.
        if (mount.kind == DriveKind::Remote && FromMount(mount, share)) {
            shares.push_back(std::move(share));
        }
    }
    std::vector<platform::FolderEntry> entries;
    platform::FolderListingOptions options;
    options.files = false;
    options.folders = true;
    if (!gvfsFolder.empty()) {
        // A failed listing is ignored and leaves entries empty.
        static_cast<void>(
            platform::ListFolder(platform::FromDiskPath(gvfsFolder), options, entries));
    }
    for (const platform::FolderEntry& entry : entries) {
        const std::string name = platform::ToDiskPath(entry.name);
        const size_t colon = name.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string kind = name.substr(0, colon);
        auto fields = GvfsFields(name.substr(colon + 1));
        NetworkShare share;
        share.folder = entry.path;
        // operator[] inserts missing keys with empty values, which fail these tests.
        if (kind == "smb-share" && !fields["server"].empty() && !fields["share"].empty()) {
            share.server = platform::FromDiskPath(fields["server"]);
            share.share = platform::FromDiskPath(fields["share"]);
            share.scheme = "smb";
        } else if (kind == "sftp" && !fields["host"].empty()) {
            share.server = platform::FromDiskPath(fields["host"]);
            // An sftp mount has no share name, so the host stands in for it.
            share.share = share.server;
            share.scheme = "sftp";
        } else {
            continue;
        }
        shares.push_back(std::move(share));
    }
    // Comparison is by bytes, so case matters. The sort is stable, so equal pairs keep
    // mount-table-then-GVfs order.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const NetworkShare& a, const NetworkShare& b) {
                         return a.server.str() != b.server.str() ? a.server.str() < b.server.str()
                                                                 : a.share.str() < b.share.str();
                     });
    return shares;
}

std::string DefaultGvfsFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A missing or relative variable gives an empty string, which makes ListNetworkShares skip
    // GVfs.
    return runtime != nullptr && runtime[0] == '/' ? std::string(runtime) + "/gvfs" : std::string();
}

bool IsValidHostName(const CString& host) {
    if (host.IsEmpty() || host.GetLength() > 253 || host.GetAt(0) == '-' || host.GetAt(0) == '.') {
        return false;
    }
    // Any byte outside ASCII letters, digits, '-' and '.' fails.
    return std::all_of(host.view().begin(), host.view().end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.';
    });
}

CString ServerAddress(const NetworkShare& share) {
    if (!IsValidHostName(share.server)) {
        return {};
    }
    return CString(share.scheme) + "://" + share.server + "/";
}

} // namespace folders
