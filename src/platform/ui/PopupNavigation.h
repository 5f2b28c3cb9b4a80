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
    // Removes the top popup (nothing when none is shown); the page is retired.
    static QCoro::Task<void> PopAsync();
    static QCoro::Task<void> PopAllAsync();
    // Bottom first.
    static QList<ContentPage*> PopupStack();
};

} // namespace penmark::ui
