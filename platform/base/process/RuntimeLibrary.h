#pragma once

#include <string>

namespace platform {

// A shared library opened at run time (dlopen) instead of linked, so that a program pays for
// loading it and the libraries under it only when it first needs them. It stays loaded.
class RuntimeLibrary {
public:
    // Opens `file`, a name such as "libname.so.1" looked up as the dynamic linker would.
    explicit RuntimeLibrary(const char* file);

    // Sets `function` to the library's function `name`. False, with the error saying which is
    // missing, when the library was not opened or has no such function.
    template <class Function>
    bool Bind(const char* name, Function& function) {
        function = reinterpret_cast<Function>(Find(name));
        return function != nullptr;
    }

    bool IsOpen() const { return handle_ != nullptr; }
    // Why the library or a function could not be had; empty when all went well.
    const std::string& Error() const { return error_; }

private:
    void* Find(const char* name);

    std::string file_;
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace platform
