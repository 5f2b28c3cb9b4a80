/*
 * Runs the stack of modal pages and tells the pages around it when they are covered or uncovered.
 * Both cases use the same lookup of the visible page: taken before a push it gives the page about
 * to be covered, taken after a pop it gives the page that shows again.
 */
#include "platform/ui/ModalNavigation.h"

#include "platform/ui/Application.h"
#include "platform/ui/WindowPageStack.h"

namespace penmark::ui {

namespace {

WindowPageStack& modals()
{
    static WindowPageStack stack(QStringLiteral("A modal page needs the application window."), false);
    return stack;
}

// The page the user sees below the modal pages: the top modal page, else the
// main page.
ContentPage* visiblePage()
{
    const QList<ContentPage*> stack = modals().Pages();
    if (!stack.isEmpty())
        return stack.last();
    Application* app = Application::Current();
    return app ? app->MainPage() : nullptr;
}

} // namespace

QCoro::Task<void> ModalNavigation::PushModalAsync(ContentPage* page)
{
    // Must be read before Push, after which the new page would be the visible one.
    ContentPage* covered = page ? visiblePage() : nullptr;
    modals().Push(page);
    if (covered)
        covered->SendDisappearing();
    co_return;
}

QCoro::Task<void> ModalNavigation::PopModalAsync()
{
    if (modals().Pages().isEmpty())
        co_return;
    modals().PopTop();
    if (ContentPage* uncovered = visiblePage())
        uncovered->SendAppearing();
    co_return;
}

QCoro::Task<void> ModalNavigation::RemovePageAsync(ContentPage* page)
{
    const QList<ContentPage*> stack = modals().Pages();
    if (!page || stack.isEmpty())
        co_return;
    if (stack.last() == page) {
        co_await PopModalAsync();
        co_return;
    }
    // A page below the top is already covered, so no appearing or disappearing is sent from here.
    modals().Remove(page);
}

QList<ContentPage*> ModalNavigation::ModalStack()
{
    return modals().Pages();
}

} // namespace penmark::ui
