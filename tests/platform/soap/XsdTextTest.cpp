/*
 * Checks the conversions between XML Schema text and C++ values in both directions. The To
 * functions return an optional-like result that is empty when the text is not valid, so bad input
 * is tested without exceptions.
 */
#include "platform/soap/XsdText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using penmark::soap::XsdText;

namespace {

TEST(XsdText, WritesFloatsAndDoublesInTheirShortestForm)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* asDouble;
        const char* asFloat;
    } cases[] = {
        {0.1, "0.1", "0.1"},
        {-0.0, "-0", "-0"},
        {1e20, "1e+20", "1e+20"},
        {2.5, "2.5", "2.5"},
        {std::nan(""), "NaN", "NaN"},
        {inf, "INF", "INF"},
        {-inf, "-INF", "-INF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XsdText::FromDouble(c.value), QLatin1String(c.asDouble));
        // The value is narrowed first, and the shortest text that identifies the float 0.1f is
        // again 0.1.
        EXPECT_EQ(XsdText::FromFloat(float(c.value)), QLatin1String(c.asFloat));
    }
}

TEST(XsdText, ReadsFloatingPointForms)
{
    EXPECT_EQ(XsdText::ToDouble(u" 0.1 "), 0.1);
    EXPECT_EQ(XsdText::ToDouble(u"+1.5E3"), 1500.0);
    EXPECT_EQ(XsdText::ToFloat(u"0.1"), 0.1f);
    EXPECT_EQ(XsdText::ToDouble(u"-INF"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(*XsdText::ToFloat(u"NaN")));
    EXPECT_TRUE(std::signbit(*XsdText::ToDouble(u"-0")));
    // The special names are case-sensitive, so inf and nan fail although INF and NaN are read.
    for (const char16_t* bad : {u"", u"1,5", u"abc", u"1.5x", u"inf", u"nan", u"0x10", u"1 2"})
        EXPECT_FALSE(XsdText::ToDouble(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(XsdText, ReadsIntsBoolsAndBytes)
{
    EXPECT_EQ(XsdText::ToInt(u" -2147483648 "), std::numeric_limits<qint32>::min());
    // One more than the largest 32-bit value, 2147483647.
    EXPECT_FALSE(XsdText::ToInt(u"2147483648"));
    EXPECT_FALSE(XsdText::ToInt(u"1.0"));

    EXPECT_EQ(XsdText::ToBool(u"1"), true);
    EXPECT_EQ(XsdText::ToBool(u"false"), false);
    EXPECT_FALSE(XsdText::ToBool(u"True"));

    // White space inside the base64 text is skipped.
    EXPECT_EQ(XsdText::ToBytes(u"AQID\n BA=="), QByteArray("\x01\x02\x03\x04"));
    EXPECT_FALSE(XsdText::ToBytes(u"AQ*D"));
    // Empty text is valid and gives an empty array that is not null, distinct from a failed
    // conversion.
    const auto empty = XsdText::ToBytes(u"");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(empty->isNull());
}

} // namespace
