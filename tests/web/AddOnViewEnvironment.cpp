// The application object for the add-on view tests, with the web engine prepared as a program's
// main() prepares it, and a profile that leaves nothing behind.
#include "platform/webhost/WebHost.h"

#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

// The web engine's own code, built without the sanitizers, frees some of its objects through a
// type of another size and keeps some at exit; a sanitizer build of this program reads this and
// leaves those two checks off.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_leaks=0";
}

namespace {

class AddOnViewEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        platform::webhost::RegisterWebSchemes();
        platform::webhost::UseOffTheRecordProfile();
        static int argc = 1;
        static char name[] = "web_addon_view_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AddOnViewEnvironment);

} // namespace
