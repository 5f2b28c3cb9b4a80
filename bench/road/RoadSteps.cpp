/*
 * Turns one road's marks into back-to-back named spans, then sums them or looks them up by time.
 * From() moves a cursor forward from the moment the link was opened: each mark, a logged entry or
 * a capture page's time, closes one span and opens the next, so there are no gaps and no overlaps.
 * Log marks are matched by the start of their text, so these constants have to follow the
 * application's wording.
 */
#include "RoadSteps.h"

#include "app/signing/SigningPageBase.h"

#include <stdexcept>

namespace penmark::bench {

namespace {

// Entries the road writes anyway, where its steps meet.
const QString Begun = QStringLiteral("Processing a request.");
const QString Started = QStringLiteral("The request endpoint accepted; fetching the signing job.");
const QString Verified = QStringLiteral("The document's digest matches.");
const QString Submitting = QStringLiteral("Signing page: submitting the signature.");
const QString Checked = QStringLiteral("Signing page: signature check passed: true");
// Where the submission asks for the device's location, and where it goes on.
const QString Locating = QStringLiteral("Client certificate: ");
const QString Located = QStringLiteral("Signing the request of device ");
const QString Built = QStringLiteral("The item is submitted with its signature.");
const QString Answered = QStringLiteral("Signing page: the service answered.");

// The time of the first entry at or after `fromNs` that starts with `text`.
qint64 find(const QList<StampedLogger::Entry>& log, const QString& text, qint64 fromNs)
{
    // The bound is inclusive, so an entry stamped in the same nanosecond as the previous mark
    // still counts. The first match is the earliest because entries are appended in time order.
    for (const StampedLogger::Entry& entry : log) {
        if (entry.Ns >= fromNs && entry.Text.startsWith(text))
            return entry.Ns;
    }
    throw std::runtime_error("the road never logged \"" + text.toStdString() + "\"");
}

} // namespace

const QStringList RoadSteps::Names = {QStringLiteral("pause"),   QStringLiteral("start"),  QStringLiteral("fetch"),
                                      QStringLiteral("open"),    QStringLiteral("capture"), QStringLiteral("check"),
                                      QStringLiteral("build"),   QStringLiteral("submit"), QStringLiteral("next"),
                                      QStringLiteral("finish")};

RoadSteps RoadSteps::From(const RoadMarks& marks, int items)
{
    if (marks.CaptureShownNs.size() != items)
        throw std::runtime_error("the road opened " + std::to_string(marks.CaptureShownNs.size())
                                 + " capture pages for " + std::to_string(items) + " items");
    RoadSteps steps;
    qint64 at = marks.OpenedNs;
    // Closes the current span at `ns` and starts the next one there. Logged marks are searched
    // from `at` onwards, so the order check can only fail for a capture page's time.
    const auto to = [&](const QString& step, qint64 ns) {
        if (ns < at)
            throw std::runtime_error("the road's marks are out of order at " + step.toStdString());
        steps.spans.append({step, at, ns});
        at = ns;
    };
    const auto logged = [&](const QString& step, const QString& text) { to(step, find(marks.Log, text, at)); };

    logged(QStringLiteral("pause"), Begun);
    logged(QStringLiteral("start"), Started);
    logged(QStringLiteral("fetch"), Verified);
    for (int item = 0; item < items; ++item) {
        to(item == 0 ? QStringLiteral("open") : QStringLiteral("next"), marks.CaptureShownNs.at(item));
        logged(QStringLiteral("capture"), Submitting);
        logged(QStringLiteral("check"), Checked);
        // Build and submit each take two spans per item. With the check passed at 100 ms and the
        // next entries at 103, 110, 114 and 130 ms, build gets 3 + 4 = 7 ms and submit 7 + 16 = 23
        // ms.
        logged(QStringLiteral("build"), Locating);
        logged(QStringLiteral("submit"), Located);
        logged(QStringLiteral("build"), Built);
        logged(QStringLiteral("submit"), Answered);
    }
    logged(QStringLiteral("finish"), QStringLiteral("Signing page: ") + SigningPageBase::CompletedText);
    return steps;
}

double RoadSteps::Ms(const QString& step) const
{
    qint64 ns = 0;
    for (const Span& span : spans) {
        if (span.Step == step)
            ns += span.ToNs - span.FromNs;
    }
    return double(ns) / 1e6;
}

double RoadSteps::WorkMs() const
{
    if (spans.size() < 2)
        return 0;
    // From() puts the pause first, so the work starts where the second span does.
    return double(spans.last().ToNs - spans.at(1).FromNs) / 1e6;
}

QString RoadSteps::StepAt(qint64 ns) const
{
    // Spans are half-open: a moment on a boundary belongs to the later step, and the very end of
    // the last span is already outside the road.
    for (const Span& span : spans) {
        if (ns >= span.FromNs && ns < span.ToNs)
            return span.Step;
    }
    return QString();
}

} // namespace penmark::bench
