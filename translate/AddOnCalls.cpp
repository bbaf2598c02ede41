#include "translate/AddOnCalls.h"

#include "platform/base/text/CodePage.h"
#include "translate/AddressText.h"
#include "translate/HttpFetchSession.h"
#include "translate/TranslationService.h"

namespace translate {
namespace {

// The path and fixed fields of a translation request, between the key and the page's query.
constexpr char kTranslatePath[] = "/texttranslate?wl_srcenc=utf-8&";

std::u16string Fetch(const CHttpFetchSession& session, const std::string& address) {
    std::string reply;
    // The page cannot tell a status other than 200 from an unreachable host: both are empty.
    session.FetchUrl(address, reply);
    return platform::Cp936ToUtf16(reply);
}

} // namespace

std::u16string GetUrlReply(std::u16string_view address) {
    const std::optional<std::string> text = AddressText(address, AddressPart::Whole);
    if (!text) {
        return {};
    }
    return Fetch(CHttpFetchSession(), *text);
}

std::u16string TransTextReply(std::u16string_view query) {
    const std::optional<std::string> text = AddressText(query, AddressPart::Query);
    if (!text) {
        return {};
    }
    const std::optional<TranslationService> service = ReadTranslationService();
    if (!service) {
        return {};
    }
    CHttpFetchSession session;
    session.HideInMessages(service->key);
    return Fetch(session, service->address + "/" + service->key + kTranslatePath + *text);
}

} // namespace translate
