/*
 * Checks DateTime, a count of 100-nanosecond ticks since the start of year 1 together with a kind,
 * in its XML text form and against QDateTime. The kind decides the suffix of the text: none for
 * Unspecified, Z for Utc and an offset for Local. Offsets depend on the time zone of the process,
 * so the tests with fixed local values run in the BerlinTime fixture.
 */
#include "platform/soap/DateTime.h"

#include "platform/core/Error.h"


#include "support/BerlinTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using penmark::soap::DateTime;
using penmark::soap::DateTimeKind;

namespace {

// 2024-03-05T14:30:15 as ticks.
constexpr qint64 Mar5 = 638452458150000000;

using penmark::test::BerlinTime;

// One pairing of a value with its text. The first test uses it in both directions, the second only
// for reading, since those texts are not the form that is written.
struct TextCase
{
    qint64 ticks;
    DateTimeKind kind;
    const char* text;
};

TEST_F(BerlinTime, WritesTheXmlFormOfEachKind)
{
    // Trailing zeros of the fraction are dropped: 1230000 ticks are written as .123 and a single
    // tick as .0000001. Local ticks count the local clock, so 120 days after 5 March is still
    // 14:30:15, on 3 July, and only the offset changes.
    const TextCase cases[] = {
        {0, DateTimeKind::Unspecified, "0001-01-01T00:00:00"},
        {DateTime::MaxTicks, DateTimeKind::Utc, "9999-12-31T23:59:59.9999999Z"},
        {Mar5, DateTimeKind::Utc, "2024-03-05T14:30:15Z"},
        {Mar5 + 1'230'000, DateTimeKind::Unspecified, "2024-03-05T14:30:15.123"},
        {Mar5 + 1, DateTimeKind::Local, "2024-03-05T14:30:15.0000001+01:00"},
        // Summer time: the offset is the one in force at that date.
        {Mar5 + 120 * DateTime::TicksPerDay, DateTimeKind::Local, "2024-07-03T14:30:15+02:00"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(DateTime(c.ticks, c.kind).ToXmlText(), QLatin1String(c.text)) << c.text;
        const auto read = DateTime::FromXmlText(QString::fromLatin1(c.text));
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(*read, DateTime(c.ticks, c.kind)) << c.text;
    }
}

TEST_F(BerlinTime, ReadsOffsetsAsLocalTime)
{
    // The result of any numeric offset is Local, even for +00:00, which moves 14:30:15 to 15:30:15
    // in Berlin. In the third case the time of day is subtracted to reach midnight and one day is
    // added, giving 6 March 00:00:00. The last case also shows that spaces around the text are
    // ignored.
    const TextCase cases[] = {
        // 14:30:15 at UTC-05:00 is 19:30:15 UTC, 20:30:15 in Berlin.
        {Mar5 + 6 * 3600 * DateTime::TicksPerSecond, DateTimeKind::Local, "2024-03-05T14:30:15-05:00"},
        {Mar5 + 3600 * DateTime::TicksPerSecond, DateTimeKind::Local, "2024-03-05T14:30:15+00:00"},
        // 24:00:00 is the end of the day; digits past the seventh are dropped.
        {Mar5 - (14 * 3600 + 30 * 60 + 15) * DateTime::TicksPerSecond + DateTime::TicksPerDay,
         DateTimeKind::Unspecified, "2024-03-05T24:00:00"},
        {Mar5 + 1'234'567, DateTimeKind::Utc, " 2024-03-05T14:30:15.123456789Z "},
    };
    for (const TextCase& c : cases) {
        const auto read = DateTime::FromXmlText(QString::fromLatin1(c.text));
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(*read, DateTime(c.ticks, c.kind)) << c.text;
    }
}

TEST(DateTime, RejectsTextsThatAreNoDateTime)
{
    // The year 1 text with +01:00 is well formed but lies an hour before the first tick. A second
    // of 60 is refused too.
    const char* texts[] = {"", "2024-03-05", "2024-02-30T10:00:00", "2024-03-05T25:00:00",
                           "2024-03-05T10:00:60", "0000-01-01T00:00:00", "2024-03-05T10:00:00.",
                           "2024-03-05T10:00:00+1:00", "2024-03-05T10:00:00Zjunk", "0001-01-01T00:00:00+01:00",
                           "10000-01-01T00:00:00", "2024-03-05 10:00:00"};
    for (const char* text : texts)
        EXPECT_FALSE(DateTime::FromXmlText(QString::fromLatin1(text))) << text;
}

TEST(DateTime, RejectsTickCountsOutsideItsRange)
{
    // The constructor throws, unlike FromXmlText, which reports a bad text through an empty
    // result.
    EXPECT_THROW(DateTime(-1), penmark::Error);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), penmark::Error);
}

TEST(DateTime, ConvertsFromAndToQDateTime)
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(14, 30, 15, 250), Qt::UTC);
    const DateTime fromUtc = DateTime::FromQDateTime(utc);
    // 250 milliseconds are 2500000 ticks, and the UTC time spec becomes the Utc kind.
    EXPECT_EQ(fromUtc, DateTime(Mar5 + 250 * DateTime::TicksPerMillisecond, DateTimeKind::Utc));
    EXPECT_EQ(fromUtc.ToQDateTime(), utc);

    const DateTime local = DateTime::FromQDateTime(utc.toLocalTime());
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // QDateTime compares moments, so the local value equals the UTC one whatever the time zone.
    EXPECT_EQ(local.ToQDateTime(), utc);

    // An invalid QDateTime gives the default value and raises no error.
    EXPECT_EQ(DateTime::FromQDateTime(QDateTime()), DateTime());
}

} // namespace
