#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace penmark::soap {

// What a DateTime's tick count is measured in.
enum class DateTimeKind : quint8 {
    Unspecified, // a wall-clock time of no stated zone
    Utc,         // a time in UTC
    Local,       // a wall-clock time in the system's local time zone
};

// A date and time as the services exchange it: a tick count of 100-nanosecond
// units since 0001-01-01T00:00:00 (proleptic Gregorian calendar) and a kind.
// The tick count is the wall-clock reading in the zone that the kind names,
// so a Local value of 10:00 and a Utc value of 10:00 have the same ticks.
class DateTime
{
public:
    static constexpr qint64 TicksPerMillisecond = 10'000;
    static constexpr qint64 TicksPerSecond = 10'000'000;
    static constexpr qint64 TicksPerDay = 864'000'000'000;
    // 9999-12-31T23:59:59.9999999
    static constexpr qint64 MaxTicks = 3'155'378'975'999'999'999;

    // Tick count 0 (0001-01-01T00:00:00), unspecified kind.
    constexpr DateTime() = default;
    // Throws penmark::Error when ticks lies outside 0..MaxTicks.
    explicit DateTime(qint64 ticks, DateTimeKind kind = DateTimeKind::Unspecified);

    qint64 Ticks() const { return m_ticks; }
    DateTimeKind Kind() const { return m_kind; }

    static DateTime MinValue() { return {}; }
    static DateTime Now();    // local wall clock, Local kind
    static DateTime UtcNow(); // Utc kind

    // A QDateTime in UTC becomes a Utc value; any other becomes a Local value
    // (converted to the local time zone). An invalid QDateTime gives MinValue().
    static DateTime FromQDateTime(const QDateTime& value);
    // Utc values give a UTC QDateTime; Local and Unspecified ones a local
    // wall-clock QDateTime. Precision drops to milliseconds.
    QDateTime ToQDateTime() const;

    // The xs:dateTime text: "2024-03-05T14:30:15.1234567" with the fraction's
    // trailing zeros (and an all-zero fraction) left out, then "Z" for Utc,
    // the local zone's offset at that time ("+01:00") for Local, nothing for
    // Unspecified.
    QString ToXmlText() const;
    // Reads an xs:dateTime text: without zone it is Unspecified, with "Z" Utc,
    // with an offset it is converted to the local time zone (Local kind).
    // Digits past the seventh fraction digit are dropped. nullopt when the
    // text is no valid date-time inside 0001..9999.
    static std::optional<DateTime> FromXmlText(QStringView text);

    // Compares ticks and kind. (The contract setters compare ticks only.)
    bool operator==(const DateTime&) const = default;

private:
    qint64 m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

} // namespace penmark::soap
