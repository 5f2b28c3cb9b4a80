#pragma once

#include "platform/core/Error.h"

#include <QString>

#include <chrono>
#include <optional>

class QNetworkReply;

namespace penmark::soap {

// What every client that reads HTTP answers shares (the SOAP transport, the
// request endpoint client and the JSON command client): when an answer that
// came counts as arrived, and how a call that ran out of time fails.

// Why the answer of the finished `reply` did not arrive whole, as a clause
// for a message ("the connection closed after 2 of 100 bytes of the body"),
// or nullopt when it did. An answer is not whole when the transfer broke
// after its status line (the connection closed or failed, a time-out or an
// abort, chunked framing that could not be read or was cut off) or when
// fewer body bytes arrived than its Content-Length announced (unless the
// body came encoded, where the announcement counts other bytes).
// `bodyBytes` is how much of the body was read. A reply that never had a
// status (no answer at all) and one whose error stands for its HTTP status
// (404, 500, ...) are no concern of this check.
std::optional<QString> IncompleteAnswer(const QNetworkReply& reply, qint64 bodyBytes);

// "300 ms", "1 second", "10 seconds", "10 minutes".
QString DurationText(std::chrono::milliseconds time);

// `time` as a Qt timer or transfer time-out takes it: at least 1 ms, at
// most what an int holds.
int TimerMilliseconds(std::chrono::milliseconds time);

// The failure of a call whose whole answer had not arrived `deadline` after
// it started (status 0: no answer). `party` names the other side, with its
// host: "service at example.org".
HttpError TookTooLong(const QString& party, std::chrono::milliseconds deadline);

// The failure of a call whose answer did not arrive whole (status 0: no
// answer), with the clause of IncompleteAnswer.
HttpError AnswerCutShort(const QString& party, int status, const QString& reason);

} // namespace penmark::soap
