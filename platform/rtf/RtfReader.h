#pragma once

#include "platform/rtf/RtfDocument.h"

#include <string>
#include <string_view>

// Reads RTF as rich edit controls and word processors write it into the neutral model. The reader
// distrusts its input: group nesting, numbers and binary data are bounded, and a malformed
// document gives what could be read together with a description of the first fault.
namespace platform {

enum class RtfReadStatus {
    Ok,
    NotRtf,    // the input does not start with "{\rtf"; the document is empty
    Malformed, // the document holds what could be read; problem says what was wrong
};

struct RtfReadResult {
    RtfDocument document;
    RtfReadStatus status = RtfReadStatus::Ok;
    std::string problem; // the first fault found, empty when status is Ok
};

// Deepest group nesting that is read; deeper groups are read as part of their enclosing group.
inline constexpr int kMaxRtfGroupDepth = 1000;

RtfReadResult ReadRtf(std::string_view rtf);

} // namespace platform
