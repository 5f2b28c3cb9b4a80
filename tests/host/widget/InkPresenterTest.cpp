// The pad driven with synthesized mouse, touch and tablet events.
#include "PadFixtures.h"

#include "host/widget/InkPresenter.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;
using Device = PenDriver::Device;

namespace {

// 1 - 2^-14 g: exactly representable, and 10^7 times it is 9999389.6484375,
// so the sensor value is 10^7 - 9999389 = 611.
constexpr double TiltedZ = 1.0 - 1.0 / 16384;
constexpr qint32 TiltedValue = 611;

// One matching pixel is enough, so callers can pass a small area around a point and need not know
// the exact line width or smoothing. Both edges of the area are included, and parts outside the
// image are skipped.
bool hasPixel(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y)))
                return true;
    return false;
}

// A fully transparent pixel has black colour values, so without the alpha test an empty area would
// count as ink.
bool isDark(QColor c) { return c.alpha() > 0 && c.lightness() < 200; }
bool isRed(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }

} // namespace

// Down, two moves and an up elsewhere, as each device; times come from the
// clock, pressure from the device's force or else the sensor.
TEST(InkPresenter, StrokeFromEachDevice)
{
    const struct
    {
        Device device;
        qint32 downPressure, movePressure;
        const char* inputType;
    } cases[] = {
        {Device::Mouse, 0, TiltedValue, ""},
        {Device::Touch, 0, TiltedValue, "finger"},
        // Tablet: 0.25 at pen-down gives 16383 (16383.75 truncated), 0.5 on
        // the moves 32767; the sensor plays no part.
        {Device::Tablet, 16383, 32767, "stylus"},
    };
    for (const auto& c : cases) {
        Pad pad;
        PenDriver pen(c.device, pad.widget.get());
        // The fractions show how each device's position becomes whole: mouse and tablet cut 10.7
        // and 20.9 down to 10 and 20, while touch arrives rounded to 11 and 21.
        pen.Down({10.7, 20.9}, 0.25);
        // Comes after pen-down, so for mouse and touch the first point still has pressure 0 and
        // the moves carry 611.
        pad.sensor->Emit(TiltedZ);
        pad.clock->now += 8;
        pen.Move({30, 40});
        pad.clock->now += 8;
        pen.Move({50, 45});
        pad.clock->now += 14;
        pen.Up({60, 50});

        const bool touch = c.device == Device::Touch; // touch positions are whole pixels
        // Times count from pen-down: 0, 8, 8 + 8 = 16 and 16 + 14 = 30. The last point marks the
        // pen-up with pressure -1 at the place where the pen left the pad.
        const SignaturePoints expected = {{touch ? 11 : 10, touch ? 21 : 20, c.downPressure, 0},
                                          {30, 40, c.movePressure, 8},
                                          {50, 45, c.movePressure, 16},
                                          {60, 50, -1, 30}};
        EXPECT_EQ(pad.widget->Points(), expected) << c.inputType;
        EXPECT_EQ(pad.widget->InputTypeText(), QLatin1String(c.inputType));
        EXPECT_FALSE(pad.sensor->running) << "the sensor stops at pen-up";
    }
}

TEST(InkPresenter, TapLeavesThreePointsAndADot)
{
    Pad pad;
    PenDriver pen(Device::Tablet, pad.widget.get());
    pen.Down({40, 40}, 0.25);
    pad.clock->now += 50;
    pen.Up({40, 40}, 0.5);
    // With no move in between, pen-up first adds a contact point with its own pressure (0.5 gives
    // 32767) and then the -1 end point, both at 50 ms. A stroke that has moves gets only the end
    // point.
    const SignaturePoints expected = {{40, 40, 16383, 0}, {40, 40, 32767, 50}, {40, 40, -1, 50}};
    EXPECT_EQ(pad.widget->Points(), expected);
    EXPECT_TRUE(hasPixel(pad.widget->grab().toImage(), QRect(38, 38, 5, 5), isDark));
}

// A new stroke more than 10,000 ms after the last movement ends the input.
TEST(InkPresenter, PauseRule)
{
    // The limit itself still continues the signature; one millisecond more ends it.
    for (const qint64 pause : {qint64(10000), qint64(10001)}) {
        Pad pad;
        PenDriver pen(Device::Mouse, pad.widget.get());
        pen.Down({10, 10});
        pad.clock->now += 8;
        pen.Move({20, 20}); // last movement at 8 ms
        pad.clock->now += 500;
        pen.Up({25, 25});
        // Takes the 500 ms back so that the pause counts from the last move, not from pen-up.
        // Counted from pen-up, 10001 would be only 9501 and the input would wrongly go on.
        pad.clock->now = pad.clock->now - 500 + pause;
        pen.Down({100, 50});
        pen.Move({120, 60});
        pen.Up({130, 60});

        const bool ended = pause > 10000;
        EXPECT_EQ(pad.widget->IsEnded(), ended) << pause;
        // Each stroke gives three points: down, move and up. When the input has ended, the second
        // stroke is dropped whole and the first one stays.
        EXPECT_EQ(pad.widget->Points().size(), ended ? 3 : 6) << pause;
        EXPECT_EQ(hasPixel(pad.widget->grab().toImage(), QRect(0, 0, 200, 30), isRed), ended) << "caption, " << pause;
    }
}

TEST(InkPresenter, OneInputTypePerSignature)
{
    Pad pad;
    PenDriver finger(Device::Touch, pad.widget.get());
    PenDriver stylus(Device::Tablet, pad.widget.get());
    finger.Down({10, 10});
    finger.Move({20, 20});
    finger.Up({30, 30});
    // Remembered so that the stylus stroke can be shown to start no sensor, whatever number of
    // starts the finger needed.
    const int startsAfterFinger = pad.sensor->starts;

    stylus.Down({100, 50});
    stylus.Move({110, 60});
    stylus.Up({120, 60});
    EXPECT_EQ(pad.widget->Points().size(), 3) << "the stylus stroke is ignored";
    EXPECT_EQ(pad.sensor->starts, startsAfterFinger) << "and starts no sensor";
    EXPECT_EQ(pad.widget->InputTypeText(), QStringLiteral("finger"));

    // Clearing also lifts the tie to the finger, so the same stylus stroke is accepted afterwards.
    pad.widget->ClearInk();
    EXPECT_TRUE(pad.widget->Points().isEmpty());
    EXPECT_EQ(pad.widget->InputTypeText(), QString(""));
    stylus.Down({100, 50});
    stylus.Move({110, 60});
    stylus.Up({120, 60});
    EXPECT_EQ(pad.widget->Points().size(), 3);
    EXPECT_EQ(pad.widget->InputTypeText(), QStringLiteral("stylus"));
}

TEST(InkPresenter, NoSensorMeansNoReading)
{
    Pad pad;
    // Emitted before the sensor becomes unavailable, so a pad that reused the last known reading
    // would show 611 in this stroke.
    pad.sensor->Emit(TiltedZ);    // a reading from an earlier signature
    pad.sensor->available = false; // the sensor refuses to start
    PenDriver pen(Device::Mouse, pad.widget.get());
    pen.Down({10, 10});
    pen.Move({20, 20});
    pen.Up({30, 30});
    // Contact points have 0 and the pen-up point -1, so a value above 0 could only come from a
    // reading.
    for (const SignaturePoint& point : pad.widget->Points())
        EXPECT_LE(point.Pressure, 0);
}

TEST(InkPresenter, ImageHasThePadSizeAndInkWhereTheStrokesWent)
{
    Pad pad;
    PenDriver pen(Device::Mouse, pad.widget.get());
    pen.Down({20, 50});
    pen.Move({100, 50});
    pen.Move({180, 50});
    pen.Up({180, 80});

    QImage image;
    ASSERT_TRUE(image.loadFromData(pad.widget->RenderSignatureImage(), "PNG"));
    EXPECT_EQ(image.size() / image.devicePixelRatio(), pad.widget->size());
    EXPECT_TRUE(hasPixel(image, QRect(99, 49, 3, 3), isDark));
    // Lies on the segment from the last move at (180, 50) to the pen-up at (180, 80), so it shows
    // that the stretch up to pen-up is drawn too.
    EXPECT_TRUE(hasPixel(image, QRect(179, 65, 3, 3), isDark));
    // The colour comparison includes alpha, so the background must be opaque white, not
    // transparent.
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::white));
}

TEST(InkPresenter, EventCompressionIsOffWhileAPadExists)
{
    // Both attributes belong to the whole application. They are switched on first so that the
    // pad's effect can be seen.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, true);
    {
        host::InkPresenter first;
        {
            // Destroying one pad while another still exists must not switch compression back on;
            // that waits for the last one.
            host::InkPresenter second;
        }
        EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
        EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
    }
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
    // Qt leaves tablet compression off by default, and the attribute would otherwise stay on for
    // later tests.
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
}

// The pad's own sensor on a machine without an accelerometer (the test
// machine has at most Qt's stand-in backend): strokes carry no pressure.
TEST(InkPresenter, DesktopSensorGivesNoReading)
{
    // Built without the fixture, so the pad uses its own sensor and clock, which is why the wait
    // below takes real time.
    host::InkPresenter pad;
    pad.resize(100, 100);
    PenDriver pen(Device::Mouse, &pad);
    pen.Down({10, 10});
    QTest::qWait(100); // time for readings, were there any
    pen.Move({20, 20});
    pen.Up({30, 30});
    ASSERT_EQ(pad.Points().size(), 3);
    // The move is the point to look at: pen-down comes before the wait, so it could be 0 even with
    // a working sensor.
    EXPECT_EQ(pad.Points().at(1).Pressure, 0);
}
