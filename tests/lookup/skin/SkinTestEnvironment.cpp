#include "platform/ui/widgets/SystemColours.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The application object, a home of the program's own and a fixed table of system colours, so
// that blends and pixels are the same on every machine.
class SkinTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("HOME", home_.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", home_.path().c_str(), 1);
        static int argc = 1;
        static char name[] = "skin_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
        SetSystemColourTable(SystemColourTable{
            RGB(255, 255, 255), // Window
            RGB(0, 0, 0),       // WindowText
            RGB(240, 240, 240), // ButtonFace
            RGB(160, 160, 160), // ButtonShadow
            RGB(255, 255, 255), // ButtonHighlight
            RGB(0, 0, 0),       // ButtonText
            RGB(51, 153, 255),  // Highlight
            RGB(255, 255, 255), // HighlightText
            RGB(109, 109, 109), // GrayText
            RGB(240, 240, 240), // Menu
            RGB(0, 0, 0),       // MenuText
            RGB(255, 255, 225), // InfoBack
            RGB(0, 0, 0),       // InfoText
        });
    }
    void TearDown() override {
        SetSystemColourTable(std::nullopt);
        application_.reset();
    }

private:
    TemporaryFolder home_;
    std::unique_ptr<QApplication> application_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SkinTestEnvironment);

} // namespace
