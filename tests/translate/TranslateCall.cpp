// Calls one export of an add-on library the way the bridge does, in a process of its own, so that
// a test controls its environment and reads what it writes to standard error:
//   translate_call LIBRARY EXPORT ARGUMENT
// The argument is UTF-8; the reply goes to standard output in UTF-8.
#include "platform/base/net/HttpClient.h"
#include "platform/base/text/CodePage.h"
#include "platform/webhost/abi/AddOnString.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: translate_call LIBRARY EXPORT ARGUMENT\n");
        return 2;
    }
    const platform::HttpGlobalScope http;
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    auto* function =
        library == nullptr ? nullptr : reinterpret_cast<AddOnExportFunc>(::dlsym(library, argv[2]));
    if (function == nullptr) {
        std::fprintf(stderr, "cannot load %s from %s\n", argv[2], argv[1]);
        return 2;
    }
    const std::u16string argument = platform::Utf8ToUtf16(argv[3]);
    AddOnChar* in = AddOnAllocString(reinterpret_cast<const AddOnChar*>(argument.data()),
                                     static_cast<uint32_t>(argument.size()));
    AddOnChar* out = function(in);
    AddOnFreeString(in);
    const std::string reply = platform::Utf16ToUtf8(
        std::u16string(reinterpret_cast<const char16_t*>(out), AddOnStringLength(out)));
    AddOnFreeString(out);
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    return 0;
}
