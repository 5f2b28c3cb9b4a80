/*
 * Measures a list of pen points and rejects it at the first rule it breaks. Check runs checkRules
 * and turns a failure of the check itself into a rejection under the rule Unchecked.
 * LogBoundingBox stands apart from the rules: it measures the points without filter or divisor.
 */
#include "app/signing/SignatureChecker.h"

#include "app/foundation/AppLog.h"
#include "app/signing/SignatureCheckError.h"

#include <algorithm>

namespace penmark {

namespace {
// Messages shown to the signer; each names the failed rule and the value.
const QString PointCountText = QStringLiteral("Signature check failed: too few points: ");
const QString WidthText = QStringLiteral("Signature check failed: the signature is too narrow: ");
const QString HeightText = QStringLiteral("Signature check failed: the signature is too low: ");
const QString SquareText = QStringLiteral("Signature check failed: the signature's extent is square: ");
const QString SquareSeparatorText = QStringLiteral(" x ");
const QString UncheckedText = QStringLiteral("Signature check failed: the signature could not be checked.");

QString number(qint64 value)
{
    return QString::number(value);
}
} // namespace

SignatureChecker::SignatureChecker(SignaturePoints points, bool requirePressure, qint32 minPoints,
                                   qint32 minWidth, qint32 minHeight, qint32 divisor)
    : m_points(std::move(points))
    , m_requirePressure(requirePressure)
    , m_minPoints(minPoints)
    , m_minWidth(minWidth)
    , m_minHeight(minHeight)
    , m_divisor(divisor)
{
    // Reads the members, not the parameters, because points has already been moved from here.
    AppLog::Log(QStringLiteral("Signature checker: %1 points, pressure required: %2, minimum points: %3, "
                       "minimum width: %4, minimum height: %5")
            .arg(m_points.size())
            .arg(m_requirePressure ? QStringLiteral("yes") : QStringLiteral("no"))
            .arg(m_minPoints)
            .arg(m_minWidth)
            .arg(m_minHeight));
}

// The result is never false: a rejection arrives as an exception, so callers have to catch
// SignatureCheckError rather than test the return value.
bool SignatureChecker::Check() const
{
    try {
        checkRules();
        return true;
    } catch (const SignatureCheckError&) {
        // Passed on unchanged; the handlers below would otherwise replace the measured rule with
        // Unchecked.
        throw;
    } catch (const std::exception& error) {
        AppLog::Log(QStringLiteral("Signature check could not be carried out: ") + ErrorText(error));
    } catch (...) {
        AppLog::Log(QStringLiteral("Signature check could not be carried out."));
    }
    throw SignatureCheckError(SignatureCheckError::Rule::Unchecked, UncheckedText);
}

void SignatureChecker::checkRules() const
{
    AppLog::Log(QStringLiteral("Signature check: points in the list: ") + number(m_points.size()));
    // Needed before first() below, which requires a non-empty list. It also rejects an empty list
    // when the minimum point count is 0.
    if (m_points.isEmpty()) {
        throw SignatureCheckError(SignatureCheckError::Rule::PointCount, PointCountText + number(0));
    }

    // Computed in 64 bits: points may lie anywhere in the 32-bit range.
    qint64 minX = m_points.first().X;
    qint64 maxX = minX;
    qint64 minY = m_points.first().Y;
    qint64 maxY = minY;
    qint64 counted = 0;
    // The box already holds the first point, even if the loop skips it: with a pen-down at x 0 and
    // counted points from x 50 to 120, the width is 120, not 70.
    for (const SignaturePoint& point : m_points) {
        if (point.Time <= 0)
            continue;
        // A stroke of a pen-down, three pressed moves and a pen-up, all but the first with a
        // positive time, counts 3 points with pressure required and 4 without.
        if (m_requirePressure && point.Pressure <= 0)
            continue;
        ++counted;
        minX = std::min<qint64>(minX, point.X);
        minY = std::min<qint64>(minY, point.Y);
        maxX = std::max<qint64>(maxX, point.X);
        maxY = std::max<qint64>(maxY, point.Y);
    }
    AppLog::Log(QStringLiteral("Signature check: counted points: ") + number(counted));
    if (counted < m_minPoints) {
        throw SignatureCheckError(SignatureCheckError::Rule::PointCount, PointCountText + number(counted));
    }

    // A plain Error, not a rule failure, so Check reports it as Unchecked. Too few points are
    // still reported as PointCount, because that rule comes first.
    if (m_divisor == 0)
        throw Error(QStringLiteral("the divisor of the signature extent is zero"));
    // The division drops the remainder before the comparison: an extent of 299 with divisor 3
    // becomes 99 and fails a minimum of 100.
    const qint64 width = (maxX - minX) / m_divisor;
    const qint64 height = (maxY - minY) / m_divisor;
    if (width < m_minWidth) {
        throw SignatureCheckError(SignatureCheckError::Rule::Width, WidthText + number(width));
    }
    if (height < m_minHeight) {
        throw SignatureCheckError(SignatureCheckError::Rule::Height, HeightText + number(height));
    }
    // Compares the divided extents, so unequal boxes can count as square: 500 by 501 with divisor
    // 2 gives 250 by 250.
    if (height == width) {
        throw SignatureCheckError(SignatureCheckError::Rule::SquareBox,
                                  SquareText + number(width) + SquareSeparatorText + number(height));
    }
}

QRectF SignatureChecker::LogBoundingBox() const
{
    AppLog::Log(QStringLiteral("Signature extent: points in the list: ") + number(m_points.size()));
    QRectF box;
    if (m_points.isEmpty()) {
        AppLog::Log(QStringLiteral("Signature extent could not be measured: the list is empty"));
    } else {
        qint64 minX = m_points.first().X;
        qint64 maxX = minX;
        qint64 minY = m_points.first().Y;
        qint64 maxY = minY;
        for (const SignaturePoint& point : m_points) {
            minX = std::min<qint64>(minX, point.X);
            minY = std::min<qint64>(minY, point.Y);
            maxX = std::max<qint64>(maxX, point.X);
            maxY = std::max<qint64>(maxY, point.Y);
        }
        AppLog::Log(QStringLiteral("Signature extent: min x: %1, max x: %2, min y: %3, max y: %4")
                .arg(minX).arg(maxX).arg(minY).arg(maxY));
        // Float holds whole numbers exactly only up to 16777216, so larger values may be rounded
        // in the box; the log line above has the exact ones.
        box = QRectF(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                     static_cast<float>(maxY - minY));
    }
    AppLog::Log(QStringLiteral("Signature extent measured"));
    return box;
}

} // namespace penmark
