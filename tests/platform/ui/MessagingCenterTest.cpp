/*
 * Sends messages through a process-wide hub and checks who receives them: a subscription matches
 * on message name, sender type and payload type, and optionally on one sender object. Delivery
 * happens inside Send, so the tests read the results right after it without running an event loop.
 * Subscriptions end by Unsubscribe, by Clear or with the subscriber's destruction.
 */
#include "platform/ui/MessagingCenter.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace penmark::ui;

namespace {

// The sender types are empty because only the type and the object's address take part in matching.
struct CapturePage
{
};
struct OtherSender
{
};

class MessagingCenterTest : public testing::Test
{
protected:
    // Subscriptions are static state, and the callbacks here capture a test's locals by reference.
    // Clearing before and after each test keeps a leftover callback from running on dead variables
    // or upsetting SubscriptionCount.
    void SetUp() override { MessagingCenter::Clear(); }
    void TearDown() override { MessagingCenter::Clear(); }
};

} // namespace

TEST_F(MessagingCenterTest, DeliversByNameSenderTypeAndPayloadType)
{
    QObject subscriber;
    CapturePage capture;
    QStringList seen;
    MessagingCenter::Subscribe<CapturePage>(&subscriber, QStringLiteral("Signed"), [&](CapturePage* sender) {
        seen << (sender == &capture ? QStringLiteral("signed") : QStringLiteral("wrong sender"));
    });
    // This has the same subscriber, name and sender type as the first subscription and differs
    // only in its payload, so the second must not replace the first.
    MessagingCenter::Subscribe<CapturePage, QString>(&subscriber, QStringLiteral("Signed"),
                                                     [&](CapturePage*, const QString& text) { seen << text; });

    OtherSender other;
    MessagingCenter::Send(&other, QStringLiteral("Signed"));              // other sender type
    MessagingCenter::Send(&capture, QStringLiteral("Shown"));             // other name
    MessagingCenter::Send(&capture, QStringLiteral("Signed"), 42);        // other payload type
    EXPECT_TRUE(seen.isEmpty());

    MessagingCenter::Send(&capture, QStringLiteral("Signed"));
    MessagingCenter::Send(&capture, QStringLiteral("Signed"), QStringLiteral("payload"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("signed"), QStringLiteral("payload")}));
}

TEST_F(MessagingCenterTest, ASourceLimitsTheSubscriptionToOneSender)
{
    QObject subscriber;
    CapturePage wanted, unwanted;
    int calls = 0;
    MessagingCenter::Subscribe<CapturePage>(&subscriber, QStringLiteral("Signed"), [&](CapturePage*) { ++calls; },
                                            &wanted);
    MessagingCenter::Send(&unwanted, QStringLiteral("Signed"));
    MessagingCenter::Send(&wanted, QStringLiteral("Signed"));
    EXPECT_EQ(calls, 1);
}

TEST_F(MessagingCenterTest, ADestroyedSubscriberIsNotCalled)
{
    CapturePage capture;
    int calls = 0;
    auto subscriber = std::make_unique<QObject>();
    MessagingCenter::Subscribe<CapturePage>(subscriber.get(), QStringLiteral("Signed"),
                                            [&](CapturePage*) { ++calls; });
    subscriber.reset();
    MessagingCenter::Send(&capture, QStringLiteral("Signed"));
    EXPECT_EQ(calls, 0);
    // The count shows that the entry itself is gone, not merely skipped, although nobody called
    // Unsubscribe.
    EXPECT_EQ(MessagingCenter::SubscriptionCount(), 0);
}

TEST_F(MessagingCenterTest, UnsubscribeInsideACallbackStopsLaterDeliveries)
{
    // The signing page's pattern: on the message, unsubscribe, then act.
    QObject first, second;
    CapturePage capture;
    QStringList seen;
    // The callback removes its own subscription and the next one while Send is still delivering.
    // The first Send therefore yields "first" alone, even though second was subscribed when it
    // began, and the second Send finds no subscribers.
    MessagingCenter::Subscribe<CapturePage>(&first, QStringLiteral("Signed"), [&](CapturePage*) {
        seen << QStringLiteral("first");
        MessagingCenter::Unsubscribe<CapturePage>(&first, QStringLiteral("Signed"));
        MessagingCenter::Unsubscribe<CapturePage>(&second, QStringLiteral("Signed"));
    });
    MessagingCenter::Subscribe<CapturePage>(&second, QStringLiteral("Signed"),
                                            [&](CapturePage*) { seen << QStringLiteral("second"); });
    MessagingCenter::Send(&capture, QStringLiteral("Signed"));
    MessagingCenter::Send(&capture, QStringLiteral("Signed"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("first")});
    EXPECT_EQ(MessagingCenter::SubscriptionCount(), 0);
}
