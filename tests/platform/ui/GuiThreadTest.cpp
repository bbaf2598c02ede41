/*
 * Exercises the cross-thread helpers. CallOnGuiThread blocks a worker until the GUI thread runs
 * the function. PostCall queues a function for a receiver and drops it if the receiver is
 * destroyed first. JoinWorker lets the GUI thread wait for a worker while still serving that
 * worker's blocking calls.
 */
#include "platform/ui/app/GuiThread.h"

#include <atomic>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(GuiThreadTest, AWorkersBlockingCallsRunWhileTheGuiThreadJoinsIt) {
    std::vector<int> order;
    WorkerThread worker([&] {
        for (int i = 0; i < 3; ++i) {
            CallOnGuiThread([&, i] {
                EXPECT_TRUE(IsGuiThread());
                order.push_back(i);
            });
        }
    });
    // The worker waits on the GUI thread, so JoinWorker must run its calls, in order, while it
    // waits.
    JoinWorker(worker);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(worker.Joinable());
}

TEST(GuiThreadTest, APostedCallRunsLaterOnTheReceiversThreadOrNotAtAllOnceItDied) {
    auto alive = std::make_unique<QObject>();
    auto dying = std::make_unique<QObject>();
    std::atomic<int> runs = 0;
    WorkerThread worker([&] {
        PostCall(alive.get(), [&] {
            EXPECT_TRUE(IsGuiThread());
            ++runs;
        });
        PostCall(dying.get(), [&] { runs += 100; });
    });
    JoinWorker(worker);
    // Posted calls do not run during the join, only at the next event processing, and the one
    // aimed at the destroyed receiver is dropped, so runs ends at 1, not 101.
    EXPECT_EQ(runs, 0);
    dying.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(GuiThreadTest, ABlockingCallIsDeliveredByTheEventLoopToo) {
    QEventLoop loop;
    bool called = false;
    std::thread worker([&] {
        CallOnGuiThread([&] { called = true; });
        // The quit is posted only after the blocking call has returned, so loop.exec() has
        // delivered that call before it ends.
        PostCall(&loop, [&] { loop.quit(); });
    });
    loop.exec();
    worker.join();
    EXPECT_TRUE(called);
}

} // namespace
