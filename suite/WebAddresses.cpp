/*
 * Reads the suite's web addresses from a small key=value file in the configuration folder, over
 * built-in defaults. ParseWebAddresses checks each line against a table of keys and validators,
 * and reports each rejected line in problems. Addresses reads the file once per process into a
 * function-local static and prints any problems to standard error. A file that is missing, too
 * large or fails to read leaves every default in place.
 */
#include "suite/WebAddresses.h"

#include "platform/base/process/RegistryStore.h"
#include "platform/base/text/TrimmedText.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace suite_web {
namespace {

// A few lines of addresses; anything near this size is no file of ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool PlainAddress(std::string_view address) {
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Rejects space, control bytes, DEL, the double quote and angle brackets; bytes 0x80 and
        // above pass, because the cast to unsigned char keeps them above 0x20.
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '<' || c == '>') {
            return false;
        }
    }
    return true;
}

bool WebPage(std::string_view address) {
    return (StartsWith(address, "http://") || StartsWith(address, "https://")) &&
           PlainAddress(address);
}

bool MailAddress(std::string_view address) {
    return StartsWith(address, "mailto:") && PlainAddress(address);
}

} // namespace

WebAddresses ParseWebAddresses(std::string_view text, std::vector<std::string>& problems) {
    WebAddresses addresses;
    // Each key names its field by a pointer to member, so one table drives both the check and the
    // assignment.
    struct Key {
        std::string_view name;
        std::string WebAddresses::*member;
        bool (*valid)(std::string_view);
    };
    const Key keys[] = {
        {"mail", &WebAddresses::mail, MailAddress},
        {"home", &WebAddresses::home, WebPage},
        {"downloads", &WebAddresses::downloads, WebPage},
        {"forum", &WebAddresses::forum, WebPage},
        {"online", &WebAddresses::onlineResources, WebPage},
        {"update", &WebAddresses::updateDescription, WebPage},
    };
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = platform::TrimmedText(text.substr(0, end));
        // Drops the line and its newline; on a last line without a newline the whole rest goes,
        // which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problems.push_back(where + "no \"=\"");
            continue;
        }
        const std::string_view name = platform::TrimmedText(line.substr(0, equals));
        const std::string_view value = platform::TrimmedText(line.substr(equals + 1));
        const Key* key = nullptr;
        for (const Key& candidate : keys) {
            if (candidate.name == name) {
                key = &candidate;
            }
        }
        if (key == nullptr) {
            problems.push_back(where + "unknown key \"" + std::string(name) + "\"");
        } else if (!key->valid(value)) {
            // The wording is chosen by comparing function pointers, so only a key validated by
            // MailAddress gets the mailto message.
            problems.push_back(
                where + "\"" + std::string(name) + "\" is not " +
                (key->valid == MailAddress ? "a mailto: address" : "an http or https address"));
        } else {
            // A later valid line for the same key overwrites an earlier one.
            addresses.*(key->member) = std::string(value);
        }
    }
    return addresses;
}

const WebAddresses& Addresses() {
    // Initialised once, and thread-safely under the language rule for function-local statics;
    // every later call returns the same object.
    static const WebAddresses addresses = [] {
        const std::filesystem::path file =
            std::filesystem::path(platform::RegistryStore::DefaultPath()).parent_path() /
            kAddressesFileName;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        // A missing file returns the defaults without reporting a problem.
        if (error) {
            return WebAddresses{};
        }
        std::string text;
        std::vector<std::string> problems;
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                                     std::fclose);
        if (size <= kMaxFileBytes && stream != nullptr) {
            text.resize(static_cast<size_t>(size));
            // Shrinks the text to what fread actually returned, so a file that shrank after
            // file_size leaves no trailing zero bytes.
            text.resize(std::fread(text.data(), 1, text.size(), stream.get()));
        }
        if (size > kMaxFileBytes || stream == nullptr || std::ferror(stream.get()) != 0) {
            problems.push_back("cannot be read");
        }
        // Any read problem skips parsing, so a partly read file never changes a default.
        WebAddresses read = problems.empty() ? ParseWebAddresses(text, problems) : WebAddresses{};
        for (const std::string& problem : problems) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), problem.c_str());
        }
        return read;
    }();
    return addresses;
}

} // namespace suite_web
