/*
 * Runs coroutine tasks to their end from a blocking call and checks what the caller gets back: the
 * result, the task's error, or a refusal on the main thread. The first two tests make the call on
 * a separate thread, the last directly on the test's own. The completion signal is shared by the
 * whole process, so each round resets it before the call; otherwise a signal left by an earlier
 * round would pass the check.
 */
#include "app/foundation/TaskRunner.h"

#include "platform/core/Error.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace penmark;
using namespace std::chrono_literals;

namespace {

// Runs `body` on a plain worker thread and waits for it.
template<typename Body>
void onWorker(Body body)
{
    std::thread worker(body);
    // Joining before the return lets a body capture the caller's locals by reference and lets the
    // caller read them without a lock. An exception that left the body would end the process, so
    // bodies catch their own.
    worker.join();
}

} // namespace

TEST(TaskRunnerTest, RunsTheTaskOnceAndReturnsItsResult)
{
    for (int value : {42, 0}) { // 0 is the type's default: still one call
        TaskRunner::RunCompleted().Reset();
        std::atomic<int> calls = 0;
        int result = -1;
        onWorker([&] {
            result = TaskRunner::RunSync<int>([&]() -> QCoro::Task<int> {
                ++calls;
                co_await QCoro::sleepFor(5ms); // needs the local event loop
                co_return value;
            });
        });
        EXPECT_EQ(result, value);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(TaskRunner::RunCompleted().IsSet());
    }
}

TEST(TaskRunnerTest, FailureReachesTheCallerAndStillSignalsCompletion)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    // The first two functions are coroutines, so their error travels inside the task. The third
    // has no co_await or co_return and throws in the plain call, before there is a task.
    const Case cases[] = {
        {"with result",
         [] {
             TaskRunner::RunSync<int>([]() -> QCoro::Task<int> {
                 co_await QCoro::sleepFor(1ms);
                 throw Error(QStringLiteral("broken"));
             });
         }},
        {"without result",
         [] {
             TaskRunner::RunSync([]() -> QCoro::Task<void> {
                 co_await QCoro::sleepFor(1ms);
                 throw Error(QStringLiteral("broken"));
             });
         }},
        {"function throws before its task",
         [] { TaskRunner::RunSync([]() -> QCoro::Task<void> { throw Error(QStringLiteral("broken")); }); }},
    };
    for (const Case& c : cases) {
        TaskRunner::RunCompleted().Reset();
        QString message;
        onWorker([&] {
            try {
                c.run();
            } catch (const Error& error) {
                message = error.Message();
            }
        });
        // The text stays empty when nothing is thrown, so a swallowed error fails here too.
        EXPECT_EQ(message, "broken") << c.name;
        EXPECT_TRUE(TaskRunner::RunCompleted().IsSet()) << c.name;
    }
}

TEST(TaskRunnerTest, RefusesToBlockTheMainThread)
{
    TaskRunner::RunCompleted().Reset();
    bool called = false;
    EXPECT_THROW(TaskRunner::RunSync([&]() -> QCoro::Task<void> {
                     called = true;
                     co_return;
                 }),
                 Error);
    EXPECT_FALSE(called);
    EXPECT_TRUE(TaskRunner::RunCompleted().IsSet());
}
