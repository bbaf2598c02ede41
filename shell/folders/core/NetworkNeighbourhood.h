#pragma once

#include "platform/base/text/String.h"
#include "shell/folders/core/NetworkShares.h"

#include <functional>
#include <string>
#include <vector>

namespace folders {

// A level of the network that the tree lists below an item.
struct NetworkLevel {
    enum class Kind {
        Network,   // the whole network: its workgroups and domains, and the servers known directly
        Workgroup, // the servers of one workgroup or domain
        Server,    // the shares of one server
    };
    Kind kind = Kind::Network;
    CString name; // the workgroup's or the server's name
};

// One entry of a level.
struct NetworkEntry {
    enum class Kind { Workgroup, Server, Share };
    Kind kind = Kind::Server;
    CString name;       // the workgroup, the server's host name, or the share's name
    CString server;     // a share's server
    std::string scheme; // how a server or share opens: "smb", "nfs", "sftp"; empty for workgroups
    CString folder;     // where a share is mounted; empty while it is not

    bool operator==(const NetworkEntry&) const = default;
};

// A server that announces itself on the local network (mDNS service discovery).
struct AnnouncedServer {
    CString host;       // host name ("nas.local")
    std::string scheme; // "smb" for _smb._tcp, "nfs" for _nfs._tcp
    CString path;       // an NFS export's path from the announcement; empty for SMB
};

// Where each level's entries come from. The program asks Samba's client library and Avahi; tests
// give fakes. A source that finds nothing, fails or times out gives an empty list.
struct NetworkSources {
    std::function<std::vector<CString>()> workgroups;              // "smb://"
    std::function<std::vector<CString>(const CString&)> servers;   // "smb://WORKGROUP/"
    std::function<std::vector<CString>(const CString&)> smbShares; // "smb://server/", disk shares
    std::function<std::vector<AnnouncedServer>()> announced;       // _smb._tcp and _nfs._tcp
    std::function<std::vector<NetworkShare>()> mounted;            // the shares mounted here
};

// The entries of a level, in the tree's order: workgroups, then servers, then shares, each group
// in byte order without regard to case. A server known from several sources appears once (a
// mounted share's scheme first, then an announcement's, then "smb"); a share that is mounted
// carries its folder. Only the sources set in `sources` are asked, so that the tree can show
// the local part of a level at once and the network's part when it arrives.
std::vector<NetworkEntry> ListNetworkLevel(const NetworkLevel& level,
                                           const NetworkSources& sources);

// The desktop's address of a share ("smb://nas/my%20docs/"), its name percent-encoded as UTF-8;
// empty when the server is not a valid host name or the share's name is empty.
CString ShareAddress(const NetworkEntry& share);

} // namespace folders
