// A real second start of the program hands its request to the first and ends.
#include "platform/ui/app/SingleInstance.h"
#include "platform/ui/documents/DocTemplate.h"
#include "seams/CommandIds.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/NoDisplayRun.h"

#include <QProcess>

namespace shell_test {
namespace {

using namespace program_ids;

// Checks what happens when the program is started while a copy already runs inside the test. The
// second copy is started as a real process, passes its arguments to the first, and exits with 0.
// SecondStart runs that copy in the test folder on Qt's offscreen platform and waits for it while
// the test keeps handling events. Two more cases cover a first instance that never takes the
// request and a run with no display at all.
class SecondStartTest : public ShellTest {
protected:
    // Runs the program with the arguments in the test folder and serves its request; its exit
    // code, or -1 when it did not end.
    int SecondStart(const QStringList& arguments) {
        QProcess second;
        // The folder is the working directory, so a relative argument such as a.txt names a file
        // there.
        second.setWorkingDirectory(QString::fromStdString(folder_.path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(QUORIN_PROGRAM), arguments);
        // The wait polls through ProcessUntil for up to 30000 ms instead of blocking, because the
        // first instance that has to answer runs in this same process.
        if (!ProcessUntil([&second] { return second.state() == QProcess::NotRunning; }, 30000)) {
            // A copy that never ends is killed and reaped before the helper returns -1.
            second.kill();
            second.waitForFinished();
            return -1;
        }
        // A crash counts as -1, the same as a hang, so callers cannot tell it apart from a real
        // exit code.
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }
};

// The frame count goes from one to two because the first instance opens the file in a new frame.
TEST_F(SecondStartTest, ARelativeNameArrivesAsItsAbsolutePath) {
    MakeFile("a.txt");
    ASSERT_TRUE(Start());
    EXPECT_EQ(SecondStart({"a.txt"}), 0);
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Frames()[1]->GetActiveDocument()->GetPathName(), CString(folder_ / "a.txt"));
}

TEST_F(SecondStartTest, AWebPageOpensWithTheWebTemplate) {
    MakeFile("page.htm");
    ASSERT_TRUE(Start());
    EXPECT_EQ(SecondStart({QString::fromStdString(folder_ / "page.htm")}), 0);
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Frames()[1]->GetDocTemplate()->GetResourceId(), IDR_WEBTYPE);
}

TEST_F(SecondStartTest, WithoutArgumentsTheFirstComesToTheFrontAndOpensNothing) {
    ASSERT_TRUE(Start());
    Frame().showMinimized();
    EXPECT_EQ(SecondStart({}), 0);
    EXPECT_EQ(Frames().size(), 1u);
    EXPECT_FALSE(Frame().isMinimized());
}

TEST_F(SecondStartTest, ASecondStartThatGetsNoAnswerSaysSoAndEndsWithAFailure) {
    // A first instance whose window never comes takes no request.
    SingleInstance first(QStringLiteral("quorin"));
    // The test holds the single-instance name itself, so Start below finds a first instance with
    // no window that never answers. The 300 ms hand-over timeout keeps that wait short.
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    settings.handOverTimeoutMs = 300;
    services_.AnswerMessageBox(IDOK);
    EXPECT_FALSE(Start({MakeFile("a.txt")}));
    EXPECT_EQ(App().ExitCode(), 1);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text,
              Cp936Text("Quorin已在运行，但没有接收这次启动的请求。"));
}

TEST(NoDisplayTest, TheProgramSaysSoAndEndsWithAFailure) {
    const NoDisplayRun run = RunWithoutDisplay(QStringLiteral(QUORIN_PROGRAM));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("no display"));
}

} // namespace
} // namespace shell_test
