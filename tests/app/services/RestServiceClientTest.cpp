// The JSON command client against the local peer: the command table (token
// or anonymous), statuses, error texts and the expiry texts, and the
// conversion of the answer's data by command name.
#include "app/services/RestServiceClient.h"

#include "app/models/DataRecord12.h"
#include "app/models/SharedRecord03.h"
#include "app/models/SharedRecord04.h"
#include "app/models/SharedRecord11.h"
#include "app/models/SharedRecord16.h"
#include "app/services/EndpointPeerTest.h"
#include "app/services/QueryRequest.h"
#include "app/state/AppState.h"
#include "deployment/CommandTexts.h"
#include "platform/core/FireAndForget.h"
#include "support/RunTask.h"

using namespace penmark;
namespace cmd = penmark::deployment::command;

namespace {

class RestServiceClientTest : public test::EndpointPeerTest
{
protected:
    void SetUp() override
    {
        EndpointPeerTest::SetUp();
        TrustThePeerAnonymously();
        client.SetBaseAddress(BaseAddress().toString());
        client.SetTimeout(std::chrono::milliseconds(test::WaitGuardMs));
    }

    void Serve() { Peer().AddRoute(commands.Route()); }

    static CommandRecord Command(const QString& name, const QJsonValue& data = QStringLiteral("payload"))
    {
        CommandRecord command;
        command.SetName(name);
        command.SetData(data);
        return command;
    }

    CommandResult Send(const QString& token, const QString& name, const QJsonValue& data = QStringLiteral("payload"))
    {
        return test::RunTask(client.SendCommandAsync(token, Command(name, data)));
    }

    template<class E = Error>
    E Failure(const QString& token, const QString& name)
    {
        try {
            Send(token, name);
        } catch (const E& error) {
            return error;
        }
        throw std::runtime_error("the command did not fail");
    }

    RestServiceClient client;
    peer::CommandService commands;
};

const QStringList AllCommands = {
    cmd::SignIn,       cmd::AccountSignIn,  cmd::QueryDocuments, cmd::ItemRequest,    cmd::SendSigningRequest,
    cmd::Register,     cmd::Lookup,         cmd::FetchRequestText, cmd::SendEntry,    cmd::CountDocuments,
    cmd::QueryPersons, cmd::CreatePerson,   cmd::UploadDocument, cmd::PageImage,      cmd::ExportDocument,
    cmd::ExportOriginal};

TEST_F(RestServiceClientTest, OnlyTheFourOpenCommandsGoWithoutAToken)
{
    for (const QString& name : AllCommands)
        commands.Script(name, {peer::CommandService::Data(name == cmd::SendEntry ? QJsonValue(true) : QJsonValue())});
    commands.Script(QStringLiteral("Unknown"), {peer::CommandService::Data(QJsonValue())});
    Serve();
    const QStringList open = {cmd::SignIn, cmd::AccountSignIn, cmd::Register, cmd::Lookup};

    for (const QString& name : AllCommands + QStringList{QStringLiteral("Unknown")}) {
        EXPECT_EQ(RestServiceClient::IsOpenCommand(name), open.contains(name)) << name.toStdString();
        // null: no token (the anonymous text goes instead); "": an empty token.
        const struct
        {
            QString token;
            QByteArray authorization;
        } cases[] = {{QString(), "Bearer guest-key"}, {QStringLiteral(""), "Bearer"}, {QStringLiteral("t0k3n"), "Bearer t0k3n"}};
        for (const auto& c : cases) {
            Peer().ClearRequests();
            const bool sent = !c.token.isEmpty() || open.contains(name);
            if (sent) {
                Send(c.token, name);
                ASSERT_EQ(Requests().size(), 1) << name.toStdString();
                const peer::PeerRequest& request = Requests().at(0);
                EXPECT_EQ(request.Method, "POST");
                EXPECT_EQ(request.Path, commands.Path());
                EXPECT_EQ(request.Header("Authorization"), c.authorization) << name.toStdString();
                EXPECT_EQ(request.Header("Content-Type"), "application/json; charset=utf-8");
                EXPECT_EQ(peer::CommandService::Command(request),
                          (QJsonObject{{"Name", name}, {"Data", QStringLiteral("payload")}}));
            } else {
                const Error error = Failure(c.token, name);
                EXPECT_TRUE(error.Message().contains(name)) << error.Message().toStdString();
                EXPECT_TRUE(Requests().isEmpty()) << name.toStdString();
            }
        }
    }
}

TEST_F(RestServiceClientTest, ADataObjectTravelsAsANestedObject)
{
    commands.Script(cmd::QueryDocuments, {peer::CommandService::Data(QJsonArray())});
    Serve();
    QueryRequest query;
    query.SetPage(2);
    query.AddParameter(QStringLiteral("Status"), QStringLiteral("Open"));
    Send(QStringLiteral("t"), cmd::QueryDocuments, query.ToJson());
    const QJsonObject sent = peer::CommandService::Command(Requests().at(0)).value("Data").toObject();
    EXPECT_EQ(sent.value("Skip").toInt(), 10);
    EXPECT_EQ(sent.value("Parameters").toArray().at(0).toObject().value("Value").toString(), QStringLiteral("Open"));
}

TEST_F(RestServiceClientTest, AnyStatusButOkFailsNamingTheCommand)
{
    for (int status : {201, 204, 401, 500}) {
        Peer().ClearRoutes();
        Peer().AddRoute({"POST", commands.Path(), {}, peer::PeerRoute::Scripted({peer::PeerResponse::Text(status, "{}")})});
        const HttpError error = Failure<HttpError>(QStringLiteral("t"), cmd::CountDocuments);
        EXPECT_EQ(error.StatusCode(), status);
        EXPECT_TRUE(error.Message().endsWith(QString(cmd::CountDocuments))) << error.Message().toStdString();
    }
    // An answer that is not the expected JSON envelope.
    Peer().ClearRoutes();
    Peer().AddRoute({"POST", commands.Path(), {}, peer::PeerRoute::Scripted({peer::PeerResponse::Text(200, "[1]")})});
    EXPECT_TRUE(Failure(QStringLiteral("t"), cmd::CountDocuments).Message().contains("not a JSON object"));
}

TEST_F(RestServiceClientTest, AnAnswerLongerThanTheBoundFailsTheCommandWhetherAnnouncedOrNot)
{
    // A client that waited for the bytes an announcement promises would
    // wait far longer than the test.
    const QByteArray document(600 * 1024, 'd');
    peer::PeerResponse fits = peer::CommandService::ExportBytes(document);
    peer::PeerResponse streamed = peer::CommandService::ExportBytes(document + document);
    streamed.Chunked = true;
    peer::PeerResponse announced = peer::CommandService::Data(QJsonValue());
    announced.AnnouncedLength = qint64(3) << 30;
    const struct
    {
        const char* name;
        peer::PeerResponse response;
        qint64 bound;
        QString refusal;
    } cases[] = {
        {"an export within the bound", fits, 1 << 20, QString()},
        {"an export streamed past the bound", streamed, 1 << 20, QStringLiteral("larger than 1 MiB")},
        {"3 GiB announced, never sent", announced, RestServiceClient::DefaultMaxAnswerBytes,
         QStringLiteral("larger than 64 MiB")},
    };
    client.SetTimeout(std::chrono::seconds(30));
    for (const auto& c : cases) {
        commands.Script(cmd::ExportDocument, {c.response});
        Peer().ClearRoutes();
        Serve();
        client.SetMaxAnswerBytes(c.bound);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(Send(QStringLiteral("t"), cmd::ExportDocument).As<DataRecord12>()->Text1(), document) << c.name;
            continue;
        }
        const Error error = Failure(QStringLiteral("t"), cmd::ExportDocument);
        EXPECT_TRUE(error.Message().contains(c.refusal)) << c.name << ": " << error.Message().toStdString();
    }
}

TEST_F(RestServiceClientTest, AnErrorTextFailsTheCommandAndAnExpiryTextEndsTheSession)
{
    const struct
    {
        QString errorText;
        bool ends;
    } cases[] = {
        {QStringLiteral("Session expired"), true},
        {QStringLiteral("Refused: Token invalid for this account."), true},
        {QStringLiteral("session expired"), false},
        {QStringLiteral("No such document"), false},
    };
    for (const auto& c : cases) {
        commands.Script(cmd::CountDocuments, {peer::CommandService::ErrorText(c.errorText)});
        Peer().AddRoute(commands.Route());
        AppState::SetSignInText(QStringLiteral("session-1"));
        logger.lines.clear();
        const Error error = Failure(QStringLiteral("session-1"), cmd::CountDocuments);
        EXPECT_EQ(error.Message(), c.errorText);
        EXPECT_EQ(AppState::SignInText().isNull(), c.ends) << c.errorText.toStdString();
        EXPECT_TRUE(logger.Contains(QString(cmd::CountDocuments) + QStringLiteral(" was refused by the command service: ")
                                    + c.errorText));
    }
}

TEST_F(RestServiceClientTest, TheDataIsConvertedByTheCommandsName)
{
    const QJsonObject account{{"Member01", "acc-1"}, {"Member02", "<config/>"}, {"Member03", "Account one"}};
    const QJsonObject document{{"Member01", 7}, {"State", "Pending"}, {"Member18", "a.pdf"}};
    const QJsonObject person{{"Member08", "Ann"}, {"Member17", "ann@example.org"}};
    const QJsonObject upload{{"Member01", 12}, {"Member08", "contract.pdf"}, {"Member14", 3}};
    const QByteArray pdf = "%PDF-1.4 bytes";

    struct Case
    {
        QString name;
        QJsonValue data;
        std::function<void(const CommandResult&)> check;
    };
    const auto text = [](const char* expected) {
        return [expected](const CommandResult& r) { EXPECT_EQ(r.As<QString>(), QString::fromUtf8(expected)); };
    };
    const Case cases[] = {
        {cmd::SignIn, QJsonArray{account, account},
         [](const CommandResult& r) {
             const auto accounts = r.As<QList<SharedRecord04>>();
             ASSERT_TRUE(accounts && accounts->size() == 2);
             EXPECT_EQ(accounts->at(1).Member03(), QStringLiteral("Account one"));
         }},
        {cmd::AccountSignIn, QJsonObject{{"Text1", "session-9"}}, text("session-9")},
        {cmd::QueryDocuments, QJsonArray{document},
         [](const CommandResult& r) { EXPECT_TRUE(r.As<QList<SharedRecord11>>()->at(0).IsState2()); }},
        {cmd::QueryPersons, QJsonArray{person, person},
         [](const CommandResult& r) { EXPECT_EQ(r.As<QList<SharedRecord16>>()->at(1).Member08(), QStringLiteral("Ann")); }},
        {cmd::CreatePerson, person,
         [](const CommandResult& r) { EXPECT_EQ(r.As<SharedRecord16>()->Member17(), QStringLiteral("ann@example.org")); }},
        {cmd::UploadDocument, upload,
         [](const CommandResult& r) { EXPECT_EQ(r.As<SharedRecord03>()->Member14(), std::optional<qint32>(3)); }},
        {cmd::ExportDocument, QJsonObject{{"Text1", QString::fromLatin1(pdf.toBase64())}},
         [pdf](const CommandResult& r) { EXPECT_EQ(r.As<DataRecord12>()->Text1(), pdf); }},
        {cmd::ExportOriginal, QJsonObject{{"Text1", QString::fromLatin1(pdf.toBase64())}},
         [pdf](const CommandResult& r) { EXPECT_EQ(r.As<DataRecord12>()->Text1(), pdf); }},
        {cmd::SendEntry, true, [](const CommandResult& r) { EXPECT_EQ(r.As<bool>(), std::optional<bool>(true)); }},
        {cmd::SendEntry, QStringLiteral("False"), [](const CommandResult& r) { EXPECT_EQ(r.As<bool>(), std::optional<bool>(false)); }},
        {cmd::PageImage, QStringLiteral("iVBORw0KGgo="), text("iVBORw0KGgo=")},
        {cmd::PageImage, QJsonValue(), text("")},
        {cmd::ItemRequest, QStringLiteral("request text"), text("request text")},
        {cmd::CountDocuments, 42, text("42")},
        {cmd::Register, QJsonArray{QJsonObject{{"AccountId", "a"}}}, text(R"([{"AccountId":"a"}])")},
        {cmd::FetchRequestText, QJsonValue(), [](const CommandResult& r) { EXPECT_TRUE(r.IsNull()); }},
        {cmd::QueryPersons, QJsonValue(), [](const CommandResult& r) { EXPECT_TRUE(r.IsNull()); }},
        {QStringLiteral("NoSuchCommand"), QStringLiteral("ignored"), text("")},
    };
    for (const Case& c : cases) {
        commands.Script(c.name, {peer::CommandService::Data(c.data)});
        Peer().AddRoute(commands.Route());
        SCOPED_TRACE(c.name.toStdString());
        c.check(Send(QStringLiteral("t"), c.name));
    }
}

TEST_F(RestServiceClientTest, DataOfTheWrongShapeFailsTheCommand)
{
    const struct
    {
        QString name;
        QJsonValue data;
    } cases[] = {
        {cmd::SendEntry, QStringLiteral("maybe")},
        {cmd::SendEntry, QJsonValue()},
        {cmd::QueryDocuments, QJsonObject{}},
        {cmd::CreatePerson, QStringLiteral("Ann")},
        {cmd::QueryPersons, QJsonArray{QJsonObject{{"Member02", "not a number"}}}},
    };
    for (const auto& c : cases) {
        commands.Script(c.name, {peer::CommandService::Data(c.data)});
        Peer().AddRoute(commands.Route());
        EXPECT_THROW(Send(QStringLiteral("t"), c.name), Error) << c.name.toStdString();
    }
    // A result of another kind than the caller expects.
    commands.Script(cmd::CountDocuments, {peer::CommandService::Data(3)});
    EXPECT_THROW(Send(QStringLiteral("t"), cmd::CountDocuments).As<bool>(), CommandResultTypeError);
}

TEST_F(RestServiceClientTest, CommandsInFlightTogetherEachCarryTheirOwnToken)
{
    peer::PeerResponse slow = peer::CommandService::Data(QStringLiteral("first"));
    slow.DelayMs = 200;
    commands.Script(cmd::CountDocuments, {slow, peer::CommandService::Data(QStringLiteral("second"))});
    Serve();
    QStringList answers;
    const auto run = [&answers](QCoro::Task<CommandResult> command) -> QCoro::Task<void> {
        answers.append(*(co_await std::move(command)).As<QString>());
    };
    StartTask(run(client.SendCommandAsync(QStringLiteral("token-a"), Command(cmd::CountDocuments))), "a");
    StartTask(run(client.SendCommandAsync(QStringLiteral("token-b"), Command(cmd::CountDocuments))), "b");
    ASSERT_TRUE(test::WaitUntil([&] { return answers.size() == 2; }));
    QList<QByteArray> tokens;
    for (const auto& request : Requests())
        tokens.append(request.Header("Authorization"));
    std::sort(tokens.begin(), tokens.end());
    EXPECT_EQ(tokens, QList<QByteArray>({"Bearer token-a", "Bearer token-b"}));
}

TEST_F(RestServiceClientTest, CommandsGoOnlyToTrustedHttpsAddresses)
{
    commands.Script(cmd::CountDocuments, {peer::CommandService::Data(QStringLiteral("1"))});
    Serve();
    QUrl plain = BaseAddress();
    plain.setScheme(QStringLiteral("http"));
    for (const QString& address : {UntrustedAddress(), plain.toString()}) {
        client.SetBaseAddress(address);
        EXPECT_TRUE(Failure(QStringLiteral("secret-token"), cmd::CountDocuments).Message().contains("refused"));
    }
    client.SetBaseAddress(BaseAddress().toString());
    EXPECT_THROW(Send(QStringLiteral("two\r\nlines"), cmd::CountDocuments), Error);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(Send(QStringLiteral("t"), cmd::CountDocuments).As<QString>(), QStringLiteral("1"));
}

} // namespace
