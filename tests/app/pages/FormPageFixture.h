#pragma once

#include "PageFixture.h"

#include "app/pages/requests/DocumentPage.h"
#include "app/pages/requests/SigningRequestFormPage.h"
#include "app/services/EndpointPeerTest.h"
#include "app/services/RestServiceClient.h"
#include "app/shell/App.h"
#include "peer/CommandService.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace penmark::test {

// Awaits `task` and then sets `done`: a task the test starts and leaves
// running while it does something else.
inline QCoro::Task<void> MarkWhenDone(QCoro::Task<void> task, bool* done)
{
    co_await std::move(task);
    *done = true;
}

// A file service whose picker answers `Picked` (the empty text: cancelled).
class PickingFileService : public FakeFileService
{
public:
    QCoro::Task<QString> PickFileAsync() override
    {
        ++picks;
        const QString picked = Picked; // co_return of a member may move from it
        co_return picked;
    }
    QString Picked;
    int picks = 0;
};

// The signing-request form against the local peer's command service: the
// application object with a root page (so that the form can go back to it),
// the command client on the peer with a session, a scripted alert presenter
// and a file service whose picker the test sets.
class FormPageTest : public EndpointPeerTest
{
protected:
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        app = std::make_unique<App>(&host, &logger, nullptr);
        presenter = ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        files = std::make_shared<PickingFileService>();
        App::SetFileService(files);
        App::SetIsBusy(false);
        App::SetSignInText(QStringLiteral("session-1"));
        // Reading the configuration first keeps it from resetting the client later.
        App::ServerConfiguration();
        App::RestClient()->SetBaseAddress(BaseAddress().toString());
        Peer().AddRoute(commands.Route());
        root = App::RootPage();
        // The form takes the day it is made; made again should the day
        // change meanwhile, so that `madeOn` is the day it took.
        do {
            madeOn = QDate::currentDate();
            delete form;
            form = new SigningRequestFormPage();
        } while (QDate::currentDate() != madeOn);
        app->SetMainPage(form);
    }

    void TearDown() override
    {
        app.reset();
        EndpointPeerTest::TearDown();
    }

    // The data of every command of this name the peer received, parsed.
    QList<QJsonObject> Sent(const QString& name) const
    {
        QList<QJsonObject> sent;
        for (const peer::PeerRequest& request : Requests()) {
            const QJsonObject command = peer::CommandService::Command(request);
            if (command.value(QStringLiteral("Name")).toString() == name)
                sent.append(QJsonDocument::fromJson(command.value(QStringLiteral("Data")).toString().toUtf8()).object());
        }
        return sent;
    }

    // A person record as the service answers it.
    static QJsonObject Person(const QString& name, const QString& detail1 = QString(),
                              const QString& detail2 = QString())
    {
        return QJsonObject{{QStringLiteral("Member17"), name},
                           {QStringLiteral("Member08"), detail1},
                           {QStringLiteral("Member19"), detail2},
                           {QStringLiteral("Member02"), 12}};
    }

    static QJsonArray Persons(int count)
    {
        QJsonArray persons;
        for (int i = 1; i <= count; ++i)
            persons.append(Person(QStringLiteral("Person %1").arg(i), QStringLiteral("p%1@example.org").arg(i)));
        return persons;
    }

    // Fills the slots without the service: a null person leaves a slot empty.
    void FillSlots(const QString& first, const QString& second)
    {
        const auto person = [](const QString& name) -> std::shared_ptr<SharedRecord16> {
            if (name.isNull())
                return nullptr;
            auto record = std::make_shared<SharedRecord16>();
            record->SetMember17(name);
            record->SetMember08(name.toLower() + QStringLiteral("@example.org"));
            record->SetMember19(QStringLiteral("555"));
            record->SetMember02(99);
            return record;
        };
        form->Signer1 = person(first);
        form->Signer2 = person(second);
    }

    RecordingLogger logger;
    RefusingHost host;
    std::unique_ptr<App> app;
    std::shared_ptr<ScriptedAlertPresenter> presenter;
    std::shared_ptr<PickingFileService> files;
    peer::CommandService commands;
    DocumentPage* root = nullptr;
    SigningRequestFormPage* form = nullptr;
    QDate madeOn;
};

} // namespace penmark::test
