/*
 * Keeps one process-wide list of subscriptions and calls the matching ones synchronously, in the
 * order they were added. Removal takes two steps: an entry is first marked inactive and then
 * erased, so that a send in progress, which walks its own copy of the list, sees the mark and
 * skips it.
 */
#include "platform/ui/MessagingCenter.h"

#include <algorithm>

namespace penmark::ui {

namespace {

struct Subscription
{
    QPointer<QObject> subscriber;
    QString message;
    std::type_index sender;
    std::type_index args;
    // Null accepts every sender of the type; otherwise only this very object matches, compared by
    // address.
    const void* source;
    std::function<void(void*, const std::any*)> invoke;
    bool active = true;
};

// Entries are held by shared pointer so that the copy in send shares the active flag with the
// list, and so that a callback that unsubscribes itself stays alive until it returns.
std::vector<std::shared_ptr<Subscription>>& subscriptions()
{
    static std::vector<std::shared_ptr<Subscription>> list;
    return list;
}

void dropDead()
{
    auto& list = subscriptions();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& entry) { return !entry->active || !entry->subscriber; }),
               list.end());
}

} // namespace

void MessagingCenter::add(QObject* subscriber, const QString& message, std::type_index sender, std::type_index args,
                          const void* source, Invoker invoke)
{
    if (!subscriber)
        return;
    dropDead();
    subscriptions().push_back(std::make_shared<Subscription>(
        Subscription{subscriber, message, sender, args, source, std::move(invoke)}));
}

void MessagingCenter::send(void* sender, const QString& message, std::type_index senderType, std::type_index args,
                           const std::any* payload)
{
    // A callback may subscribe or unsubscribe: walk a copy, and skip entries
    // that were switched off meanwhile.
    const auto snapshot = subscriptions();
    for (const auto& entry : snapshot) {
        if (!entry->active || !entry->subscriber || entry->message != message || entry->sender != senderType
            || entry->args != args)
            continue;
        if (entry->source && entry->source != sender)
            continue;
        entry->invoke(sender, payload);
    }
    dropDead();
}

void MessagingCenter::remove(QObject* subscriber, const QString& message, std::type_index sender,
                             std::type_index args)
{
    for (const auto& entry : subscriptions()) {
        if (entry->subscriber == subscriber && entry->message == message && entry->sender == sender
            && entry->args == args)
            entry->active = false;
    }
    dropDead();
}

void MessagingCenter::Clear()
{
    // Emptying the list alone would not stop a send that is already walking its copy.
    for (const auto& entry : subscriptions())
        entry->active = false;
    subscriptions().clear();
}

int MessagingCenter::SubscriptionCount()
{
    dropDead();
    return static_cast<int>(subscriptions().size());
}

} // namespace penmark::ui
