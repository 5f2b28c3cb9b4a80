/*
 * Exercises the desktop push client through its public calls and through the JSON file in which it
 * keeps its topics. The topic calls return tasks that RunTask runs to their end, so a refusal
 * surfaces as penmark::Error at the call. Persistence is checked by building another client on the
 * same path and comparing its topic list. The tests expect exact lists or no file, so they rely on
 * the path holding nothing left over from an earlier test.
 */
#include "platform/push/DesktopPushClient.h"

#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using penmark::push::DesktopPushClient;
using penmark::push::NotificationOption;
using penmark::push::PushOptions;
using penmark::test::RunTask;
using penmark::test::TempDataDir;

namespace {

// The key is a distinctive text, so searching the topics file for it cannot match by accident.
const PushOptions options{"org.example.penmark", "123456789", "secret-api-key-value"};

QString topicsFile()
{
    return TempDataDir::File("push-topics.json");
}

// True when only the owner may read and write the file (mode 0600).
bool ownerOnly(const QString& path)
{
    // QFile::permissions can also report the User flags, which describe the current user. Without
    // this mask they would stay in the value and the exact comparison would fail even for mode
    // 0600.
    const auto ownerGroupOther = QFile::permissions(path)
        & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
           | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    // A file with mode 0644 still has ReadGroup and ReadOther set here and fails. A missing file
    // has no flags and fails too.
    return ownerGroupOther == (QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives an empty array, which contains no key either. The restart
    // test therefore checks the owner-only mode as well, which a missing file does not meet.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DesktopPushClient, ConfigureNeedsEveryOption)
{
    // Each entry leaves exactly one option empty, so a refusal can only come from that option.
    const PushOptions incomplete[] = {
        {"", "123", "key"},
        {"org.example.penmark", "", "key"},
        {"org.example.penmark", "123", ""},
    };
    // One client serves all attempts, which also shows that a refused Configure does not block a
    // later complete one.
    DesktopPushClient client(topicsFile());
    for (const PushOptions& o : incomplete) {
        EXPECT_THROW(client.Configure(o), penmark::Error);
        EXPECT_FALSE(client.IsConfigured());
    }
    client.Configure(options);
    EXPECT_TRUE(client.IsConfigured());
    EXPECT_EQ(client.ApplicationId(), options.ApplicationId);
    EXPECT_EQ(client.SenderId(), options.SenderId);
}

TEST(DesktopPushClient, SubscriptionsSurviveARestartInAnOwnerOnlyFileWithoutTheKey)
{
    {
        // The inner scope destroys this client before the file is examined, so the next one can
        // know the topics only from disk.
        DesktopPushClient client(topicsFile());
        client.Configure(options);
        RunTask(client.SubscribeAsync("device-1"));
        RunTask(client.SubscribeAsync("all_devices"));
        // A repeated subscription adds no second entry and does not move the topic from its first
        // place.
        RunTask(client.SubscribeAsync("device-1"));
        EXPECT_EQ(client.SubscribedTopics(), QStringList({"device-1", "all_devices"}));
    }
    EXPECT_TRUE(ownerOnly(topicsFile()));
    EXPECT_FALSE(readAll(topicsFile()).contains(options.ApiKey.toUtf8()));

    DesktopPushClient restarted(topicsFile());
    EXPECT_EQ(restarted.SubscribedTopics(), QStringList({"device-1", "all_devices"}));
    // Only the topics come back after a restart. The options are not restored, so Configure has to
    // run again before topics can be changed.
    EXPECT_FALSE(restarted.IsConfigured());
    restarted.Configure(options);
    RunTask(restarted.UnsubscribeAsync("device-1"));
    // Leaving a topic that is not in the list completes without an error.
    RunTask(restarted.UnsubscribeAsync("never-subscribed"));
    EXPECT_EQ(DesktopPushClient(topicsFile()).SubscribedTopics(), QStringList({"all_devices"}));
}

TEST(DesktopPushClient, RejectsTopicsBeforeConfigurationAndInvalidNames)
{
    DesktopPushClient client(topicsFile());
    // The topic name is valid, so the missing configuration alone causes both refusals.
    EXPECT_THROW(RunTask(client.SubscribeAsync("device-1")), penmark::Error);
    EXPECT_THROW(RunTask(client.UnsubscribeAsync("device-1")), penmark::Error);

    client.Configure(options);
    // The last name uses an allowed letter and is refused for its length of 901 characters alone.
    const QString invalid[] = {"", "two words", "../escape", "a/b", "quote\"", QString(901, QLatin1Char('a'))};
    for (const QString& topic : invalid) {
        EXPECT_THROW(RunTask(client.SubscribeAsync(topic)), penmark::Error) << topic.toStdString();
        EXPECT_THROW(RunTask(client.UnsubscribeAsync(topic)), penmark::Error) << topic.toStdString();
    }
    EXPECT_TRUE(client.SubscribedTopics().isEmpty());
    // Neither building the client nor a refused call may create the file.
    EXPECT_FALSE(QFile::exists(topicsFile()));
}

TEST(DesktopPushClient, FailedWriteKeepsTheSubscriptionsAsTheyWere)
{
    // The parent folder does not exist and the client does not create it, so writing the file
    // fails. Construction and Configure still succeed.
    DesktopPushClient client(TempDataDir::File("missing-folder/push-topics.json"));
    client.Configure(options);
    EXPECT_THROW(RunTask(client.SubscribeAsync("device-1")), penmark::Error);
    // A topic whose write failed must not stay in memory, or the list would differ from what a
    // restart finds.
    EXPECT_TRUE(client.SubscribedTopics().isEmpty());
}

TEST(DesktopPushClient, UnreadableTopicsFileStartsEmptyAndIsReplaced)
{
    // The first content is no JSON. The others parse, but one holds a text instead of a list under
    // topics and one is a bare array.
    const QByteArray contents[] = {"not json", R"({"topics":"device-1"})", R"([1,2])"};
    for (const QByteArray& content : contents) {
        QFile file(topicsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // Opens the mode to group and others first, so the final check proves that saving narrows
        // it again.
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ReadGroup | QFile::ReadOther));

        DesktopPushClient client(topicsFile());
        EXPECT_TRUE(client.SubscribedTopics().isEmpty()) << content.constData();
        client.Configure(options);
        RunTask(client.SubscribeAsync("device-1"));
        EXPECT_EQ(DesktopPushClient(topicsFile()).SubscribedTopics(), QStringList({"device-1"}));
        EXPECT_TRUE(ownerOnly(topicsFile()));
    }
}

TEST(DesktopPushClient, DeliverRaisesMessageReceivedWithThePayload)
{
    DesktopPushClient client(topicsFile());
    // The spy must be connected before Deliver, because a signal is not repeated for late
    // listeners. The client is not configured here, so delivery does not depend on that.
    QSignalSpy received(&client, &DesktopPushClient::MessageReceived);
    const QJsonObject payload{{"data", QJsonObject{{"text", "penmark:abc"}}}};
    client.Deliver(payload);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toJsonObject(), payload);
}

TEST(DesktopPushClient, PermissionIsGrantedAndTokenIsKept)
{
    DesktopPushClient client(topicsFile());
    EXPECT_TRUE(RunTask(client.RequestPermissionAsync(NotificationOption::Alert | NotificationOption::Sound
                                                       | NotificationOption::Badge)));
    // Before a token is set the array is null, not merely empty.
    EXPECT_TRUE(client.DeviceToken().isNull());
    client.SetDeviceToken(QByteArray::fromHex("0a0b0c"));
    EXPECT_EQ(client.DeviceToken(), QByteArray::fromHex("0a0b0c"));
}

} // namespace
