#pragma once

#include "shell/folders/core/NetworkNeighbourhood.h"

#include <string>
#include <vector>

namespace folders {

// The SMB and NFS servers that announce themselves on the local networks (_smb._tcp and
// _nfs._tcp through the Avahi daemon, loaded at first use), collected for at most timeoutMs.
// Without a daemon the list is empty at once, with the reason in `error`.
std::vector<AnnouncedServer> BrowseAnnouncedServers(int timeoutMs, std::string* error = nullptr);

// The network as the desktop offers it: workgroups, servers and shares through Samba's client
// library, announced servers through Avahi, each answer waited for at most timeoutMs. The
// mounted shares are left to the caller.
NetworkSources DesktopNetworkSources(int timeoutMs);

} // namespace folders
