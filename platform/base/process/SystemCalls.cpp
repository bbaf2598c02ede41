#include "platform/base/process/SystemCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::string RealPath(const std::string& diskPath) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(diskPath.c_str(), nullptr),
                                                     &std::free);
    return real != nullptr ? std::string(real.get()) : std::string();
}

} // namespace platform
