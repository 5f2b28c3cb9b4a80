#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace penmark::ui {

// Named messages between parts of the application that do not know each
// other. A subscription is keyed by the message name, the sender type and
// the payload type (none, or TArgs): Send<TSender>(...) reaches only the
// Subscribe<TSender>(...) callbacks with the same three. A subscriber that is
// destroyed is dropped; its callbacks are never called again. Main thread only.
class MessagingCenter
{
public:
    template<typename TSender>
    static void Subscribe(QObject* subscriber, const QString& message, std::function<void(TSender*)> callback,
                          TSender* source = nullptr)
    {
        if (!callback)
            return;
        add(subscriber, message, typeid(TSender), typeid(void), source,
            [callback = std::move(callback)](void* sender, const std::any*) {
                callback(static_cast<TSender*>(sender));
            });
    }

    template<typename TSender, typename TArgs>
    static void Subscribe(QObject* subscriber, const QString& message,
                          std::function<void(TSender*, const TArgs&)> callback, TSender* source = nullptr)
    {
        if (!callback)
            return;
        add(subscriber, message, typeid(TSender), typeid(TArgs), source,
            [callback = std::move(callback)](void* sender, const std::any* args) {
                callback(static_cast<TSender*>(sender), std::any_cast<const TArgs&>(*args));
            });
    }

    template<typename TSender>
    static void Send(TSender* sender, const QString& message)
    {
        send(sender, message, typeid(TSender), typeid(void), nullptr);
    }

    template<typename TSender, typename TArgs>
    static void Send(TSender* sender, const QString& message, const TArgs& args)
    {
        const std::any payload(args);
        send(sender, message, typeid(TSender), typeid(TArgs), &payload);
    }

    template<typename TSender>
    static void Unsubscribe(QObject* subscriber, const QString& message)
    {
        remove(subscriber, message, typeid(TSender), typeid(void));
    }

    template<typename TSender, typename TArgs>
    static void Unsubscribe(QObject* subscriber, const QString& message)
    {
        remove(subscriber, message, typeid(TSender), typeid(TArgs));
    }

    // Drops every subscription (tests start from none).
    static void Clear();
    // Live subscriptions (destroyed subscribers are not counted).
    static int SubscriptionCount();

private:
    using Invoker = std::function<void(void* sender, const std::any* args)>;

    static void add(QObject* subscriber, const QString& message, std::type_index sender, std::type_index args,
                    const void* source, Invoker invoke);
    static void send(void* sender, const QString& message, std::type_index senderType, std::type_index args,
                     const std::any* payload);
    static void remove(QObject* subscriber, const QString& message, std::type_index sender, std::type_index args);
};

} // namespace penmark::ui
