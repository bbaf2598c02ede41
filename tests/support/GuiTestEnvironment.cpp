#include <memory>

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// The application object that Qt's text classes expect, for the whole test program. Test programs
// that need no widgets list this file among their sources.
class QtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "quorin_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QGuiApplication> application_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

} // namespace
