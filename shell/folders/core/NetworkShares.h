#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <vector>

namespace folders {

class MountTable;

// One mounted network share: what Linux offers of the network, since it keeps no browse list of
// workgroups and servers.
struct NetworkShare {
    CString server;     // host name
    CString share;      // the share's name ("docs"; "/export" for an NFS export)
    CString folder;     // where it is mounted, listed as a folder
    std::string scheme; // "smb", "nfs" or "sftp": how the server opens
};

// The remote mounts of the table, then the GVfs mounts below gvfsFolder
// ("smb-share:server=nas,share=docs", "sftp:host=srv"); folders of another form are skipped.
// Ordered by server, then share, bytes.
std::vector<NetworkShare> ListNetworkShares(const MountTable& mounts,
                                            const std::string& gvfsFolder);

// "$XDG_RUNTIME_DIR/gvfs", or empty without that variable.
std::string DefaultGvfsFolder();

// True for a host name of letters, digits, '-' and '.', or an IPv4 address; never a '/', '@'
// or blank that could change the address it goes into.
bool IsValidHostName(const CString& host);

// The address that opens a server with the desktop ("smb://nas/"), or empty for a host that is
// not valid.
CString ServerAddress(const NetworkShare& share);

} // namespace folders
