/*
 * Wraps getenv and strerror so callers get std::string text; call SystemError before anything else
 * can overwrite errno.
 */
#include "platform/base/SystemText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace platform
