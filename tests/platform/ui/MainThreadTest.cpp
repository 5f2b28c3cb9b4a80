#include "platform/ui/Device.h"
#include "platform/ui/MainThread.h"
#include "support/RunTask.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace penmark;
using namespace penmark::ui;

TEST(MainThread, BeginInvokeFromAWorkerRunsOnTheMainThread)
{
    std::atomic<bool> ran = false;
    bool onMain = false;
    QThread* worker = QThread::create([&] {
        EXPECT_FALSE(MainThread::IsMainThread());
        MainThread::BeginInvokeOnMainThread([&] {
            onMain = MainThread::IsMainThread();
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

TEST(MainThread, TimerRepeatsUntilTheCallbackSaysStop)
{
    int calls = 0;
    MainThread::StartTimer(1, [&] { return ++calls < 3; });
    ASSERT_TRUE(test::WaitUntil([&] { return calls >= 3; }));
    test::RunTask(MainThread::Delay(30));
    EXPECT_EQ(calls, 3);

    int guarded = 0;
    auto context = std::make_unique<QObject>();
    MainThread::StartTimer(1, [&] { return ++guarded < 100; }, context.get());
    ASSERT_TRUE(test::WaitUntil([&] { return guarded >= 1; }));
    context.reset();
    const int atReset = guarded;
    test::RunTask(MainThread::Delay(30));
    EXPECT_EQ(guarded, atReset) << "a timer stops with its context";
}

TEST(Device, OrientationFollowsWidthAndHeight)
{
    struct Case
    {
        double width, height;
        Orientation expected;
    };
    const Case cases[] = {
        {800, 600, Orientation::Landscape}, {600, 800, Orientation::Portrait}, {500, 500, Orientation::Undetermined},
        {-1, -1, Orientation::Undetermined}, {0, 300, Orientation::Undetermined},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::OrientationFromSize(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(Device, DesktopLinuxUnlessOverridden)
{
    EXPECT_EQ(Device::Idiom(), Idiom::Desktop);
    EXPECT_EQ(Device::RuntimePlatform(), QStringLiteral("Linux"));
    Device::SetIdiomOverride(Idiom::Phone);
    EXPECT_EQ(static_cast<int>(Device::Idiom()), 1);
    Device::SetIdiomOverride(std::nullopt);
    EXPECT_EQ(Device::Idiom(), Idiom::Desktop);
}
