/*
 * Finds the SMB and NFS servers announced through Avahi, with the client libraries bound at run
 * time, so a system without them yields only an error text. BrowseAnnouncedServers opens a simple
 * poll and a client, starts one browser per service type, and resolves each new service. The
 * callbacks share one Browse record that counts browsers still listing and resolutions under way.
 * The poll loop runs until both counts reach zero or the deadline passes. DesktopNetworkSources
 * wraps this and an SmbBrowser as NetworkSources callbacks.
 */
#include "shell/folders/core/AnnouncedServers.h"

#include "platform/base/files/Path.h"
#include "platform/base/process/RuntimeLibrary.h"
#include "shell/folders/core/SmbBrowser.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/strlst.h>
#include <chrono>
#include <cstring>

namespace folders {
namespace {

// The functions of the Avahi client libraries that browsing uses.
struct AvahiLibrary {
    decltype(&avahi_simple_poll_new) pollNew = nullptr;
    decltype(&avahi_simple_poll_get) pollGet = nullptr;
    decltype(&avahi_simple_poll_iterate) pollIterate = nullptr;
    decltype(&avahi_simple_poll_free) pollFree = nullptr;
    decltype(&avahi_strerror) strerror = nullptr;
    decltype(&avahi_string_list_find) listFind = nullptr;
    decltype(&avahi_string_list_get_pair) listGetPair = nullptr;
    decltype(&avahi_free) free = nullptr;
    decltype(&avahi_client_new) clientNew = nullptr;
    decltype(&avahi_client_free) clientFree = nullptr;
    decltype(&avahi_service_browser_new) browserNew = nullptr;
    decltype(&avahi_service_resolver_new) resolverNew = nullptr;
    decltype(&avahi_service_resolver_free) resolverFree = nullptr;
    std::string error; // why the libraries cannot be had; empty when they can
};

// Binds the functions once, on first use, through a function-local static. The common library is
// bound first, and the client library only if that succeeded. A non-empty error means browsing
// cannot be used.
const AvahiLibrary& Library() {
    static const AvahiLibrary library = [] {
        AvahiLibrary loaded;
        platform::RuntimeLibrary common("libavahi-common.so.3");
        platform::RuntimeLibrary client("libavahi-client.so.3");
        if (!(common.Bind("avahi_simple_poll_new", loaded.pollNew) &&
              common.Bind("avahi_simple_poll_get", loaded.pollGet) &&
              common.Bind("avahi_simple_poll_iterate", loaded.pollIterate) &&
              common.Bind("avahi_simple_poll_free", loaded.pollFree) &&
              common.Bind("avahi_strerror", loaded.strerror) &&
              common.Bind("avahi_string_list_find", loaded.listFind) &&
              common.Bind("avahi_string_list_get_pair", loaded.listGetPair) &&
              common.Bind("avahi_free", loaded.free))) {
            loaded.error = common.Error();
        } else if (!(client.Bind("avahi_client_new", loaded.clientNew) &&
                     client.Bind("avahi_client_free", loaded.clientFree) &&
                     client.Bind("avahi_service_browser_new", loaded.browserNew) &&
                     client.Bind("avahi_service_resolver_new", loaded.resolverNew) &&
                     client.Bind("avahi_service_resolver_free", loaded.resolverFree))) {
            loaded.error = client.Error();
        }
        return loaded;
    }();
    return library;
}

// The state of one browse: the two service types, the resolutions under way, what was found.
struct Browse {
    const AvahiLibrary* library = nullptr;
    AvahiClient* client = nullptr;
    int browsing = 0;  // browsers that have not yet said they listed all they know
    int resolving = 0; // resolutions under way
    std::vector<AnnouncedServer> servers;
};

// Any type other than "_nfs._tcp" is taken as SMB.
std::string SchemeOf(const char* type) {
    return std::strcmp(type, "_nfs._tcp") == 0 ? "nfs" : "smb";
}

// Each resolver callback counts down `resolving` once and frees its resolver, whether or not it
// resolved. A resolution without a host name adds nothing. The share path, if any, comes from the
// TXT record's "path" pair, and the key and value are released with the library's own free.
void OnResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol,
                AvahiResolverEvent event, const char*, const char* type, const char*,
                const char* hostName, const AvahiAddress*, uint16_t, AvahiStringList* txt,
                AvahiLookupResultFlags, void* data) {
    auto& browse = *static_cast<Browse*>(data);
    --browse.resolving;
    if (event == AVAHI_RESOLVER_FOUND && hostName != nullptr) {
        AnnouncedServer server;
        server.host = platform::FromDiskPath(hostName);
        server.scheme = SchemeOf(type);
        if (AvahiStringList* path = browse.library->listFind(txt, "path")) {
            char* key = nullptr;
            char* value = nullptr;
            if (browse.library->listGetPair(path, &key, &value, nullptr) == 0 && value != nullptr) {
                server.path = platform::FromDiskPath(value);
            }
            browse.library->free(key);
            browse.library->free(value);
        }
        browse.servers.push_back(std::move(server));
    }
    browse.library->resolverFree(resolver);
}

// A resolver is counted only when it was actually created. ALL_FOR_NOW or FAILURE ends one
// browser's count, and other events are ignored.
void OnBrowsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
               AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
               AvahiLookupResultFlags, void* data) {
    auto& browse = *static_cast<Browse*>(data);
    if (event == AVAHI_BROWSER_NEW) {
        if (browse.library->resolverNew(browse.client, interface, protocol, name, type, domain,
                                        AVAHI_PROTO_UNSPEC, static_cast<AvahiLookupFlags>(0),
                                        OnResolved, &browse) != nullptr) {
            ++browse.resolving;
        }
    } else if (event == AVAHI_BROWSER_ALL_FOR_NOW || event == AVAHI_BROWSER_FAILURE) {
        --browse.browsing;
    }
}

// Client state changes are ignored; a failing client shows up as a null client or as browser
// failure events.
void OnClientState(AvahiClient*, AvahiClientState, void*) {}

} // namespace

// The error text is set only when the libraries are missing or the client cannot be made; a failed
// poll returns an empty list with `error` untouched. If neither browser starts, the loop never
// runs and the result is empty.
std::vector<AnnouncedServer> BrowseAnnouncedServers(int timeoutMs, std::string* error) {
    const AvahiLibrary& library = Library();
    if (!library.error.empty()) {
        if (error != nullptr) {
            *error = library.error;
        }
        return {};
    }
    AvahiSimplePoll* poll = library.pollNew();
    if (poll == nullptr) {
        return {};
    }
    Browse browse;
    browse.library = &library;
    int failure = 0;
    AvahiClient* client = library.clientNew(library.pollGet(poll), static_cast<AvahiClientFlags>(0),
                                            OnClientState, nullptr, &failure);
    if (client == nullptr) {
        if (error != nullptr) {
            *error = library.strerror(failure);
        }
        library.pollFree(poll);
        return {};
    }
    browse.client = client;
    for (const char* type : {"_smb._tcp", "_nfs._tcp"}) {
        if (library.browserNew(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type, nullptr,
                               static_cast<AvahiLookupFlags>(0), OnBrowsed, &browse) != nullptr) {
            ++browse.browsing;
        }
    }
    // Each iteration waits at most the time left. For example, with a 2000 ms timeout and 1500 ms
    // gone, it waits at most 500 ms. The loop also stops when an iteration reports an error or
    // quit, and whatever was found by then is returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (browse.browsing > 0 || browse.resolving > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || library.pollIterate(poll, static_cast<int>(left.count())) != 0) {
            break;
        }
    }
    library.clientFree(client); // frees the browsers and the resolutions still under way
    library.pollFree(poll);
    return browse.servers;
}

// Each callback holds its own copy of the SmbBrowser. The announced servers are browsed again on
// every call with the same timeout. The mounted callback is left unset.
NetworkSources DesktopNetworkSources(int timeoutMs) {
    NetworkSources sources;
    const SmbBrowser smb(timeoutMs);
    sources.workgroups = [smb] { return smb.Workgroups(); };
    sources.servers = [smb](const CString& workgroup) { return smb.Servers(workgroup); };
    sources.smbShares = [smb](const CString& server) { return smb.Shares(server); };
    sources.announced = [timeoutMs] { return BrowseAnnouncedServers(timeoutMs); };
    return sources;
}

} // namespace folders
