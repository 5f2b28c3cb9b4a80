#pragma once

#include "support/RecordingLogger.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"

#include <gtest/gtest.h>

#include <memory>

namespace penmark::test {

// A root page that records what the application object asks of it.
class RecordingPage : public DocumentPage
{
public:
    QCoro::Task<void> ProcessRequestAsync() override
    {
        processed.append(RequestText());
        co_return;
    }
    void ShowDocuments(const QString& signIn, const QString& account, bool flag) override
    {
        calls.append(QStringLiteral("ShowDocuments(%1,%2,%3)").arg(signIn, account).arg(flag));
    }
    void SetHeaderText(const QString& text) override { calls.append(QStringLiteral("SetHeaderText(%1)").arg(text)); }
    void SetBackButtonVisible(bool visible) override
    {
        calls.append(QStringLiteral("SetBackButtonVisible(%1)").arg(visible));
    }
    void ShowAccountView() override { calls.append(QStringLiteral("ShowAccountView")); }
    void SetActionButtonsVisible(bool visible) override
    {
        calls.append(QStringLiteral("SetActionButtonsVisible(%1)").arg(visible));
    }
    void RefreshDocumentList() override { calls.append(QStringLiteral("RefreshDocumentList")); }

    QStringList processed;
    QStringList calls;
};

// An application object made as the host makes it (no host, no database),
// with a recording logger; the shared texts start at their initial values.
class ShellTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<App>(nullptr, &logger, nullptr);
        App::SetIsBusy(false);
        App::SetSignInText(QStringLiteral(""));
        App::SetAccountText(App::InitialAccountText);
        App::SetHeaderText(App::InitialAccountText);
        logger.lines.clear();
    }

    void TearDown() override { app.reset(); }

    // Replaces the root page (and main page) by a recording one.
    RecordingPage* InstallRecordingRoot()
    {
        auto* page = new RecordingPage;
        App::SetRootPage(page);
        app->SetMainPage(page);
        return page;
    }

    RecordingLogger logger;
    std::unique_ptr<App> app;
};

} // namespace penmark::test
