#pragma once

#include <QList>
#include <QString>

class QGridLayout;

namespace penmark::ui {

// The height of a grid row or the width of a grid column:
//   "Auto"  sized to its content,
//   "*"     a share of the space left over ("2*" twice as much as "*"),
//   "120"   a fixed size in pixels.
struct GridLength
{
    enum class Unit
    {
        Auto,
        Star,
        Absolute,
    };

    Unit Kind = Unit::Auto;
    // The share (Star) or the pixels (Absolute); 0 for Auto.
    double Value = 0;

    static GridLength Auto();
    static GridLength Star(double share = 1);
    static GridLength Absolute(double pixels);

    // Parses one length (case-insensitive "Auto", "*", "N*", "N"; N a
    // non-negative number in the C locale, blanks around it allowed).
    // Throws penmark::Error for anything else.
    static GridLength Parse(const QString& text);
    // Parses a comma-separated list ("Auto,*,120").
    static QList<GridLength> ParseList(const QString& text);

    bool operator==(const GridLength&) const = default;
};

// Applies the lengths to a QGridLayout's rows or columns (index = position):
//   Star     stretch factor in proportion to the share;
//   Absolute fixed size: minimum size, no stretch, and widgets already placed
//            only in that row (column) get it as their maximum height (width);
//   Auto     no stretch, no minimum (the content's size).
// Call after the children are placed.
void ApplyRowDefinitions(QGridLayout* grid, const QList<GridLength>& rows);
void ApplyColumnDefinitions(QGridLayout* grid, const QList<GridLength>& columns);

} // namespace penmark::ui
