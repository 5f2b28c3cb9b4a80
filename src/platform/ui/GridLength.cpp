/*
 * Reads grid sizes from text and applies them to a QGridLayout. Parse() turns "auto", "2*" or
 * "120" into a length and ParseList() does so for each part between commas. Both Apply functions
 * share one routine, which sets stretch and minimum for each listed row or column and then caps
 * the widgets in absolute ones. The caps reach only widgets already in the grid, so it has to be
 * filled first.
 */
#include "platform/ui/GridLength.h"

#include "platform/core/Error.h"

#include <QGridLayout>
#include <QLocale>
#include <QWidget>

#include <cmath>

namespace penmark::ui {

namespace {

// Stretch factors are integers: shares keep two decimals.
int stretchOf(double share)
{
    // Shares of 1 and 1.5 become 100 and 150; one below 0.005 rounds to 0 and gives no stretch.
    return static_cast<int>(std::lround(share * 100));
}

double parseNumber(const QString& text, const QString& whole)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // The finite test also catches NaN, which the comparison with 0 would let through.
    if (!ok || !std::isfinite(value) || value < 0)
        throw Error(QStringLiteral("Not a grid length: \"%1\"").arg(whole));
    return value;
}

void apply(QGridLayout* grid, const QList<GridLength>& lengths, bool rows)
{
    if (!grid)
        return;
    for (int index = 0; index < lengths.size(); ++index) {
        const GridLength& length = lengths.at(index);
        // Both values are set for every kind, 0 where unused, so applying new lengths clears the
        // stretch or minimum of earlier ones.
        const int stretch = length.Kind == GridLength::Unit::Star ? stretchOf(length.Value) : 0;
        const int minimum = length.Kind == GridLength::Unit::Absolute ? static_cast<int>(std::lround(length.Value)) : 0;
        if (rows) {
            grid->setRowStretch(index, stretch);
            grid->setRowMinimumHeight(index, minimum);
        } else {
            grid->setColumnStretch(index, stretch);
            grid->setColumnMinimumWidth(index, minimum);
        }
    }
    // Fixed rows and columns keep their size against larger content.
    for (int item = 0; item < grid->count(); ++item) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(item, &row, &column, &rowSpan, &columnSpan);
        QWidget* widget = grid->itemAt(item)->widget();
        const int index = rows ? row : column;
        const int span = rows ? rowSpan : columnSpan;
        // An item spanning several rows or columns is not capped, since one fixed length does not
        // bound its whole extent.
        if (!widget || span != 1 || index >= lengths.size() || lengths.at(index).Kind != GridLength::Unit::Absolute)
            continue;
        const int size = static_cast<int>(std::lround(lengths.at(index).Value));
        rows ? widget->setMaximumHeight(size) : widget->setMaximumWidth(size);
    }
}

} // namespace

GridLength GridLength::Auto()
{
    return GridLength{Unit::Auto, 0};
}

GridLength GridLength::Star(double share)
{
    return GridLength{Unit::Star, share};
}

GridLength GridLength::Absolute(double pixels)
{
    return GridLength{Unit::Absolute, pixels};
}

GridLength GridLength::Parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("auto"), Qt::CaseInsensitive) == 0)
        return Auto();
    if (trimmed.endsWith(QLatin1Char('*'))) {
        const QString share = trimmed.chopped(1).trimmed();
        // A bare "*" is one share, so "*,2*" splits the free room one to two.
        return Star(share.isEmpty() ? 1 : parseNumber(share, text));
    }
    if (trimmed.isEmpty())
        throw Error(QStringLiteral("Not a grid length: \"%1\"").arg(text));
    return Absolute(parseNumber(trimmed, text));
}

QList<GridLength> GridLength::ParseList(const QString& text)
{
    QList<GridLength> result;
    // Splitting keeps empty parts, so an empty text or a trailing comma as in "auto," makes
    // Parse() throw.
    for (const QString& part : text.split(QLatin1Char(',')))
        result.append(Parse(part));
    return result;
}

void ApplyRowDefinitions(QGridLayout* grid, const QList<GridLength>& rows)
{
    apply(grid, rows, true);
}

void ApplyColumnDefinitions(QGridLayout* grid, const QList<GridLength>& columns)
{
    apply(grid, columns, false);
}

} // namespace penmark::ui
