#pragma once

#include "app/foundation/IDeviceInfoService.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/settings/FakeDeviceService.h"
#include "app/shell/App.h"
#include "app/shell/IPlatformHost.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace penmark::test {

// A host that refuses to hand control back, as for an application that the
// known caller did not open (it says so unless `canReturn` claims a caller;
// `callerWaits` claims that some application opened the link, and with
// `refuseReturn` off the return goes through).
// It records the messaging set-ups it is asked for (and fails them when
// told to).
class RefusingHost : public IPlatformHost
{
public:
    struct Messaging
    {
        QString apiKey, senderId, newTopic, previousTopic;
        bool operator==(const Messaging&) const = default;
    };

    void ReturnToCaller() override
    {
        ++returns;
        if (refuseReturn)
            throw Error(QStringLiteral("not opened by the known caller"));
    }
    QCoro::Task<void> ConfigureMessagingAsync(QString apiKey, QString senderId, QString newTopic,
                                              QString previousTopic) override
    {
        messaging.append({apiKey, senderId, newTopic, previousTopic});
        if (failMessaging)
            throw Error(QStringLiteral("the messaging service is not reachable"));
        co_return;
    }
    void ShowNotice(const QString&) override {}
    bool CanReturnToCaller() const override { return canReturn; }
    bool CallerWaits() const override { return callerWaits; }
    int returns = 0;
    bool canReturn = false;
    bool callerWaits = false;
    bool refuseReturn = true;
    QList<Messaging> messaging;
    bool failMessaging = false;
};

// Whether `widget` itself is shown (whatever its window does).
inline bool Shown(const QWidget* widget)
{
    return !widget->isHidden();
}

// The application object as the host makes it (with a host that refuses to
// return), a scripted alert presenter that answers "cancel" unless a test
// scripts otherwise, a device service with a known identifier, and the
// shared texts at their initial values.
class PageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        device->Id = QStringLiteral("device-7");
        ui::DependencyService::Register<IDeviceInfoService>(device);
        app = std::make_unique<App>(&host, &logger, nullptr);
        presenter = ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        App::SetIsBusy(false);
        App::SetSignInText(QStringLiteral(""));
        App::SetAccountText(App::InitialAccountText);
        App::SetHeaderText(App::InitialAccountText);
        logger.lines.clear();
        logger.errors.clear();
    }

    void TearDown() override
    {
        app.reset();
        ui::DependencyService::Unregister<IDeviceInfoService>();
    }

    // A new root page for `text`, shown as the main page in the window at
    // `size` (the application owns it).
    DocumentPage* ShowPage(const QString& text = QString(), QSize size = {800, 500})
    {
        auto* page = new DocumentPage(text);
        app->SetMainPage(page);
        app->Window()->resize(size);
        app->Window()->show();
        EXPECT_TRUE(WaitUntil([&] { return page->size() == app->Window()->size(); }));
        return page;
    }

    RecordingLogger logger;
    RefusingHost host;
    std::shared_ptr<FakeDeviceService> device = std::make_shared<FakeDeviceService>();
    std::unique_ptr<App> app;
    std::shared_ptr<ScriptedAlertPresenter> presenter;
};

} // namespace penmark::test
