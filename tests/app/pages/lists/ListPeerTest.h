#pragma once

#include "app/pages/lists/DocumentExport.h"
#include "app/services/EndpointPeerTest.h"
#include "app/services/RestServiceClient.h"
#include "app/shell/App.h"
#include "app/shell/IPlatformHost.h"
#include "platform/core/Error.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"
#include "support/TempDataDir.h"

#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

namespace penmark::test {

// Takes the place of the desktop's URL opening: records every address.
class RecordingUrlHandler : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl& url) { opened.append(url); }
};

// A host that refuses to hand control back unless told otherwise.
class ListHost : public IPlatformHost
{
public:
    void ReturnToCaller() override
    {
        ++returns;
        if (refuse)
            throw Error(QStringLiteral("not opened by the known caller"));
    }
    QCoro::Task<void> ConfigureMessagingAsync(QString, QString, QString, QString) override { co_return; }
    void ShowNotice(const QString&) override {}
    int returns = 0;
    bool refuse = true;
};

// The application object against the local peer's command service, signed
// in with "token-1"; exports go to a folder of the test's data folder, and
// file and https addresses are recorded instead of opened.
class ListPeerTest : public EndpointPeerTest
{
protected:
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        app = std::make_unique<App>(&host, &logger, nullptr);
        presenter = ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        App::RestClient()->SetBaseAddress(BaseAddress().toString());
        App::RestClient()->SetTimeout(std::chrono::milliseconds(WaitGuardMs));
        App::SetSignInText(QStringLiteral("token-1"));
        Peer().AddRoute(commands.Route());
        exportFolder = TempDataDir::File(QStringLiteral("exports"));
        DocumentExport::SetFolderOverride(exportFolder);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "Open");
    }

    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        DocumentExport::SetFolderOverride(std::nullopt);
        App::SetSignInText(QString());
        app.reset();
        EndpointPeerTest::TearDown();
    }

    // A document record as the service sends it.
    static QJsonObject Document(int itemId, int documentId, const QString& fileName, const QString& state,
                                const QString& status = QStringLiteral("Open"))
    {
        return QJsonObject{{QStringLiteral("Member01"), itemId},          {QStringLiteral("Member02"), documentId},
                           {QStringLiteral("State"), state},              {QStringLiteral("Member18"), fileName},
                           {QStringLiteral("Member14"), QStringLiteral("Sender")},
                           {QStringLiteral("Member19"), QStringLiteral("Ref")}, {QStringLiteral("Member20"), status}};
    }

    // The commands the peer received, in order, as {"Name", "Data"} objects.
    QList<QJsonObject> Commands() const
    {
        QList<QJsonObject> received;
        for (const auto& request : Requests())
            received.append(peer::CommandService::Command(request));
        return received;
    }

    QStringList ExportedFiles() const { return QDir(exportFolder).entryList(QDir::Files | QDir::Hidden); }

    ListHost host;
    std::unique_ptr<App> app;
    std::shared_ptr<ScriptedAlertPresenter> presenter;
    peer::CommandService commands;
    RecordingUrlHandler urls;
    QString exportFolder;
};

} // namespace penmark::test
