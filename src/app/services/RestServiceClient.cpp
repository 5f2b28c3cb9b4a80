/*
 * Sends named commands as JSON over HTTP and turns each answer into the type that belongs to the
 * command's name. One table drives this: it says which commands may go without a token and which
 * converter reads their data. SendCommandAsync checks session, address and token before anything
 * is posted, then judges the answer in order: HTTP status, JSON envelope, error text, data.
 * Failures at any step are thrown, so a returned result means the service reported no error.
 */
#include "app/services/RestServiceClient.h"

#include "app/foundation/AppLog.h"
#include "app/models/DataRecord09.h"
#include "app/models/DataRecord12.h"
#include "app/models/SharedRecord03.h"
#include "app/models/SharedRecord04.h"
#include "app/models/SharedRecord11.h"
#include "app/models/SharedRecord16.h"
#include "app/services/TrustedHttp.h"
#include "app/state/AppState.h"
#include "deployment/CommandTexts.h"
#include "deployment/DeploymentConfig.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <functional>

namespace penmark {

namespace cmd = deployment::command;

namespace {

const QString ServiceName = QStringLiteral("command service");

using Converter = std::function<CommandResult(const QJsonValue& data)>;

// One row of the command table: the name as sent, whether it may go without a token, and the
// function that converts the answer's data.
struct CommandEntry
{
    QLatin1String Name;
    bool Open;
    Converter Convert;
};

// Null and absent count alike, as a service may write an empty member either way.
bool isNothing(const QJsonValue& data)
{
    return data.isNull() || data.isUndefined();
}

// A JSON string's text; any other value's compact JSON text.
QString dataText(const QJsonValue& data)
{
    if (data.isString())
        return data.toString();
    if (data.isArray())
        return QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact));
    if (data.isObject())
        return QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
    // Numbers and booleans: their JSON text.
    const QByteArray wrapped = QJsonDocument(QJsonArray{data}).toJson(QJsonDocument::Compact);
    // A JSON document holds only an array or an object, so a bare value is wrapped in an array and
    // the brackets are cut off again: true becomes [true], then true.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

Error badData(const char* expected)
{
    return Error(QStringLiteral("The data of the command service's answer is not %1.").arg(QLatin1String(expected)));
}

// Anything but an object is refused here, because toObject() would turn it into an empty object
// and yield a blank record.
template<class R>
R readRecord(const QJsonValue& data)
{
    if (!data.isObject())
        throw badData("a record");
    return R::FromJson(data.toObject());
}

template<class R>
QList<R> readList(const QJsonValue& data)
{
    if (!data.isArray())
        throw badData("a list of records");
    QList<R> list;
    // One item that is not an object, null included, fails the whole list; no partial list is
    // returned.
    for (const QJsonValue& item : data.toArray())
        list.append(readRecord<R>(item));
    return list;
}

Converter text()
{
    return [](const QJsonValue& data) { return isNothing(data) ? CommandResult() : CommandResult::Of(dataText(data)); };
}

template<class R>
Converter record()
{
    return [](const QJsonValue& data) {
        return isNothing(data) ? CommandResult() : CommandResult::Of(readRecord<R>(data));
    };
}

template<class R>
Converter list()
{
    return [](const QJsonValue& data) { return isNothing(data) ? CommandResult() : CommandResult::Of(readList<R>(data)); };
}

// The data's text read as a boolean ("true" or "false", any letter case).
CommandResult boolean(const QJsonValue& data)
{
    if (data.isBool())
        return CommandResult::Of(data.toBool());
    // Values that are neither boolean nor string become the empty text and so reach the throw: the
    // number 1 fails, as do null and absent data, while " TRUE " is accepted.
    const QString text = data.isString() ? data.toString().trimmed() : QString();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return CommandResult::Of(true);
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return CommandResult::Of(false);
    throw badData("true or false");
}

// The session token: the first member of the account record.
CommandResult firstMember(const QJsonValue& data)
{
    if (isNothing(data))
        return CommandResult();
    return CommandResult::Of(readRecord<DataRecord09>(data).Text1());
}

// The data itself: a JSON string as its text, the empty text without data.
CommandResult itself(const QJsonValue& data)
{
    if (isNothing(data))
        return CommandResult::Of(QString(QLatin1String("")));
    if (data.isString())
        return CommandResult::Of(data.toString());
    return CommandResult::Of(data);
}

// Every command the client converts an answer for; the open ones may go
// without a session token.
const QList<CommandEntry>& commands()
{
    // Built once, on the first call. A new command needs a row here: without one it counts as not
    // open, and the data of its answer is dropped in favour of the empty text.
    static const QList<CommandEntry> table = {
        {cmd::SignIn, true, list<SharedRecord04>()},
        {cmd::AccountSignIn, true, firstMember},
        {cmd::QueryDocuments, false, list<SharedRecord11>()},
        {cmd::ItemRequest, false, text()},
        {cmd::SendSigningRequest, false, text()},
        {cmd::Register, true, text()},
        {cmd::Lookup, true, text()},
        {cmd::FetchRequestText, false, text()},
        {cmd::SendEntry, false, boolean},
        {cmd::CountDocuments, false, text()},
        {cmd::QueryPersons, false, list<SharedRecord16>()},
        {cmd::CreatePerson, false, record<SharedRecord16>()},
        {cmd::UploadDocument, false, record<SharedRecord03>()},
        {cmd::PageImage, false, itself},
        {cmd::ExportDocument, false, record<DataRecord12>()},
        {cmd::ExportOriginal, false, record<DataRecord12>()},
    };
    return table;
}

// The pointer leads into the static table, which is not changed after it is built, so it stays
// valid. A null result means an unknown command.
const CommandEntry* findCommand(const QString& name)
{
    for (const CommandEntry& entry : commands()) {
        if (name == entry.Name)
            return &entry;
    }
    return nullptr;
}

// A token goes into the authorization header only as one printable line.
void checkToken(const QString& token)
{
    // A line break would end the header line early. Tabs are control characters too and are
    // refused with the rest.
    for (QChar c : token) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            throw Error(QStringLiteral("The session token holds a line break or a control character; the command is "
                                       "not sent."));
    }
}

} // namespace

RestServiceClient::RestServiceClient()
    : m_baseAddress(deployment::DefaultCommandAddress)
    , m_optionText(deployment::DefaultCommandOptionText)
{
}

RestServiceClient::~RestServiceClient() = default;

QString RestServiceClient::BaseAddress() const
{
    return m_baseAddress;
}

void RestServiceClient::SetBaseAddress(const QString& address)
{
    // The parts are checked before the assignment, so a refused address leaves the old one in
    // place. This looks only at the form; TrustedHttp::CheckAddress judges the full address at
    // each send.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw Error(QStringLiteral("The command endpoint address is not an absolute web address."));
    m_baseAddress = address;
}

QString RestServiceClient::OptionText() const
{
    return m_optionText;
}

void RestServiceClient::SetOptionText(const QString& text)
{
    m_optionText = text;
}

bool RestServiceClient::IsOpenCommand(const QString& name)
{
    const CommandEntry* entry = findCommand(name);
    return entry && entry->Open;
}

QCoro::Task<CommandResult> RestServiceClient::SendCommandAsync(QString token, CommandRecord command)
{
    // Everything the command needs is taken now: the client may change (or
    // go) while the command waits for its answer.
    const QString name = command.Name();
    // The request in hand when the command went out names its log entry.
    const AppLog::RequestTag tag = AppLog::CurrentRequestTag();
    const QByteArray body = QJsonDocument(command.ToJson()).toJson(QJsonDocument::Compact);
    // Null and empty tokens are treated alike here; they part only further down, where null is
    // replaced by the anonymous text.
    if (token.isEmpty() && !IsOpenCommand(name))
        throw Error(QStringLiteral("The command %1 needs a signed-in session.").arg(name));
    QUrl base(m_baseAddress);
    if (!base.path().endsWith(u'/'))
        base.setPath(base.path() + u'/');
    const QUrl url = base.resolved(QUrl(QString(cmd::CommandPath)));
    // The resolved address is checked, not the base, and before the token is put into a request.
    TrustedHttp::CheckAddress(url, ServiceName);
    const QString parameter = token.isNull() ? deployment::DeploymentConfig::Load().AnonymousAccessText() : token;
    // The anonymous access text goes through the same check as a real token.
    checkToken(parameter);
    const QList<QSslCertificate> authorities = TrustedHttp::Authorities();
    const std::shared_ptr<QNetworkAccessManager> manager = TrustedHttp::SharedManager(false, authorities);
    const std::chrono::milliseconds timeout = m_timeout;
    const qint64 maxBytes = m_maxAnswerBytes;

    QNetworkRequest request = TrustedHttp::NewRequest(url, authorities);
    const QByteArray mediaType(cmd::MediaType.data(), cmd::MediaType.size());
    request.setRawHeader("Accept", mediaType);
    request.setHeader(QNetworkRequest::ContentTypeHeader, mediaType + "; charset=utf-8");
    // With an empty parameter, trimming removes the space after the scheme, so the header holds
    // the scheme alone.
    request.setRawHeader("Authorization", (QString(cmd::AuthorizationScheme) + u' ' + parameter).trimmed().toUtf8());
    // The manager is shared between commands, so the current proxy is set on it again before each
    // post.
    manager->setProxy(TrustedHttp::DefaultProxy());
    // Capturing by reference works because name lives in the coroutine frame, which outlasts the
    // wait below.
    const auto refused = [&name](int status) {
        return HttpError(status, QStringLiteral("The command service did not accept (HTTP %1) the command %2")
                                     .arg(status)
                                     .arg(name));
    };
    HttpAnswer answer;
    try {
        // From here on only locals and application-wide state are used. Reading a member after
        // this wait would break the promise that the client may be gone by then.
        answer = co_await TrustedHttp::FinishAsync(manager->post(request, body), ServiceName, timeout, maxBytes);
    } catch (const HttpError& error) {
        // Status 0 means no usable answer came, so the error passes on unchanged and is not
        // reported as a refusal by the service.
        if (error.StatusCode() == 0)
            throw;
        // Refused credentials are told in the words every client uses
        // (whether the proxy or the service asks), then the command.
        if (error.StatusCode() == 401 || error.StatusCode() == 407)
            throw HttpError(error.StatusCode(), error.Message() + QStringLiteral(" Command: %1").arg(name));
        throw refused(error.StatusCode()); // redirections
    }
    // Only 200 counts as success; another 2xx status such as 204 is reported as a refusal.
    if (answer.Status != 200)
        throw refused(answer.Status);

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.Body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw Error(QStringLiteral("The command service's answer to the command %1 is not a JSON object.").arg(name));
    const QJsonObject envelope = document.object();
    const QJsonValue errorValue = envelope.value(cmd::ErrorTextMember);
    // An error text may be a string, null or absent. Another type, such as a number, is treated as
    // a malformed answer and not as "no error".
    if (!errorValue.isNull() && !errorValue.isUndefined() && !errorValue.isString())
        throw Error(QStringLiteral("The command service's answer to the command %1 is not a JSON object.").arg(name));
    const QString errorText = errorValue.toString();
    if (!errorText.isEmpty()) {
        // The texts are searched for inside the message, so extra wording around them does not
        // matter. The sign-in text is cleared before the throw, so whoever catches the failure
        // already finds it empty.
        if (errorText.contains(cmd::SessionExpiredText) || errorText.contains(cmd::TokenInvalidText))
            AppState::SetSignInText(QString());
        const Error failure(errorText);
        // Several commands can be in flight, so the tag taken before the wait is used; the current
        // one may belong to another request by now.
        AppLog::FailureUnder(tag, name + QStringLiteral(" was refused by the command service:"), failure);
        throw failure;
    }
    // A name without a row can still succeed: its data is ignored and the empty text is returned.
    const CommandEntry* entry = findCommand(name);
    if (!entry)
        co_return CommandResult::Of(QString(QLatin1String("")));
    // Reached only without an error text, so data sent beside an error is not converted. A
    // converter that throws fails the command.
    co_return entry->Convert(envelope.value(cmd::DataMember));
}

} // namespace penmark
