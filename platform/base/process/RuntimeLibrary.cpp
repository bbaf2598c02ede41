/*
 * Loads the library with every symbol resolved at once and kept private to it, and looks up
 * functions in it.
 */
#include "platform/base/process/RuntimeLibrary.h"

#include <dlfcn.h>

namespace platform {

RuntimeLibrary::RuntimeLibrary(const char* file) : file_(file) {
    handle_ = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        error_ = "cannot load " + file_ + ": " + ::dlerror();
    }
}

void* RuntimeLibrary::Find(const char* name) {
    if (handle_ == nullptr) {
        return nullptr;
    }
    void* symbol = ::dlsym(handle_, name);
    // Only the first failure is recorded, so a failed load's message is not overwritten.
    if (symbol == nullptr && error_.empty()) {
        error_ = file_ + " lacks " + name;
    }
    return symbol;
}

} // namespace platform
