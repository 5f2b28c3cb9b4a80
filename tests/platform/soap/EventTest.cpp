/*
 * Checks that an event calls its handlers in the order they subscribed, that Unsubscribe ends just
 * the subscription whose token it gets, and that subscribing from several threads loses none. The
 * last test checks FindCause, which finds an error of a given type inside nested exceptions.
 */
#include "platform/soap/Event.h"

#include "platform/core/Error.h"
#include "platform/soap/ErrorCause.h"

#include <gtest/gtest.h>

#include <QList>

#include <atomic>
#include <thread>
#include <vector>

using namespace penmark;

namespace {

TEST(Event, CallsTheHandlersInOrderAndRemovesOnlyTheOneSubscription)
{
    soap::Event<int> event;
    QList<int> calls;
    const auto add = [&calls](int tag) { return [&calls, tag](int value) { calls.append(tag * 100 + value); }; };
    const auto first = event.Subscribe(add(1));
    event.Subscribe(add(2));
    event.Subscribe(add(1));
    // Each entry is tag * 100 + value, so tag 2 raised with 5 gives 205.
    event.Raise(5);
    EXPECT_EQ(calls, QList<int>({105, 205, 105}));

    calls.clear();
    // The first and third handlers behave alike, so removal must go by subscription, leaving 206
    // and 106.
    event.Unsubscribe(first);
    event.Raise(6);
    EXPECT_EQ(calls, QList<int>({206, 106}));
}

TEST(Event, KeepsEverySubscriptionMadeFromManyThreadsAtOnce)
{
    soap::Event<> event;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                event.Subscribe([&calls] { ++calls; });
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    event.Raise();
    EXPECT_EQ(calls.load(), 800);
}

TEST(ErrorCause, FindsTheFailureUnderAWrapper)
{
    try {
        try {
            throw HttpError(401, QStringLiteral("refused"));
        } catch (const std::exception&) {
            // Called inside the catch block so that the HttpError becomes the nested exception.
            std::throw_with_nested(Error(QStringLiteral("context")));
        }
    } catch (const std::exception& error) {
        const auto* http = soap::FindCause<HttpError>(error);
        ASSERT_TRUE(http);
        EXPECT_EQ(http->StatusCode(), 401);
        EXPECT_EQ(soap::FindCause<std::bad_alloc>(error), nullptr);
    }
}

} // namespace
