#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folders {

// The SMB network through Samba's client library, loaded at its first use so that the program
// pays for it and the libraries under it only when the user opens the network. Each call makes a
// client of its own and waits at most the time limit for each answer; calls are serialised.
class SmbBrowser {
public:
    // port 0 is the standard port; another serves tests with a server of their own.
    explicit SmbBrowser(int timeoutMs, std::uint16_t port = 0);

    // "smb://": the workgroups and domains that the network's browse masters know.
    std::vector<CString> Workgroups(std::string* error = nullptr) const;
    // "smb://WORKGROUP/": its servers.
    std::vector<CString> Servers(const CString& workgroup, std::string* error = nullptr) const;
    // "smb://server/": the server's disk shares, without the administrative ones ending in "$".
    // Asked over SMB 2 or later; a name that is no valid host name is not asked.
    std::vector<CString> Shares(const CString& server, std::string* error = nullptr) const;

private:
    std::vector<CString> List(const std::string& url, unsigned type, std::string* error) const;

    int timeoutMs_;
    std::uint16_t port_;
};

} // namespace folders
