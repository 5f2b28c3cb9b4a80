#pragma once

#include "app/models/SharedRecord04.h"
#include "app/models/SharedRecord11.h"
#include "app/viewmodels/DataAccessViewModel.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace penmark {

class RestServiceClient;

// A view model over the JSON command client (not owned): one operation per
// command, each awaited on the main thread. A command's failure (refused
// without a session, HTTP status, the service's error text) fails the
// operation's task, and an answer of another type than the operation's
// fails it with CommandResultTypeError; an answer without data is nothing.
class CommandViewModel : public DataAccessViewModel
{
    Q_OBJECT

public:
    explicit CommandViewModel(RestServiceClient* client, QObject* parent = nullptr);
    ~CommandViewModel() override;

    RestServiceClient* Client() const { return m_client; }

    // The documents the last document command answered (empty until one did).
    const QList<SharedRecord11>& CachedItems() const { return m_cachedItems; }
    void SetCachedItems(const QList<SharedRecord11>& items) { m_cachedItems = items; }

    // Answers CachedItems at once when it holds documents, else an empty
    // list. When it holds none and someone is signed in (AppState::SignInText),
    // it also starts the document command (first page, no filters) with that
    // session, without waiting: its answer becomes CachedItems. The two
    // values are not used.
    QCoro::Task<QList<SharedRecord11>> GetItemsAsync(QString first = QString(), QString second = QString());

    // Sign-in without a session: sends (an empty text, `userName`,
    // `password`, `flag`) and answers the accounts.
    QCoro::Task<std::optional<QList<SharedRecord04>>> SendCommand2Async(QString userName, QString password,
                                                                        bool flag);
    // Account sign-in without a session: sends (`account`, `userName`, `flag`,
    // `password`) and answers the session text.
    QCoro::Task<std::optional<QString>> SendCommand5Async(QString account, QString userName, QString password,
                                                          bool flag);
    // Registration without a session: sends the six texts in their order and
    // answers the service's text.
    QCoro::Task<std::optional<QString>> SendCommand4Async(QString text1, QString text2, QString text3,
                                                          QString text4, QString text5, QString text6);
    // Lookup without a session: sends the three texts in their order and
    // answers the service's text.
    QCoro::Task<std::optional<QString>> SendCommand3Async(QString text1, QString text2, QString text3);
    // Asks service 2 whether this device is known (a new request identifier,
    // the client's option text as the service-2 address, the default server
    // configuration) and answers its verdict.
    QCoro::Task<bool> CheckRequestAsync();
    // Fetches the session's next request text with the session `token`.
    QCoro::Task<std::optional<QString>> SendCommand6Async(QString token);

private:
    RestServiceClient* m_client = nullptr;
    QList<SharedRecord11> m_cachedItems;
};

} // namespace penmark
