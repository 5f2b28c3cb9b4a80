/*
 * Sends GET requests that carry their data in headers, one at a time for the whole process, and
 * keeps local records of some of them through the file service. Each numbered request method only
 * describes its call: the headers and the record work to do before or after its turn comes.
 * SendAsync then runs every call the same way: it checks the address and headers, does the early
 * record work, waits at the gate, does the late record work, and lets GetAsync fetch the answer.
 * The last answer and the pending flag belong to the client, while the gate, the current client
 * and the default timeout are shared by all clients.
 */
#include "app/services/HeaderHttpClient.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/foundation/IFileService.h"
#include "app/services/RequestGate.h"
#include "app/services/TrustedHttp.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/RequestKindTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/soap/ManagerPool.h"
#include "platform/ui/DependencyService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>
#include <utility>

namespace penmark {

namespace ep = deployment::endpoint;

namespace {

const QString EndpointName = QStringLiteral("request endpoint");

// One gate for every client of the process: a new client and an older one
// whose call is still running take turns as well.
RequestGate& gate()
{
    static RequestGate instance;
    return instance;
}

// Null until SetCurrent stores a client. Replacing the client does not destroy one that a caller
// or a running call still holds.
std::shared_ptr<HeaderHttpClient>& current()
{
    static std::shared_ptr<HeaderHttpClient> instance;
    return instance;
}

std::chrono::milliseconds& defaultTimeout()
{
    // 100000 ms is 100 seconds. The constructor copies the value, so SetDefaultTimeout does not
    // reach clients that already exist.
    static std::chrono::milliseconds timeout{100000};
    return timeout;
}

// Besides the control characters (CR, LF, tab, NUL) this catches U+2028 and U+2029, which Unicode
// puts in categories of their own. An ordinary blank is not among them and passes.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
           || c.category() == QChar::Separator_Paragraph;
}

// An identifier goes into a header only as one printable line of bounded length.
QByteArray checkedIdentifier(const QString& id)
{
    // The bound counts UTF-16 units, not the bytes sent: a text of accented letters can take twice
    // as many bytes in UTF-8.
    if (id.size() > HeaderHttpClient::MaxHeaderValueLength)
        throw Error(QStringLiteral("The identifier is longer than %1 characters; it is not sent.")
                        .arg(HeaderHttpClient::MaxHeaderValueLength));
    for (QChar c : id) {
        if (isControl(c))
            throw Error(QStringLiteral("The identifier holds a line break or a control character; it is not sent."));
    }
    // SendAsync calls this for its exceptions alone and ignores the bytes; GetAsync encodes the
    // header value itself.
    return id.toUtf8();
}

// Null and empty differ here: a null text means no folder, while an empty but non-null text is
// passed on as a folder.
std::optional<QString> asFolder(const QString& text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

// The file service's folder is set to the context text when it has none.
void ensureFolder(IFileService& files, const QString& context)
{
    // A folder already set wins: with folder "A" in place, a call with context "B" still works in
    // "A".
    if (!files.Folder())
        files.SetFolder(asFolder(context));
}

} // namespace

// One call: its name (for the log), its two headers and its record work.
struct HeaderHttpClient::Call
{
    struct Header
    {
        // Does not own its characters, so a key must be text that outlives the call, which can be
        // suspended for a long time.
        QLatin1String Name;
        QString Value;
        // A value text (cut to one bounded line) rather than an identifier
        // (refused unless it is one).
        bool FreeText = false;
    };

    // An identifier header and a value header.
    Call(QString operation, QLatin1String idKey, QString id, QLatin1String valueKey, QString value,
         bool freeValue = false)
        : Operation(std::move(operation))
        , Headers{{idKey, std::move(id), false}, {valueKey, std::move(value), freeValue}}
    {
    }

    QString Operation;
    QList<Header> Headers;
    // When false, the call never raises the pending flag, so ResetClient answers false while it
    // runs.
    bool SetsPending = true;
    // Runs before the call waits for its turn, so another call may still be in flight. An
    // exception here ends the call with nothing sent.
    std::function<void()> BeforeGate;
    // Runs once the call has its turn, just before the request, so this work never overlaps that
    // of another call's turn.
    std::function<void()> InsideGate;
};

std::shared_ptr<HeaderHttpClient> HeaderHttpClient::Current()
{
    return current();
}

void HeaderHttpClient::SetCurrent(std::shared_ptr<HeaderHttpClient> client)
{
    current() = std::move(client);
}

std::chrono::milliseconds HeaderHttpClient::DefaultTimeout()
{
    return defaultTimeout();
}

void HeaderHttpClient::SetDefaultTimeout(std::chrono::milliseconds timeout)
{
    defaultTimeout() = timeout;
}

HeaderHttpClient::HeaderHttpClient(QString baseAddress, QString contextText)
    : m_baseAddress(std::move(baseAddress))
    , m_contextText(std::move(contextText))
    , m_timeout(defaultTimeout())
{
    // The credentials belong to the whole process, so constructing a client also changes them for
    // other users of the default proxy. A failure is logged and the client is still constructed.
    try {
        // The process's default proxy (which the service clients use as well)
        // takes the stored proxy credentials when both are set.
        const QString proxyUser = AppSettings::ProxyUserName();
        const QString proxyPassword = AppSettings::ProxyPassword();
        // A user name without a password, or the reverse, counts as none. Clearing then keeps
        // credentials set earlier from staying in use.
        if (!proxyUser.isEmpty() && !proxyPassword.isEmpty())
            soap::DefaultWebProxy::SetCredentials(proxyUser, proxyPassword);
        else
            soap::DefaultWebProxy::ClearCredentials();
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("Setting up the request endpoint client failed:"), error);
    }
}

HeaderHttpClient::~HeaderHttpClient() = default;

// Changes the default for later calls only: a call reads its context when it is made, so one that
// is waiting at the gate keeps the old text.
void HeaderHttpClient::SetContextText(const QString& text)
{
    m_contextText = text;
    if (m_fileService)
        m_fileService->SetFolder(asFolder(text));
}

// False means that no call was marked pending and nothing was changed. True does not promise that
// a manager was retired, because the weak pointer may have expired already.
bool HeaderHttpClient::ResetClient()
{
    if (!m_requestPending)
        return false;
    // The call in flight finishes on its manager; no later call gets it.
    if (const std::shared_ptr<QNetworkAccessManager> inFlight = m_manager.lock())
        soap::ManagerPool::Retire(inFlight.get());
    return true;
}

// Characters are replaced one for one after the cut, so the length does not change again: "a", CR,
// LF, "b" becomes "a", two blanks, "b".
QString HeaderHttpClient::HeaderText(const QString& text)
{
    QString line = text.left(MaxHeaderValueLength);
    for (QChar& c : line) {
        if (isControl(c))
            c = u' ';
    }
    return line;
}

// Never returns null: without a service it throws. The service found is also stored, and the calls
// that write a record only when a service is present depend on that.
std::shared_ptr<IFileService> HeaderHttpClient::LookUpFileService()
{
    auto files = ui::DependencyService::Get<IFileService>();
    if (!files)
        throw Error(QStringLiteral("No file service is available for the request records."));
    m_fileService = files;
    return files;
}

void HeaderHttpClient::HandleError(const std::exception& error, const QString& operation,
                                   const AppLog::RequestTag& tag)
{
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        // 401 and 407 ask for credentials from the server and the proxy. They stay out of the log,
        // but SendAsync still rethrows them to the caller.
        if (http->StatusCode() == 401 || http->StatusCode() == 407)
            return;
    }
    AppLog::FailureUnder(tag, operation + QStringLiteral(" failed:"), error);
}

QCoro::Task<QString> HeaderHttpClient::SendAsync(Call call)
{
    // Keeps the client alive while the call runs, when it is shared.
    const std::shared_ptr<HeaderHttpClient> self = weak_from_this().lock();
    // The request this call is for, while another may begin before it ends.
    const AppLog::RequestTag tag = AppLog::CurrentRequestTag();
    // Covers the checks and the record work as well as the request, so a failure at any step is
    // logged under this call's tag and then reaches the caller.
    try {
        TrustedHttp::CheckAddress(QUrl(m_baseAddress), EndpointName);
        // Free text is rewritten in place, while other values are only checked and go out
        // unchanged. This loop comes before BeforeGate, so a refused identifier leaves no early
        // record behind.
        for (Call::Header& header : call.Headers) {
            if (header.FreeText)
                header.Value = HeaderText(header.Value);
            else
                checkedIdentifier(header.Value);
        }
        if (call.BeforeGate)
            call.BeforeGate();

        // The pass must stay a named variable: it lives to the end of the try block, so the next
        // call cannot start before this answer is stored.
        const RequestGate::Pass pass = co_await gate().Enter();
        // Comes before the flag is raised because the inner try does not cover it: an exception
        // here must not leave the client marked as pending.
        if (call.InsideGate)
            call.InsideGate();
        if (call.SetsPending)
            m_requestPending = true;
        QString text;
        // Catches everything so that no failure leaves the flag raised or an earlier call's answer
        // in m_responseText. The outer handler then does the logging.
        try {
            text = co_await GetAsync(call);
        } catch (...) {
            m_responseText.clear();
            m_requestPending = false;
            throw;
        }
        m_responseText = text;
        m_requestPending = false;
        // The comparison ignores surrounding whitespace, but any answer other than SuccessAnswer
        // is returned with its whitespace. m_responseText keeps the answer as received in both
        // cases.
        co_return text.trimmed() == ep::SuccessAnswer ? QString(QLatin1String("")) : text;
    } catch (const std::exception& error) {
        HandleError(error, call.Operation, tag);
        throw;
    }
}

// Takes the call by reference, which holds because SendAsync owns it and awaits this task to the
// end.
QCoro::Task<QString> HeaderHttpClient::GetAsync(const Call& call)
{
    const QUrl url(m_baseAddress);
    const std::chrono::milliseconds timeout = m_timeout;
    const QList<QSslCertificate> authorities = TrustedHttp::Authorities();
    const std::shared_ptr<QNetworkAccessManager> manager = TrustedHttp::SharedManager(true, authorities);
    // Only a weak reference for ResetClient; the local shared pointer keeps the manager alive
    // until the answer is in.
    m_manager = manager;
    QNetworkRequest request = TrustedHttp::NewRequest(url, authorities);
    for (const Call::Header& header : call.Headers)
        request.setRawHeader(QByteArray(header.Name.data(), header.Name.size()), header.Value.toUtf8());
    // Set for each request because the manager is shared and the default proxy may have changed
    // since its last use.
    manager->setProxy(TrustedHttp::DefaultProxy());
    const HttpAnswer answer =
        co_await TrustedHttp::FinishAsync(manager->get(request), EndpointName, timeout, MaxAnswerBytes);
    // 204 passes, while 302 and 404 throw. The status travels in the exception for HandleError,
    // and the message names only the host, not the full address.
    if (answer.Status < 200 || answer.Status >= 300)
        throw HttpError(answer.Status,
                        QStringLiteral("The %1 at %2 answered HTTP %3.").arg(EndpointName, url.host()).arg(answer.Status));
    co_return QString::fromUtf8(answer.Body);
}

// ---- The calls ----------------------------------------------------------------

QCoro::Task<QString> HeaderHttpClient::Request01Async(QString kind, QString id, std::optional<QString> contextText)
{
    // An omitted context falls back to the client's own, but one passed as a null text stays null
    // and switches the record off.
    const QString context = contextText.value_or(m_contextText);
    const QString code = QString::number(DefaultCode);
    // The kind decides the headers: the two signing kinds use SignKey, RegisterKind uses
    // RegisterKey, and StatusKind uses ReportKey with CodeKey. Any other kind is still sent, but
    // without these headers.
    const bool signs = kind == deployment::kind::SignKind || kind == deployment::kind::LocalSignKind;
    Call call(QStringLiteral("Request01Async"), signs ? ep::SignKey : ep::RegisterKey, id, ep::ValueKey, code);
    call.SetsPending = false;
    if (kind == deployment::kind::StatusKind)
        call.Headers = {{ep::ReportKey, id}, {ep::CodeKey, code}};
    else if (!signs && kind != deployment::kind::RegisterKind)
        call.Headers.clear();
    if (kind == deployment::kind::LocalSignKind) {
        // Captures copies because the method has returned by the time this runs. m_fileService is
        // read only then, so a service stored while the call was waiting is used.
        call.InsideGate = [this, id, kind, code, context] {
            if (m_fileService && !context.isNull()) {
                ensureFolder(*m_fileService, context);
                m_fileService->WriteFormattedFile(id, kind, code, QLatin1String(""));
            }
        };
    }
    return SendAsync(std::move(call));
}

QCoro::Task<QString> HeaderHttpClient::Request02Async(QString id)
{
    return SendAsync(Call(QStringLiteral("Request02Async"), ep::RegisterKey, id, ep::ValueKey, ep::UnsignedValue));
}

// The code goes out as decimal text, so -1 is sent as "-1". No local record is written.
QCoro::Task<QString> HeaderHttpClient::Request03Async(QString id, qint32 code)
{
    return SendAsync(Call(QStringLiteral("Request03Async"), ep::ReportKey, id, ep::CodeKey, QString::number(code)));
}

QCoro::Task<QString> HeaderHttpClient::Request04Async(QString id)
{
    return SendAsync(Call(QStringLiteral("Request04Async"), ep::SignKey, id, ep::ValueKey, ep::StartedValue));
}

QCoro::Task<QString> HeaderHttpClient::Request05Async(QString id)
{
    return SendAsync(Call(QStringLiteral("Request05Async"), ep::RegisterKey, id, ep::ValueKey, ep::DeletedValue));
}

QCoro::Task<QString> HeaderHttpClient::Request06Async(QString id)
{
    return SendAsync(Call(QStringLiteral("Request06Async"), ep::SignKey, id, ep::ValueKey, ep::DeletedValue));
}

QCoro::Task<QString> HeaderHttpClient::Request07Async(QString id)
{
    return SendAsync(Call(QStringLiteral("Request07Async"), ep::RegisterKey, id, ep::ValueKey, ep::FailedValue));
}

QCoro::Task<QString> HeaderHttpClient::Request08Async(QString id, std::optional<QString> contextText)
{
    const QString context = contextText.value_or(m_contextText);
    Call call(QStringLiteral("Request08Async"), ep::SignKey, id, ep::ValueKey, ep::UnsignedValue);
    // The record is written when the call's turn comes, before the answer is known, so it remains
    // even if the request then fails.
    call.InsideGate = [this, id, context] {
        if (m_fileService && !context.isNull())
            m_fileService->WriteFormattedFile(id, ep::SignKey, ep::UnsignedValue, ep::UnsignedStatus);
    };
    return SendAsync(std::move(call));
}

QCoro::Task<QString> HeaderHttpClient::Request09Async(QString id, std::optional<QString> contextText)
{
    const QString context = contextText.value_or(m_contextText);
    Call call(QStringLiteral("Request09Async"), ep::RecordKey, id, ep::ValueKey, ep::StartedValue);
    // Replaces the folder even when one is set, unlike ensureFolder, so later calls that use
    // ensureFolder keep this one. Without a file service the lookup throws and nothing is sent.
    call.BeforeGate = [this, context] { LookUpFileService()->SetFolder(asFolder(context)); };
    return SendAsync(std::move(call));
}

QCoro::Task<QString> HeaderHttpClient::Request10Async(QString id, qint32 code, QString status,
                                                      std::optional<QString> contextText)
{
    return OutcomeAsync(std::move(id), code, std::move(status), contextText.value_or(m_contextText), true);
}

QCoro::Task<QString> HeaderHttpClient::Request11Async(QString id, qint32 code, QString status,
                                                      std::optional<QString> contextText)
{
    return OutcomeAsync(std::move(id), code, std::move(status), contextText.value_or(m_contextText), false);
}

// Request10Async and Request11Async send the same request; the first records
// under its own key and logs the record.
QCoro::Task<QString> HeaderHttpClient::OutcomeAsync(QString id, qint32 code, QString status, QString context,
                                                    bool outcomeRecord)
{
    const QString codeText = QString::number(code);
    Call call(QStringLiteral("Request10Async"), ep::RecordKey, id, ep::ValueKey, codeText);
    // The outcome is recorded before the call waits at the gate, so it is on record even if the
    // request fails. Without a stored service or a context the request goes out unrecorded.
    call.BeforeGate = [this, id, codeText, status, context, outcomeRecord] {
        if (!m_fileService || context.isNull())
            return;
        ensureFolder(*m_fileService, context);
        m_fileService->WriteFormattedFile(id, outcomeRecord ? ep::OutcomeRecordKey : ep::RecordKey, codeText, status);
        if (outcomeRecord)
            AppLog::Log(QStringLiteral("Outcome recorded: identifier %1, code %2, status %3, folder %4")
                            .arg(id, codeText, status, m_fileService->Folder().value_or(QString())));
    };
    return SendAsync(std::move(call));
}

QCoro::Task<QString> HeaderHttpClient::Request12Async(QString id, std::optional<QString> contextText)
{
    const QString context = contextText.value_or(m_contextText);
    Call call(QStringLiteral("Request12Async"), ep::ItemKey, id, ep::ValueKey, ep::StartedValue);
    call.BeforeGate = [this, context] {
        // Looks a service up only when none is stored. The call writes no record of its own, yet
        // it fails before sending if there is no service.
        const auto files = m_fileService ? m_fileService : LookUpFileService();
        ensureFolder(*files, context);
    };
    return SendAsync(std::move(call));
}

QCoro::Task<QString> HeaderHttpClient::Request13Async(QString id)
{
    return SendAsync(Call(QStringLiteral("Request13Async"), ep::RegisterKey, id, ep::ValueKey, ep::StartedValue));
}

QCoro::Task<QString> HeaderHttpClient::Request14Async(QString id, QString value, QString status,
                                                      std::optional<QString> contextText)
{
    return ItemReportAsync(QStringLiteral("Request14Async"), ep::EntryKey, std::move(id), std::move(value),
                           std::move(status), contextText.value_or(m_contextText));
}

QCoro::Task<QString> HeaderHttpClient::Request15Async(QString id, QString value, QString status,
                                                      std::optional<QString> contextText)
{
    return ItemReportAsync(QStringLiteral("Request15Async"), ep::ItemKey, std::move(id), std::move(value),
                           std::move(status), contextText.value_or(m_contextText));
}

// Request14Async and Request15Async differ in their identifier header only.
QCoro::Task<QString> HeaderHttpClient::ItemReportAsync(QString operation, QLatin1String idKey, QString id,
                                                       QString value, QString status, QString context)
{
    // The final true marks the value as free text: a long or multi-line value is cut and flattened
    // for the header instead of being refused.
    Call call(std::move(operation), idKey, id, ep::ValueKey, value, true);
    // Holds its own copy of the value, so the record gets the full text even when the header
    // carries a shortened one.
    call.BeforeGate = [this, idKey, id, value, status, context] {
        const auto files = m_fileService ? m_fileService : LookUpFileService();
        ensureFolder(*files, context);
        // A null context skips only the record; the file service must still be available for the
        // request to be sent.
        if (!context.isNull())
            files->WriteFormattedFile(id, idKey, value, status);
    };
    return SendAsync(std::move(call));
}

} // namespace penmark
