// The main() of the programs' start benchmarks: offscreen, the fonts installed, every question
// answered at once.
#include "QtBenchMain.h"
#include "platform/ui/text/Fonts.h"
#include "platform/webhost/WebHost.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <QApplication>

namespace {

// Until the text document's classes are built, the start names the missing one in a message;
// the benchmark answers it at once.
class AnsweringServices : public ScriptedUiServices {
public:
    int MessageBox(QWidget*, const CString&, const CString&, unsigned) override { return IDOK; }
};

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    // The look-up window's result views are web pages, prepared as the programs' main() does.
    platform::webhost::RegisterWebSchemes();
    QApplication application(argc, argv);
    InstallFonts();
    AnsweringServices services;
    return bench::RunBenchmarks(argc, argv);
}
