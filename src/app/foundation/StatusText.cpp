/*
 * Turns a status code into display text, preferring for a failed request what its error lines say
 * about the item.
 */
#include "app/foundation/StatusText.h"

namespace penmark {

namespace {
const QString FailedText = QStringLiteral("Failed");
const QString PendingText = QStringLiteral("Waiting to be sent");
const QString InProgressText = QStringLiteral("Sending");
const QString DoneText = QStringLiteral("Sent");
const QString UnknownText = QStringLiteral("Unknown state");
// Taken out of an error line together with the key.
const QString ErrorMarker = QStringLiteral("Error:");
const QString TrimmedCharacters = QStringLiteral(" \t\r\n:;,.-");

QString trimmed(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && TrimmedCharacters.contains(text.at(first)))
        ++first;
    while (last > first && TrimmedCharacters.contains(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}
} // namespace

QString StatusText::DescribeStatus(int code, const QStringList& errorLines, const QString& key)
{
    switch (code) {
    case -1:
        // Every line contains the empty string, so without this check an empty key would pick the
        // first error line.
        if (!key.isEmpty()) {
            for (const QString& line : errorLines) {
                if (line.contains(key)) {
                    QString text = line;
                    // With key A7, "Error: A7 - No route." becomes "No route". The marker goes
                    // before trimming, since its letters would stop trimmed at the start. A line
                    // with nothing else gives an empty text, not FailedText.
                    text.remove(key);
                    text.remove(ErrorMarker);
                    return trimmed(text);
                }
            }
        }
        return FailedText;
    case 0:
        return PendingText;
    case 1:
        return InProgressText;
    case 2:
        return DoneText;
    default:
        return UnknownText;
    }
}

} // namespace penmark
