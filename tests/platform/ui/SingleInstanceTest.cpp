/*
 * Tests a single-instance mechanism by taking the instance in this process and starting the helper
 * program as a second start, which exits 0 when its request was handled, 1 when refused, 3 when it
 * ended without contact. Each test sets a handler that records what arrived and usually a window,
 * then checks the helper's exit code, the recorded requests and the window's state. Helpers are
 * awaited by running this process's event loop rather than by blocking, so that the first instance
 * living here can answer them meanwhile. SetUp gives each test its own temporary runtime folder
 * before any instance is made.
 */
#include "platform/ui/app/SingleInstance.h"

#include "tests/support/TemporaryFolder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kHelperTimeoutMs = 20000;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { folder_.UseAsRuntimeFolder(); }

    // Starts the helper program with name "Quorin" and the given arguments.
    void StartHelper(QProcess& process, const QStringList& arguments) {
        // The helper takes the instance name first, then the mode and its request.
        process.start(QStringLiteral(SINGLE_INSTANCE_HELPER),
                      QStringList{QStringLiteral("Quorin")} + arguments);
        // An assertion in a void helper only leaves StartHelper; the calling test goes on.
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs the event loop until the helper ends; its exit code, or nothing when it did not end.
    static std::optional<int> WaitForHelper(QProcess& process) {
        // A helper that already ended would never emit finished again, and the loop would sit out
        // the whole timeout.
        if (process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(kHelperTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // A helper still running after the timeout, or one that crashed or was killed, gives
        // nullopt, so comparing with an exit code fails.
        if (process.state() != QProcess::NotRunning ||
            process.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        return process.exitCode();
    }

    std::optional<int> RunHelper(const QStringList& arguments) {
        QProcess process;
        StartHelper(process, arguments);
        return WaitForHelper(process);
    }

    // Runs the event loop until done() or the helper's time is up; false when the time ran out.
    static bool ProcessEventsUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(kHelperTimeoutMs);
        while (!done()) {
            if (deadline.hasExpired()) {
                return false;
            }
            // Each pass handles events for at most 20 ms before done() is checked again.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Runs the event loop until the helper printed a line.
    static QByteArray ReadLine(QProcess& process) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QTimer::singleShot(kHelperTimeoutMs, &loop, &QEventLoop::quit);
        // Output may arrive without a full line, so the loop runs again until a line is ready or
        // the helper has ended, in which case the line read is empty.
        while (!process.canReadLine() && process.state() == QProcess::Running) {
            loop.exec();
        }
        return process.readLine().trimmed();
    }

    TemporaryFolder folder_;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverAPathAndEndsAfterTheAnswer) {
    // The instance name ignores case: "Quorin" and "quorin" are one program.
    SingleInstance first(QStringLiteral("quorin"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    QWidget window;
    first.SetWindow(&window);

    std::vector<std::string> requests;
    first.SetHandler([&](const CString& request) { requests.push_back(request.str()); });
    // Exit 0 means the helper got the Handled answer.
    EXPECT_EQ(RunHelper({QStringLiteral("send"), QStringLiteral("/home/u/\u6C49.txt")}), 0);
    // The path arrives in code page 936.
    EXPECT_EQ(requests, std::vector<std::string>{"/home/u/\xBA\xBA.txt"});
    // Handling a request shows the window.
    EXPECT_TRUE(window.isVisible());

    EXPECT_EQ(RunHelper({QStringLiteral("send"), QStringLiteral("https://example.org/a?b")}), 0);
    EXPECT_EQ(requests.back(), "https://example.org/a?b");
}

TEST_F(SingleInstanceTest, AHandlerThatAsksTheUserNeitherHoldsUpNorEndangersTheFirst) {
    SingleInstance first(QStringLiteral("Quorin"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    QWidget window;
    first.SetWindow(&window);

    // The handler of the first request runs a nested loop, as a message box does, until the
    // second start and a third one have ended; their connections close and go in that loop.
    QProcess second;
    QProcess third;
    std::vector<std::string> requests;
    std::optional<int> secondExit;
    std::optional<int> thirdExit;
    first.SetHandler([&](const CString& request) {
        requests.push_back(request.str());
        if (requests.size() == 1) {
            // The second helper waits for its answer, so it can only exit 0 here if its answer
            // went out before this handler ran.
            secondExit = WaitForHelper(second);
            // The third start is served while the first handler is still running; the size check
            // keeps its own handler call from starting this again.
            StartHelper(third, {QStringLiteral("send"), QStringLiteral("/tmp/b.txt")});
            thirdExit = WaitForHelper(third);
        }
    });
    StartHelper(second, {QStringLiteral("send"), QStringLiteral("/tmp/a.txt")});
    // Running events here is what lets the first instance take the second helper's request at all.
    ASSERT_TRUE(ProcessEventsUntil([&requests] { return requests.size() == 2; }));
    EXPECT_EQ(secondExit, 0);
    EXPECT_EQ(thirdExit, 0);
    EXPECT_EQ(requests, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
}

TEST_F(SingleInstanceTest, ASecondStartWithNothingRestoresAndRaisesTheFirst) {
    SingleInstance first(QStringLiteral("Quorin"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    int handled = 0;
    first.SetHandler([&](const CString&) { ++handled; });
    QWidget window;
    window.showMinimized();
    first.SetWindow(&window);

    // An empty argument makes the helper send an empty request, which reaches no handler but
    // restores the minimized window.
    EXPECT_EQ(RunHelper({QStringLiteral("send"), QString()}), 0);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(SingleInstanceTest, RequestsThatAreNoPathOrAddressAreRefused) {
    SingleInstance first(QStringLiteral("Quorin"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    int handled = 0;
    first.SetHandler([&](const CString&) { ++handled; });
    QWidget window;
    first.SetWindow(&window);

    // Refused are a relative path, a drive path, bytes that are not UTF-8, and "/" followed by
    // kMaxRequestBytes letters, one byte over the limit.
    const std::vector<QStringList> refused = {
        {QStringLiteral("send"), QStringLiteral("relative/a.txt")},
        {QStringLiteral("send"), QStringLiteral("C:\\a.txt")},
        {QStringLiteral("send-bad")},
        {QStringLiteral("send-long")},
    };
    for (const QStringList& arguments : refused) {
        EXPECT_EQ(RunHelper(arguments), 1) << arguments.join(u' ').left(40).toStdString();
    }
    EXPECT_EQ(handled, 0);
    // A refused request leaves the window hidden.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SingleInstanceTest, RequestsWaitUntilTheWindowIsReady) {
    SingleInstance first(QStringLiteral("Quorin"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    std::vector<std::string> requests;
    first.SetHandler([&](const CString& request) { requests.push_back(request.str()); });

    QProcess second;
    StartHelper(second, {QStringLiteral("send"), QStringLiteral("/tmp/a.txt")});
    QEventLoop loop;
    // For 300 ms without a window the request must neither be handled nor answered, so the helper
    // is still running.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(second.state(), QProcess::Running);

    QWidget window;
    first.SetWindow(&window);
    // Setting the window releases the waiting request.
    EXPECT_EQ(WaitForHelper(second), 0);
    EXPECT_EQ(requests, std::vector<std::string>{"/tmp/a.txt"});
}

TEST_F(SingleInstanceTest, AHiddenSecondStartEndsWithoutContact) {
    SingleInstance first(QStringLiteral("Quorin"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    QWidget window;
    first.SetWindow(&window);

    // Exit 3 means the hidden start ended without contact, so the window stays hidden.
    EXPECT_EQ(RunHelper({QStringLiteral("hide")}), 3);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SingleInstanceTest, TheLockOfAKilledFirstInstanceIsTakenOver) {
    QProcess holder;
    StartHelper(holder, {QStringLiteral("hold")});
    ASSERT_EQ(ReadLine(holder), "first");
    {
        SingleInstance second(QStringLiteral("Quorin"));
        EXPECT_EQ(second.Acquire(), SingleInstance::Start::Second);
    }
    // A killed holder cannot release anything itself; the next acquire must still come out First
    // and serve requests.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());

    SingleInstance next(QStringLiteral("Quorin"));
    ASSERT_EQ(next.Acquire(), SingleInstance::Start::First);
    QWidget window;
    next.SetWindow(&window);
    EXPECT_EQ(RunHelper({QStringLiteral("send"), QStringLiteral("/tmp/b.txt")}), 0);
}

} // namespace
