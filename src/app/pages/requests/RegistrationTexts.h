#pragma once

#include <QString>

namespace penmark {

// The fixed texts of the registration and status requests: alert titles and
// messages, and the platform names their endings depend on.
struct RegistrationTexts
{
    static const QString MissingDeviceTitle;
    static const QString RegistrationTitle;
    static const QString RegistrationFailedMessage;
    static const QString RefusalPrefix;
    static const QString DoneTitle;
    // Follows the device label in the done alert.
    static const QString DoneMessage;
    static const QString StatusTitle;
    static const QString StatusErrorTitle;
    // A status that was reported, after which a later step (the return to
    // the caller, say) failed.
    static const QString StatusFinishTitle;
    static const QString StatusFinishMessage;
    // Between a service fault's code and its reason.
    static const QString FaultSeparator;

    // The platform name (ui::Device::RuntimePlatform) on which a finished
    // registration or status request stays in the application instead of
    // returning to the caller.
    static const QString StayingPlatformName;
};

} // namespace penmark
