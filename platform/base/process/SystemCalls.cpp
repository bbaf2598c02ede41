/*
 * Builds the failure reports the process layer hands back, each in two forms: English log text and
 * a code page 936 message. It also wraps getenv, strerror and realpath. FailedSystemCall and
 * Failure both go through MakeFailure, which joins what failed, the path and the reason. The log
 * form uses ": " and the raw disk path; the message uses the full-width colon and the path
 * converted by FromDiskPath.
 */
#include "platform/base/process/SystemCalls.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to the empty string both give an empty string here.
    return value != nullptr ? std::string(value) : std::string();
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

namespace {

SystemFailure MakeFailure(std::string_view logWhat, const char* shownWhat,
                          const std::string& diskPath, std::string_view logReason,
                          const CString& shownReason) {
    SystemFailure failure;
    failure.logText.append(logWhat).append(" ").append(diskPath).append(": ").append(logReason);
    failure.message =
        Cp936Text(shownWhat) + " " + FromDiskPath(diskPath) + Cp936Text("：") + shownReason;
    return failure;
}

} // namespace

SystemFailure FailedSystemCall(std::string_view logWhat, const char* shownWhat,
                               const std::string& diskPath) {
    // errno is copied before any other call, since later library calls may overwrite it.
    const int code = errno;
    // strerrordesc_np gives the English text whatever the locale.
    const char* description = strerrordesc_np(code);
    return MakeFailure(logWhat, shownWhat, diskPath,
                       description != nullptr ? description : "unknown error",
                       SystemReasonText(code));
}

SystemFailure Failure(std::string_view logWhat, const char* shownWhat, const std::string& diskPath,
                      std::string_view logReason, const char* shownReason) {
    return MakeFailure(logWhat, shownWhat, diskPath, logReason, Cp936Text(shownReason));
}

std::string RealPath(const std::string& diskPath) {
    // With a null buffer, realpath allocates the result with malloc, so the unique_ptr frees it on
    // every path.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(diskPath.c_str(), nullptr),
                                                     &std::free);
    return real != nullptr ? std::string(real.get()) : std::string();
}

} // namespace platform
