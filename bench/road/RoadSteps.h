#pragma once

#include "StampedLogger.h"

#include <QList>
#include <QString>

namespace penmark::bench {

// What one signing road left behind, on the road clock: when the link was
// handed to the application, when each capture page appeared, and the
// application's log entries.
struct RoadMarks
{
    qint64 OpenedNs = 0;
    QList<qint64> CaptureShownNs;
    QList<StampedLogger::Entry> Log;
};

// A signing road cut into its steps. Each step is one or more spans of the
// road clock, back to back from the link to the completed page:
//   pause    the root page's fixed settling pause before it reads the link
//   start    reading the link, telling the request endpoint that signing
//            starts (its answer included)
//   fetch    fetching the job from the service and checking the document's
//            digest
//   open     making and showing the signing page with its document, up to
//            the capture page appearing
//   capture  the synthesized pen strokes on the pad, then done: the ink
//            exported (points and image) and handed back to the signing page
//   check    the signature checker
//   build    the signature data (points serialized with the device facts),
//            the header signed, the job text and the document key enveloped
//            for the service, the signature data encrypted
//   submit   whatever the submission waits for: the device's location
//            (taken between the header's making and its signing), the
//            greeting, the submission and the endpoint's notice, up to the
//            answer handled
//   next     the service's document shown, the next item shown, its capture
//            page appearing
//   finish   from the last answer to the completed page
// An item's capture, check, build and submit follow each other; the road's
// figures sum them over the items.
class RoadSteps
{
public:
    // The step names, in road order.
    static const QStringList Names;

    // Cuts the road at the marks. Throws std::runtime_error naming the
    // first mark that is missing (the road went another way).
    static RoadSteps From(const RoadMarks& marks, int items);

    // A step's time in milliseconds, summed over its spans (0 for a step
    // the road did not take).
    double Ms(const QString& step) const;
    // From the start of the work (after the pause) to the completed page.
    double WorkMs() const;
    // The step a moment of the road falls in; empty outside the road.
    QString StepAt(qint64 ns) const;

private:
    struct Span
    {
        QString Step;
        qint64 FromNs = 0;
        qint64 ToNs = 0;
    };
    QList<Span> spans;
};

} // namespace penmark::bench
