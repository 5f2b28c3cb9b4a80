/*
 * Checks that work handed to the main thread runs later from its event loop, whichever thread
 * asked for it, and that the platform name can be overridden and restored. The waits go through
 * WaitUntil and RunTask, so a callback queued by BeginInvokeOnMainThread gets its turn while the
 * test waits.
 */
#include "platform/ui/Device.h"
#include "platform/ui/MainThread.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace penmark;
using namespace penmark::ui;

TEST(MainThread, BeginInvokeFromAWorkerRunsOnTheMainThread)
{
    // onMain is written before ran, so once the atomic reads true, onMain holds its final value
    // whichever thread ran the callback.
    std::atomic<bool> ran = false;
    bool onMain = false;
    QThread* worker = QThread::create([&] {
        EXPECT_NE(QThread::currentThread(), qApp->thread());
        MainThread::BeginInvokeOnMainThread([&] {
            onMain = QThread::currentThread() == qApp->thread();
            ran = true;
        });
    });
    worker->start();
    ASSERT_TRUE(test::WaitUntil([&] { return ran.load(); }));
    worker->wait();
    delete worker;
    EXPECT_TRUE(onMain);
}

TEST(MainThread, BeginInvokeNeverRunsInsideTheCall)
{
    bool ran = false;
    MainThread::BeginInvokeOnMainThread([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(test::WaitUntil([&] { return ran; }));
}

TEST(MainThread, DelayCompletesLaterWithoutBlocking)
{
    bool otherWorkRan = false;
    MainThread::BeginInvokeOnMainThread([&] { otherWorkRan = true; });
    QElapsedTimer clock;
    clock.start();
    test::RunTask(MainThread::Delay(30));
    EXPECT_GE(clock.elapsed(), 25);
    EXPECT_TRUE(otherWorkRan) << "the event loop ran during the delay";
}

TEST(Device, LinuxUnlessOverridden)
{
    EXPECT_EQ(Device::RuntimePlatform(), QStringLiteral("Linux"));
    Device::SetRuntimePlatformOverride(QStringLiteral("Other"));
    EXPECT_EQ(Device::RuntimePlatform(), QStringLiteral("Other"));
    // Without this reset, later tests in the same process would still see "Other".
    Device::SetRuntimePlatformOverride(std::nullopt);
    EXPECT_EQ(Device::RuntimePlatform(), QStringLiteral("Linux"));
}
