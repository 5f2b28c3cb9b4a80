#pragma once

#include "app/foundation/AppLog.h"

#include <QCoroTask>
#include <QLatin1String>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace penmark {

class IFileService;

// The client of the request endpoint: the HTTP server at the base address a
// request names. Every call is a GET of exactly that address; what it means
// travels in two request headers (deployment/RequestEndpointTexts.h), and the
// endpoint answers with a text. A call answers the empty text when the
// endpoint answered SuccessAnswer (white space around it ignored), otherwise
// the endpoint's text as it came.
//
// The application keeps one client, Current(): the request run and the
// log-in page make a new one for the request in hand. Calls run one at a
// time for the whole process, in the order they were started (an
// asynchronous first-in-first-out gate; nothing blocks the main thread).
//
// Calls go only over https and only to a host of the deployment's trusted
// hosts; any other address is refused before anything is sent. TLS 1.2 or
// later with the system's roots and the deployment's extra authorities,
// host names checked, redirections never followed. When the endpoint asks
// for credentials (HTTP 401 with a challenge), the stored service user name
// and password are read then and offered once, when both are set; a proxy's
// request (407) is answered the same way with the stored proxy user name
// and password.
//
// Failures: a call that got no acceptable answer fails, it never answers the
// empty text ("accepted" to the callers). HttpError with the status for an
// HTTP error status (401 and 407 included) and with status 0 for a failed
// connection, a failed TLS handshake, an answer whose body did not arrive
// whole and a call past its Timeout(); penmark::Error for an
// answer longer than MaxAnswerBytes (refused from its announced length, or
// once that much was read), for a refused address, an identifier that is not one printable line of at most
// MaxHeaderValueLength characters, or a missing file service where the call
// needs one. Every failure but 401 and 407 is logged with the call's name,
// under the log tag that was in force when the call started (a request that
// began meanwhile does not take it over).
//
// Records: some calls hand a record (identifier, record key, value, status)
// to the file service (IFileService::WriteFormattedFile) before they send,
// with the context text of the call as the file service's folder (Folder)
// when it has none. The context text is taken when the call starts: the one
// the call is given, else the client's ContextText() at that moment.
class HeaderHttpClient : public std::enable_shared_from_this<HeaderHttpClient>
{
public:
    // The code sent by Request01Async.
    static constexpr qint32 DefaultCode = -1;
    // The longest text a request header carries; a longer free text (a value
    // or an error message) is cut to it.
    static constexpr int MaxHeaderValueLength = 256;
    // The longest answer taken from the endpoint: its answers are the
    // success text or a short message for the person.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;

    // The application's client (null until the first one is made).
    static std::shared_ptr<HeaderHttpClient> Current();
    static void SetCurrent(std::shared_ptr<HeaderHttpClient> client);

    // A client for the endpoint at `baseAddress`. Nothing is checked or sent
    // here; the address is checked at every call. Sets the process's default
    // proxy credentials (soap::DefaultWebProxy) from the stored proxy user
    // name and password when both are set, and clears them otherwise.
    explicit HeaderHttpClient(QString baseAddress, QString contextText = QString());
    ~HeaderHttpClient();
    HeaderHttpClient(const HeaderHttpClient&) = delete;
    HeaderHttpClient& operator=(const HeaderHttpClient&) = delete;

    const QString& BaseAddress() const { return m_baseAddress; }

    // The context text of the calls that do not bring their own (null:
    // none). Setting it also sets the file service's Folder when the client
    // holds the file service already.
    const QString& ContextText() const { return m_contextText; }
    void SetContextText(const QString& text);

    // True from the moment a call's GET is sent until its answer (or failure)
    // is in.
    bool RequestPending() const { return m_requestPending; }
    void SetRequestPending(bool pending) { m_requestPending = pending; }
    // The text of the last answer, as it came (empty after a failure).
    const QString& ResponseText() const { return m_responseText; }

    // With a GET in flight: the shared network access manager it went out on
    // is retired, so later calls go on a new one (the one in flight finishes
    // on the old one), and true. Otherwise false and nothing changes.
    bool ResetClient();

    // How long a call may take from sending its GET until the last byte of
    // the answer (default 100 s), however slowly the answer comes; past it
    // the call fails with HttpError 0 saying it took too long.
    std::chrono::milliseconds Timeout() const { return m_timeout; }
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // The Timeout() a new client starts with (100 s unless set otherwise
    // for the process).
    static std::chrono::milliseconds DefaultTimeout();
    static void SetDefaultTimeout(std::chrono::milliseconds timeout);

    // ---- The calls ------------------------------------------------------------
    // Header names and values are those of deployment::endpoint. `contextText`
    // (nullopt: the client's ContextText) is the context of the call's record.

    // By request kind (deployment::kind): Status sends ReportKey = id and
    // CodeKey = DefaultCode; Sign and LocalSign send SignKey = id, Register
    // RegisterKey = id, each with ValueKey = DefaultCode; any other kind sends
    // neither header. LocalSign records (id, kind, DefaultCode, "") when the
    // client holds the file service and the context text is set.
    QCoro::Task<QString> Request01Async(QString kind, QString id, std::optional<QString> contextText = std::nullopt);
    // RegisterKey = id, ValueKey = UnsignedValue.
    QCoro::Task<QString> Request02Async(QString id);
    // A status report: ReportKey = id, CodeKey = the code's decimal text.
    QCoro::Task<QString> Request03Async(QString id, qint32 code);
    // SignKey = id, ValueKey = StartedValue.
    QCoro::Task<QString> Request04Async(QString id);
    // RegisterKey = id, ValueKey = DeletedValue.
    QCoro::Task<QString> Request05Async(QString id);
    // SignKey = id, ValueKey = DeletedValue.
    QCoro::Task<QString> Request06Async(QString id);
    // RegisterKey = id, ValueKey = FailedValue.
    QCoro::Task<QString> Request07Async(QString id);
    // SignKey = id, ValueKey = UnsignedValue; records (id, SignKey,
    // UnsignedValue, UnsignedStatus) when the client holds the file service
    // and the context text is set.
    QCoro::Task<QString> Request08Async(QString id, std::optional<QString> contextText = std::nullopt);
    // RecordKey = id, ValueKey = StartedValue; looks the file service up
    // anew and sets its Folder to the context text.
    QCoro::Task<QString> Request09Async(QString id, std::optional<QString> contextText = std::nullopt);
    // A signing outcome: RecordKey = id, ValueKey = the code's decimal text;
    // records (id, OutcomeRecordKey, code, status) when the client holds the
    // file service and the context text is set, and logs the record.
    QCoro::Task<QString> Request10Async(QString id, qint32 code, QString status,
                                        std::optional<QString> contextText = std::nullopt);
    // As Request10Async, recording under RecordKey and without the log line.
    QCoro::Task<QString> Request11Async(QString id, qint32 code, QString status,
                                        std::optional<QString> contextText = std::nullopt);
    // ItemKey = id, ValueKey = StartedValue; looks the file service up when
    // the client holds none.
    QCoro::Task<QString> Request12Async(QString id, std::optional<QString> contextText = std::nullopt);
    // RegisterKey = id, ValueKey = StartedValue.
    QCoro::Task<QString> Request13Async(QString id);
    // EntryKey = id, ValueKey = value (made one line, cut to
    // MaxHeaderValueLength); looks the file service up when the client holds
    // none and records (id, EntryKey, value, status) when the context text
    // is set.
    QCoro::Task<QString> Request14Async(QString id, QString value, QString status,
                                        std::optional<QString> contextText = std::nullopt);
    // As Request14Async with ItemKey.
    QCoro::Task<QString> Request15Async(QString id, QString value, QString status,
                                        std::optional<QString> contextText = std::nullopt);

    // A free text as a header carries it: control characters and line breaks
    // become spaces, cut to MaxHeaderValueLength characters.
    static QString HeaderText(const QString& text);

private:
    struct Call;

    QCoro::Task<QString> SendAsync(Call call);
    QCoro::Task<QString> OutcomeAsync(QString id, qint32 code, QString status, QString context, bool outcomeRecord);
    QCoro::Task<QString> ItemReportAsync(QString operation, QLatin1String idKey, QString id, QString value,
                                         QString status, QString context);
    QCoro::Task<QString> GetAsync(const Call& call);
    // The failure path of every call: 401 and 407 go up unchanged, anything
    // else is logged with the call's name under `tag` (the call's request)
    // first, and goes up as well.
    static void HandleError(const std::exception& error, const QString& operation, const AppLog::RequestTag& tag);
    std::shared_ptr<IFileService> LookUpFileService();

    QString m_baseAddress;
    std::shared_ptr<IFileService> m_fileService;
    QString m_contextText;
    // The shared manager of the last call (ResetClient retires it).
    std::weak_ptr<QNetworkAccessManager> m_manager;
    QString m_responseText;
    bool m_requestPending = false;
    std::chrono::milliseconds m_timeout;
};

} // namespace penmark
