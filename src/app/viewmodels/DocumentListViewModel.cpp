/*
 * Queries the session's documents and turns each answered entry into a DocumentListItem row of a
 * fresh observable collection, which the view model keeps and also hands to the caller. A query
 * builds its filters, awaits the command, replaces Items and then fills it, so listeners hear of
 * the new collection before its rows arrive. The two text commands only forward a text and leave
 * the rows alone.
 */
#include "app/viewmodels/DocumentListViewModel.h"

#include "app/models/SharedRecord11.h"
#include "app/viewmodels/CommandSend.h"
#include "app/viewmodels/ListQuery.h"
#include "deployment/CommandQueryTexts.h"
#include "deployment/CommandTexts.h"

namespace penmark {

namespace cmd = deployment::command;
namespace query = deployment::query;

namespace {

const QString OpenLabel = QStringLiteral("Waiting for signatures");
const QString CompletedLabel = QStringLiteral("Completed");
const QString OtherLabel = QStringLiteral("Other");

// Lives as long as the program, so that begin and end return iterators of the same list while
// there is no collection.
const QList<DocumentListItem> noRows;

QueryParameter filter(const QString& name, const QString& value, const QString& qualifier = QString())
{
    QueryParameter parameter;
    parameter.SetName(name);
    parameter.SetValue(value);
    parameter.SetQualifier(qualifier);
    return parameter;
}

// The state text of a document as the list compares it.
QString normalized(const QString& state)
{
    return state.trimmed().toCaseFolded();
}

DocumentListItem rowOf(const SharedRecord11& entry)
{
    DocumentListItem row;
    row.SetNumber1(entry.Member01());
    row.SetText1(entry.Member18());
    row.SetText2(entry.Member14());
    row.SetText3(entry.Member19());
    row.SetText4(entry.Member20());
    // An entry without a date leaves the row's Date at its default.
    if (entry.DateA())
        row.SetDate(entry.DateA()->toLocalTime());
    row.SetFlag1(entry.IsState3());
    // Both sides are trimmed and case-folded, so a state that differs from the completed one in
    // outer spaces or letter case still sets the flag.
    row.SetFlag2(normalized(entry.Member20()) == normalized(query::CompletedState));
    row.SetNumber3(entry.Member02());
    return row;
}

} // namespace

DocumentListViewModel::DocumentListViewModel(RestServiceClient* client, QObject* parent)
    : DataAccessViewModel(parent)
    , m_service(client)
{
}

DocumentListViewModel::~DocumentListViewModel() = default;

void DocumentListViewModel::SetFlag2(bool flag)
{
    m_flag2 = flag;
    OnPropertyChanged(QStringLiteral("Flag2"));
}

void DocumentListViewModel::SetItems(std::shared_ptr<DocumentListItems> items)
{
    // Stored before the notification, so that a listener reading Items gets the new collection.
    m_items = std::move(items);
    OnPropertyChanged(QStringLiteral("Items"));
}

// Absent filters and an empty list differ: the first sends the first tab's filter, the second
// sends no filter unless there is a search text.
QCoro::Task<std::shared_ptr<DocumentListItems>> DocumentListViewModel::QueryDocumentsAsync(
    QString token, QString, std::optional<QList<QueryParameter>> filters, QString searchText, QString)
{
    try {
        // The caller's list stays as it was: the search filter goes into this copy.
        QList<QueryParameter> sent =
            filters ? *filters : QList<QueryParameter>{filter(query::TabFilterName, query::FirstTabKey,
                                                              query::TabFilterQualifier)};
        if (!searchText.isEmpty())
            sent.append(filter(query::SearchFilterName, searchText));
        const ListQuery listQuery(sent, query::DocumentQuerySubject);
        const CommandRecord command = CommandSend::WithRecord(cmd::QueryDocuments, listQuery.ToJson());
        // The list may go (its page closed) while the documents are on the
        // way: then the query fails and nothing of it is touched.
        const std::optional<QList<SharedRecord11>> entries =
            co_await CommandSend::SendAsync<QList<SharedRecord11>>(this, m_service, token, command);

        // Items is first touched here, after the answer: a failed send keeps the previous rows,
        // while an answer without data leaves a new empty collection behind the error.
        SetItems(nullptr);
        SetItems(std::make_shared<DocumentListItems>());
        if (!entries)
            throw Error(QStringLiteral("The service answered the document query without a list."));
        // Rows are gathered first and added in one call, so 20 entries mean one AddRange instead
        // of 20 single additions.
        QList<DocumentListItem> rows;
        rows.reserve(entries->size());
        for (const SharedRecord11& entry : *entries)
            rows.append(rowOf(entry));
        if (!rows.isEmpty())
            m_items->AddRange(rows);
        auto items = m_items;
        co_return items;
    } catch (const std::exception& error) {
        // Must stay inside the handler, since it nests the exception being handled. The
        // missing-list Error thrown above passes here too and ends up inside a second Error with
        // its message.
        std::throw_with_nested(Error(ErrorText(error)));
    }
}

QCoro::Task<std::optional<QString>> DocumentListViewModel::SendTextCommandAsync(QString token, QString, QString data)
{
    // No sender is passed, because nothing of the view model is used once the answer is in.
    const CommandRecord command = CommandSend::WithText(cmd::ItemRequest, data);
    co_return co_await CommandSend::SendAsync<QString>(m_service, token, command);
}

QCoro::Task<std::optional<QString>> DocumentListViewModel::SendTokenCommandAsync(QString token, QString)
{
    // The token travels twice: as the command's data here and as its session in the send below.
    const CommandRecord command = CommandSend::WithText(cmd::CountDocuments, token);
    co_return co_await CommandSend::SendAsync<QString>(m_service, token, command);
}

QString DocumentListViewModel::MapStatusText(const QString& status)
{
    // The match is exact, unlike the one behind a row's Flag2: a state with other letter case or
    // outer spaces gets the last label.
    if (status == query::OpenState)
        return OpenLabel;
    if (status == query::CompletedState)
        return CompletedLabel;
    return OtherLabel;
}

QList<DocumentListItem>::const_iterator DocumentListViewModel::begin() const
{
    // The iterators belong to the current collection, so a loop over the rows must not span a
    // query, which replaces it.
    return m_items ? m_items->Items().cbegin() : noRows.cbegin();
}

QList<DocumentListItem>::const_iterator DocumentListViewModel::end() const
{
    return m_items ? m_items->Items().cend() : noRows.cend();
}

} // namespace penmark
