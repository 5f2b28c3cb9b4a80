// The root page's upkeep of the device's push topic.
#include "PageFixture.h"

#include "app/foundation/RequestHolder.h"
#include "deployment/PushTopicTexts.h"
#include "platform/ui/Device.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace penmark;
using penmark::test::PageTest;
using Messaging = penmark::test::RefusingHost::Messaging;

namespace {

// The key and the sender are distinctive texts because the first test searches the whole log for
// them and must find neither.
const QString apiKey = QStringLiteral("api-key-secret-1");
const QString senderId = QStringLiteral("sender-4711");
const QString topicKey = QString(deployment::push::TopicPropertyKey);

// Builds the key at Clients[0].ApiKeys[0].Key and the sender at Project.SenderId. The parameters
// are JSON values so that a row can pass a real null: QString() gives an empty string,
// QJsonValue() gives null.
QString pushConfiguration(const QJsonValue& key, const QJsonValue& sender)
{
    const QJsonObject document{
        {QStringLiteral("Clients"), QJsonArray{QJsonObject{{QStringLiteral("ApiKeys"),
                                                            QJsonArray{QJsonObject{{QStringLiteral("Key"), key}}}}}}},
        {QStringLiteral("Project"), QJsonObject{{QStringLiteral("SenderId"), sender}}},
    };
    return QString::fromLatin1(QJsonDocument(document).toJson().toBase64());
}

// An option given as nothing is left out altogether rather than written empty. The texts are
// inserted without escaping, so they must not contain XML markup characters.
QString configuration(const QString& push, const std::optional<QString>& topic, const std::optional<QString>& header)
{
    QString text = QStringLiteral("<ServerConfiguration><Server Name=\"s\">");
    text += QStringLiteral("<Option Key=\"PushConfiguration\">%1</Option>").arg(push);
    if (topic)
        text += QStringLiteral("<Option Key=\"Topic\">%1</Option>").arg(*topic);
    if (header)
        text += QStringLiteral("<Option Key=\"HeaderText\">%1</Option>").arg(*header);
    return text + QStringLiteral("</Server></ServerConfiguration>");
}

class PushTopic : public PageTest
{
protected:
    void TearDown() override
    {
        // The platform override is static and would otherwise carry over into later tests.
        ui::Device::SetRuntimePlatformOverride(std::nullopt);
        PageTest::TearDown();
    }

    // Gives the page a fresh holder with just this configuration and runs the upkeep directly,
    // without processing a request. The task has ended when this returns, so callers can check the
    // results at once.
    void Sync(DocumentPage& page, const QString& configurationText)
    {
        RequestDefinition definition;
        definition.SetServerConfigText(configurationText);
        page.Holder = std::make_shared<RequestHolder>();
        page.Holder->SetDefinition(definition);
        test::RunTask(page.SyncDeviceInfoAsync());
    }
};

// A set-up is expected only on Windows or Linux, with both a key and a sender, and when the
// computed topic differs from the stored one. The other rows must leave the host uncalled.
TEST_F(PushTopic, TheTopicMovesOnlyWhenItChangedAndIsStoredAfterTheMessagingSetUp)
{
    const QString full = configuration(pushConfiguration(apiKey, senderId), QStringLiteral("Team A"),
                                       QStringLiteral(" North"));
    // The expected topic joins the topic option, the header text, the platform and the device
    // identifier with underscores, in lower case and without spaces: "Team A", " North", Linux and
    // device-7. Missing options leave empty parts, as in "__linux_device-7".
    const QString topic = QStringLiteral("teama_north_linux_device-7");
    const struct
    {
        const char* name;
        QString platform;
        QString configuration;
        // Holds a variant rather than a string so that a row can store something that is no text,
        // such as 42.
        std::optional<QVariant> stored; // nothing: no stored topic
        std::optional<Messaging> messaging;
        std::optional<QVariant> storedAfter;
    } cases[] = {
        {"another platform", QStringLiteral("Android"), full, std::nullopt, std::nullopt, std::nullopt},
        {"the other platform", QStringLiteral("Windows"), full, std::nullopt,
         Messaging{apiKey, senderId, QStringLiteral("teama_north_windows_device-7"), QStringLiteral("")},
         QStringLiteral("teama_north_windows_device-7")},
        {"empty API key", QStringLiteral("Linux"), configuration(pushConfiguration(QString(), senderId), {}, {}),
         std::nullopt, std::nullopt, std::nullopt},
        {"null sender", QStringLiteral("Linux"), configuration(pushConfiguration(apiKey, QJsonValue()), {}, {}),
         std::nullopt, std::nullopt, std::nullopt},
        {"no topic options", QStringLiteral("Linux"), configuration(pushConfiguration(apiKey, senderId), {}, {}),
         std::nullopt, Messaging{apiKey, senderId, QStringLiteral("__linux_device-7"), QStringLiteral("")},
         QStringLiteral("__linux_device-7")},
        {"stored value is no text", QStringLiteral("Linux"), full, QVariant(42),
         Messaging{apiKey, senderId, topic, QString()}, topic},
        {"same topic", QStringLiteral("Linux"), full, QVariant(topic), std::nullopt, topic},
        {"another topic", QStringLiteral("Linux"), full, QVariant(QStringLiteral("old")),
         Messaging{apiKey, senderId, topic, QStringLiteral("old")}, topic},
    };
    DocumentPage* page = ShowPage();
    for (const auto& c : cases) {
        ui::Device::SetRuntimePlatformOverride(c.platform);
        // All rows share one application, so the topic stored by the row before has to go first.
        app->Properties().Remove(topicKey);
        if (c.stored)
            app->Properties().Set(topicKey, *c.stored);
        host.messaging.clear();
        logger.lines.clear();

        Sync(*page, c.configuration);

        // Has to be an assertion that stops the test, because at(0) below needs the recorded
        // entry.
        ASSERT_EQ(host.messaging.size(), c.messaging ? 1 : 0) << c.name;
        if (c.messaging) {
            EXPECT_EQ(host.messaging.at(0), *c.messaging) << c.name;
            // QString compares null and empty as equal, so the comparison above cannot tell them
            // apart. With no stored topic the previous topic is empty but not null; with the
            // stored 42 it is null.
            EXPECT_EQ(host.messaging.at(0).previousTopic.isNull(), c.messaging->previousTopic.isNull()) << c.name;
        }
        EXPECT_EQ(app->Properties().ContainsKey(topicKey), c.storedAfter.has_value()) << c.name;
        if (c.storedAfter) {
            EXPECT_EQ(app->Properties().Get(topicKey), *c.storedAfter) << c.name;
        }
        // Applies to the rows for another platform, the empty key and the null sender: with
        // nothing to do and nothing stored, the upkeep must not log either.
        if (!c.messaging && !c.stored) {
            EXPECT_TRUE(logger.lines.isEmpty()) << c.name << ": " << logger.AllText().toStdString();
        }
        EXPECT_FALSE(logger.AllText().contains(apiKey)) << c.name;
        EXPECT_FALSE(logger.AllText().contains(senderId)) << c.name;
    }
}

// Whatever goes wrong, in the set-up or in reading the configuration, the old topic must survive,
// so that a later run still sees a difference and can try again.
TEST_F(PushTopic, AFailingMessagingSetUpOrABadConfigurationKeepsTheStoredTopic)
{
    // Gives a topic other than "old", so the first row really reaches the messaging set-up and
    // fails there.
    const QString good = configuration(pushConfiguration(apiKey, senderId), QStringLiteral("t"), QStringLiteral("h"));
    const struct
    {
        // The rows break the configuration one layer deeper each time: no server, text that is not
        // Base64, Base64 around cut-off JSON, and valid JSON without clients.
        const char* name;
        QString configuration;
        bool failMessaging;
    } cases[] = {
        {"messaging fails", good, true},
        {"no server", QStringLiteral("<ServerConfiguration/>"), false},
        {"push configuration not Base64", configuration(QStringLiteral("%%%"), {}, {}), false},
        {"push configuration not JSON",
         configuration(QString::fromLatin1(QByteArray("[1,").toBase64()), {}, {}), false},
        {"no clients", configuration(QString::fromLatin1(QByteArray("{\"Project\":{}}").toBase64()), {}, {}), false},
    };
    ui::Device::SetRuntimePlatformOverride(QStringLiteral("Linux"));
    DocumentPage* page = ShowPage();
    for (const auto& c : cases) {
        app->Properties().Set(topicKey, QStringLiteral("old"));
        // When this is on, the host records the call and then throws.
        host.failMessaging = c.failMessaging;
        logger.errors.clear();

        Sync(*page, c.configuration);

        EXPECT_EQ(app->Properties().Get(topicKey), QVariant(QStringLiteral("old"))) << c.name;
        // The failure is logged exactly once and does not leave the upkeep as an exception.
        EXPECT_EQ(logger.errors.size(), 1) << c.name;
    }
}

} // namespace
