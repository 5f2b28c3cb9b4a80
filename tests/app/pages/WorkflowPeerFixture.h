#pragma once

// The root page's request runs against the local peer: the peer plays the
// request endpoint (at /endpoint), both services and the command service;
// the application object runs with a host that refuses to hand control back,
// and alerts are answered at once.

#include "PageFixture.h"
#include "TestRequest.h"

#include "app/foundation/AppSettings.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/services/ServiceAccess.h"
#include "app/services/ServicePeerFixture.h"
#include "app/shell/App.h"
#include "deployment/CommandTexts.h"
#include "peer/CommandService.h"
#include "peer/SoapAnswers.h"
#include "platform/soap/DefaultWebProxy.h"

namespace penmark::test {

class WorkflowPeerTest : public ServicePeerFixture
{
protected:
    void SetUp() override
    {
        ServicePeerFixture::SetUp();
        app = std::make_unique<App>(&host, &logger, nullptr);
        presenter = ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        // No position source: nothing waits for one.
        App::Access()->SetLocationReader(LocationReader({}, LocationReader::DefaultTimeLimit));
        App::SetIsBusy(false);
        App::SetSignInText(QStringLiteral(""));
        page = new DocumentPage();
        app->SetMainPage(page);
        app->Window()->resize(800, 500);
        app->Window()->show();
    }

    void TearDown() override
    {
        app.reset();
        soap::DefaultWebProxy::SetAddress(QUrl());
        soap::DefaultWebProxy::ClearCredentials();
        ServicePeerFixture::TearDown();
    }

    // A request of `kind` for the peer's endpoint and services.
    TestRequest Request(const QString& kind = QStringLiteral("Sign"))
    {
        TestRequest request;
        request.Kind = kind;
        request.Endpoint = Peer().Address(QStringLiteral("/endpoint")).toString();
        request.Configuration = Configuration(
            {{QStringLiteral("CommandAddress"), Peer().Address(QStringLiteral("/")).toString()},
             {QStringLiteral("CommandOption"), QString()},
             {QStringLiteral("AccountText"), QStringLiteral("account-9")}});
        return request;
    }

    // Processes `text` on the root page to its end.
    void Process(const QString& text)
    {
        page->SetRequestText(text);
        RunTask(page->ProcessRequestAsync(), 30000);
    }

    // The calls the runs made, without the document list that a page with
    // somebody signed in loads once a run is over: that load goes on in the
    // background and may reach the peer before or after what a test counts.
    QList<peer::PeerRequest> RunCalls() const
    {
        QList<peer::PeerRequest> calls;
        for (const peer::PeerRequest& call : Requests()) {
            const QString name = peer::CommandService::Command(call).value(QStringLiteral("Name")).toString();
            if (name != deployment::command::QueryDocuments && name != deployment::command::CountDocuments)
                calls.append(call);
        }
        return calls;
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const auto& alert : presenter->Alerts())
            titles.append(alert.Request.Title);
        return titles;
    }

    static void SetUseRequestEndpoint(bool on)
    {
        AppSettings::Settings()->setValue(QStringLiteral("UseRequestEndpoint"), on);
    }

    RefusingHost host;
    std::unique_ptr<App> app;
    std::shared_ptr<ScriptedAlertPresenter> presenter;
    DocumentPage* page = nullptr;
};

} // namespace penmark::test
