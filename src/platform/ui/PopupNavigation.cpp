#include "platform/ui/PopupNavigation.h"

#include "platform/core/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlay.h"

#include <QVBoxLayout>

namespace penmark::ui {

namespace {

struct Popup
{
    QPointer<Overlay> host;
    QPointer<ContentPage> page;
};

QList<Popup>& popups()
{
    static QList<Popup> list;
    return list;
}

void prune()
{
    popups().removeIf([](const Popup& popup) { return !popup.host || !popup.page; });
}

void removeTop()
{
    prune();
    if (popups().isEmpty())
        return;
    Popup top = popups().takeLast();
    top.host->hide();
    top.page->SendDisappearing();
    if (!popups().isEmpty())
        popups().last().host->setFocus();
    // The host goes with its page, which may outlive the pop while a workflow
    // still runs on it.
    QObject::connect(top.page, &QObject::destroyed, top.host, &QObject::deleteLater);
    top.page->Retire();
}

} // namespace

QCoro::Task<void> PopupNavigation::PushAsync(ContentPage* page)
{
    Application* app = Application::Current();
    if (!app || !app->Window())
        throw Error(QStringLiteral("A popup page needs the application window."));
    if (!page)
        co_return;
    prune();
    auto* host = new Overlay(app->Window());
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    page->setAutoFillBackground(false);
    layout->addWidget(page);
    popups().append(Popup{host, page});
    host->show();
    page->SendAppearing();
    co_return;
}

QCoro::Task<void> PopupNavigation::PopAsync()
{
    removeTop();
    co_return;
}

QCoro::Task<void> PopupNavigation::PopAllAsync()
{
    prune();
    while (!popups().isEmpty())
        removeTop();
    co_return;
}

QList<ContentPage*> PopupNavigation::PopupStack()
{
    prune();
    QList<ContentPage*> result;
    for (const auto& popup : popups())
        result.append(popup.page);
    return result;
}

} // namespace penmark::ui
