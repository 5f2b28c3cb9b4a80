/*
 * Holds one constant rule set per page variant and hands out references to them, so callers read
 * shared objects and copy nothing.
 */
#include "app/signing/SigningPageRules.h"

namespace penmark {

const SigningPageRules& SigningPageRules::For(SigningPageVariant variant)
{
    // Built on the first call and kept until the program ends, so a returned reference stays
    // valid.
    static const SigningPageRules phone{
        .StampRule = StampSizeRule::GivenSize,
        .LogsAlerts = false,
        .QuietTitleMarker = QString(),
        .MarkerAcceptsItem = false,
        .OpensCaptureWithItem = true,
        .AlertsEmptyDrawing = false,
    };
    static const SigningPageRules tablet{
        .StampRule = StampSizeRule::FitWidth,
        .LogsAlerts = true,
        .QuietTitleMarker = QStringLiteral("passed"),
        .MarkerAcceptsItem = true,
        .OpensCaptureWithItem = false,
        .AlertsEmptyDrawing = true,
    };
    return variant == SigningPageVariant::Phone ? phone : tablet;
}

} // namespace penmark
