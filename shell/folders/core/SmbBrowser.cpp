#include "shell/folders/core/SmbBrowser.h"

#include "platform/base/files/Path.h"
#include "platform/base/process/RuntimeLibrary.h"
#include "shell/folders/core/NetworkShares.h"

#include <cerrno>
#include <cstring>
#include <libsmbclient.h>
#include <mutex>

namespace folders {
namespace {

// The functions of the client library that browsing uses.
struct SmbClientLibrary {
    // Each pointer stays null until Bind fills it.
    decltype(&smbc_new_context) newContext = nullptr;
    decltype(&smbc_init_context) initContext = nullptr;
    decltype(&smbc_free_context) freeContext = nullptr;
    decltype(&smbc_setTimeout) setTimeout = nullptr;
    decltype(&smbc_setPort) setPort = nullptr;
    decltype(&smbc_setDebug) setDebug = nullptr;
    decltype(&smbc_setFunctionAuthData) setAuthData = nullptr;
    decltype(&smbc_getFunctionOpendir) getOpendir = nullptr;
    decltype(&smbc_getFunctionReaddir) getReaddir = nullptr;
    decltype(&smbc_getFunctionClosedir) getClosedir = nullptr;
    std::string error; // why the library cannot be had; empty when it can
};

const SmbClientLibrary& Library() {
    // This static is initialised once, under C++'s thread-safe local-static rules; a failed load
    // is remembered and never retried.
    static const SmbClientLibrary library = [] {
        SmbClientLibrary loaded;
        platform::RuntimeLibrary file("libsmbclient.so.0");
        // && stops at the first missing function, and error then holds the loader's reason.
        if (!(file.Bind("smbc_new_context", loaded.newContext) &&
              file.Bind("smbc_init_context", loaded.initContext) &&
              file.Bind("smbc_free_context", loaded.freeContext) &&
              file.Bind("smbc_setTimeout", loaded.setTimeout) &&
              file.Bind("smbc_setPort", loaded.setPort) &&
              file.Bind("smbc_setDebug", loaded.setDebug) &&
              file.Bind("smbc_setFunctionAuthData", loaded.setAuthData) &&
              file.Bind("smbc_getFunctionOpendir", loaded.getOpendir) &&
              file.Bind("smbc_getFunctionReaddir", loaded.getReaddir) &&
              file.Bind("smbc_getFunctionClosedir", loaded.getClosedir))) {
            loaded.error = file.Error();
        }
        return loaded;
    }();
    return library;
}

// Browsing asks as a guest: no name, no password.
void GuestCredentials(const char*, const char*, char*, int, char* user, int userLength,
                      char* password, int passwordLength) {
    // The lengths are checked before writing, and the empty strings mean a guest login.
    if (userLength > 0) {
        user[0] = '\0';
    }
    if (passwordLength > 0) {
        password[0] = '\0';
    }
}

std::mutex& ClientMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

SmbBrowser::SmbBrowser(int timeoutMs, std::uint16_t port) : timeoutMs_(timeoutMs), port_(port) {}

std::vector<CString> SmbBrowser::Workgroups(std::string* error) const {
    return List("smb://", SMBC_WORKGROUP, error);
}

std::vector<CString> SmbBrowser::Servers(const CString& workgroup, std::string* error) const {
    // An invalid name gives an empty list without setting an error.
    if (!IsValidHostName(workgroup)) {
        return {};
    }
    return List("smb://" + workgroup.str() + "/", SMBC_SERVER, error);
}

std::vector<CString> SmbBrowser::Shares(const CString& server, std::string* error) const {
    if (!IsValidHostName(server)) {
        return {};
    }
    std::vector<CString> shares = List("smb://" + server.str() + "/", SMBC_FILE_SHARE, error);
    // Names ending in '$' are hidden shares such as "C$" or "IPC$", and they are dropped along
    // with empty names.
    std::erase_if(shares, [](const CString& name) {
        return name.IsEmpty() || name.GetAt(name.GetLength() - 1) == '$';
    });
    return shares;
}

std::vector<CString> SmbBrowser::List(const std::string& url, unsigned type,
                                      std::string* error) const {
    const SmbClientLibrary& library = Library();
    std::vector<CString> names;
    // The load error is reported on every call.
    if (!library.error.empty()) {
        if (error != nullptr) {
            *error = library.error;
        }
        return names;
    }
    // The lock is held for the whole listing, network waits included.
    std::lock_guard<std::mutex> lock(ClientMutex());
    SMBCCTX* context = library.newContext();
    if (context == nullptr) {
        if (error != nullptr) {
            *error = "no SMB client";
        }
        return names;
    }
    library.setDebug(context, 0);
    library.setTimeout(context, timeoutMs_);
    library.setPort(context, port_);
    library.setAuthData(context, GuestCredentials);
    // When initialisation fails the context is still freed, and errno supplies the reason.
    if (library.initContext(context) == nullptr) {
        if (error != nullptr) {
            *error = std::strerror(errno);
        }
        // Passing 1 asks the library to shut down any connections the context holds.
        library.freeContext(context, 1);
        return names;
    }
    // Each operation is a function pointer taken from the context.
    SMBCFILE* folder = library.getOpendir(context)(context, url.c_str());
    if (folder == nullptr) {
        if (error != nullptr) {
            *error = std::strerror(errno);
        }
    } else {
        while (const smbc_dirent* entry = library.getReaddir(context)(context, folder)) {
            // Entries of other types are skipped, for example printer shares when file shares are
            // listed.
            if (entry->smbc_type == type) {
                names.push_back(platform::FromDiskPath(entry->name));
            }
        }
        // The folder is closed before its context is freed.
        library.getClosedir(context)(context, folder);
    }
    library.freeContext(context, 1);
    return names;
}

} // namespace folders
