// Pressure rules of the recorder that no synthesized event reaches: the
// force and sensor mapping, and a finger that reports force.
#include "PadFixtures.h"

#include "host/widget/StrokeRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace penmark;
using namespace penmark::host;

TEST(StrokeRecorder, ForceToPressure)
{
    const struct
    {
        float force;
        qint32 pressure;
    } cases[] = {{0.0f, 0},     {0.5f, 32767},   {1.0f, 65535},      {1.5f, 65535},
                 {-0.2f, 0},    {NAN, 0},        {INFINITY, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(StrokeRecorder::ToPressure(c.force), c.pressure) << c.force;
}

TEST(StrokeRecorder, SensorValueFromTilt)
{
    const struct
    {
        double z;
        qint64 value;
    } cases[] = {{1.0, 0}, {1.25, 0}, {1.0 - 1.0 / 16384, 611}, {1.0 - 1.0 / 131072, 77}, {0.5, 65535}, {-1.0, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(StrokeRecorder::SensorValueFor(c.z), c.value) << c.z;
}

TEST(StrokeRecorder, FingerWithForceTakesTheMeanOfForceAndSensor)
{
    auto clock = std::make_shared<test::ManualClock>();
    auto owned = std::make_unique<test::FakeSensor>();
    test::FakeSensor* sensor = owned.get();
    StrokeRecorder recorder(clock, std::move(owned));

    recorder.PenDown({PointerKind::Finger, {5, 5}, 0.5f});
    // A reading from the sensor's own thread.
    std::thread([sensor] { sensor->Emit(1.0 - 1.0 / 16384); }).join();
    clock->now += 10;
    recorder.PenMove({PointerKind::Finger, {6, 6}, 0.5f});
    recorder.PenMove({PointerKind::Finger, {7, 7}, std::nullopt});

    // 0.5 / 2 + 611 / 2 / 65535 = 0.2546616..., times 65535 = 16689.25.
    // A sample without force counts as force 0: 305.5 / 65535 * 65535.
    const SignaturePoints expected = {{5, 5, 32767, 0}, {6, 6, 16689, 10}, {7, 7, 305, 10}};
    EXPECT_EQ(recorder.Points(), expected);
}

TEST(StrokeRecorder, ClearKeepsTheTimeOfTheLastMovement)
{
    auto clock = std::make_shared<test::ManualClock>();
    StrokeRecorder recorder(clock, nullptr);
    recorder.PenDown({PointerKind::Pointer, {1, 1}, std::nullopt});
    clock->now += 9000;
    recorder.PenMove({PointerKind::Pointer, {2, 2}, std::nullopt}); // last movement at 9000 ms
    recorder.PenUp({PointerKind::Pointer, {3, 3}, std::nullopt});
    recorder.Clear();

    // The next signature's stopwatch starts at 0; its second stroke, 19,001 ms
    // in, is more than 10,000 ms after the kept 9000 ms and ends the input.
    recorder.PenDown({PointerKind::Pointer, {1, 1}, std::nullopt});
    recorder.PenUp({PointerKind::Pointer, {4, 4}, std::nullopt});
    clock->now += 19001;
    recorder.PenDown({PointerKind::Pointer, {5, 5}, std::nullopt});
    EXPECT_TRUE(recorder.Ended());
    EXPECT_EQ(recorder.Points().size(), 2);
}
