#pragma once

#include "platform/push/IPushClient.h"

#include <QStringList>

namespace penmark::push {

// The push-messaging client of the desktop. There is no messaging service to
// talk to: payloads arrive through the host (`penmark --push FILE`), which
// hands them to Deliver. The subscribed topics are kept in a JSON file that
// only the owner can read (mode 0600), so they survive a restart; the options,
// and with them the API key, stay in memory. Notification permission is
// always granted; the badge and the registration are no-ops.
class DesktopPushClient : public IPushClient
{
    Q_OBJECT

public:
    // `topicsFile` is the file that keeps the subscribed topics (usually in
    // the data folder); it is read here and written on every change. A file
    // that cannot be read as a topic list is ignored (and replaced by the next
    // change).
    explicit DesktopPushClient(QString topicsFile, QObject* parent = nullptr);
    ~DesktopPushClient() override;

    void Configure(const PushOptions& options) override;
    bool IsConfigured() const override;
    void SetDeviceToken(const QByteArray& token) override;
    QCoro::Task<void> SubscribeAsync(QString topic) override;
    QCoro::Task<void> UnsubscribeAsync(QString topic) override;
    QCoro::Task<bool> RequestPermissionAsync(NotificationOptions options) override;
    void RegisterForRemoteNotifications() override;
    void SetBadgeNumber(int number) override;

    // The topics subscribed to, in the order of subscription.
    QStringList SubscribedTopics() const;
    // The device token last handed over; null when none.
    QByteArray DeviceToken() const;
    // The configured identifiers (empty until configured). The API key is not
    // given out again.
    QString ApplicationId() const;
    QString SenderId() const;

    // Delivers a payload that reached the desktop: raises MessageReceived.
    void Deliver(const QJsonObject& payload);

private:
    void requireConfiguredTopic(const QString& topic) const;
    void load();
    // Writes `topics` to the file and only then makes them current.
    void save(const QStringList& topics);

    QString m_topicsFile;
    QStringList m_topics;
    PushOptions m_options;
    bool m_configured = false;
    QByteArray m_deviceToken;
};

} // namespace penmark::push
