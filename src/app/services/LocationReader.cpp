/*
 * Turns the signals of a Qt position source into a single awaited result. ReadAsync makes a fresh
 * source for each reading, and one single-shot timer serves both as the time limit and as the
 * wake-up for an early answer. The signal handlers only store what came and restart that timer;
 * the outcome is judged after the wait, as a location, an empty result or a thrown Failure.
 */
#include "app/services/LocationReader.h"

#include <QCoreApplication>
#include <QGeoPositionInfoSource>
#include <QTimer>

#include <QCoroSignal>

#include <cmath>

namespace penmark {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("LocationReader", text);
}
} // namespace

// The source is created without a parent, so the unique_ptr is its only owner.
LocationReader::LocationReader()
    : LocationReader(
          [] { return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr)); },
          DefaultTimeLimit)
{
}

LocationReader::LocationReader(SourceFactory factory, std::chrono::milliseconds timeLimit)
    : m_factory(std::move(factory))
    , m_timeLimit(timeLimit)
{
}

QCoro::Task<std::optional<DeviceLocation>> LocationReader::ReadAsync() const
{
    // An empty factory counts as having no source; calling an empty std::function would throw
    // std::bad_function_call instead.
    std::unique_ptr<QGeoPositionInfoSource> source = m_factory ? m_factory() : nullptr;
    if (!source)
        throw Failure(tr("This device has no position source."), Failure::Reason::NoSource);

    // The reading ends when the source answers or fails, or when the limit
    // has passed: each restarts `done` with no delay, and the limit is its
    // first interval.
    std::optional<DeviceLocation> location;
    std::optional<QGeoPositionInfoSource::Error> error;
    // Being the context object of both connections and declared after the source and the captured
    // locals, the timer is destroyed first, which cuts the handlers off before anything they refer
    // to goes away.
    QTimer done;
    done.setSingleShot(true);
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &done,
                     [&](const QGeoPositionInfo& info) {
                         const QGeoCoordinate coordinate = info.coordinate();
                         if (coordinate.isValid()) {
                             DeviceLocation reading{coordinate.latitude(), coordinate.longitude(), std::nullopt};
                             // A fix without height carries NaN as its altitude; Altitude then
                             // stays empty.
                             if (!std::isnan(coordinate.altitude()))
                                 reading.Altitude = coordinate.altitude();
                             location = reading;
                         }
                         // An invalid coordinate ends the reading too, with no location stored,
                         // and so gives an empty result.
                         done.start(0);
                     });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, &done,
                     [&](QGeoPositionInfoSource::Error e) {
                         if (e != QGeoPositionInfoSource::NoError)
                             error = e;
                         done.start(0);
                     });
    // The limit has to be started before the request: a source answering inside requestUpdate
    // restarts the timer with 0, and a later start would put the full wait back. Even then the
    // timeout fires from the event loop, after the co_await below has begun listening. With the
    // 2000 ms limit, an answer at 300 ms ends the wait at about 300 ms.
    done.start(m_timeLimit);
    source->requestUpdate(int(m_timeLimit.count()));
    co_await qCoro(&done, &QTimer::timeout);
    source->stopUpdates();

    // A stored location wins even if an error was reported as well.
    if (location)
        co_return location;
    // No error here means that the limit passed or the source gave no valid position; the source's
    // own timeout counts the same.
    if (!error || *error == QGeoPositionInfoSource::UpdateTimeoutError)
        co_return std::nullopt;
    switch (*error) {
    case QGeoPositionInfoSource::AccessError:
        throw Failure(tr("The position may not be read."), Failure::Reason::AccessRefused);
    case QGeoPositionInfoSource::ClosedError:
        throw Failure(tr("The position source is switched off."), Failure::Reason::SwitchedOff);
    // The remaining errors become SourceFailed, the one reason that is not Quiet, with the Qt
    // error number in the message.
    default:
        throw Failure(tr("The position source failed (%1).").arg(int(*error)), Failure::Reason::SourceFailed);
    }
}

} // namespace penmark
