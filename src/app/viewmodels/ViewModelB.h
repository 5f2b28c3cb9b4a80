#pragma once

#include "app/foundation/ObservableBase.h"
#include "app/foundation/ObservableRangeCollection.h"
#include "app/viewmodels/DocumentEntry.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace penmark {

class RestServiceClient;

using DocumentEntries = ObservableRangeCollection<std::shared_ptr<DocumentEntry>>;

// The view model of the full-page document list: the entries it offers and
// the entry command, sent through the JSON command client (not owned).
//
// Online, the entries are three fixed ones (their keys in
// deployment/ListTexts.h). Without a network they are the stored requests
// of the local database that carry one of those keys as their label, and
// the command sends that stored request's values. Stored requests that
// cannot be read are never offered as no entries: LoadFailure says why.
class ViewModelB : public ObservableBase
{
    Q_OBJECT

public:
    explicit ViewModelB(RestServiceClient* client, QObject* parent = nullptr);
    ~ViewModelB() override;

    RestServiceClient* Client() const { return m_client; }

    // The entries (never null). Setting raises PropertyChanged("Entries").
    const std::shared_ptr<DocumentEntries>& Entries() const { return m_entries; }
    void SetEntries(std::shared_ptr<DocumentEntries> entries);

    // The entry selected in a list; notifies when it changes.
    const std::shared_ptr<QObject>& SelectedEntry() const { return m_selected; }
    void SetSelectedEntry(std::shared_ptr<QObject> entry);

    // 1 rows, any other value tiles. Plain: changing it does not notify.
    int LayoutMode = 0;

    // Appends the entries (see the class comment) to Entries. When the
    // stored requests cannot be read, nothing is appended and LoadFailure
    // says why; a load that succeeds clears it.
    void LoadEntries();
    // Why the entries could not be loaded (empty when they were). Raises
    // PropertyChanged("LoadFailure") when it changes.
    const QString& LoadFailure() const { return m_loadFailure; }

    // Sends the entry command for the entry whose key is `key` with `token`
    // as the session: {Time: now, Key: key, Id: a new identifier} (without
    // a network: the stored request's values; a key with no stored request,
    // or one that is not pending, sends nothing and answers false). Answers
    // the service's yes or no. A command that failed (the service could not
    // be reached, refused it, a proxy asks for credentials, ...) fails the
    // task with that failure, so that the page can say why.
    QCoro::Task<bool> SendEntryAsync(QString token, QString accountText, QString text1, QString text2, QString text3,
                                     QString key);

    // The shown texts of the online entries, in order; their keys are
    // deployment::entry::FirstKey, SecondKey, ThirdKey.
    struct FixedEntry
    {
        QString Title;
        QString Detail;
        QString Note;
    };
    static const FixedEntry FixedEntries[3];

private:
    void setLoadFailure(const QString& text);

    RestServiceClient* m_client = nullptr;
    std::shared_ptr<DocumentEntries> m_entries = std::make_shared<DocumentEntries>();
    std::shared_ptr<QObject> m_selected;
    QString m_loadFailure;
};

} // namespace penmark
