#pragma once

#include "app/state/AppState.h"
#include "app/state/IAppNavigator.h"
#include "platform/core/Error.h"
#include "service_client/contracts/Service1Record03.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace penmark::test {

// The application object's operations the service access, the view models
// and the pages reach, recorded: the navigation and the return to the caller
// in `calls` ("ShowRootPage(false)", "ShowNewRootPage", "ReturnToCaller"),
// the root pages asked for in `rootPages`, the returns in `returns`, the
// log-in pages in `loginPages` and the documents checked against their
// digest in `verified`. It is the shared navigator while it lives.
class RecordingNavigator : public IAppNavigator
{
public:
    RecordingNavigator() { AppState::SetNavigator(this); }
    ~RecordingNavigator() override { AppState::SetNavigator(nullptr); }
    RecordingNavigator(const RecordingNavigator&) = delete;
    RecordingNavigator& operator=(const RecordingNavigator&) = delete;

    void ShowRootPage(bool flag) override
    {
        rootPages.append(flag);
        calls << QStringLiteral("ShowRootPage(%1)").arg(flag ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void ShowNewRootPage() override { calls << QStringLiteral("ShowNewRootPage"); }
    void OpenRequestText(const QString&) override {}
    void RefreshRootPage() override {}
    void SetInteractiveMode(bool interactive) override { interactiveMode = interactive; }
    QCoro::Task<void> ShowAlertAsync(QString, QString) override { co_return; }
    QCoro::Task<bool> VerifyDataAsync(std::shared_ptr<Service1Record03> document) override
    {
        verified.append(document ? document->Content() : QByteArray());
        if (mismatch)
            throw Error(QStringLiteral("the document does not match its digest"));
        co_return true;
    }
    // Throws when `refuseReturn` is set, as for an application that the
    // known caller did not open (and then says there is no caller).
    bool CanReturnToCaller() const override { return !refuseReturn; }
    void ReturnToCaller() override
    {
        ++returns;
        calls << QStringLiteral("ReturnToCaller");
        if (refuseReturn)
            throw Error(QStringLiteral("not opened by the known caller"));
    }
    void ShowLoginPage(bool proxy, const QString& message, const QString& pendingRequestText) override
    {
        loginPages.append({proxy ? QStringLiteral("proxy") : QStringLiteral("service"), message, pendingRequestText});
    }

    QList<QByteArray> verified;
    // One entry per log-in page asked for: "proxy" or "service", the
    // message, the pending text.
    QList<QStringList> loginPages;
    QList<bool> rootPages;
    QStringList calls;
    std::optional<bool> interactiveMode;
    int returns = 0;
    bool mismatch = false;
    bool refuseReturn = false;
};

} // namespace penmark::test
