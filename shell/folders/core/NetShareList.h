#pragma once

#include "platform/base/text/String.h"

#include <string>
#include <vector>

// The local computer's shared folders, as Samba shares them: the sections of its configuration
// that name a path, and the users' own shares. Decides the share overlay of every folder tree.
class CNetShareList {
public:
    struct Locations {
        std::string configuration = "/etc/samba/smb.conf";
        std::string usershares = "/var/lib/samba/usershares";
    };

    // The one list of the process, read on first use.
    static CNetShareList& Instance();

    explicit CNetShareList(Locations locations);

    // Reads the shares anew; what cannot be read shares nothing.
    void Refresh();
    // Whether path (without a trailing '/', "/" itself kept) is shared; exact.
    bool IsSharedPath(const CString& path) const;
    // Reads from other locations from now on (tests).
    void SetLocations(Locations locations);

    const std::vector<CString>& Paths() const { return m_paths; }

private:
    Locations m_locations;
    std::vector<CString> m_paths;
};
