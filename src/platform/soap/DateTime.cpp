/*
 * Represents a date-time as a count of 100-nanosecond ticks since 0001-01-01 together with a kind,
 * and converts it to and from QDateTime and xs:dateTime text. Ticks are wall-clock time in the
 * value's own kind, so a local value stores no offset; the offset is worked out from the time zone
 * rules when text is written or read. The helpers split ticks into day and time and combine them
 * again, and the constructor enforces the valid range. Going through QDateTime keeps only
 * milliseconds, while the text form keeps all seven fraction digits.
 */
#include "platform/soap/DateTime.h"

#include "platform/core/Error.h"

#include <QDate>
#include <QTime>

namespace penmark::soap {

namespace {

// Julian day number of 0001-01-01 in the proleptic Gregorian calendar.
constexpr qint64 JulianDayOfTickZero = 1'721'426;
// Ticks of 1970-01-01T00:00:00.
constexpr qint64 UnixEpochTicks = 621'355'968'000'000'000;

// For 1970-01-01 the Julian day is 2,440,588, which leaves 719,162 days and gives UnixEpochTicks.
// The LL factors keep the arithmetic in 64 bits. The range is not checked here.
qint64 ticksOf(QDate date, int hour, int minute, int second)
{
    const qint64 days = date.toJulianDay() - JulianDayOfTickZero;
    return days * DateTime::TicksPerDay + (hour * 3600LL + minute * 60LL + second) * DateTime::TicksPerSecond;
}

// The division finds the right day only for ticks that are not negative, which the constructor
// guarantees for stored values.
QDate dateOf(qint64 ticks)
{
    return QDate::fromJulianDay(ticks / DateTime::TicksPerDay + JulianDayOfTickZero);
}

// Drops what is below a millisecond: 12,345 ticks into the day become 1 ms.
QTime timeOf(qint64 ticks)
{
    return QTime::fromMSecsSinceStartOfDay(int((ticks % DateTime::TicksPerDay) / DateTime::TicksPerMillisecond));
}

// Offset of the local time zone from UTC, in seconds, at a local wall-clock time.
int localOffsetAtWallTime(qint64 ticks)
{
    // When clocks go back, one wall time stands for two instants, and the ticks cannot tell which;
    // Qt's choice then decides the offset.
    return QDateTime(dateOf(ticks), timeOf(ticks), Qt::LocalTime).offsetFromUtc();
}

// Offset of the local time zone from UTC, in seconds, at a UTC instant.
int localOffsetAtUtc(qint64 utcTicks)
{
    const qint64 msecs = (utcTicks - UnixEpochTicks) / DateTime::TicksPerMillisecond;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toLocalTime().offsetFromUtc();
}

// Pads on the left but never cuts: 7 at width 2 gives "07".
void appendDigits(QString& out, int value, int width)
{
    out += QString::number(value).rightJustified(width, u'0');
}

// Reads `count` decimal digits at `pos`; -1 when any of them is no digit.
int readDigits(QStringView text, qsizetype& pos, int count)
{
    // `pos` moves only when all digits were read, so a failed call leaves it unchanged.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        // Compared with the ASCII range, because QChar's own digit test also accepts digits of
        // other scripts.
        const QChar c = text[pos + i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    pos += count;
    return value;
}

bool expect(QStringView text, qsizetype& pos, char16_t c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

DateTime::DateTime(qint64 ticks, DateTimeKind kind)
    : m_ticks(ticks)
    , m_kind(kind)
{
    if (ticks < 0 || ticks > MaxTicks)
        throw Error(QStringLiteral("The tick count %1 lies outside the range of a date-time.").arg(ticks));
}

DateTime DateTime::Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::UtcNow()
{
    return FromQDateTime(QDateTime::currentDateTimeUtc());
}

DateTime DateTime::FromQDateTime(const QDateTime& value)
{
    // An invalid QDateTime gives a default-constructed value and not an error.
    if (!value.isValid())
        return {};
    if (value.timeSpec() == Qt::UTC) {
        const QTime t = value.time();
        return DateTime(ticksOf(value.date(), t.hour(), t.minute(), t.second())
                            + t.msec() * TicksPerMillisecond,
                        DateTimeKind::Utc);
    }
    // A value with a fixed offset or a named time zone keeps its instant but is expressed in local
    // time.
    const QDateTime local = value.toLocalTime();
    const QTime t = local.time();
    return DateTime(ticksOf(local.date(), t.hour(), t.minute(), t.second()) + t.msec() * TicksPerMillisecond,
                    DateTimeKind::Local);
}

// An unspecified kind is treated as local, so a round trip through FromQDateTime brings it back as
// Local.
QDateTime DateTime::ToQDateTime() const
{
    return QDateTime(dateOf(m_ticks), timeOf(m_ticks), m_kind == DateTimeKind::Utc ? Qt::UTC : Qt::LocalTime);
}

QString DateTime::ToXmlText() const
{
    const QDate date = dateOf(m_ticks);
    const qint64 inDay = m_ticks % TicksPerDay;
    const qint64 seconds = inDay / TicksPerSecond;
    qint64 fraction = inDay % TicksPerSecond;

    QString out;
    out.reserve(36);
    appendDigits(out, date.year(), 4);
    out += u'-';
    appendDigits(out, date.month(), 2);
    out += u'-';
    appendDigits(out, date.day(), 2);
    out += u'T';
    appendDigits(out, int(seconds / 3600), 2);
    out += u':';
    appendDigits(out, int(seconds / 60 % 60), 2);
    out += u':';
    appendDigits(out, int(seconds % 60), 2);
    if (fraction != 0) {
        // Trailing zeros go and leading ones stay: 12,000 ticks shrink to 12 with 4 digits left,
        // giving ".0012", and 5,000,000 gives ".5". The loop ends because the fraction is not
        // zero.
        int digits = 7;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        out += u'.';
        appendDigits(out, int(fraction), digits);
    }
    switch (m_kind) {
    case DateTimeKind::Unspecified:
        break;
    case DateTimeKind::Utc:
        out += u'Z';
        break;
    case DateTimeKind::Local: {
        const int offset = localOffsetAtWallTime(m_ticks);
        // The sign is taken off first so that both parts come out positive: -12,600 seconds are
        // 210 minutes, written "-03:30".
        const int minutes = (offset < 0 ? -offset : offset) / 60;
        out += offset < 0 ? u'-' : u'+';
        appendDigits(out, minutes / 60, 2);
        out += u':';
        appendDigits(out, minutes % 60, 2);
        break;
    }
    }
    return out;
}

// Walks the text with one cursor and fixed field widths. The fields are checked for form first and
// for range only once the whole text has been consumed.
std::optional<DateTime> DateTime::FromXmlText(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int year = readDigits(text, pos, 4);
    if (year < 0 || !expect(text, pos, u'-'))
        return std::nullopt;
    const int month = readDigits(text, pos, 2);
    if (month < 0 || !expect(text, pos, u'-'))
        return std::nullopt;
    const int day = readDigits(text, pos, 2);
    if (day < 0 || !expect(text, pos, u'T'))
        return std::nullopt;
    const int hour = readDigits(text, pos, 2);
    if (hour < 0 || !expect(text, pos, u':'))
        return std::nullopt;
    const int minute = readDigits(text, pos, 2);
    if (minute < 0 || !expect(text, pos, u':'))
        return std::nullopt;
    const int second = readDigits(text, pos, 2);
    if (second < 0)
        return std::nullopt;

    qint64 fraction = 0;
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
            // Digits after the seventh are consumed but dropped without rounding: ".12345678"
            // gives 1,234,567 ticks.
            if (digits < 7) {
                fraction = fraction * 10 + (text[pos].unicode() - u'0');
                ++digits;
            }
            ++pos;
        }
        if (digits == 0)
            return std::nullopt;
        // Scales short fractions up to ticks: ".5" is read as 5 and becomes 5,000,000.
        for (; digits < 7; ++digits)
            fraction *= 10;
    }

    DateTimeKind kind = DateTimeKind::Unspecified;
    int offsetSeconds = 0;
    bool hasOffset = false;
    if (pos < text.size()) {
        if (text[pos] == u'Z') {
            ++pos;
            kind = DateTimeKind::Utc;
        } else if (text[pos] == u'+' || text[pos] == u'-') {
            const int sign = text[pos] == u'-' ? -1 : 1;
            ++pos;
            const int offsetHours = readDigits(text, pos, 2);
            if (offsetHours < 0 || !expect(text, pos, u':'))
                return std::nullopt;
            const int offsetMinutes = readDigits(text, pos, 2);
            if (offsetMinutes < 0 || offsetHours > 14 || offsetMinutes > 59)
                return std::nullopt;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
            hasOffset = true;
            // Any numeric offset makes the value local, even "+00:00"; only "Z" gives UTC.
            kind = DateTimeKind::Local;
        }
    }
    if (pos != text.size())
        return std::nullopt;

    // xs:dateTime allows 24:00:00 for the end of a day.
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && fraction == 0;
    const QDate date(year, month, day);
    // QDate rejects days such as 30 February. Hour 24 passes only as an exact end of day, and
    // second 60 is refused.
    if (year < 1 || !date.isValid() || (hour > 23 && !endOfDay) || minute > 59 || second > 59)
        return std::nullopt;

    qint64 ticks = ticksOf(date, endOfDay ? 0 : hour, minute, second) + fraction;
    // Hour 24 was replaced by 0 above, so 2023-12-31T24:00:00 becomes 2024-01-01T00:00:00.
    if (endOfDay)
        ticks += TicksPerDay;
    if (hasOffset) {
        // Goes to UTC and then to this machine's zone: "12:00:00+02:00" is 10:00 UTC, stored as
        // 11:00 where the local offset is one hour.
        const qint64 utc = ticks - offsetSeconds * TicksPerSecond;
        if (utc < 0 || utc > MaxTicks)
            return std::nullopt;
        ticks = utc + localOffsetAtUtc(utc) * TicksPerSecond;
    }
    // The end-of-day step or the local offset may have left the range. Testing here gives nullopt
    // where the constructor would throw.
    if (ticks < 0 || ticks > MaxTicks)
        return std::nullopt;
    return DateTime(ticks, kind);
}

} // namespace penmark::soap
