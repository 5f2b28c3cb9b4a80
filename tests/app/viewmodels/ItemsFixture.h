#pragma once

// What the items list's tests share: a local database of stored signing
// requests built the way the signing pages store them, a page that records
// what the view model asks of it, a navigator that records the pages it is
// asked to show, and run services that answer per request identifier.

#include "StoredRequests.h"

#include "app/foundation/AppSettings.h"
#include "app/foundation/CryptoService.h"
#include "app/foundation/IDataPathProvider.h"
#include "app/foundation/LocalDatabase.h"
#include "app/foundation/RequestHolder.h"
#include "app/services/FakeFileService.h"
#include "app/settings/FakeDeviceService.h"
#include "app/state/AppState.h"
#include "app/state/RecordingNavigator.h"
#include "app/viewmodels/IItemsPage.h"
#include "app/viewmodels/ItemsRunServices.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "deployment/DatabaseTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/DataContractJson.h"
#include "platform/ui/Completion.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record20.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"
#include "support/TempDataDir.h"

#include <QJsonDocument>
#include <QMap>

#include <functional>

namespace penmark::test {

// A page that records what it is asked: every rebind (null for "nothing"),
// every alert, and every question, answered with `confirm`. With
// `holdAlerts` an alert stays open until its completion in `held` is set.
class RecordingPage : public IItemsPage
{
public:
    void RebindItems(std::shared_ptr<const ItemList> items) override { rebinds.append(items); }
    QCoro::Task<void> DisplayAlertAsync(QString title, QString message, QString) override
    {
        alerts.append({title, message});
        if (holdAlerts) {
            ui::Completion<bool> dismissed;
            held.append(dismissed);
            co_await dismissed;
        }
    }
    QCoro::Task<bool> DisplayConfirmAsync(QString title, QString message, QString, QString) override
    {
        questions.append({title, message});
        co_return confirm;
    }

    QList<std::shared_ptr<const ItemList>> rebinds;
    QList<QStringList> alerts;
    QList<QStringList> questions;
    bool confirm = false;
    bool holdAlerts = false;
    QList<ui::Completion<bool>> held;
};

// The run's service operations, answered per request identifier: by default
// every job is uploaded and every submission accepted.
class ScriptedRunServices : public ItemsRunServices
{
public:
    using Upload = std::function<std::shared_ptr<Service1Record47>(const RequestDefinition&)>;
    using Submit = std::function<std::shared_ptr<Service1Record45>(const StoredRequest&)>;

    QCoro::Task<std::shared_ptr<Service1Record47>> UploadJobAsync(RequestDefinition definition) override
    {
        uploads.append(definition);
        const Upload upload = uploadFor.value(definition.Text1());
        co_return upload ? upload(definition) : Result();
    }
    QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentsAsync(StoredRequest record) override
    {
        submissions.append(record);
        const QString id = *CryptoService::DecryptText(record.Key());
        const Submit submit = submitFor.value(id);
        co_return submit ? submit(record) : Accepted(true);
    }

    static std::shared_ptr<Service1Record47> Result()
    {
        auto result = std::make_shared<Service1Record47>();
        result->SetSigningItems(QStringLiteral("a2V5"));
        return result;
    }
    static std::shared_ptr<Service1Record45> Accepted(bool accepted)
    {
        auto result = std::make_shared<Service1Record45>();
        result->SetValue216(accepted);
        return result;
    }

    QMap<QString, Upload> uploadFor;
    QMap<QString, Submit> submitFor;
    QList<RequestDefinition> uploads;
    QList<StoredRequest> submissions;
};

class DataPath : public IDataPathProvider
{
public:
    QString GetDataFolderPath() override { return TempDataDir::File(QString(deployment::database::FileName)); }
};

// A fresh database, file service, navigator and settings keys for each test
// (SetUpItems may run again inside a test, for each case of a table).
class ItemsTestBase
{
protected:
    // With `fileService` the test has registered its file service and
    // device service already; otherwise fakes are registered.
    void SetUpItems(std::shared_ptr<FakeFileService> fileService = nullptr)
    {
        if (!fileService) {
            auto device = std::make_shared<FakeDeviceService>();
            device->Id = QStringLiteral("device-1");
            device->SecondId = QStringLiteral("device-2");
            ui::DependencyService::Register<IDeviceInfoService>(device);
        }
        AppSettings::ResetKeyTexts();
        database = std::make_shared<LocalDatabase>(dataPath);
        for (const StoredRequest& record : database->GetAll(0))
            database->DeleteRecord(record);
        AppState::SetDatabase(database);
        files = fileService ? fileService : std::make_shared<FakeFileService>();
        ui::DependencyService::Register<IFileService>(files);
        AppState::SetFileService(files);
        AppState::SetNavigator(&navigator);
        AppState::SetRecordLimit(0);
        AppState::SetUseRecordLimit(false);
        AppState::SetSignInText(QString());
        AppState::SetIsBusy(false);
    }

    void TearDownItems()
    {
        AppState::SetNavigator(nullptr);
        AppState::SetFileService(nullptr);
        AppState::SetDatabase(nullptr);
        AppState::SetRecordLimit(0);
        AppState::SetUseRecordLimit(false);
        AppSettings::ResetKeyTexts();
    }

    void Store(const QList<StoredRequest>& records)
    {
        for (const StoredRequest& record : records)
            database->Save(record);
    }

    // The status of each stored request by identifier; absent ones are gone.
    QMap<QString, int> StoredStatuses() const
    {
        QMap<QString, int> statuses;
        for (const StoredRequest& record : database->GetAll(0))
            statuses.insert(CryptoService::DecryptText(record.Key()).value_or(QStringLiteral("?")), record.Status());
        return statuses;
    }

    // The listed items as "id:status".
    static QStringList Listed(const ItemsViewModel& model)
    {
        QStringList listed;
        if (model.Items()) {
            for (const auto& item : *model.Items())
                listed.append(QStringLiteral("%1:%2").arg(item->Id()).arg(item->Status()));
        }
        return listed;
    }

    DataPath dataPath;
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<FakeFileService> files;
    RecordingNavigator navigator;
    RecordingPage page;
};

} // namespace penmark::test
