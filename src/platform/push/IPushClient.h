#pragma once

#include "platform/core/Error.h"
#include "platform/push/PushOptions.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFlags>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace penmark::push {

// What a notification-permission request asks for; the values combine
// (Alert | Sound | Badge == 7).
enum class NotificationOption { Badge = 1, Sound = 2, Alert = 4 };
Q_DECLARE_FLAGS(NotificationOptions, NotificationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationOptions)

// The push-messaging client: configured once the options are known, it keeps
// the device token and the topic subscriptions and raises MessageReceived for
// every payload that arrives. Calls are made on the main thread; failures are
// penmark::Error (thrown, or carried by the returned task).
class IPushClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~IPushClient() override;

    // Configures the client (again). Throws when an option is missing.
    virtual void Configure(const PushOptions& options) = 0;
    virtual bool IsConfigured() const = 0;

    // Hands over the device token the platform issued; a null token means
    // that none has been issued yet.
    virtual void SetDeviceToken(const QByteArray& token) = 0;

    // Subscribes to a topic (nothing changes when already subscribed). Fails
    // when the client is not configured or the topic name is not valid
    // (1 to 900 of the characters A-Z a-z 0-9 - _ . ~ %).
    virtual QCoro::Task<void> SubscribeAsync(QString topic) = 0;
    // Ends a subscription (nothing changes when there is none); fails like SubscribeAsync.
    virtual QCoro::Task<void> UnsubscribeAsync(QString topic) = 0;

    // Asks the user to allow notifications; answers whether they are allowed.
    virtual QCoro::Task<bool> RequestPermissionAsync(NotificationOptions options) = 0;
    // Asks the platform for a device token (delivered through SetDeviceToken).
    virtual void RegisterForRemoteNotifications() = 0;
    // Sets the number shown on the application's icon.
    virtual void SetBadgeNumber(int number) = 0;

Q_SIGNALS:
    // A push payload arrived.
    void MessageReceived(const QJsonObject& payload);
};

} // namespace penmark::push
