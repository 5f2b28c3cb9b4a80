/*
 * Keeps pairs of an overlay and its page, the last pair on top, and shows each page in an overlay
 * of its own on the application window. Both halves are weak pointers, so the public methods call
 * prune() before they use the list, to drop pairs that lost a half. PopTop() and Remove() both end
 * in removeAt(), which hides the page and retires it.
 */
#include "platform/ui/WindowPageStack.h"

#include "platform/core/Error.h"
#include "platform/ui/Application.h"

#include <QVBoxLayout>

namespace penmark::ui {

WindowPageStack::WindowPageStack(QString missingWindow, bool transparent)
    : missingWindow(std::move(missingWindow))
    , transparent(transparent)
{
}

void WindowPageStack::prune()
{
    entries.removeIf([](const Entry& entry) { return !entry.host || !entry.page; });
}

void WindowPageStack::Push(ContentPage* page)
{
    Application* app = Application::Current();
    // Checked before the page, so even a null page throws when there is no window.
    if (!app || !app->Window())
        throw Error(missingWindow);
    if (!page)
        return;
    prune();
    auto* host = new Overlay(app->Window());
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    if (transparent)
        page->setAutoFillBackground(false);
    layout->addWidget(page);
    entries.append(Entry{host, page});
    host->show();
    page->SendAppearing();
}

void WindowPageStack::removeAt(qsizetype index)
{
    // Must be worked out before takeAt() shortens the list. The callers have pruned, so host and
    // page are both set.
    const bool wasTop = index == entries.size() - 1;
    Entry removed = entries.takeAt(index);
    removed.host->hide();
    removed.page->SendDisappearing();
    if (wasTop && !entries.isEmpty())
        entries.last().host->setFocus();
    // The host goes with its page, which may outlive the pop while a workflow
    // still runs on it.
    QObject::connect(removed.page, &QObject::destroyed, removed.host, &QObject::deleteLater);
    // Comes after the connection, so the host is cleaned up even if the page is destroyed during
    // this call.
    removed.page->Retire();
}

void WindowPageStack::PopTop()
{
    prune();
    if (!entries.isEmpty())
        removeAt(entries.size() - 1);
}

void WindowPageStack::Remove(ContentPage* page)
{
    prune();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (entries.at(index).page == page) {
            removeAt(index);
            return;
        }
    }
}

QList<ContentPage*> WindowPageStack::Pages()
{
    prune();
    QList<ContentPage*> result;
    for (const auto& entry : entries)
        result.append(entry.page);
    return result;
}

} // namespace penmark::ui
