/*
 * Backs a signing request form: it holds the person list, the selection, a flag and a date, and
 * turns the form's actions into commands sent through one service client. Each action wraps its
 * data as JSON in a command record and awaits the typed answer. Only the person query writes its
 * answer back into the form; the other two hand theirs straight to the caller.
 */
#include "app/viewmodels/SigningRequestFormViewModel.h"

#include "app/viewmodels/CommandSend.h"
#include "app/viewmodels/ListQuery.h"
#include "deployment/CommandQueryTexts.h"
#include "deployment/CommandTexts.h"

namespace penmark {

namespace cmd = deployment::command;
namespace query = deployment::query;

namespace {

QueryParameter filter(const QString& name, const QString& value)
{
    QueryParameter parameter;
    parameter.SetName(name);
    parameter.SetValue(value);
    return parameter;
}

// The members of a person a signer takes over.
SharedRecord16 signerPart(const SharedRecord16& person)
{
    SharedRecord16 part;
    part.SetMember08(person.Member08());
    part.SetMember17(person.Member17());
    part.SetMember19(person.Member19());
    return part;
}

} // namespace

// The date starts at today's midnight in local time. The client is kept as a plain pointer and is
// not deleted here, so it must outlive the calls made through it.
SigningRequestFormViewModel::SigningRequestFormViewModel(RestServiceClient* client, QObject* parent)
    : DataAccessViewModel(parent)
    , m_service(client)
    , m_flag1(true)
    , m_date(QDateTime(QDate::currentDate(), QTime(0, 0)))
{
}

SigningRequestFormViewModel::~SigningRequestFormViewModel() = default;

void SigningRequestFormViewModel::SetPersons(std::shared_ptr<PersonList> persons)
{
    m_persons = std::move(persons);
    // Raised after the new pointer is in place, so a handler that reads the list back gets the new
    // one.
    OnPropertyChanged(QStringLiteral("Persons"));
}

void SigningRequestFormViewModel::SetSelectedPerson(const QVariant& person)
{
    SetProperty(m_selectedPerson, person, QStringLiteral("SelectedPerson"));
}

void SigningRequestFormViewModel::SetFlag1(bool flag)
{
    SetProperty(m_flag1, flag, QStringLiteral("Flag1"));
}

void SigningRequestFormViewModel::SetDate(const QDateTime& date)
{
    SetProperty(m_date, date, QStringLiteral("Date"));
}

QCoro::Task<QList<SharedRecord16>> SigningRequestFormViewModel::QueryPersonsAsync(QString token, QString owner,
                                                                                   QString searchText)
{
    QList<QueryParameter> filters;
    // An empty search text adds no filter: the query then carries two filters, owner and role,
    // instead of three.
    if (!searchText.isEmpty())
        filters.append(filter(query::PersonSearchName, searchText));
    filters.append(filter(query::PersonOwnerName, owner));
    filters.append(filter(query::PersonRoleName, query::PersonRoleValue));
    const ListQuery listQuery(filters, QStringLiteral(""));
    const CommandRecord command = CommandSend::WithRecord(cmd::QueryPersons, listQuery.ToJson());
    // The form may go (its page closed) while the persons are on the way:
    // then the query fails and nothing of it is touched.
    const std::optional<QList<SharedRecord16>> persons =
        co_await CommandSend::SendAsync<QList<SharedRecord16>>(this, m_service, token, command);
    // Without an answer the earlier list stays in place and the caller gets an empty one.
    if (!persons)
        co_return QList<SharedRecord16>();
    QList<SharedRecord16> parts;
    parts.reserve(persons->size());
    for (const SharedRecord16& person : *persons)
        parts.append(signerPart(person));
    // A fresh list replaces the old one before it is filled, so persons from an earlier search
    // never mix with these. The form's list holds the reduced copies, while the caller receives
    // the persons as the service sent them.
    SetPersons(std::make_shared<PersonList>());
    if (!parts.isEmpty())
        m_persons->AddRange(parts);
    co_return *persons;
}

QCoro::Task<std::optional<QString>> SigningRequestFormViewModel::SendRequestAsync(QString token, QString,
                                                                                  SharedRecord13 request)
{
    const CommandRecord command = CommandSend::WithRecord(cmd::SendSigningRequest, request.ToJson());
    // No member is touched after the wait, so the answer, or its absence, goes to the caller as it
    // is.
    co_return co_await CommandSend::SendAsync<QString>(m_service, token, command);
}

QCoro::Task<std::optional<SharedRecord16>> SigningRequestFormViewModel::SubmitRecordAsync(QString token, QString,
                                                                                         SharedRecord16 person)
{
    const CommandRecord command = CommandSend::WithRecord(cmd::CreatePerson, person.ToJson());
    co_return co_await CommandSend::SendAsync<SharedRecord16>(m_service, token, command);
}

} // namespace penmark
