/*
 * Keeps push topic subscriptions in memory and in a JSON file, and passes payloads handed to it on
 * as a signal. The constructor reads the file through load; after that each change goes through
 * save, which writes the file before it replaces the list in memory. Subscribing and unsubscribing
 * need a successful Configure first, while Deliver, the device token and the topic list work
 * without one.
 */
#include "platform/push/DesktopPushClient.h"

#include "platform/core/Error.h"
#include "platform/core/OwnerOnly.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

namespace penmark::push {

namespace {

Q_LOGGING_CATEGORY(pushLog, "penmark.push")

const QString topicsKey = QStringLiteral("topics");
// A topics file is a short list; anything larger is not one.
constexpr qint64 maxTopicsFileSize = 1024 * 1024;

bool isValidTopic(const QString& topic)
{
    // Built on the first call and then shared, as load runs this check for each string in the
    // file.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.~%-]{1,900}$"));
    return pattern.match(topic).hasMatch();
}

} // namespace

DesktopPushClient::DesktopPushClient(QString topicsFile, QObject* parent)
    : IPushClient(parent), m_topicsFile(std::move(topicsFile))
{
    load();
}

DesktopPushClient::~DesktopPushClient() = default;

void DesktopPushClient::Configure(const PushOptions& options)
{
    // The table refers to the values in `options` without copying them. The first empty one, in
    // this order, is named in the error.
    const struct
    {
        const QString& value;
        const char* name;
    } required[] = {
        {options.ApplicationId, "application identifier"},
        {options.SenderId, "sender identifier"},
        {options.ApiKey, "API key"},
    };
    for (const auto& option : required) {
        if (option.value.isEmpty())
            throw Error(QStringLiteral("The push messaging options lack the %1.").arg(QLatin1String(option.name)));
    }
    // Reached only when all three values are present, so a failed call leaves earlier options and
    // the configured state in force.
    m_options = options;
    m_configured = true;
}

bool DesktopPushClient::IsConfigured() const
{
    return m_configured;
}

void DesktopPushClient::SetDeviceToken(const QByteArray& token)
{
    m_deviceToken = token;
}

QByteArray DesktopPushClient::DeviceToken() const
{
    return m_deviceToken;
}

QString DesktopPushClient::ApplicationId() const
{
    return m_options.ApplicationId;
}

QString DesktopPushClient::SenderId() const
{
    return m_options.SenderId;
}

void DesktopPushClient::requireConfiguredTopic(const QString& topic) const
{
    if (!m_configured)
        throw Error(QStringLiteral("Push messaging is not configured."));
    if (!isValidTopic(topic))
        throw Error(QStringLiteral("\"%1\" is not a valid push topic name.").arg(topic.left(100)));
}

QCoro::Task<void> DesktopPushClient::SubscribeAsync(QString topic)
{
    // Thrown inside a coroutine, the error does not leave this call: the task carries it to
    // whoever awaits it.
    requireConfiguredTopic(topic);
    // save gets a new list, not an edited m_topics, so a failed write leaves the current
    // subscriptions as they were.
    if (!m_topics.contains(topic))
        save(m_topics + QStringList{topic});
    co_return;
}

QCoro::Task<void> DesktopPushClient::UnsubscribeAsync(QString topic)
{
    requireConfiguredTopic(topic);
    if (m_topics.contains(topic)) {
        QStringList remaining = m_topics;
        remaining.removeAll(topic);
        save(remaining);
    }
    co_return;
}

QCoro::Task<bool> DesktopPushClient::RequestPermissionAsync(NotificationOptions options)
{
    Q_UNUSED(options);
    co_return true;
}

void DesktopPushClient::RegisterForRemoteNotifications()
{
}

void DesktopPushClient::SetBadgeNumber(int number)
{
    Q_UNUSED(number);
}

QStringList DesktopPushClient::SubscribedTopics() const
{
    return m_topics;
}

void DesktopPushClient::Deliver(const QJsonObject& payload)
{
    Q_EMIT MessageReceived(payload);
}

void DesktopPushClient::load()
{
    QFile file(m_topicsFile);
    if (!file.exists())
        return;
    // The size is tested before readAll, so an oversized file is not read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxTopicsFileSize) {
        qCWarning(pushLog, "The push topics file cannot be read; starting without subscriptions.");
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // For text that is not a JSON object, object() is empty and this value undefined; the test
    // below catches both.
    const QJsonValue topics = document.object().value(topicsKey);
    if (!document.isObject() || !topics.isArray()) {
        qCWarning(pushLog, "The push topics file is not a topic list; starting without subscriptions.");
        return;
    }
    // Unusable entries are skipped one by one without rejecting the list: ["news", 5, "", "news"]
    // loads as just "news". The file keeps them until the next save.
    for (const QJsonValue& topic : topics.toArray()) {
        if (topic.isString() && isValidTopic(topic.toString()) && !m_topics.contains(topic.toString()))
            m_topics.append(topic.toString());
    }
}

void DesktopPushClient::save(const QStringList& topics)
{
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure before
    // that keeps the old list on disk. commit also fails after a failed write, which is why the
    // result of write is not tested.
    QSaveFile file(m_topicsFile);
    if (!OwnerOnly::Open(file, QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write the push topics file: %1").arg(file.errorString()));
    file.write(QJsonDocument(QJsonObject{{topicsKey, QJsonArray::fromStringList(topics)}}).toJson());
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write the push topics file: %1").arg(file.errorString()));
    m_topics = topics;
}

} // namespace penmark::push
