#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace penmark {

class Service1Record03;

// The application object's operations that code below the shell needs:
// signing pages, view models and services reach them through
// AppState::Navigator() instead of including the shell. The shell registers
// the one implementation when the application object is made (each call
// then does what the App static of the same name does); tests may register
// a recording one. Main thread only.
class IAppNavigator
{
public:
    virtual ~IAppNavigator() = default;

    // Makes the root page the main page and shows its documents with the
    // sign-in text, the account text and `flag`. Throws penmark::Error when
    // there is no root page.
    virtual void ShowRootPage(bool flag) = 0;
    // Makes a new root page without a request the main page (it becomes the
    // root page). Throws penmark::Error when the application is not running.
    virtual void ShowNewRootPage() = 0;
    // Hands a request text to the root page (known prefixes removed) and
    // starts its processing. Throws penmark::Error when there is no root page.
    virtual void OpenRequestText(const QString& text) = 0;
    // Refreshes the root page; nothing when there is none.
    virtual void RefreshRootPage() = 0;
    // Sets the root page's InteractiveMode (off leaves a root page that has
    // a request text with only its back button); nothing when there is none.
    virtual void SetInteractiveMode(bool interactive) = 0;
    // An alert with one button on the root page; completes when dismissed.
    // The task fails when there is no root page.
    virtual QCoro::Task<void> ShowAlertAsync(QString title, QString message) = 0;
    // Checks a document against its expected digest: true on a match, false
    // when there is nothing to check; fails on a mismatch or an unusable
    // document.
    virtual QCoro::Task<bool> VerifyDataAsync(std::shared_ptr<Service1Record03> document) = 0;
    // Hands control back to the application that opened the last link.
    // Throws penmark::Error when that caller is not the configured one or no
    // host is running.
    virtual void ReturnToCaller() = 0;
    // Whether there is a calling application to hand control back to (see
    // ReturnToCaller); false without a host.
    virtual bool CanReturnToCaller() const { return false; }
    // Whether an application that opened the last link waits to have control
    // back (see IPlatformHost::CallerWaits); false without a host.
    virtual bool CallerWaits() const { return false; }
    // Makes a log-in page the main page, showing `message`: the proxy's when
    // `proxy`, else the service's. Once the user saved credentials there, the
    // page goes on with `pendingRequestText`. Throws penmark::Error when no
    // application runs.
    virtual void ShowLoginPage(bool proxy, const QString& message, const QString& pendingRequestText) = 0;
};

} // namespace penmark
