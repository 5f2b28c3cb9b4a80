/*
 * Turns fonts, colours and margins into widget settings and style-sheet text. The text helpers
 * return single declarations, which callers can join and pass to SetStyle.
 */
#include "app/pages/PageStyle.h"

#include <QWidget>

namespace penmark {

namespace {
QString cssColor(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString box(const char* property, const QMargins& m)
{
    // Style sheets list box sides as top, right, bottom, left, unlike QMargins: QMargins(1, 2, 3,
    // 4) with "margin" gives "margin: 2px 3px 4px 1px;".
    return QStringLiteral("%1: %2px %3px %4px %5px;")
        .arg(QLatin1String(property))
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom())
        .arg(m.left());
}
} // namespace

void PageStyle::SetFontSize(QWidget* widget, double size)
{
    QFont font = widget->font();
    font.setPixelSize(qRound(size));
    widget->setFont(font);
}

double PageStyle::FontSize(const QWidget* widget)
{
    // Qt returns -1 here when the font's size was set in points.
    return widget->font().pixelSize();
}

void PageStyle::SetBold(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

void PageStyle::SetStyle(QWidget* widget, const QString& declarations)
{
    widget->setAttribute(Qt::WA_StyledBackground);
    // This replaces the widget's earlier style sheet, so all its declarations belong in one call.
    widget->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(widget->objectName(), declarations));
}

QString PageStyle::Background(const QColor& color)
{
    return QStringLiteral("background-color: %1;").arg(cssColor(color));
}

QString PageStyle::TextColor(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(cssColor(color));
}

QString PageStyle::Margin(const QMargins& margins)
{
    return box("margin", margins);
}

QString PageStyle::Padding(const QMargins& margins)
{
    return box("padding", margins);
}

} // namespace penmark
