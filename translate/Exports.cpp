// The two exports of the add-on library, in the add-on interface (docs/addon-abi.md): nothing but
// a string or null leaves through them.
#include "platform/webhost/abi/AddOnString.h"
#include "translate/AddOnCalls.h"

#include <string>
#include <string_view>

namespace {

using Reply = std::u16string (*)(std::u16string_view);

// Runs reply on the argument (null is the empty text) and hands the caller a new string; null,
// which the caller reads as empty, when the string cannot be made or anything fails.
AddOnChar* Answer(const AddOnChar* argument, Reply reply) noexcept {
    try {
        const std::u16string_view text =
            argument == nullptr ? std::u16string_view()
                                : std::u16string_view(reinterpret_cast<const char16_t*>(argument),
                                                      AddOnStringLength(argument));
        const std::u16string result = reply(text);
        return AddOnAllocString(reinterpret_cast<const AddOnChar*>(result.data()),
                                static_cast<uint32_t>(result.size()));
    } catch (...) {
        return nullptr;
    }
}

} // namespace

extern "C" {

AddOnChar* GetUrl(const AddOnChar* argument) {
    return Answer(argument, translate::GetUrlReply);
}

AddOnChar* TransText(const AddOnChar* argument) {
    return Answer(argument, translate::TransTextReply);
}
}
