/*
 * Lists one level of the network browse tree by merging whichever sources are set, then sorting.
 * ListNetworkLevel dispatches on the level's kind to ListNetwork, ListWorkgroup or ListServer.
 * Each of these asks its sources in a fixed order and adds entries through AddOnce, so the first
 * source to name an entry decides its scheme and folder. The result is stable-sorted by kind, then
 * by name. ShareAddress turns a share entry into a desktop address with its name percent-encoded.
 */
#include "shell/folders/core/NetworkNeighbourhood.h"

#include "platform/base/files/Path.h"

#include <algorithm>

namespace folders {
namespace {

// Names are compared without regard to case first, and ties are broken by bytes for a strict
// order: "NAS" sorts before "nas" because 'N' is 0x4E and 'n' is 0x6E.
bool NameLess(const CString& a, const CString& b) {
    const int order = a.CompareNoCase(b);
    return order != 0 ? order < 0 : a.str() < b.str();
}

// Adds the entry unless one of its kind and name (without regard to case) is there already.
void AddOnce(std::vector<NetworkEntry>& entries, NetworkEntry entry) {
    // Each addition scans all earlier entries.
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const NetworkEntry& e) {
        return e.kind == entry.kind && e.name.CompareNoCase(entry.name) == 0;
    });
    // Empty names are never added.
    if (!known && !entry.name.IsEmpty()) {
        entries.push_back(std::move(entry));
    }
}

std::vector<NetworkEntry> ListNetwork(const NetworkSources& sources) {
    std::vector<NetworkEntry> entries;
    // A source left unset is skipped, so callers can ask only some sources.
    if (sources.workgroups) {
        for (const CString& workgroup : sources.workgroups()) {
            AddOnce(entries, {NetworkEntry::Kind::Workgroup, workgroup, {}, {}, {}});
        }
    }
    if (sources.mounted) {
        // Mounted shares are read before announcements, so their scheme wins: "nas" mounted as nfs
        // and announced as smb gives one entry with "nfs".
        for (const NetworkShare& share : sources.mounted()) {
            AddOnce(entries, {NetworkEntry::Kind::Server, share.server, {}, share.scheme, {}});
        }
    }
    if (sources.announced) {
        for (const AnnouncedServer& server : sources.announced()) {
            AddOnce(entries, {NetworkEntry::Kind::Server, server.host, {}, server.scheme, {}});
        }
    }
    return entries;
}

std::vector<NetworkEntry> ListWorkgroup(const CString& workgroup, const NetworkSources& sources) {
    std::vector<NetworkEntry> entries;
    if (sources.servers) {
        for (const CString& server : sources.servers(workgroup)) {
            // Servers found in a workgroup listing always open with "smb".
            AddOnce(entries, {NetworkEntry::Kind::Server, server, {}, "smb", {}});
        }
    }
    return entries;
}

std::vector<NetworkEntry> ListServer(const CString& server, const NetworkSources& sources) {
    std::vector<NetworkEntry> entries;
    if (sources.mounted) {
        for (const NetworkShare& share : sources.mounted()) {
            if (share.server.CompareNoCase(server) == 0) {
                // Mounted shares come first and carry their folder, so a mounted "docs" keeps that
                // folder even when smbShares also lists "DOCS".
                AddOnce(entries, {NetworkEntry::Kind::Share, share.share, server, share.scheme,
                                  share.folder});
            }
        }
    }
    if (sources.smbShares) {
        for (const CString& share : sources.smbShares(server)) {
            AddOnce(entries, {NetworkEntry::Kind::Share, share, server, "smb", {}});
        }
    }
    if (sources.announced) {
        for (const AnnouncedServer& announced : sources.announced()) {
            // Only NFS announcements that carry a path give shares.
            if (announced.scheme == "nfs" && !announced.path.IsEmpty() &&
                announced.host.CompareNoCase(server) == 0) {
                AddOnce(entries, {NetworkEntry::Kind::Share, announced.path, server, "nfs", {}});
            }
        }
    }
    return entries;
}

// Keeps unreserved characters and '/'; every other byte becomes '%' and two uppercase hex digits.
// For example a space gives "%20", and the UTF-8 bytes C3 A9 give "%C3%A9".
void AppendPercentEncoded(std::string& out, const std::string& utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const unsigned char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

} // namespace

std::vector<NetworkEntry> ListNetworkLevel(const NetworkLevel& level,
                                           const NetworkSources& sources) {
    std::vector<NetworkEntry> entries;
    switch (level.kind) {
    case NetworkLevel::Kind::Network:
        entries = ListNetwork(sources);
        break;
    case NetworkLevel::Kind::Workgroup:
        entries = ListWorkgroup(level.name, sources);
        break;
    case NetworkLevel::Kind::Server:
        entries = ListServer(level.name, sources);
        break;
    }
    // The kind order follows the enum's declaration: Workgroup, then Server, then Share.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NetworkEntry& a, const NetworkEntry& b) {
                         return a.kind != b.kind ? a.kind < b.kind : NameLess(a.name, b.name);
                     });
    return entries;
}

CString ShareAddress(const NetworkEntry& share) {
    if (!IsValidHostName(share.server) || share.name.IsEmpty() || share.scheme.empty()) {
        return {};
    }
    std::string address = share.scheme + "://" + share.server.str() + "/";
    // A share's name never holds a "/"; an NFS export's path keeps its own.
    const std::string name = platform::ToDiskPath(share.name);
    const size_t start = name.find_first_not_of('/');
    if (start == std::string::npos) {
        return {};
    }
    AppendPercentEncoded(address, name.substr(start));
    address += '/';
    return CString(address);
}

} // namespace folders
