// The main() of the programs' start benchmarks: offscreen, the fonts installed, every question
// answered at once.
#include "QtBenchMain.h"
#include "platform/ui/app/WebEnginePreparation.h"
#include "platform/ui/text/Fonts.h"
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
    // The web engine, which the programs' modules bring, prepared as the programs' main() does.
    PrepareWebEngineBeforeApplication();
    QApplication application(argc, argv);
    InstallFonts();
    AnsweringServices services;
    return bench::RunBenchmarks(argc, argv);
}
