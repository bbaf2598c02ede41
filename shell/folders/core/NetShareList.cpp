/*
 * Builds the list of folder paths that Samba shares on this computer, so that a folder can be
 * looked up by its exact path. Refresh empties the list, parses the configuration file section by
 * section, and then reads each file in the usershares folder for its path setting. Both sources
 * pass through AddSharePath, which drops relative and '%' paths and trailing slashes. The
 * constructor and SetLocations both refresh, so the list always follows the current locations.
 */
#include "shell/folders/core/NetShareList.h"

#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

// Blanks are space, tab and CR. An all-blank line returns early, so the second search only runs
// when a non-blank exists; for example " a b\r" gives "a b".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Lowered(std::string text) {
    // The cast to unsigned char keeps tolower's argument in range for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A key and its value of a "key = value" line; false for anything else.
bool SplitSetting(const std::string& line, std::string& key, std::string& value) {
    // Only the first '=' splits, so "path = /a=b" gives key "path" and value "/a=b".
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    // Keys are lowered so that "Path" matches, while values keep their case.
    key = Lowered(Trimmed(line.substr(0, equals)));
    value = Trimmed(line.substr(equals + 1));
    return true;
}

// A share path as the tree compares it: no trailing '/' ("/" itself kept); '%' paths are made
// per user and so name no one folder.
void AddSharePath(const std::string& path, std::vector<CString>& paths) {
    if (path.empty() || path[0] != '/' || path.find('%') != std::string::npos) {
        return;
    }
    std::string exact = path;
    // For example "/srv/share//" becomes "/srv/share", and "/" stays as it is.
    while (exact.size() > 1 && exact.back() == '/') {
        exact.pop_back();
    }
    paths.push_back(platform::FromDiskPath(exact));
}

void ReadConfiguration(const std::string& bytes, std::vector<CString>& paths) {
    std::istringstream lines(bytes);
    std::string line;
    std::string section;
    std::string path;
    bool available = true;
    // Closes the section in progress: it adds the section's path unless the section is global,
    // homes or printers or was marked unavailable, then resets both for the next section. Settings
    // before the first header have an empty section and are dropped.
    const auto finish = [&] {
        if (!section.empty() && section != "global" && section != "homes" &&
            section != "printers" && available) {
            AddSharePath(path, paths);
        }
        path.clear();
        available = true;
    };
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        // '#' and ';' start a comment only at the start of a trimmed line.
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            finish();
            const size_t close = line.find(']');
            // A header without ']' gives an empty section, so its settings are dropped.
            section = close == std::string::npos ? std::string()
                                                 : Lowered(Trimmed(line.substr(1, close - 1)));
            continue;
        }
        std::string key;
        std::string value;
        if (!SplitSetting(line, key, value)) {
            continue;
        }
        // "directory" is treated like "path", and the later of the two wins.
        if (key == "path" || key == "directory") {
            path = value;
        } else if (key == "available") {
            const std::string lowered = Lowered(value);
            // Any other value, including "yes" or an empty one, counts as available.
            available = !(lowered == "no" || lowered == "false" || lowered == "0");
        }
    }
    // The last section has no header after it to close it.
    finish();
}

} // namespace

CNetShareList& CNetShareList::Instance() {
    // This function-local static is built once, on the first call, from the default locations.
    static CNetShareList list{Locations{}};
    return list;
}

CNetShareList::CNetShareList(Locations locations) : m_locations(std::move(locations)) {
    Refresh();
}

void CNetShareList::SetLocations(Locations locations) {
    m_locations = std::move(locations);
    Refresh();
}

void CNetShareList::Refresh() {
    m_paths.clear();
    std::string bytes;
    // Configuration paths come first, then usershares, and the same path may appear twice. An
    // unreadable configuration adds nothing.
    if (platform::ReadWholeFile(platform::FromDiskPath(m_locations.configuration), bytes).IsOk()) {
        ReadConfiguration(bytes, m_paths);
    }
    std::vector<platform::FolderEntry> usershares;
    platform::FolderListingOptions options;
    // A failed listing is ignored and leaves usershares empty.
    static_cast<void>(
        platform::ListFolder(platform::FromDiskPath(m_locations.usershares), options, usershares));
    for (const platform::FolderEntry& share : usershares) {
        if (!platform::ReadWholeFile(share.path, bytes).IsOk()) {
            continue;
        }
        std::istringstream lines(bytes);
        std::string line;
        std::string key;
        std::string value;
        while (std::getline(lines, line)) {
            // Usershare files have no sections: every trimmed "path" line adds a path.
            if (SplitSetting(Trimmed(line), key, value) && key == "path") {
                AddSharePath(value, m_paths);
            }
        }
    }
}

bool CNetShareList::IsSharedPath(const CString& path) const {
    // This is a linear search over all paths.
    return std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end();
}
