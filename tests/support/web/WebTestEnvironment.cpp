#include "tests/support/web/WebTestEnvironment.h"

#include "platform/ui/app/WebEngineSanitizerOptions.h"
#include "platform/webhost/WebHost.h"

#include <memory>
#include <optional>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

// The application object for the whole test program, with the web engine prepared as a program's
// main() prepares it, and a profile that leaves nothing behind. Test programs that show pages list
// this file among their sources.
class WebTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        platform::webhost::RegisterWebSchemes();
        platform::webhost::UseOffTheRecordProfile();
        static int argc = 1;
        static char name[] = "quorin_web_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WebTestEnvironment);

} // namespace

QVariant RunPageScript(QWebEnginePage& page, const QString& script, quint32 world) {
    auto result = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    page.runJavaScript(script, world, [result, waiting](const QVariant& value) {
        *result = value;
        if (waiting != nullptr) {
            waiting->quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!result->has_value()) {
        loop.exec();
    }
    return result->value_or(QVariant());
}
