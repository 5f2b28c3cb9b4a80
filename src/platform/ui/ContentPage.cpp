/*
 * Implements a page widget that postpones its own deletion while asynchronous work runs on it.
 * Each WorkflowScope raises the page's counter when created and lowers it through endWorkflow when
 * dropped; alerts and RunWorkflow hold one across their awaits. Retire marks the page as unwanted,
 * and both Retire and endWorkflow lead to deleteWhenIdle, which checks this page and the pages
 * inside it. Title and busy changes are announced twice, by Qt signal and by the notifier.
 */
#include "platform/ui/ContentPage.h"

#include "platform/core/FireAndForget.h"
#include "platform/core/NotifyPropertyChanged.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxAlertPresenter.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/Overlay.h"

#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace penmark::ui {

namespace {

// Held by the showing coroutine, so replacing the presenter meanwhile is safe.
std::shared_ptr<IAlertPresenter> presenter()
{
    // Without an application object, each alert gets a message box presenter of its own.
    if (Application* app = Application::Current())
        return app->AlertPresenter();
    return std::make_shared<MessageBoxAlertPresenter>();
}

QCoro::Task<void> holdWhileRunning(ContentPage::WorkflowScope scope, QCoro::Task<void> task)
{
    // A local is destroyed when the coroutine body ends, also by an exception, whereas a parameter
    // lives as long as the coroutine frame. Moving the scope here ends the workflow together with
    // the task.
    [[maybe_unused]] auto kept = std::move(scope);
    co_await std::move(task);
}

} // namespace

ContentPage::WorkflowScope::WorkflowScope(ContentPage* page)
    : page(page)
{
    if (page)
        ++page->workflows;
}

ContentPage::WorkflowScope::WorkflowScope(WorkflowScope&& other) noexcept
    : page(std::move(other.page))
{
    // Emptied so that the moved-from scope does not end the same workflow a second time.
    other.page.clear();
}

ContentPage::WorkflowScope& ContentPage::WorkflowScope::operator=(WorkflowScope&& other) noexcept
{
    if (this != &other) {
        // The workflow held so far ends here; the one taken over was already counted, so its
        // page's counter does not change.
        if (page)
            page->endWorkflow();
        page = std::move(other.page);
        other.page.clear();
    }
    return *this;
}

ContentPage::WorkflowScope::~WorkflowScope()
{
    if (page)
        page->endWorkflow();
}

ContentPage::ContentPage(QWidget* parent)
    : QWidget(parent)
    , notifier(new NotifyPropertyChanged(this))
{
    // Child widgets do not paint a background by default, so whatever lies beneath the page would
    // show through.
    setAutoFillBackground(true);
}

ContentPage::~ContentPage() = default;

QString ContentPage::Title() const
{
    return title;
}

void ContentPage::SetTitle(const QString& value)
{
    if (title == value)
        return;
    // Stored before the signals, so a listener that calls Title() gets the new text.
    title = value;
    Q_EMIT TitleChanged(title);
    Q_EMIT notifier->PropertyChanged(QStringLiteral("Title"));
}

bool ContentPage::IsBusy() const
{
    return busy;
}

void ContentPage::SetIsBusy(bool value)
{
    if (busy == value)
        return;
    busy = value;
    // The overlay is built the first time the page becomes busy and afterwards only shown and
    // hidden.
    if (busy && !busyOverlay && builtInBusyOverlay) {
        busyOverlay = new Overlay(this);
        // An alpha of 96 out of 255 dims the page by about 38 percent.
        busyOverlay->SetBackground(QColor(0, 0, 0, 96));
        auto* layout = new QVBoxLayout(busyOverlay);
        auto* indicator = new QProgressBar(busyOverlay);
        // Equal minimum and maximum make QProgressBar show an endless busy animation instead of a
        // percentage.
        indicator->setRange(0, 0);
        indicator->setTextVisible(false);
        indicator->setFixedWidth(160);
        layout->addWidget(indicator, 0, Qt::AlignCenter);
    }
    if (busyOverlay)
        busyOverlay->setVisible(busy);
    Q_EMIT IsBusyChanged(busy);
    Q_EMIT notifier->PropertyChanged(QStringLiteral("IsBusy"));
}

bool ContentPage::HasBuiltInBusyOverlay() const
{
    return builtInBusyOverlay;
}

void ContentPage::SetHasBuiltInBusyOverlay(bool has)
{
    builtInBusyOverlay = has;
    if (!has && busyOverlay) {
        delete busyOverlay;
        // The pointer is a raw one, so it must be cleared or the next SetIsBusy would use the
        // deleted overlay.
        busyOverlay = nullptr;
    }
}

NotifyPropertyChanged* ContentPage::PropertyNotifier() const
{
    return notifier;
}

void ContentPage::SetContent(QWidget* widget)
{
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    if (!box) {
        box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    if (content) {
        box->removeWidget(content);
        // Deferred, so that a signal handler of the old content can itself call SetContent.
        content->deleteLater();
    }
    content = widget;
    if (widget)
        box->addWidget(widget);
    // A newly added child is stacked on top of its siblings, so it would cover the busy overlay.
    if (busyOverlay && busyOverlay->isVisible())
        busyOverlay->raise();
}

QWidget* ContentPage::Content() const
{
    return content;
}

NavigationPage* ContentPage::Navigation() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* navigation = qobject_cast<NavigationPage*>(w))
            return navigation;
    }
    return nullptr;
}

QCoro::Task<void> ContentPage::DisplayAlert(QString title, QString message, QString cancel)
{
    auto scope = BeginWorkflow();
    auto shown = presenter();
    // Named, not a temporary in the awaited call: GCC may destroy such a temporary twice.
    AlertRequest request{title, message, std::nullopt, cancel, {}};
    // The request has no accepting button, so the answer carries no information and is dropped.
    co_await shown->ShowAlertAsync(this, std::move(request));
}

QCoro::Task<bool> ContentPage::DisplayAlert(QString title, QString message, QString accept, QString cancel)
{
    auto scope = BeginWorkflow();
    auto shown = presenter();
    AlertRequest request{title, message, accept, cancel, {}};
    co_return co_await shown->ShowAlertAsync(this, std::move(request));
}

QCoro::Task<bool> ContentPage::DisplayAlert(AlertRequest request)
{
    auto scope = BeginWorkflow();
    auto shown = presenter();
    co_return co_await shown->ShowAlertAsync(this, std::move(request));
}

bool ContentPage::IsAppeared() const
{
    return appeared;
}

void ContentPage::SendAppearing()
{
    if (appeared)
        return;
    // Set before the hooks run, so a nested call returns at the check above. The page's own hook
    // and signal come first, then the page it shows.
    appeared = true;
    OnAppearing();
    Q_EMIT Appearing();
    forwardAppearing(true);
}

void ContentPage::SendDisappearing()
{
    if (!appeared)
        return;
    appeared = false;
    // The reverse of SendAppearing: the inner page disappears before the page around it.
    forwardAppearing(false);
    OnDisappearing();
    Q_EMIT Disappearing();
}

ContentPage::WorkflowScope ContentPage::BeginWorkflow()
{
    return WorkflowScope(this);
}

void ContentPage::RunWorkflow(QCoro::Task<void> task, QString what)
{
    // The scope is taken while the wrapper is being built, so the counter is already raised when
    // StartTask receives it.
    StartTask(holdWhileRunning(BeginWorkflow(), std::move(task)), std::move(what));
}

int ContentPage::RunningWorkflows() const
{
    return workflows;
}

void ContentPage::Retire()
{
    retired = true;
    // An idle page is scheduled for deletion right here; otherwise the endWorkflow of the last
    // scope does it.
    deleteWhenIdle();
}

bool ContentPage::IsRetired() const
{
    return retired;
}

void ContentPage::OnAppearing() {}

void ContentPage::OnDisappearing() {}

void ContentPage::OnSizeAllocated(int, int) {}

void ContentPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSizeAllocated(event->size().width(), event->size().height());
    Q_EMIT SizeChanged(event->size().width(), event->size().height());
}

void ContentPage::forwardAppearing(bool) {}

void ContentPage::endWorkflow()
{
    if (workflows > 0)
        --workflows;
    // With two scopes open, ending the first takes the counter from 2 to 1 and stops here; ending
    // the second reaches 0 and goes on.
    if (workflows > 0)
        return;
    // This page and every retired page around it may now be free to go.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        // The walk has to go outwards because a retired outer page may have been waiting just for
        // this one.
        if (auto* page = qobject_cast<ContentPage*>(w); page && page->retired)
            page->deleteWhenIdle();
    }
}

void ContentPage::deleteWhenIdle()
{
    // deleteLater rather than delete, since this can be reached from a scope's destructor while
    // code of the page is still on the call stack.
    if (idleWithChildren())
        deleteLater();
}

bool ContentPage::idleWithChildren() const
{
    if (workflows > 0)
        return false;
    // The search is recursive, so an outer page with no workflow of its own still stays while a
    // page nested at any depth has one.
    const auto inner = findChildren<ContentPage*>();
    for (const ContentPage* page : inner) {
        if (page->workflows > 0)
            return false;
    }
    return true;
}

} // namespace penmark::ui
