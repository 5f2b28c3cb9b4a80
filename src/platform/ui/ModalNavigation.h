#pragma once

#include "platform/ui/ContentPage.h"

#include <QCoroTask>
#include <QList>

namespace penmark::ui {

// Modal pages: a page shown over the whole application window (the main
// page with its navigation bar, and earlier modal pages) until it is popped.
// Nothing below it can be touched or typed into. Unlike a popup, a modal
// page is opaque, and the page it covers disappears while it is shown and
// appears again when it is popped.
class ModalNavigation
{
public:
    // Shows `page` on top (takes ownership). Throws penmark::Error when no
    // Application exists.
    static QCoro::Task<void> PushModalAsync(ContentPage* page);
    // Removes the top modal page (nothing when none is shown); it is retired.
    static QCoro::Task<void> PopModalAsync();
    // Removes `page` wherever it lies in the modal stack (the pages above it
    // stay; the top one uncovers the page below it as PopModalAsync does);
    // nothing when it is not shown modally. The page is retired.
    static QCoro::Task<void> RemovePageAsync(ContentPage* page);
    // Bottom first.
    static QList<ContentPage*> ModalStack();
};

} // namespace penmark::ui
