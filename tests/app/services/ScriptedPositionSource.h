#pragma once

#include "app/services/LocationReader.h"

#include <QGeoPositionInfoSource>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace penmark::test {

// A position source whose one answer the test chooses: a position
// (52.5, 13.4, 34.0), an error, or silence.
class ScriptedPositionSource : public QGeoPositionInfoSource
{
public:
    enum class Answer { Position, AccessRefused, Failure, Silence };

    explicit ScriptedPositionSource(Answer answer)
        : QGeoPositionInfoSource(nullptr)
        , m_answer(answer)
    {
    }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int) override
    {
        QTimer::singleShot(0, this, [this] {
            switch (m_answer) {
            case Answer::Position:
                Q_EMIT positionUpdated(QGeoPositionInfo(QGeoCoordinate(52.5, 13.4, 34.0), QDateTime::currentDateTime()));
                break;
            case Answer::AccessRefused:
                Q_EMIT errorOccurred(AccessError);
                break;
            case Answer::Failure:
                Q_EMIT errorOccurred(UnknownSourceError);
                break;
            case Answer::Silence:
                break;
            }
        });
    }

private:
    Answer m_answer;
};

// A reader over a scripted source (none: the machine has no source) with
// the given time limit; `asked`, when given, counts the sources it makes.
inline LocationReader ScriptedReader(std::optional<ScriptedPositionSource::Answer> answer,
                                     std::chrono::milliseconds limit, int* asked = nullptr)
{
    return LocationReader(
        [answer, asked]() -> std::unique_ptr<QGeoPositionInfoSource> {
            if (asked)
                ++*asked;
            if (!answer)
                return nullptr;
            return std::make_unique<ScriptedPositionSource>(*answer);
        },
        limit);
}

// Longer than any test waits: a silent source with this limit never ends a reading.
constexpr std::chrono::milliseconds NeverWithinATest{std::chrono::hours(1)};

} // namespace penmark::test
