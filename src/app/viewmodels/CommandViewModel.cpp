/*
 * Packs each operation's arguments into one CommandRecord and awaits it through CommandSend, apart
 * from the service 2 check, which goes through SharedServices. The sign-in, registration and
 * lookup commands go out with the null noToken, the request text with the caller's token, and the
 * document command with the session read from AppState. Documents reach the caller in two steps:
 * GetItemsAsync starts fillCache and answers an empty list, fillCache stores the answer with
 * SetCachedItems, and a later GetItemsAsync call finds it there.
 */
#include "app/viewmodels/CommandViewModel.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/RequestHolder.h"
#include "app/models/SharedRecord06.h"
#include "app/models/SharedRecord14.h"
#include "app/services/QueryRequest.h"
#include "app/services/RestServiceClient.h"
#include "app/services/ServiceAccess.h"
#include "app/services/SharedServices.h"
#include "app/state/AppState.h"
#include "app/viewmodels/CommandSend.h"
#include "deployment/CommandQueryTexts.h"
#include "deployment/CommandTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "platform/core/FireAndForget.h"

#include <QPointer>
#include <QUuid>

namespace penmark {

namespace cmd = deployment::command;

namespace {

// The token of the commands that go without a session.
const QString noToken;

// The data of the lookup command: three texts in the caller's order.
#define PENMARK_FIELDS_LookupData(F) \
    F(Text1, QString)                \
    F(Text2, QString)                \
    F(Text3, QString)

// The field list above is where a text is added or removed; SendCommand3Async depends on the
// setters and the ToJson that this record offers.
class LookupData
{
    PENMARK_PLAIN_RECORD(LookupData, PENMARK_FIELDS_LookupData)
};

// The data of the registration command: six texts in the caller's order.
#define PENMARK_FIELDS_RegistrationData(F) \
    F(Text1, QString)                      \
    F(Text2, QString)                      \
    F(Text3, QString)                      \
    F(Text4, QString)                      \
    F(Text5, QString)                      \
    F(Text6, QString)

class RegistrationData
{
    PENMARK_PLAIN_RECORD(RegistrationData, PENMARK_FIELDS_RegistrationData)
};

// Keeps the documents of a command started without waiting, while the view
// model lives.
QCoro::Task<void> fillCache(QPointer<CommandViewModel> model, RestServiceClient* client, QString token)
{
    // The command is built from the parameters alone, so nothing here needs the view model before
    // the answer is in.
    CommandRecord command;
    command.SetName(cmd::QueryDocuments);
    command.SetData(QueryRequest().ToJson());
    const std::optional<QList<SharedRecord11>> items =
        co_await CommandSend::SendAsync<QList<SharedRecord11>>(client, token, command);
    // The QPointer is null when the view model was destroyed during the wait. An answer without
    // data leaves the cache as it was, while an empty list replaces it.
    if (model && items)
        model->SetCachedItems(*items);
}

} // namespace

// A null client is accepted here: each command then fails in CommandSend with an Error, while
// CheckRequestAsync goes on with a null option text.
CommandViewModel::CommandViewModel(RestServiceClient* client, QObject* parent)
    : DataAccessViewModel(parent)
    , m_client(client)
{
}

CommandViewModel::~CommandViewModel() = default;

QCoro::Task<QList<SharedRecord11>> CommandViewModel::GetItemsAsync(QString, QString)
{
    // An empty cache looks the same as one never filled, so a session without documents starts a
    // new command on each call. A filled cache ends the call before the session is read.
    if (!m_cachedItems.isEmpty()) {
        QList<SharedRecord11> cached = m_cachedItems;
        co_return cached;
    }
    const QString session = AppState::SignInText();
    if (session.isEmpty())
        AppLog::Log(QStringLiteral("The documents are not asked for: nobody is signed in."));
    else
        StartTask(fillCache(QPointer<CommandViewModel>(this), m_client, session), QStringLiteral("Asking for the documents"));
    // Reached with and without a session. The caller cannot tell the two apart from the empty
    // list, nor learn from this task that the document command failed.
    co_return QList<SharedRecord11>();
}

QCoro::Task<std::optional<QList<SharedRecord04>>> CommandViewModel::SendCommand2Async(QString userName,
                                                                                      QString password, bool flag)
{
    SharedRecord14 data;
    data.SetMember01(QStringLiteral(""));
    data.SetMember02(userName);
    data.SetMember03(password);
    data.SetMember04(flag);
    const CommandRecord command = CommandSend::WithRecord(cmd::SignIn, data.ToJson());
    co_return co_await CommandSend::SendAsync<QList<SharedRecord04>>(m_client, noToken, command);
}

QCoro::Task<std::optional<QString>> CommandViewModel::SendCommand5Async(QString account, QString userName,
                                                                        QString password, bool flag)
{
    SharedRecord06 data;
    // The flag comes before the password here, the reverse of SendCommand2Async, where Member03 is
    // the password and Member04 the flag. The setters must not be copied from one to the other.
    data.SetMember01(account);
    data.SetMember02(userName);
    data.SetMember03(flag);
    data.SetMember04(password);
    const CommandRecord command = CommandSend::WithRecord(cmd::AccountSignIn, data.ToJson());
    co_return co_await CommandSend::SendAsync<QString>(m_client, noToken, command);
}

QCoro::Task<std::optional<QString>> CommandViewModel::SendCommand4Async(QString text1, QString text2, QString text3,
                                                                        QString text4, QString text5, QString text6)
{
    RegistrationData data;
    data.SetText1(text1);
    data.SetText2(text2);
    data.SetText3(text3);
    data.SetText4(text4);
    data.SetText5(text5);
    data.SetText6(text6);
    const CommandRecord command = CommandSend::WithRecord(cmd::Register, data.ToJson());
    co_return co_await CommandSend::SendAsync<QString>(m_client, noToken, command);
}

QCoro::Task<std::optional<QString>> CommandViewModel::SendCommand3Async(QString text1, QString text2, QString text3)
{
    LookupData data;
    data.SetText1(text1);
    data.SetText2(text2);
    data.SetText3(text3);
    const CommandRecord command = CommandSend::WithRecord(cmd::Lookup, data.ToJson());
    co_return co_await CommandSend::SendAsync<QString>(m_client, noToken, command);
}

QCoro::Task<bool> CommandViewModel::CheckRequestAsync()
{
    // The device and the holder live in the coroutine's frame, so they stay valid until the
    // service has answered, even if it takes them by reference.
    const DeviceInformation device;
    RequestHolder holder;
    RequestDefinition definition;
    definition.SetText1(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The one use of the client in this operation: without a client the text is null and the
    // request is still made.
    definition.SetText6(m_client ? m_client->OptionText() : QString());
    definition.SetServerConfigText(deployment::serverconfig::DefaultConfigurationText);
    holder.SetDefinition(definition);
    co_return co_await SharedServices::Access()->Service2OperationCAsync(device, holder);
}

QCoro::Task<std::optional<QString>> CommandViewModel::SendCommand6Async(QString token)
{
    // The data is a fixed text that goes out as it stands, without the JSON step of WithRecord.
    // The token is passed on unchecked, so an empty one is up to the client.
    const CommandRecord command = CommandSend::WithText(cmd::FetchRequestText, deployment::query::FetchRequestData);
    co_return co_await CommandSend::SendAsync<QString>(m_client, token, command);
}

} // namespace penmark
