/*
 * Checks RuntimeLibrary on three cases: a library and function that both exist, a library that
 * lacks the function, and a library that cannot be loaded. Each case checks IsOpen, whether Bind
 * returns true and fills the function pointer, and the start of Error(). A bound function is then
 * called to show it is the real cos.
 */
#include "platform/base/process/RuntimeLibrary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RuntimeLibraryTest, BindsFunctionsOrSaysWhatIsMissing) {
    struct Case {
        const char* file;
        const char* function;
        bool open;
        bool bound;
        std::string error; // the start of the error
    };
    const std::vector<Case> cases = {
        {"libm.so.6", "cos", true, true, ""},
        {"libm.so.6", "quorin_no_such_function", true, false,
         "libm.so.6 lacks quorin_no_such_function"},
        {"libquorin-no-such-library.so.1", "cos", false, false,
         "cannot load libquorin-no-such-library.so.1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.function);
        RuntimeLibrary library(c.file);
        // Bind writes this pointer only on success, so starting from nullptr shows whether
        // anything was bound.
        double (*function)(double) = nullptr;

        EXPECT_EQ(library.IsOpen(), c.open);
        EXPECT_EQ(library.Bind(c.function, function), c.bound);
        EXPECT_EQ(function != nullptr, c.bound);
        EXPECT_EQ(library.Error().substr(0, c.error.size()), c.error);
        // Error() must be empty exactly when no failure is expected, so a successful bind leaves
        // no leftover message.
        EXPECT_EQ(library.Error().empty(), c.error.empty());
        if (function != nullptr) {
            // cos(0) is 1, which shows the pointer reaches the real function.
            EXPECT_DOUBLE_EQ(function(0.0), 1.0);
        }
    }
}

} // namespace
} // namespace platform
