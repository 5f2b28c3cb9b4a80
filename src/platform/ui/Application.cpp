#include "platform/ui/Application.h"

#include "platform/core/DataFolder.h"

#include "platform/ui/ContentPage.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/MessageBoxAlertPresenter.h"
#include "platform/ui/Overlay.h"

#include <QDir>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace penmark::ui {

namespace {

Application*& currentSlot()
{
    static Application* current = nullptr;
    return current;
}

// The properties file inside the data folder; only this class reads it.
const QString propertiesFileName = QStringLiteral("application-properties.dat");

} // namespace

Application::Application(QObject* parent)
    : QObject(parent)
    , properties(QDir(DataFolder()).filePath(propertiesFileName))
    , presenter(std::make_shared<MessageBoxAlertPresenter>())
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    window = widget;
    // Where the keyboard is, for a person who moves through the pages with it.
    new FocusRing(widget);
    properties.Load();
    currentSlot() = this;
}

Application::~Application()
{
    if (currentSlot() == this)
        currentSlot() = nullptr;
    if (mainPage)
        mainPage->SendDisappearing();
    if (window && !window->parent())
        delete window.data();
}

Application* Application::Current()
{
    return currentSlot();
}

QString Application::DataFolder()
{
    return penmark::DataFolder::Path();
}

QWidget* Application::Window() const
{
    return window;
}

ContentPage* Application::MainPage() const
{
    return mainPage;
}

void Application::SetMainPage(ContentPage* page)
{
    if (page == mainPage || !window)
        return;
    QPointer<ContentPage> old = mainPage;
    mainPage = page;
    auto* layout = window->layout();
    // The old page leaves the window's layout before the new one is shown:
    // showing it lays the window out, and both pages in one layout would
    // need the room of both, so the window would grow.
    if (old) {
        layout->removeWidget(old);
        old->hide();
    }
    if (page) {
        layout->addWidget(page);
        page->show();
        // A page that names where typing starts (its focus proxy) gets the
        // keyboard at once; the others leave it to Tab.
        if (page->focusProxy())
            page->setFocus(Qt::OtherFocusReason);
    }
    if (old) {
        old->SendDisappearing();
        old->Retire();
    }
    // Popup pages stay over the new main page.
    for (auto* overlay : window->findChildren<Overlay*>(Qt::FindDirectChildrenOnly)) {
        if (overlay->isVisible())
            overlay->raise();
    }
    if (page)
        page->SendAppearing();
    Q_EMIT MainPageChanged(page);
}

ApplicationProperties& Application::Properties()
{
    return properties;
}

QCoro::Task<void> Application::SavePropertiesAsync()
{
    properties.Save();
    co_return;
}

ResourceDictionary& Application::Resources()
{
    return resources;
}

std::shared_ptr<IAlertPresenter> Application::AlertPresenter() const
{
    return presenter;
}

void Application::SetAlertPresenter(std::shared_ptr<IAlertPresenter> value)
{
    presenter = value ? std::move(value) : std::make_shared<MessageBoxAlertPresenter>();
}

} // namespace penmark::ui
