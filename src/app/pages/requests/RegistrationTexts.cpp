/*
 * Defines the wording of the registration and status requests as constants that are set up during
 * static initialisation, so a static initialiser in another source file must not rely on them.
 */
#include "app/pages/requests/RegistrationTexts.h"

namespace penmark {

const QString RegistrationTexts::MissingDeviceTitle = QStringLiteral("This device has no identifier");
const QString RegistrationTexts::RegistrationTitle = QStringLiteral("Registration");
const QString RegistrationTexts::RegistrationFailedMessage =
    QStringLiteral("The device could not be registered. Please try again later.");
// Ends in a colon and a blank, so that the reason can follow directly.
const QString RegistrationTexts::RefusalPrefix = QStringLiteral("The request endpoint refused the registration: ");
const QString RegistrationTexts::DoneTitle = QStringLiteral("Registered");
// Begins with a blank because the device label stands before it: "Tablet" gives "Tablet is
// registered."
const QString RegistrationTexts::DoneMessage = QStringLiteral(" is registered.");
const QString RegistrationTexts::StatusTitle = QStringLiteral("Status report");
const QString RegistrationTexts::StatusErrorTitle = QStringLiteral("The status could not be reported");
const QString RegistrationTexts::StatusFinishTitle = QStringLiteral("The status was reported");
const QString RegistrationTexts::StatusFinishMessage =
    QStringLiteral("The status was reported, but the request could not be finished. If the application that sent "
                   "the request is waiting, switch back to it yourself.");
const QString RegistrationTexts::FaultSeparator = QStringLiteral(": ");
const QString RegistrationTexts::StayingPlatformName = QStringLiteral("Virtual");

} // namespace penmark
