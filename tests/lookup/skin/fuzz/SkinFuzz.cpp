#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "lookup/skin/SkinXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>

// Feeds arbitrary bytes to the skin reader and hands what it reads to the skin manager's parse,
// whose names resolve inside an empty folder; neither may crash, whatever the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "skin_fuzzer";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    std::unique_ptr<CSkinXmlElement> root =
        ParseXmlBytes(reinterpret_cast<const char*>(data), size, false);
    if (!root) {
        return 0;
    }
    CLookAndFeel look;
    CSkinManager manager(look, nullptr);
    manager.ParseSkin(root.get(), "/nonexistent-skin-folder/");
    return 0;
}
