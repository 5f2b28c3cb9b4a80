#pragma once

#include "platform/ui/ContentPage.h"

#include <QCoroTask>
#include <QList>

namespace penmark::ui {

// Popup pages: shown over the application window's content (main page and
// earlier popups), filling the window. While a popup is shown, nothing below
// it can be touched or typed into. A popup page draws its own backdrop; its
// background is transparent unless the page sets one.
class PopupNavigation
{
public:
    // Shows `page` on top (takes ownership). Throws penmark::Error when no
    // Application exists.
    static QCoro::Task<void> PushAsync(ContentPage* page);
    // Removes every popup; the pages are retired.
    static QCoro::Task<void> PopAllAsync();
    // Removes `page` wherever it lies in the popup stack (the popups above it
    // stay); nothing when it is not shown as a popup, so a page may ask to
    // be closed more than once. The page is retired.
    static QCoro::Task<void> RemovePageAsync(ContentPage* page);
    // Bottom first.
    static QList<ContentPage*> PopupStack();
};

} // namespace penmark::ui
