#pragma once

#include "platform/ui/IAlertPresenter.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace penmark {
class NotifyPropertyChanged;
}

namespace penmark::ui {

class NavigationPage;
class Overlay;

// A page of the application: a widget with a title, a busy state, appearing
// and disappearing notifications, a size-changed event and alerts.
//
// A page's content is either given with SetContent or built by a subclass
// with a layout of its own. Pages are shown by the Application (main page),
// a NavigationPage or PopupNavigation; those containers own the page and
// retire it when it leaves them (see Retire).
class ContentPage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY TitleChanged)
    Q_PROPERTY(bool IsBusy READ IsBusy WRITE SetIsBusy NOTIFY IsBusyChanged)

public:
    // Keeps the page alive while a workflow runs on it: a retired page is
    // deleted only when no scope on it or on a page inside it remains.
    // Movable, not copyable; ending the scope after the page is gone is safe.
    class WorkflowScope
    {
    public:
        WorkflowScope() = default;
        explicit WorkflowScope(ContentPage* page);
        WorkflowScope(WorkflowScope&& other) noexcept;
        WorkflowScope& operator=(WorkflowScope&& other) noexcept;
        WorkflowScope(const WorkflowScope&) = delete;
        WorkflowScope& operator=(const WorkflowScope&) = delete;
        ~WorkflowScope();

    private:
        QPointer<ContentPage> page;
    };

    explicit ContentPage(QWidget* parent = nullptr);
    ~ContentPage() override;

    QString Title() const;
    void SetTitle(const QString& title);

    // While busy, an overlay covers the page and swallows its input.
    bool IsBusy() const;
    void SetIsBusy(bool busy);

    // Whether SetIsBusy shows the page's built-in busy overlay (true by
    // default). A page whose layout has an overlay of its own, bound to
    // IsBusy, turns it off so that its overlay is the only one.
    bool HasBuiltInBusyOverlay() const;
    void SetHasBuiltInBusyOverlay(bool has);

    // The page's own properties as a binding source: raises
    // PropertyChanged("IsBusy") and PropertyChanged("Title") when they
    // change, so that widgets of the page can bind to them.
    NotifyPropertyChanged* PropertyNotifier() const;

    // Puts `content` into the page, filling it (replaces earlier content).
    void SetContent(QWidget* content);
    QWidget* Content() const;

    // The nearest navigation page that holds this page, or null.
    NavigationPage* Navigation() const;

    // A one-button alert; completes when it is dismissed.
    QCoro::Task<void> DisplayAlert(QString title, QString message, QString cancel);
    // A two-button alert; true when `accept` was chosen.
    QCoro::Task<bool> DisplayAlert(QString title, QString message, QString accept, QString cancel);
    // Any alert (for example one with a long detail text); true when its
    // accepting button was chosen.
    QCoro::Task<bool> DisplayAlert(AlertRequest request);

    // Whether the page is currently the visible page of its container chain.
    bool IsAppeared() const;
    // Called by the containers when the page becomes, or stops being, the
    // visible page; each calls OnAppearing/OnDisappearing once per change.
    void SendAppearing();
    void SendDisappearing();

    // See WorkflowScope.
    WorkflowScope BeginWorkflow();
    // Starts `task` without awaiting it (penmark::StartTask) and keeps the
    // page alive until it ends.
    void RunWorkflow(QCoro::Task<void> task, QString what);
    int RunningWorkflows() const;

    // Called by a container that no longer shows the page: the page is
    // deleted (deleteLater) as soon as no workflow runs on it or on a page
    // inside it.
    void Retire();
    bool IsRetired() const;

Q_SIGNALS:
    void TitleChanged(const QString& title);
    void IsBusyChanged(bool busy);
    // The page got a new size (width, height), after OnSizeAllocated.
    void SizeChanged(int width, int height);
    void Appearing();
    void Disappearing();

protected:
    virtual void OnAppearing();
    virtual void OnDisappearing();
    virtual void OnSizeAllocated(int width, int height);

    void resizeEvent(QResizeEvent* event) override;

    // Containers pass appearing/disappearing on to the page they show.
    virtual void forwardAppearing(bool appearing);

private:
    void endWorkflow();
    void deleteWhenIdle();
    bool idleWithChildren() const;

    QString title;
    bool busy = false;
    bool builtInBusyOverlay = true;
    NotifyPropertyChanged* notifier = nullptr;
    bool appeared = false;
    bool retired = false;
    int workflows = 0;
    QPointer<QWidget> content;
    Overlay* busyOverlay = nullptr;
};

} // namespace penmark::ui
