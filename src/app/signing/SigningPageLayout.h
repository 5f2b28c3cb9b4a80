#pragma once

#include "app/signing/SigningPageElements.h"

#include <QString>

namespace penmark {

class ISigningPage;

namespace ui {
class ContentPage;
}

// The two signing page variants: SigningPage (phones) lays the item details
// out in grids, SigningPage2 (tablets and the rest) in flowing rows and with
// one bottom bar for the accept row and the buttons.
enum class SigningPageVariant
{
    Phone,
    Tablet,
};

// Builds the element tree of either signing page variant. Both variants
// share the tree; what differs between them is gathered in one variant
// description inside SigningPageLayout.cpp.
//
// The page shows, top to bottom: the header line, the item details, the
// summary pairs, the message line, the document (with the preview button in
// its top-right corner), the accept row and the two buttons. Over the
// content lie ConfirmPanel and BusyOverlay (hidden at first), each covering
// the whole page and blocking input below it; BusyOverlay stays above the
// panel whenever both are shown.
class SigningPageLayout
{
public:
    // Builds the tree into `page` (its content and two overlays), wires
    // the elements' events to the hooks of `hooks` and answers the named
    // elements. Initial state: the panel and the busy overlay hidden, the
    // indicator not running, SignButton disabled, both optional pairs shown,
    // the detail values showing PlaceholderText (only the first on phones).
    static SigningPageElements Build(SigningPageVariant variant, ui::ContentPage* page, ISigningPage& hooks);

    // The placeholder of the detail values until an item is shown.
    static const QString PlaceholderText;
    // The two texts the second summary pair shows: signatures go to the
    // server, or are kept on this device.
    static const QString SummaryOnlineText;
    static const QString SummaryLocalText;
    // The text shown next to the busy spinner (the root page's busy text).
    static const QString BusyText;
    // The confirmation panel's two buttons.
    static const QString ConfirmSubmitText;
    static const QString ConfirmCancelText;
};

} // namespace penmark
