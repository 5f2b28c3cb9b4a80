#pragma once

#include <QCoroTask>
#include <QString>

namespace penmark {

// The shared code's way back into the host (App::Host()).
class IPlatformHost
{
public:
    virtual ~IPlatformHost() = default;

    // Hands control back to the application that opened the last link: opens
    // its return link when that application is the configured caller, and
    // throws penmark::Error otherwise (nothing is opened then).
    virtual void ReturnToCaller() = 0;
    // Whether ReturnToCaller would open a return link: the last link came
    // from the configured caller. Pages offer a way back only then.
    virtual bool CanReturnToCaller() const { return false; }
    // Whether an application opened the last link and waits to have control
    // back: the link named the application that passed it, whether or not
    // that is the configured caller.
    virtual bool CallerWaits() const { return false; }

    // Configures the push-messaging client with the API key and sender
    // identifier, and moves the topic subscription from `previousTopic` (none
    // when empty) to `newTopic`. Failures travel in the task.
    virtual QCoro::Task<void> ConfigureMessagingAsync(QString apiKey, QString senderId, QString newTopic,
                                                      QString previousTopic) = 0;

    // Called with a message right before the shared code shows it in an
    // alert; a host may show it elsewhere too.
    virtual void ShowNotice(const QString& text) = 0;
};

} // namespace penmark
