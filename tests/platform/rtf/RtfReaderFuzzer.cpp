#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Feeds arbitrary bytes to the RTF reader; whatever it reads must write and read back the same.
// (Embedded objects are written back verbatim, so faults inside them may be found again.)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const platform::RtfReadResult first = platform::ReadRtf(input);
    if (first.status == platform::RtfReadStatus::NotRtf) {
        return 0;
    }
    const platform::RtfReadResult second = platform::ReadRtf(platform::WriteRtf(first.document));
    if (second.document != first.document) {
        std::abort();
    }
    return 0;
}
