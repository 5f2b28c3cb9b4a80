/*
 * Judges whether an HTTP answer arrived whole, and words the errors for calls that were cut short
 * or ran too long. IncompleteAnswer weighs the reply's error, status and headers against the body
 * bytes received and gives a reason, or nothing when it finds no sign of loss. AnswerCutShort puts
 * such a reason into an error; TookTooLong does the same for a missed deadline, using
 * DurationText. Both pass 0 to HttpError, and the real status appears only in AnswerCutShort's
 * text.
 */
#include "platform/soap/AnswerChecks.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <limits>

namespace penmark::soap {

namespace {

// Errors that Qt derives from the HTTP status alone (401, 403, 404, 407,
// 409, 410, other 4xx; 500, 501, 503, other 5xx): the answer itself may
// still be whole.
bool standsForStatus(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    // The proxy error is named separately because its value, 105, lies outside both ranges.
    return error == QNetworkReply::ProxyAuthenticationRequiredError || (code >= 201 && code <= 299)
           || (code >= 401 && code <= 499);
}

// Statuses whose answers carry no body, whatever they announce.
bool hasNoBody(int status)
{
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

} // namespace

std::optional<QString> IncompleteAnswer(const QNetworkReply& reply, qint64 bodyBytes)
{
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP status there is no answer to judge. A failed connection also ends here, so
    // an empty result does not mean success; that is for reply.error() to tell.
    if (!statusAttribute.isValid() || statusAttribute.toInt() == 0)
        return std::nullopt;
    const int status = statusAttribute.toInt();

    bool announced = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // The announced length is used only where it counts the same bytes as bodyBytes. Qt unpacks
    // compressed bodies, so a gzip answer announcing 500 bytes may yield 2000.
    const bool countable = announced && !hasNoBody(status) && (encoding.isEmpty() || encoding == "identity");
    const QString received = countable ? QStringLiteral("after %1 of %2 bytes of the body").arg(bodyBytes).arg(length)
                                       : QStringLiteral("after %1 bytes of the body").arg(bodyBytes);

    switch (reply.error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the connection closed %1").arg(received);
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("the transfer was stopped %1").arg(received);
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("the body could not be read %1 (%2)").arg(received, reply.errorString());
    default:
        if (!standsForStatus(reply.error()))
            return QStringLiteral("the transfer failed %1 (%2)").arg(received, reply.errorString());
        break;
    }
    // Reached with no error or with one that stands for the status. A 500 answer that announced
    // 800 bytes and brought 300 is still reported; more bytes than announced are not.
    if (countable && bodyBytes < length)
        return QStringLiteral("the transfer ended %1").arg(received);
    return std::nullopt;
}

QString DurationText(std::chrono::milliseconds time)
{
    const qint64 ms = time.count();
    // Nothing is rounded; the largest unit that fits exactly is used: 1500 gives "1500 ms", 90000
    // "90 seconds" and 120000 "2 minutes".
    if (ms % 1000 != 0)
        return QStringLiteral("%1 ms").arg(ms);
    const qint64 seconds = ms / 1000;
    if (seconds >= 60 && seconds % 60 == 0)
        return seconds == 60 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(seconds / 60);
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

int TimerMilliseconds(std::chrono::milliseconds time)
{
    // Clamped as a 64-bit value before narrowing, since a time beyond the int limit (about 24.8
    // days) could otherwise turn negative. Zero and negative times become 1.
    return int(std::clamp<qint64>(time.count(), 1, std::numeric_limits<int>::max()));
}

HttpError TookTooLong(const QString& party, std::chrono::milliseconds deadline)
{
    return HttpError(0, QStringLiteral("The %1 took too long: its whole answer had not arrived %2 after the call "
                                       "started, so the call was stopped.")
                            .arg(party, DurationText(deadline)));
}

HttpError AnswerCutShort(const QString& party, int status, const QString& reason)
{
    return HttpError(0, QStringLiteral("The answer of the %1 (HTTP %2) did not arrive whole: %3; it is not used.")
                            .arg(party)
                            .arg(status)
                            .arg(reason));
}

} // namespace penmark::soap
