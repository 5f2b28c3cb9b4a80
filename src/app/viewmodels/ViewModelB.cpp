#include "app/viewmodels/ViewModelB.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/LocalDatabase.h"
#include "app/state/AppState.h"
#include "app/viewmodels/CommandSend.h"
#include "app/viewmodels/Connectivity.h"
#include "deployment/CommandTexts.h"
#include "deployment/ListTexts.h"
#include "platform/core/Error.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace penmark {

namespace entry = deployment::entry;

namespace {


// Network access value of a device without a network.
constexpr int noNetwork = 1;

QStringList entryKeys()
{
    return {entry::FirstKey, entry::SecondKey, entry::ThirdKey};
}

// The stored request whose label is `key`, when the database can be read.
std::optional<StoredRequest> storedEntry(const QString& key)
{
    const std::shared_ptr<LocalDatabase> database = AppState::Database();
    if (!database)
        return std::nullopt;
    for (const StoredRequest& record : database->GetAll()) {
        if (record.Label() == key)
            return record;
    }
    return std::nullopt;
}

} // namespace

const ViewModelB::FixedEntry ViewModelB::FixedEntries[3] = {
    {QStringLiteral("Recent documents"), QStringLiteral("Sent to you in the last days"), QStringLiteral("Today")},
    {QStringLiteral("Pending signatures"), QStringLiteral("Waiting for your signature"), QStringLiteral("Open")},
    {QStringLiteral("Archive"), QStringLiteral("Signed and completed documents"), QStringLiteral("All")},
};

ViewModelB::ViewModelB(RestServiceClient* client, QObject* parent)
    : ObservableBase(parent)
    , m_client(client)
{
}

ViewModelB::~ViewModelB() = default;

void ViewModelB::SetEntries(std::shared_ptr<DocumentEntries> entries)
{
    m_entries = entries ? std::move(entries) : std::make_shared<DocumentEntries>();
    OnPropertyChanged(QStringLiteral("Entries"));
}

void ViewModelB::SetSelectedEntry(std::shared_ptr<QObject> entry)
{
    SetProperty(m_selected, std::move(entry), QStringLiteral("SelectedEntry"));
}

void ViewModelB::LoadEntries()
{
    const QStringList keys = entryKeys();
    QList<std::shared_ptr<DocumentEntry>> loaded;
    if (Connectivity::NetworkAccess() == noNetwork) {
        QList<StoredRequest> records;
        try {
            const std::shared_ptr<LocalDatabase> database = AppState::Database();
            if (!database)
                throw Error(QStringLiteral("The stored requests are not available on this device."));
            // A database that cannot be read now fails here rather than answering no records.
            records = database->ReadAll();
        } catch (const std::exception& error) {
            AppLog::Failure(QStringLiteral("The entries of the stored requests could not be loaded:"), error);
            setLoadFailure(ErrorText(error));
            return;
        }
        for (const StoredRequest& record : records) {
            const auto index = keys.indexOf(record.Label());
            if (index < 0)
                continue;
            const FixedEntry& fixed = FixedEntries[index];
            loaded.append(std::make_shared<DocumentEntry>(fixed.Title, fixed.Detail, QString::number(record.Status()),
                                                          record.Label()));
        }
    } else {
        for (int index = 0; index < keys.size(); ++index) {
            const FixedEntry& fixed = FixedEntries[index];
            loaded.append(std::make_shared<DocumentEntry>(fixed.Title, fixed.Detail, fixed.Note, keys.at(index)));
        }
    }
    setLoadFailure(QString());
    m_entries->AddRange(loaded);
}

void ViewModelB::setLoadFailure(const QString& text)
{
    if (m_loadFailure == text)
        return;
    m_loadFailure = text;
    OnPropertyChanged(QStringLiteral("LoadFailure"));
}

QCoro::Task<bool> ViewModelB::SendEntryAsync(QString token, QString, QString, QString, QString, QString key)
{
    QJsonObject data{{entry::TimeMember, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                     {entry::KeyMember, key},
                     {entry::IdMember, QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    if (Connectivity::NetworkAccess() == noNetwork) {
        const std::optional<StoredRequest> stored = storedEntry(key);
        if (!stored || stored->Status() != 0)
            co_return false;
        data.insert(entry::IdMember, stored->Key());
    }
    // A failure goes to the caller, which logs and shows it.
    const CommandRecord command = CommandSend::WithRecord(deployment::command::SendEntry, data);
    const std::optional<bool> answer = co_await CommandSend::SendAsync<bool>(m_client, token, command);
    co_return answer.value_or(false);
}

} // namespace penmark
