/*
 * Finds the translation service's address and key. Environment variables come first; the settings
 * file beside the registry store is read only for whatever is still missing, and only when it is a
 * regular file, not a link, owned by the effective user, with no group or other permission bits.
 * Each candidate value passes a check, ServiceAddress or ServiceKey, that normalizes or refuses
 * it. Every refused value or refused file adds a line to problems; with no such line, a line
 * naming what is missing takes its place. These lines go to standard error through TellOnce, once
 * per process.
 */
#include "translate/TranslationService.h"

#include "platform/base/files/ScopedFd.h"
#include "platform/base/process/RegistryStore.h"
#include "platform/base/text/TrimmedText.h"
#include "translate/HttpFetchSession.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace translate {
namespace {

constexpr char kServiceVariable[] = "QUORIN_TRANSLATE_SERVICE";
constexpr char kKeyVariable[] = "QUORIN_TRANSLATE_KEY";
constexpr char kFileName[] = "translate.conf";
constexpr std::string_view kServiceLine = "service=";
constexpr std::string_view kKeyLine = "key=";
// Two short lines; anything near this size is no settings file of ours.
constexpr size_t kMaxFileBytes = 64 * 1024;
// Group and others may neither read, write nor search it.
constexpr mode_t kSharedBits = S_IRWXG | S_IRWXO;

constexpr char kServiceRule[] = "not an http or https address with a host and an optional port";
constexpr char kKeyRule[] = "not ASCII letters and digits";

// Lines on standard error, each told once in the life of the process.
void TellOnce(const std::string& line) {
    // The mutex and set are shared by all calls on all threads. The set only grows, so each
    // distinct line is printed once in the life of the process.
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::lock_guard lock(mutex);
    if (told.insert(line).second) {
        std::fprintf(stderr, "Wexhalmond: %s\n", line.c_str());
    }
}

using Check = std::function<std::optional<std::string>(std::string_view)>;

// "scheme://host[:port]" of a service address; a bare host is an http address, and one '/' may
// end it.
std::optional<std::string> ServiceAddress(std::string_view text) {
    std::string address(text);
    if (address.find("://") == std::string::npos) {
        address = "http://" + address;
    }
    // SplitUrl would drop a fragment without a word; here any '#' refuses the address instead.
    if (address.find('#') != std::string::npos) {
        return std::nullopt;
    }
    if (address.back() == '/') {
        address.pop_back();
    }
    const std::optional<UrlParts> parts = CHttpFetchSession::SplitUrl(address);
    if (!parts || !parts->object.empty()) {
        return std::nullopt;
    }
    // The address is rebuilt from the parts, so the scheme is lower-case and the result never ends
    // in '/'.
    return parts->scheme + "://" + parts->host + (parts->port.empty() ? "" : ":" + parts->port);
}

std::optional<std::string> ServiceKey(std::string_view text) {
    // The check goes byte by byte, so any non-ASCII UTF-8 fails, and so does an empty key.
    const bool valid = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return valid ? std::optional<std::string>(text) : std::nullopt;
}

// The value of a variable that is set and not empty, when check accepts it.
std::optional<std::string> FromEnvironment(const char* variable, const Check& check,
                                           const char* rule, std::vector<std::string>& problems) {
    const char* value = std::getenv(variable);
    // Unset and empty are treated alike. Both fall through to the file without adding a problem.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::optional<std::string> checked = check(value);
    if (!checked) {
        // An invalid value is reported and yields none, so the file may still supply that setting.
        problems.push_back(std::string(variable) + " is ignored: " + rule);
    }
    return checked;
}

struct SettingsFile {
    std::optional<std::string> service;
    std::optional<std::string> key;
};

// The file's bytes when it may count; none (with the reason among problems) when it is unsafe or
// unreadable, and none without a reason when it does not exist.
std::optional<std::string> SafeFileText(const std::string& path,
                                        std::vector<std::string>& problems) {
    // Non-blocking: a FIFO put there must not hang the call.
    const platform::ScopedFd file(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // errno is saved at once, before later calls can change it.
    const int openError = errno;
    const std::string ignored = path + " is ignored: ";
    if (file.get() < 0) {
        // With O_NOFOLLOW, opening a symbolic link fails with ELOOP. A missing file (ENOENT) is
        // the normal unconfigured case and adds nothing.
        if (openError == ELOOP) {
            problems.push_back(ignored + "it is a symbolic link");
        } else if (openError != ENOENT) {
            problems.push_back(ignored + "it cannot be opened (" + std::strerror(openError) + ")");
        }
        return std::nullopt;
    }
    struct stat status {};
    // fstat runs on the open descriptor, so the checks apply to the very file that is read, not to
    // a path that could change in between.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        problems.push_back(ignored + "it is not a regular file");
        return std::nullopt;
    }
    if (status.st_uid != ::geteuid()) {
        problems.push_back(ignored + "it belongs to another user");
        return std::nullopt;
    }
    // Mode 0640 has S_IRGRP set and is refused; 0600 and 0400 pass.
    if ((status.st_mode & kSharedBits) != 0) {
        problems.push_back(ignored + "group or others may access it (it must have mode 0600)");
        return std::nullopt;
    }
    // Reading one byte past the limit tells a file of exactly 65536 bytes (accepted) from a larger
    // one (65537 bytes read, refused) without reading the rest.
    std::string text(kMaxFileBytes + 1, '\0');
    size_t length = 0;
    while (length < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + length, text.size() - length);
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            problems.push_back(ignored + "it cannot be read (" + std::strerror(errno) + ")");
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        length += static_cast<size_t>(count);
    }
    if (length > kMaxFileBytes) {
        problems.push_back(ignored + "it is larger than 64 KiB");
        return std::nullopt;
    }
    text.resize(length);
    return text;
}

// The values of the lines "service=" and "key=" (the last of each counts); other lines are not
// ours.
SettingsFile ParseSettings(std::string_view text) {
    SettingsFile settings;
    while (!text.empty()) {
        // The last line may lack '\n': find gives npos, min makes it the text's end, and
        // remove_prefix then empties text, which ends the loop.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = platform::TrimmedText(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        // Lines are trimmed before matching, so " key=x" counts but "key = x" does not, since "key
        // " is not "key=".
        if (line.starts_with(kServiceLine)) {
            // A later line overwrites an earlier one.
            settings.service = platform::TrimmedText(line.substr(kServiceLine.size()));
        } else if (line.starts_with(kKeyLine)) {
            settings.key = platform::TrimmedText(line.substr(kKeyLine.size()));
        }
    }
    return settings;
}

std::optional<std::string> FromFile(const std::optional<std::string>& value, const Check& check,
                                    const std::string& what, const char* rule,
                                    std::vector<std::string>& problems) {
    // A line missing from the file adds no problem. A present line with an empty value fails the
    // check and is reported.
    if (!value) {
        return std::nullopt;
    }
    std::optional<std::string> checked = check(*value);
    if (!checked) {
        problems.push_back(what + " is ignored: " + rule);
    }
    return checked;
}

std::string MissingLine(bool haveAddress, bool haveKey, const std::string& path) {
    const char* missing = !haveAddress && !haveKey ? "no service address and no key are"
                          : !haveAddress           ? "no service address is"
                                                   : "no key is";
    return std::string("TransText sends nothing: ") + missing + " configured (set " +
           kServiceVariable + " and " + kKeyVariable + ", or the lines service= and key= of " +
           path + " with mode 0600)";
}

} // namespace

std::string TranslationSettingsPath() {
    std::string folder = platform::RegistryStore::DefaultPath();
    // The folder keeps its trailing '/'. A path without any '/' gives npos from rfind, npos + 1
    // wraps to 0, and the result is the bare file name.
    folder.resize(folder.rfind('/') + 1);
    return folder + kFileName;
}

std::optional<TranslationService> ReadTranslationService() {
    std::vector<std::string> problems;
    std::optional<std::string> address =
        FromEnvironment(kServiceVariable, ServiceAddress, kServiceRule, problems);
    std::optional<std::string> key = FromEnvironment(kKeyVariable, ServiceKey, kKeyRule, problems);
    const std::string path = TranslationSettingsPath();
    // Environment and file can be mixed: an address from the environment with a key from the file
    // works, because the file fills only the missing parts.
    if (!address || !key) {
        if (const std::optional<std::string> text = SafeFileText(path, problems)) {
            const SettingsFile file = ParseSettings(*text);
            if (!address) {
                address = FromFile(file.service, ServiceAddress, path + ": its service= line",
                                   kServiceRule, problems);
            }
            if (!key) {
                key = FromFile(file.key, ServiceKey, path + ": its key= line", kKeyRule, problems);
            }
        }
    }
    // The missing-setting line is added only when nothing else was reported. This way an invalid
    // or refused setting is not followed by a generic line.
    if ((!address || !key) && problems.empty()) {
        problems.push_back(MissingLine(address.has_value(), key.has_value(), path));
    }
    for (const std::string& problem : problems) {
        TellOnce(problem);
    }
    // Both parts are required; either one alone gives none, after the problems have been told.
    if (!address || !key) {
        return std::nullopt;
    }
    return TranslationService{std::move(*address), std::move(*key)};
}

} // namespace translate
