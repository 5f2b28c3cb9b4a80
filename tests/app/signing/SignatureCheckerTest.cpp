// The plausibility rules of SignatureChecker, in their order.
#include "support/RecordingLogger.h"

#include "app/signing/SignatureCheckError.h"
#include "app/signing/SignatureChecker.h"

#include <gtest/gtest.h>

#include <optional>

using namespace penmark;
using Rule = SignatureCheckError::Rule;

namespace {

// One stroke: a pen-down at the first position, moves through the others
// with the given pressure, a pen-up at the last.
SignaturePoints stroke(std::initializer_list<QPoint> positions, qint32 pressure, qint32 startTime = 0)
{
    SignaturePoints points;
    qint32 time = startTime;
    const QPoint first = *positions.begin();
    points.append({first.x(), first.y(), pressure, 0});
    for (const QPoint& p : positions) {
        time += 8;
        points.append({p.x(), p.y(), pressure, time});
    }
    const QPoint last = *(positions.end() - 1);
    points.append({last.x(), last.y(), -1, time + 8});
    return points;
}

// A box from (0, 0) to (width, height) drawn by moves with positive pressure.
SignaturePoints box(int width, int height, qint32 pressure = 500)
{
    return stroke({{0, 0}, {width, 0}, {width, height}, {0, height}}, pressure);
}

struct Case
{
    const char* what;
    SignaturePoints points;
    bool requirePressure;
    qint32 minPoints, minWidth, minHeight, divisor;
    std::optional<Rule> failure; // none: passes
    const char* value;           // the measured value the message ends with
};

} // namespace

TEST(SignatureChecker, RulesInOrder)
{
    const Case cases[] = {
        {"empty list", {}, false, 0, 0, 0, 1, Rule::PointCount, "0"},
        // 6 points: down, 4 moves, up; moves count, down never, up only
        // without the pressure requirement.
        {"too few with pressure", box(300, 200), true, 5, 0, 0, 1, Rule::PointCount, "4"},
        {"pen-up counts without pressure", box(300, 200), false, 5, 0, 0, 1, std::nullopt, ""},
        {"zero pressure never counts", box(300, 200, 0), true, 1, 0, 0, 1, Rule::PointCount, "0"},
        {"narrow after division", box(999, 1500), true, 1, 100, 100, 10, Rule::Width, "99"},
        {"wide enough after division", box(1000, 1500), true, 1, 100, 100, 10, std::nullopt, ""},
        {"too low", box(300, 40), true, 1, 100, 50, 1, Rule::Height, "40"},
        {"square box", box(300, 300), true, 1, 100, 100, 1, Rule::SquareBox, "300 x 300"},
        {"square only after division", box(3009, 3000), true, 1, 100, 100, 10, Rule::SquareBox, "300 x 300"},
        {"count before width", box(10, 10), true, 9, 100, 100, 1, Rule::PointCount, "4"},
        {"width before height", box(10, 10), true, 1, 100, 100, 1, Rule::Width, "10"},
    };
    for (const Case& c : cases) {
        SignatureChecker checker(c.points, c.requirePressure, c.minPoints, c.minWidth, c.minHeight, c.divisor);
        if (!c.failure) {
            EXPECT_TRUE(checker.Check()) << c.what;
            continue;
        }
        try {
            checker.Check();
            ADD_FAILURE() << c.what << ": passed";
        } catch (const SignatureCheckError& error) {
            EXPECT_EQ(error.FailedRule(), *c.failure) << c.what;
            EXPECT_TRUE(error.Message().endsWith(QLatin1String(c.value))) << c.what << ": " << error.what();
        }
    }
}

TEST(SignatureChecker, TapsCountTheirMovePointOnly)
{
    // Three taps: down, one move, up at one position each.
    SignaturePoints taps;
    for (int i = 0; i < 3; ++i) {
        taps.append({i * 200, i * 100, 300, 0});
        taps.append({i * 200, i * 100, 300, 40 * i + 8});
        taps.append({i * 200, i * 100, -1, 40 * i + 16});
    }
    try {
        SignatureChecker(taps, true, 4, 0, 0, 1).Check();
        ADD_FAILURE() << "passed";
    } catch (const SignatureCheckError& error) {
        EXPECT_TRUE(error.Message().endsWith(QLatin1String("3")));
    }
    // Without the pressure requirement the pen-up points count as well.
    EXPECT_TRUE(SignatureChecker(taps, false, 6, 0, 0, 1).Check());
}

TEST(SignatureChecker, FirstPointWidensTheBox)
{
    // Counted points span only 50 x 80, but the first (uncounted) pen-down
    // point lies far away and is part of the box.
    SignaturePoints points = {{0, 0, 0, 0}};
    points += stroke({{500, 500}, {550, 580}}, 400, 100).mid(1);
    EXPECT_TRUE(SignatureChecker(points, true, 2, 500, 500, 1).Check());
}

TEST(SignatureChecker, FailsClosedWhenItCannotCheck)
{
    test::RecordingLogger logger;
    SignatureChecker checker(box(300, 200), true, 1, 100, 100, 0);
    try {
        checker.Check();
        ADD_FAILURE() << "a signature that could not be checked passed";
    } catch (const SignatureCheckError& error) {
        EXPECT_EQ(error.FailedRule(), Rule::Unchecked);
    }
    EXPECT_TRUE(logger.lines.filter(QStringLiteral("could not be carried out")).size() == 1);
}

TEST(SignatureChecker, BoundingBoxOfAllPoints)
{
    test::RecordingLogger logger;
    const SignaturePoints points = {{10, 20, 0, 0}, {-5, 40, 0, 8}, {30, 25, -1, 16}};
    EXPECT_EQ(SignatureChecker(points, true, 0, 0, 0, 1).LogBoundingBox(), QRectF(-5, 20, 35, 20));
    EXPECT_EQ(SignatureChecker({}, true, 0, 0, 0, 1).LogBoundingBox(), QRectF());
    EXPECT_FALSE(logger.lines.filter(QStringLiteral("min x: -5, max x: 30, min y: 20, max y: 40")).isEmpty());
}
