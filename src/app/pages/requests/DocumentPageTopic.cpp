// The root page's upkeep of the device's push topic.
#include "app/pages/requests/DocumentPage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/RequestHolder.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/shell/App.h"
#include "app/shell/IPlatformHost.h"
#include "deployment/PushTopicTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/Device.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace penmark {

namespace {

namespace push = deployment::push;

// A member of a JSON object that must be there.
QJsonValue member(const QJsonValue& value, QLatin1String name)
{
    // A value that is not an object converts to an empty one, so a wrong type higher up is
    // reported here as a missing member. A member that is present but null passes.
    const QJsonValue found = value.toObject().value(name);
    if (found.isUndefined())
        throw Error(QStringLiteral("The push configuration has no \"%1\".").arg(name));
    return found;
}

// The first element of a JSON array that must have one.
QJsonValue first(const QJsonValue& value, QLatin1String name)
{
    // Anything but an array converts to an empty array and so fails the same check; elements after
    // the first are ignored.
    const QJsonArray array = value.toArray();
    if (array.isEmpty())
        throw Error(QStringLiteral("The push configuration's \"%1\" is empty.").arg(name));
    return array.at(0);
}

// A value read as text: a string as it is, a number or a boolean in its
// plain form, null as the empty text.
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    if (value.isNull())
        return QString();
    // Arrays, objects and undefined values end here.
    throw Error(QStringLiteral("A push configuration value is not a text."));
}

// Decodes strictly, then parses. An empty text is valid Base64 for no bytes, so it is refused by
// the JSON check, not by the decoding.
QJsonDocument readPushConfiguration(const QString& base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Error(QStringLiteral("The push configuration is not Base64 text."));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    // Both tests are needed: a top-level array such as [1] parses without error but has no members
    // to look up.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Error(QStringLiteral("The push configuration is not a JSON object."));
    return document;
}

} // namespace

// Uses the definition of the page's current holder, or a default one while there is none.
QCoro::Task<void> DocumentPage::SyncDeviceInfoAsync()
{
    const RequestDefinition definition = Holder ? Holder->Definition() : RequestDefinition();
    co_await syncDeviceInfoAsync(definition);
}

// The definition is taken by value, so the coroutine keeps its own copy across suspensions. A
// standard exception ends in the log and not at the caller, so a signing request goes on even when
// the topic could not be updated.
QCoro::Task<void> DocumentPage::syncDeviceInfoAsync(RequestDefinition definition)
{
    try {
        const QString platform = ui::Device::RuntimePlatform();
        if (platform != push::DesktopPlatformName && platform != push::OtherPlatformName)
            co_return;

        const ServerConfiguration configuration(definition.ServerConfigText());
        const ServiceEntry& entry = configuration.At(0);
        const QJsonDocument pushConfiguration =
            readPushConfiguration(entry.Option(deployment::serverconfig::PushConfiguration));
        const QJsonValue root = pushConfiguration.object();
        const QJsonValue keys = member(first(member(root, push::ClientsMember), push::ClientsMember),
                                       push::ApiKeysMember);
        // The first value is an API key: neither value is ever logged.
        const QString apiKey = textOf(member(first(keys, push::ApiKeysMember), push::KeyMember));
        const QString senderId = textOf(member(member(root, push::ProjectMember), push::SenderIdMember));
        // A null in the configuration also arrives here as empty text. Leaving now keeps the
        // stored topic as it was.
        if (apiKey.isEmpty() || senderId.isEmpty())
            co_return;

        const QString separator = push::TopicSeparator;
        // A missing option or device leaves its part empty, but the separators are still added.
        // Lower-casing comes first, so the removal sees lower-case text; trimming comes last and
        // also takes blanks that the removal leaves at the ends.
        const QString topic =
            (entry.FindOption(deployment::serverconfig::TopicOption).value_or(QString()) + separator
             + entry.FindOption(deployment::serverconfig::HeaderTextOption).value_or(QString()) + separator
             + platform + separator + (DeviceInfo ? DeviceText(*DeviceInfo) : QString()))
                .toLower()
                .remove(push::TopicRemoved)
                .trimmed();
        AppLog::Log(QStringLiteral("Push values read; the device's topic is \"%1\".").arg(topic));

        App* application = App::Current();
        if (!application || !application->Host())
            throw Error(QStringLiteral("There is no host to configure messaging with."));
        ui::ApplicationProperties& properties = application->Properties();
        // No stored topic: the empty text; a stored value that is no text: none.
        QString previous = QStringLiteral("");
        if (properties.ContainsKey(push::TopicPropertyKey)) {
            const QVariant stored = properties.Get(push::TopicPropertyKey);
            previous = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
        }
        // A null text compares equal to an empty one, so without the null test an unreadable
        // stored value would match an empty topic and skip the update.
        if (!previous.isNull() && previous == topic)
            co_return;

        // The topic is stored only after the host has taken it. If this call throws, the old value
        // stays, and the next sync compares against it and tries again.
        co_await application->Host()->ConfigureMessagingAsync(apiKey, senderId, topic, previous);
        properties.Set(push::TopicPropertyKey, topic);
        co_await application->SavePropertiesAsync();
        AppLog::Log(QStringLiteral("The device's push topic is up to date."));
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The device's push topic could not be brought up to date:"), error);
    }
}

} // namespace penmark
