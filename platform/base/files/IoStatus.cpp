#include "platform/base/files/IoStatus.h"

#include <cstring>

namespace platform {

IoStatus IoStatus::FromSystem(int code, std::string_view operation, const CString& path) {
    // strerrordesc_np gives the English text; strerror would follow the process's locale and
    // could mix another encoding into this code page 936 message.
    const char* description = strerrordesc_np(code);
    std::string message(operation);
    message += ' ';
    message += path.str();
    message += ": ";
    message += description != nullptr ? description : "unknown error";
    return {IoError::System, code, std::move(message)};
}

IoStatus IoStatus::Failure(IoError error, std::string_view text, const CString& path) {
    std::string message(text);
    message += ' ';
    message += path.str();
    return {error, 0, std::move(message)};
}

} // namespace platform
