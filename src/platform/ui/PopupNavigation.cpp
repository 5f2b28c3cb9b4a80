/*
 * Forwards popup calls to one page stack, created on first use and separate from the modal one;
 * none of the tasks suspends.
 */
#include "platform/ui/PopupNavigation.h"

#include "platform/ui/WindowPageStack.h"

namespace penmark::ui {

namespace {

WindowPageStack& popups()
{
    static WindowPageStack stack(QStringLiteral("A popup page needs the application window."), true);
    return stack;
}

} // namespace

QCoro::Task<void> PopupNavigation::PushAsync(ContentPage* page)
{
    popups().Push(page);
    co_return;
}

QCoro::Task<void> PopupNavigation::PopAllAsync()
{
    // Asks for the pages afresh each round, so the loop follows changes to the stack made while a
    // page is popped.
    while (!popups().Pages().isEmpty())
        popups().PopTop();
    co_return;
}

QCoro::Task<void> PopupNavigation::RemovePageAsync(ContentPage* page)
{
    popups().Remove(page);
    co_return;
}

QList<ContentPage*> PopupNavigation::PopupStack()
{
    return popups().Pages();
}

} // namespace penmark::ui
