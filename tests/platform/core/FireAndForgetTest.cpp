/*
 * Checks that a started task outlives the call that started it and that an error escaping from it
 * reaches the process-wide handler with the task's name.
 */
#include "platform/core/FireAndForget.h"

#include "support/RunTask.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace penmark;

namespace {

// Holds a reference to the caller's flag across the wait, so the flag must live until the task
// ends.
QCoro::Task<void> finishLater(bool& finished, bool fail)
{
    QTimer timer;
    timer.start(10);
    co_await timer;
    finished = true;
    if (fail)
        throw Error(QStringLiteral("boom"));
}

struct HandlerScope
{
    QStringList seen;
    HandlerScope()
    {
        SetTaskErrorHandler([this](const QString& what, const QString& message) {
            seen << what + QLatin1Char(':') + message;
        });
    }
    // The handler captures this object and has to be removed before it goes.
    ~HandlerScope() { SetTaskErrorHandler({}); }
};

} // namespace

TEST(StartTask, KeepsTheTaskAliveUntilItFinishes)
{
    HandlerScope scope;
    bool finished = false;
    StartTask(finishLater(finished, false), QStringLiteral("work"));
    // The task has only run up to its first wait here.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(test::WaitUntil([&] { return finished; }));
    EXPECT_TRUE(scope.seen.isEmpty());
}

TEST(StartTask, ReportsAnEscapingErrorWithTheTaskName)
{
    HandlerScope scope;
    bool finished = false;
    StartTask(finishLater(finished, true), QStringLiteral("work"));
    ASSERT_TRUE(test::WaitUntil([&] { return !scope.seen.isEmpty(); }));
    EXPECT_EQ(scope.seen, QStringList{QStringLiteral("work:boom")});
}

TEST(HttpError, KeepsStatusAndMessage)
{
    try {
        throw HttpError(407, QStringLiteral("proxy"));
    } catch (const Error& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("proxy"));
        // The cast to a reference throws if the HttpError part was lost.
        EXPECT_EQ(dynamic_cast<const HttpError&>(error).StatusCode(), 407);
        EXPECT_STREQ(error.what(), "proxy");
    }
}
