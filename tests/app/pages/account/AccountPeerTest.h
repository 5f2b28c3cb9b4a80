/*
 * Gives the account tests their starting state and the means to read back what the view sent.
 * SetUp resets the texts and states that App and AccountView expose through static calls, builds
 * the page and takes the view from it. Tests then script answers on `commands`, drive the view
 * through SignInWith or directly, and compare Commands and CommandData with the requests the peer
 * recorded. The account records carry a configuration naming the peer's own address, so a client
 * set up from an account still talks to the peer.
 */
#pragma once

// The account view on a root page of a running application object, with the
// command client talking to the local peer's command service.

#include "app/foundation/AppSettings.h"
#include "app/pages/account/AccountView.h"
#include "app/pages/requests/DocumentPage.h"
#include "platform/ui/Frame.h"
#include "app/services/EndpointPeerTest.h"
#include "app/services/RestServiceClient.h"
#include "app/shell/App.h"
#include "app/shell/IPlatformHost.h"
#include "deployment/CommandTexts.h"
#include "deployment/SettingsTexts.h"
#include "peer/CommandService.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QCheckBox>
#include <QLineEdit>

namespace penmark::test {

// Lets the application run without a real platform: each call does nothing, and
// ConfigureMessagingAsync finishes at once, so a caller awaiting it simply goes on.
class QuietHost : public IPlatformHost
{
public:
    void ReturnToCaller() override {}
    QCoro::Task<void> ConfigureMessagingAsync(QString, QString, QString, QString) override { co_return; }
    void ShowNotice(const QString&) override {}
};

class AccountPeerTest : public EndpointPeerTest
{
protected:
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        app = std::make_unique<App>(&host, &logger, nullptr);
        presenter = ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        App::SetSignInText(QStringLiteral(""));
        App::SetAccountText(App::InitialAccountText);
        App::SetHeaderText(App::InitialAccountText);
        App::RestClient()->SetBaseAddress(BaseAddress().toString());
        // Registration state and server list belong to the class, not to one view, so what an
        // earlier test left there would change how a new view opens its registration.
        AccountView::SetRegistrationState(QString());
        AccountView::SetServerList(std::nullopt);
        AccountView::SetNoticeWait(std::chrono::milliseconds(3000));
        root = new DocumentPage;
        app->SetMainPage(root);
        view = root->AccountPanel;
        // As the root page shows it to someone who is not signed in.
        view->show();
        Peer().AddRoute(commands.Route());
    }

    void TearDown() override
    {
        // The application goes first, while what the base class set up is still there for it.
        app.reset();
        EndpointPeerTest::TearDown();
    }

    // A server configuration whose command address is the peer.
    QString Configuration(const QString& name) const
    {
        // Both values go in with one arg() call, so a percent sign in the name is not taken for a
        // placeholder. For "acc-1" the server is named "acc-1" and its option is "option-acc-1".
        // The address is escaped because it stands inside XML.
        return QStringLiteral("<ServerConfiguration><Server Name=\"%1\">"
                              "<Option Key=\"CommandAddress\">%2</Option>"
                              "<Option Key=\"CommandOption\">option-%1</Option>"
                              "</Server></ServerConfiguration>")
            .arg(name, BaseAddress().toString().toHtmlEscaped());
    }

    QJsonObject Account(const QString& id) const
    {
        return {{QStringLiteral("Member01"), id},
                {QStringLiteral("Member02"), Configuration(id)},
                {QStringLiteral("Member03"), QStringLiteral("Account ") + id}};
    }

    QJsonArray Accounts(const QStringList& ids) const
    {
        QJsonArray accounts;
        for (const QString& id : ids)
            accounts.append(Account(id));
        return accounts;
    }

    static peer::PeerResponse Session(const QString& token)
    {
        // The token travels in Text1; an empty one stands for an answer without a session.
        return peer::CommandService::Data(QJsonObject{{QStringLiteral("Text1"), token}});
    }

    void SignInWith(const QString& user, const QString& password)
    {
        view->UserNameEntry->setText(user);
        view->PasswordEntry->setText(password);
        RunTask(view->SignInAsync());
    }

    // The account commands the peer received, by name, in order (the
    // document list a sign-in opens may send its own).
    QStringList Commands() const
    {
        // Commands outside this list are dropped, so a new account command must be added here
        // before a test can see it.
        static const QStringList account = {QStringLiteral("SignIn"), QStringLiteral("AccountSignIn"),
                                            QStringLiteral("Register"), QStringLiteral("FetchRequestText")};
        QStringList names;
        for (const peer::PeerRequest& request : Requests()) {
            const QString name = peer::CommandService::Command(request).value(QStringLiteral("Name")).toString();
            if (account.contains(name))
                names.append(name);
        }
        return names;
    }

    // The data record of the n-th account command.
    QJsonObject CommandData(int index) const
    {
        // Counts from 0 and skips just the two document list commands, so the index matches
        // Commands() while the account commands are the others sent. An index past the end gives
        // an empty object, which makes a comparison fail instead of crashing.
        int seen = 0;
        for (const peer::PeerRequest& request : Requests()) {
            const QString name = peer::CommandService::Command(request).value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("QueryDocuments") || name == QLatin1String("CountDocuments"))
                continue;
            if (seen++ == index)
                return DataOf(request);
        }
        return {};
    }

    // The data record a command carried.
    static QJsonObject DataOf(const peer::PeerRequest& request)
    {
        // Data is itself JSON held as a text, hence the second parse; a text that is not an object
        // gives an empty record.
        const QString data = peer::CommandService::Command(request).value(QStringLiteral("Data")).toString();
        return QJsonDocument::fromJson(data.toUtf8()).object();
    }

    static void SetUseRequestEndpoint(bool on)
    {
        AppSettings::Settings()->setValue(QString(deployment::settings::UseRequestEndpoint),
                                          on ? QStringLiteral("true") : QStringLiteral("false"));
    }

    // Declared before `app`, which holds its address, so that it is destroyed after it.
    QuietHost host;
    std::unique_ptr<App> app;
    std::shared_ptr<ScriptedAlertPresenter> presenter;
    DocumentPage* root = nullptr;
    AccountView* view = nullptr;
    peer::CommandService commands;
};

} // namespace penmark::test
