/*
 * Fetches the update description over HTTP, stores the raw bytes as a file in the given folder,
 * and parses the root element's attributes into an UpdateDescription; the predicates compare the
 * result with this program's version and the current start page. RunUpdateCheck runs fetch, store
 * and parse in that order, recording a failed store without stopping.
 */
#include "shell/update/UpdateCheck.h"

#include "engine/config/XML.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"

namespace {

// Only the owner reads the copy.
constexpr unsigned kPrivateFileMode = 0600;

bool StartsWithNoCase(const CString& text, const char* prefix) {
    const CString start = text.Left(static_cast<int>(std::string_view(prefix).size()));
    return start.CompareNoCase(prefix) == 0;
}

// The address when it is http or https, else empty.
CString WebAddressOrEmpty(const CString& address) {
    return IsWebAddress(address) ? address : CString();
}

} // namespace

platform::HttpLimits UpdateCheckLimits() {
    return platform::kShortTextLimits;
}

bool IsWebAddress(const CString& address) {
    for (const char* scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(address, scheme) &&
            address.GetLength() > static_cast<int>(std::string_view(scheme).size())) {
            return true;
        }
    }
    return false;
}

bool ParseUpdateDescription(std::string_view bytes, UpdateDescription& description) {
    CXML root;
    if (!root.ParseDocument(bytes, "QUORIN")) {
        return false;
    }
    description.verNo = root.GetAttributeInt("VerNo");
    description.describe = root.GetAttribute("Describe");
    // The four characters \r\n mark a line break. Replace matches whole characters, so the trail
    // byte 0x5C of a two-byte character never starts a match.
    description.describe.Replace("\\r\\n", "\r\n");
    // A URL other than http or https becomes empty, so later checks for emptiness treat it as
    // absent.
    description.url = WebAddressOrEmpty(root.GetAttribute("URL"));
    description.install = root.GetAttributeInt("I");
    description.url2 = WebAddressOrEmpty(root.GetAttribute("URL2"));
    return true;
}

bool IsNewerRelease(const UpdateDescription& description) {
    return description.verNo > kProgramVersionNumber;
}

bool TakesStartPage(const UpdateDescription& description, const CString& current) {
    // Needs install exactly 2 and a non-empty URL2 that differs from current; with install 2 and
    // the same page in another case, no change is asked.
    return description.install == 2 && !description.url2.IsEmpty() &&
           description.url2.CompareNoCase(current) != 0;
}

UpdateCheckResult RunUpdateCheck(const UpdateCheckRequest& request,
                                 const platform::HttpCancel& cancel) {
    UpdateCheckResult result;
    std::string body;
    const platform::HttpResult fetched =
        platform::HttpClient::Get(request.address, body, request.limits, cancel);
    if (!fetched.ok) {
        result.error = fetched.error;
        return result;
    }
    // The copy is written before parsing, so a description that fails to parse is still kept; it
    // replaces the file atomically with owner-only permissions.
    if (!request.storeFolder.IsEmpty()) {
        const platform::IoStatus stored = platform::ReplaceFileAtomically(
            platform::JoinPath(request.storeFolder, kUpdateDescriptionFile), body,
            kPrivateFileMode);
        if (!stored.IsOk()) {
            result.stored = stored.Message();
        }
    }
    if (!ParseUpdateDescription(body, result.description)) {
        result.error = "the update description has no root \"QUORIN\"";
        return result;
    }
    result.ok = true;
    return result;
}
