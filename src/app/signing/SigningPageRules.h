#pragma once

#include "app/signing/SignatureStamper.h"
#include "app/signing/SigningPageLayout.h"

#include <QString>

namespace penmark {

// Everything in which the behaviour of the two signing page variants
// differs. Both variants run one implementation (SigningPageBase); it asks
// these rules at the points where they part ways. The layout differences are
// SigningPageLayout's.
struct SigningPageRules
{
    // How an item's explicit stamp size applies when a signature is stamped
    // into the document on the device.
    StampSizeRule StampRule;

    // The message alert logs its title and message, and the error alert logs
    // the error before it is shown.
    bool LogsAlerts;
    // A request whose first number is 0 silences the message alerts, except
    // those whose title carries the alert marker (SigningPageBase::
    // AlertMarker). When this text is not empty, a title that also carries
    // it is silenced all the same.
    QString QuietTitleMarker;

    // An acceptance text equal to the accepted-elsewhere marker counts as
    // accepted: neither the text nor the check image is shown and the item
    // can be signed at once (the capture does not open by itself). Otherwise
    // the marker is an acceptance text like any other.
    bool MarkerAcceptsItem;
    // When the next item needs no acceptance, the capture opens as soon as
    // the item is shown (before the next-item alert); otherwise it opens
    // once the next-item alert of a service submission is dismissed.
    bool OpensCaptureWithItem;

    // A signature without a single point is answered with an alert;
    // otherwise the run ends silently.
    bool AlertsEmptyDrawing;

    static const SigningPageRules& For(SigningPageVariant variant);
};

} // namespace penmark
