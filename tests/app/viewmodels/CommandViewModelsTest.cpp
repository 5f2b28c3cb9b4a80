// The command view models against the local peer's command service: what
// each operation sends (name, data, session), the filters of the list
// queries, how answers become rows and persons, and failures.

#include "app/models/SharedRecord13.h"
#include "app/services/EndpointPeerTest.h"
#include "app/services/RestServiceClient.h"
#include "app/state/AppState.h"
#include "app/viewmodels/CommandViewModel.h"
#include "app/viewmodels/DocumentListViewModel.h"
#include "app/viewmodels/SigningRequestFormViewModel.h"
#include "deployment/CommandQueryTexts.h"
#include "deployment/CommandTexts.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace penmark;
using namespace penmark::test;
namespace cmd = deployment::command;

namespace {

// The class runs each test the same way: answers are scripted into `commands`, a view model
// operation runs on `client`, and Last() shows what the peer received. Several answers scripted
// for one command are given out one per request in order, and a single scripted answer serves
// repeated requests.
class CommandViewModelsTest : public EndpointPeerTest
{
protected:
    // The base set-up runs first because the following lines use the peer's address and add a
    // route to it. `client` must have its base address before a view model sends anything.
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        TrustThePeerAnonymously();
        client.SetBaseAddress(BaseAddress().toString());
        client.SetTimeout(std::chrono::milliseconds(WaitGuardMs));
        Peer().AddRoute(commands.Route());
    }
    // The sign-in text is static application state and outlives the fixture. If it stayed set, a
    // later test that expects no request without a session would see one sent.
    void TearDown() override
    {
        AppState::SetSignInText(QString());
        EndpointPeerTest::TearDown();
    }

    // The command of the last request: its name, its data (parsed when it is
    // a JSON text) and its authorization.
    struct Sent
    {
        QString name;
        QJsonValue data;
        QByteArray authorization;
    };
    // Needs at least one request, since it takes the last element of the list. Only a text that
    // parses to a JSON object is replaced by that object. A plain text such as a query stays a
    // string value, so tests read it with toString() and objects with toObject().
    Sent Last() const
    {
        const peer::PeerRequest& request = Requests().last();
        const QJsonObject command = peer::CommandService::Command(request);
        QJsonValue data = command.value(QStringLiteral("Data"));
        const QJsonDocument parsed = QJsonDocument::fromJson(data.toString().toUtf8());
        if (parsed.isObject())
            data = parsed.object();
        return {command.value(QStringLiteral("Name")).toString(), data, request.Header("Authorization")};
    }

    // Without a qualifier the expected filter still has the "Qualifier" key, with a JSON null as
    // its value. A filter sent without that key would not compare equal.
    static QJsonObject Filter(const QString& name, const QString& value, const QJsonValue& qualifier = QJsonValue())
    {
        return {{QStringLiteral("Name"), name}, {QStringLiteral("Value"), value}, {QStringLiteral("Qualifier"), qualifier}};
    }

    RestServiceClient client;
    peer::CommandService commands;
};

TEST_F(CommandViewModelsTest, TheCommandsWithoutASessionSendTheirDataInArgumentOrder)
{
    // The four commands are answered in different shapes: sign-in with a list of records, account
    // sign-in with an object whose Text1 becomes the result, and the other two with a plain text
    // that is returned as it is.
    commands.Script(cmd::SignIn, {peer::CommandService::Data(QJsonArray{QJsonObject{{QStringLiteral("Member01"), QStringLiteral("acc")}}})});
    commands.Script(cmd::AccountSignIn, {peer::CommandService::Data(QJsonObject{{QStringLiteral("Text1"), QStringLiteral("token-1")}})});
    commands.Script(cmd::Register, {peer::CommandService::Data(QStringLiteral("registered"))});
    commands.Script(cmd::Lookup, {peer::CommandService::Data(QStringLiteral("found"))});
    CommandViewModel model(&client);

    const auto accounts = RunTask(model.SendCommand2Async(QStringLiteral("a"), QStringLiteral("b"), true));
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->size(), 1);
    EXPECT_EQ(accounts->first().Member01(), QStringLiteral("acc"));
    Sent sent = Last();
    EXPECT_EQ(sent.name, QString(cmd::SignIn));
    // The whole object is compared, so an extra or missing key fails. The arguments "a", "b" and
    // true go to Member02, Member03 and Member04, while Member01 is still sent as an empty text.
    EXPECT_EQ(sent.data.toObject(), (QJsonObject{{QStringLiteral("Member01"), QStringLiteral("")},
                                                 {QStringLiteral("Member02"), QStringLiteral("a")},
                                                 {QStringLiteral("Member03"), QStringLiteral("b")},
                                                 {QStringLiteral("Member04"), true}}));
    // A command without a session still carries an authorization header, here with the guest key.
    EXPECT_EQ(sent.authorization, QByteArray("Bearer guest-key"));

    EXPECT_EQ(RunTask(model.SendCommand5Async(QStringLiteral("acc"), QStringLiteral("u"), QStringLiteral("p"), true)),
              QStringLiteral("token-1"));
    // The last two arguments change places on the way: "p" is the third argument but is sent as
    // Member04, and the flag that follows it is sent as Member03.
    EXPECT_EQ(Last().data.toObject(), (QJsonObject{{QStringLiteral("Member01"), QStringLiteral("acc")},
                                                   {QStringLiteral("Member02"), QStringLiteral("u")},
                                                   {QStringLiteral("Member03"), true},
                                                   {QStringLiteral("Member04"), QStringLiteral("p")}}));

    EXPECT_EQ(RunTask(model.SendCommand4Async(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"))),
              QStringLiteral("registered"));
    sent = Last();
    EXPECT_EQ(sent.name, QString(cmd::Register));
    // QJsonObject::keys() is sorted by name, so the values come out in the order of the member
    // names. Getting "1" to "6" back shows that each argument went to the member at its own
    // position.
    QStringList values;
    for (const QString& key : sent.data.toObject().keys())
        values.append(sent.data.toObject().value(key).toString());
    EXPECT_EQ(values, QStringList({"1", "2", "3", "4", "5", "6"}));

    EXPECT_EQ(RunTask(model.SendCommand3Async(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"))),
              QStringLiteral("found"));
    EXPECT_EQ(Last().name, QString(cmd::Lookup));
    // Only the number of fields is checked for this command: one for each of the three arguments.
    EXPECT_EQ(Last().data.toObject().size(), 3);
}

TEST_F(CommandViewModelsTest, TheRequestTextCommandGoesWithTheGivenSession)
{
    // The two answers are used up in order: the first call gets the text and the second one the
    // error.
    commands.Script(cmd::FetchRequestText, {peer::CommandService::Data(QStringLiteral("request text")),
                                            peer::CommandService::ErrorText(QStringLiteral("no request"))});
    CommandViewModel model(&client);

    EXPECT_EQ(RunTask(model.SendCommand6Async(QStringLiteral("tok"))), QStringLiteral("request text"));
    EXPECT_EQ(Last().authorization, QByteArray("Bearer tok"));
    // The data of this command is a fixed query text and not a JSON object, so Last() leaves it as
    // a string.
    EXPECT_EQ(Last().data.toString(), QString(deployment::query::FetchRequestData));
    // The service's error text fails the operation.
    EXPECT_THROW(RunTask(model.SendCommand6Async(QStringLiteral("tok"))), Error);
    // Without a session nothing is sent.
    const qsizetype before = Requests().size();
    EXPECT_THROW(RunTask(model.SendCommand6Async(QString())), Error);
    // The exception alone would not prove this, because a request answered with an error also
    // throws. The unchanged count shows that the operation failed before it reached the peer.
    EXPECT_EQ(Requests().size(), before);
}

// GetItemsAsync returns what is cached at once and does not wait for the query it starts. The
// first call with a session therefore still gives an empty list, and the answer shows up later in
// CachedItems().
TEST_F(CommandViewModelsTest, TheCachedDocumentsAreAskedForOnlyWithASession)
{
    const QJsonObject document{{QStringLiteral("Member01"), 7}, {QStringLiteral("Member18"), QStringLiteral("doc")}};
    commands.Script(cmd::QueryDocuments, {peer::CommandService::Data(QJsonArray{document})});
    CommandViewModel model(&client);

    // Nothing is sent, nor on its way: the query that follows is the only
    // one the peer ever gets (checked at the end).
    EXPECT_TRUE(RunTask(model.GetItemsAsync()).isEmpty());
    EXPECT_TRUE(Requests().isEmpty());

    // GetItemsAsync takes no session argument. It uses this shared sign-in text, which then
    // appears in the authorization header as "Bearer session".
    AppState::SetSignInText(QStringLiteral("session"));
    EXPECT_TRUE(RunTask(model.GetItemsAsync()).isEmpty());
    // The query runs on after GetItemsAsync has returned, so the test has to wait for the cache to
    // fill before it looks at the request or asks again.
    ASSERT_TRUE(WaitUntil([&] { return !model.CachedItems().isEmpty(); }));
    EXPECT_EQ(Last().name, QString(cmd::QueryDocuments));
    EXPECT_EQ(Last().authorization, QByteArray("Bearer session"));

    const QList<SharedRecord11> cached = RunTask(model.GetItemsAsync());
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached.first().Member18(), QStringLiteral("doc"));
    // One request in total covers two cases: the call without a session sent nothing, and the last
    // call was answered from the cache without a new query.
    EXPECT_EQ(Requests().size(), 1);
}

TEST_F(CommandViewModelsTest, ADocumentQuerySendsTheFirstPageWithTheDefaultOrGivenFiltersAndTheSearch)
{
    // Expected when the caller passes no filters: the tab filter with the first tab's key. It is
    // the only one of the three expected filters that stands in for a missing argument.
    const QJsonObject defaultFilter =
        Filter(deployment::query::TabFilterName, deployment::query::FirstTabKey, QString(deployment::query::TabFilterQualifier));
    const QJsonObject given = Filter(QStringLiteral("State"), QStringLiteral("All"), QStringLiteral("Equals"));
    const QJsonObject search = Filter(deployment::query::SearchFilterName, QStringLiteral("contract"));
    struct Case
    {
        const char* name;
        // No value asks for the default filter, while a given list replaces it. The third case
        // shows this: its request holds `given` and `search`, but not `defaultFilter`.
        std::optional<QList<QueryParameter>> filters;
        QString searchText;
        QJsonArray sent;
    };
    QueryParameter givenParameter;
    givenParameter.SetName(QStringLiteral("State"));
    givenParameter.SetValue(QStringLiteral("All"));
    givenParameter.SetQualifier(QStringLiteral("Equals"));
    const QList<Case> cases = {
        {"default", std::nullopt, QString(), {defaultFilter}},
        {"default and search", std::nullopt, QStringLiteral("contract"), {defaultFilter, search}},
        {"given and search", QList<QueryParameter>{givenParameter}, QStringLiteral("contract"), {given, search}},
    };
    // One empty answer is enough for all three cases, because only the requests are examined.
    commands.Script(cmd::QueryDocuments, {peer::CommandService::Data(QJsonArray{})});
    DocumentListViewModel model(&client);
    for (const Case& c : cases) {
        RunTask(model.QueryDocumentsAsync(QStringLiteral("tok"), QStringLiteral("user"), c.filters, c.searchText,
                                          QStringLiteral("3")));

        const QJsonObject query = Last().data.toObject();
        // Arrays compare element by element, so the order counts too: the search filter has to
        // follow the default or given filters. With an empty search text it is left out
        // altogether, as in the first case.
        EXPECT_EQ(query.value(QStringLiteral("Filters")).toArray(), c.sent) << c.name;
        // Pages count from 1. A missing "Page" key would read as 0 and fail as well.
        EXPECT_EQ(query.value(QStringLiteral("Page")).toInt(), 1) << c.name;
        EXPECT_EQ(query.value(QStringLiteral("PageSize")).toInt(), 20) << c.name;
    }
}

TEST_F(CommandViewModelsTest, ADocumentQueryMakesNewRowsAndFailsWithTheMessageOfAFailure)
{
    // Each member has a value of its own, so two members swapped on their way into the row would
    // be noticed.
    const QJsonObject completed{{QStringLiteral("Member01"), 7},
                                {QStringLiteral("Member02"), 9},
                                {QStringLiteral("Member14"), QStringLiteral("fourteen")},
                                {QStringLiteral("Member18"), QStringLiteral("eighteen")},
                                {QStringLiteral("Member19"), QStringLiteral("nineteen")},
                                {QStringLiteral("Member20"), QString(deployment::query::CompletedState)}};
    // The three queries below take these answers in turn: one document, then an empty list, then a
    // text that is no list.
    commands.Script(cmd::QueryDocuments, {peer::CommandService::Data(QJsonArray{completed}),
                                          peer::CommandService::Data(QJsonArray{}),
                                          peer::CommandService::Data(QStringLiteral("not a list"))});
    DocumentListViewModel model(&client);
    // A model that has not queried yet can already be iterated and yields no rows.
    EXPECT_EQ(model.begin(), model.end());
    QSignalSpy changes(&model, &DocumentListViewModel::PropertyChanged);

    const auto rows = RunTask(model.QueryDocumentsAsync(QStringLiteral("tok"), {}, std::nullopt, {}, {}));

    // One successful query raises PropertyChanged exactly twice, so an added or dropped
    // notification fails here.
    EXPECT_EQ(changes.count(), 2);
    ASSERT_EQ(rows, model.Items());
    ASSERT_EQ(rows->Count(), 1);
    const DocumentListItem& row = *model.begin();
    // The row's names do not follow the members' numbers: Member01 becomes Number1, Member02
    // Number3, Member18 Text1, Member14 Text2 and Member19 Text3.
    EXPECT_EQ(row.Number1(), 7);
    EXPECT_EQ(row.Number3(), 9);
    EXPECT_EQ(row.Text1(), QStringLiteral("eighteen"));
    EXPECT_EQ(row.Text2(), QStringLiteral("fourteen"));
    EXPECT_EQ(row.Text3(), QStringLiteral("nineteen"));
    // The flag follows from the state in Member20, which is the completed one here.
    EXPECT_TRUE(row.Flag2());
    // Both sides go through MapStatusText, so no display text has to be spelled out. The next
    // check makes sure that the mapping does not give the same text for everything.
    EXPECT_EQ(DocumentListViewModel::MapStatusText(row.Text4()), DocumentListViewModel::MapStatusText(QString(deployment::query::CompletedState)));
    EXPECT_NE(DocumentListViewModel::MapStatusText(QString()), DocumentListViewModel::MapStatusText(QString(deployment::query::CompletedState)));

    const auto empty = RunTask(model.QueryDocumentsAsync(QStringLiteral("tok"), {}, std::nullopt, {}, {}));
    // The second query produces a list of its own instead of refilling the first, so code that
    // still holds `rows` keeps its row.
    EXPECT_NE(empty, rows);
    EXPECT_EQ(empty->Count(), 0);

    // Data of another shape than a list of documents fails the query.
    EXPECT_THROW(RunTask(model.QueryDocumentsAsync(QStringLiteral("tok"), {}, std::nullopt, {}, {})), Error);
}

// A view model that goes (its page closed) while its query is on the way is
// not touched when the answer comes: the query ends with an error. The view
// models that keep what a query answers, each as it is sent.
TEST_F(CommandViewModelsTest, AQueryWhoseViewModelWentMeanwhileEndsWithoutTouchingIt)
{
    // The cases handle both view models as QObject so that one loop can serve them. `query` casts
    // back without a check, so the `make` beside it must create exactly that type.
    struct Case
    {
        const char* name;
        QString command;
        QJsonObject answered;
        std::function<QObject*(RestServiceClient*)> make;
        std::function<QCoro::Task<void>(QObject*)> query;
    };
    const Case cases[] = {
        {"documents", cmd::QueryDocuments, {{QStringLiteral("Member01"), 1}},
         [](RestServiceClient* client) -> QObject* { return new DocumentListViewModel(client); },
         [](QObject* model) -> QCoro::Task<void> {
             co_await static_cast<DocumentListViewModel*>(model)->QueryDocumentsAsync(QStringLiteral("tok"), {},
                                                                                       std::nullopt, {}, {});
         }},
        {"persons", cmd::QueryPersons, {{QStringLiteral("Member08"), QStringLiteral("mail")}},
         [](RestServiceClient* client) -> QObject* { return new SigningRequestFormViewModel(client); },
         [](QObject* model) -> QCoro::Task<void> {
             co_await static_cast<SigningRequestFormViewModel*>(model)->QueryPersonsAsync(
                 QStringLiteral("tok"), QStringLiteral("acc"), QString());
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        commands.Script(each.command, {peer::CommandService::Data(QJsonArray{each.answered})});
        // The object has no parent, and the observer deletes it. QPointer turns null at that
        // moment, which lets the test see that the deletion took place.
        QPointer<QObject> model = each.make(&client);
        // The view model goes as the service receives the query, before it answers.
        Peer().SetRequestObserver([&model](const peer::PeerRequest&) { delete model.data(); });
        EXPECT_THROW(RunTask(each.query(model)), Error);
        // The observer refers to `model`, a local of this loop pass, so it has to be removed
        // before the pass ends. Otherwise the next request would reach a variable that is gone.
        Peer().SetRequestObserver({});
        // Together with the next check this shows that the error came from the intended situation:
        // the request had arrived and the view model was deleted while it was under way.
        EXPECT_TRUE(model.isNull());
        EXPECT_EQ(Last().name, each.command);
    }
}

TEST_F(CommandViewModelsTest, APersonQueryFiltersByOwnerAndSearchAndKeepsWhatASignerTakesOver)
{
    const QJsonObject person{{QStringLiteral("Member08"), QStringLiteral("mail")},
                             {QStringLiteral("Member09"), QStringLiteral("phone")},
                             {QStringLiteral("Member17"), QStringLiteral("first")},
                             {QStringLiteral("Member19"), QStringLiteral("last")}};
    commands.Script(cmd::QueryPersons, {peer::CommandService::Data(QJsonArray{person})});
    // The first creation is answered with a person and the second with null data, which gives the
    // caller an empty result and not an exception.
    commands.Script(cmd::CreatePerson, {peer::CommandService::Data(person), peer::CommandService::Data(QJsonValue())});
    commands.Script(cmd::SendSigningRequest, {peer::CommandService::Data(QStringLiteral("sent"))});
    SigningRequestFormViewModel model(&client);
    namespace q = deployment::query;
    const QJsonObject owner = Filter(q::PersonOwnerName, QStringLiteral("acc"));
    const QJsonObject fixed = Filter(q::PersonRoleName, q::PersonRoleValue);

    RunTask(model.QueryPersonsAsync(QStringLiteral("tok"), QStringLiteral("acc"), QString()));
    // An empty search text adds no filter, so only the owner and the fixed role filter are sent.
    EXPECT_EQ(Last().data.toObject().value(QStringLiteral("Filters")).toArray(), (QJsonArray{owner, fixed}));
    const QList<SharedRecord16> answered =
        RunTask(model.QueryPersonsAsync(QStringLiteral("tok"), QStringLiteral("acc"), QStringLiteral("mi")));
    // Here the search filter comes before the others, unlike in the document query, where it comes
    // last.
    EXPECT_EQ(Last().data.toObject().value(QStringLiteral("Filters")).toArray(),
              (QJsonArray{Filter(q::PersonSearchName, QStringLiteral("mi")), owner, fixed}));

    ASSERT_EQ(answered.size(), 1);
    // The returned list holds the full answer, including Member09. The entries in Persons() are
    // reduced copies that take over Member08, Member17 and Member19 only.
    EXPECT_EQ(answered.first().Member09(), QStringLiteral("phone"));
    ASSERT_TRUE(model.Persons());
    ASSERT_EQ(model.Persons()->Count(), 1);
    const SharedRecord16 signer = model.Persons()->Items().first();
    EXPECT_EQ(signer.Member08(), QStringLiteral("mail"));
    EXPECT_EQ(signer.Member17(), QStringLiteral("first"));
    EXPECT_EQ(signer.Member19(), QStringLiteral("last"));
    // Checked with isNull(), so the member must be unset and not merely an empty text.
    EXPECT_TRUE(signer.Member09().isNull());

    const auto created = RunTask(model.SubmitRecordAsync(QStringLiteral("tok"), {}, signer));
    ASSERT_TRUE(created);
    // `signer` has no Member09, so "phone" can only come from the service's answer: the result is
    // the record as created, not the one passed in.
    EXPECT_EQ(created->Member09(), QStringLiteral("phone"));
    EXPECT_EQ(Last().data.toObject().value(QStringLiteral("Member17")).toString(), QStringLiteral("first"));
    EXPECT_FALSE(RunTask(model.SubmitRecordAsync(QStringLiteral("tok"), {}, signer)));
    EXPECT_EQ(RunTask(model.SendRequestAsync(QStringLiteral("tok"), {}, SharedRecord13())), QStringLiteral("sent"));
    EXPECT_EQ(Last().name, QString(cmd::SendSigningRequest));
}

} // namespace
