#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The application object that widgets need, for the whole test program. Test programs of widgets
// list this file among their sources.
class WidgetTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "quorin_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetTestEnvironment);

} // namespace
