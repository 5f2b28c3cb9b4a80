/*
 * Paints one record as a row of three texts under a separator line, with an optional action button
 * in a fourth column, and finds the row's height from its width. The constructor copies the texts;
 * shaped measures each one once, and geometryFor divides a given width among the columns and
 * remembers the last result. heightForWidth, resizeEvent and paintEvent all go through
 * geometryFor, so the announced height, the button and the painted text agree. The const methods
 * fill these caches on demand, and a font or style change discards them.
 */
#include "app/pages/account/ItemGroupCell.h"

#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"
#include "app/viewmodels/ItemRecord.h"
#include "platform/ui/Command.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLine>

#include <cmath>

#include <algorithm>

namespace penmark {

namespace {

// The cell's box: margins around a separator row and the text row.
constexpr int marginLeft = 8;
constexpr int marginRight = 8;
constexpr int marginBottom = 4;
constexpr int spacing = 8;
constexpr int rowSpacing = 4;
constexpr int separatorHeight = 1;
// The row starts at 1 + 4 = 5 pixels. With the least row height of 40 and the bottom margin of 4,
// a cell is at least 49 pixels high.
constexpr int textTop = separatorHeight + rowSpacing;
// The status column is at least this high, the action button this high.
constexpr int secondTextHeight = 40;
constexpr int buttonHeight = 30;
constexpr int columnCount = 4;
// Wide enough for any text on one line.
constexpr qreal unboundedWidth = 1e6;

int stretchOf(int column)
{
    return column == 0 ? ItemGroupCell::FirstColumnStretch : ItemGroupCell::OtherColumnStretch;
}

} // namespace

// item must not be null, as it is read at once. texts is filled through record, so record has to
// be declared before it in the class. The index in texts is the column number: 0 detail, 1 status,
// 2 caption.
ItemGroupCell::ItemGroupCell(std::shared_ptr<ItemRecord> item, const QString& actionCaption, QWidget* parent)
    : QWidget(parent)
    , record(std::move(item))
    , texts{record->Detail(), record->StatusText(), record->Caption()}
{
    setObjectName(QStringLiteral("ItemGroupCell"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The texts are painted, not held by labels: assistive technology reads
    // them from the cell's name.
    QStringList named;
    for (const QString& text : texts) {
        if (!text.isEmpty())
            named.append(text);
    }
    setAccessibleName(named.join(QStringLiteral(", ")));

    // Other records leave ActionButton unset, and the measuring and placing code tests the
    // pointer. Without a command the button is created but stays unbound.
    if (record->IsRetryable()) {
        ActionButton = new QPushButton(actionCaption, this);
        ActionButton->setObjectName(QStringLiteral("ItemActionButton"));
        ActionButton->setFixedHeight(buttonHeight);
        PageStyle::SetFontSize(ActionButton, PageStyle::FontSizeJ);
        PageStyle::SetStyle(ActionButton, PageStyle::Background(Palette::HighlightColor) +
                                              PageStyle::TextColor(Palette::SurfaceColor) +
                                              QStringLiteral("border: none; border-radius: 3px; padding: 0 10px;"));
        if (ui::Command* command = record->DeleteCommand())
            ui::Command::BindButton(ActionButton, command);
    }
}

ItemGroupCell::~ItemGroupCell() = default;

QFont ItemGroupCell::textFont(int column) const
{
    QFont text = font();
    text.setPixelSize(qRound(PageStyle::FontSizeJ));
    // The file name stands out.
    if (column == 0)
        text.setBold(true);
    return text;
}

// A negative naturalWidth marks a text as not yet shaped. The measures are taken while the text is
// laid out at unbounded width; heightAt may break the same layout differently later, so they
// cannot be read off it afterwards.
ItemGroupCell::Lines& ItemGroupCell::shaped(int column) const
{
    Lines& text = lines[column];
    if (text.naturalWidth >= 0)
        return text;
    // A line break in the text stays one.
    QString shown = texts[column];
    // QTextLayout breaks at the line separator, not at \n. One character replaces one, so
    // positions stay the same.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.layout.setText(shown);
    text.layout.setFont(textFont(column));
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    text.layout.setTextOption(option);
    text.layout.setCacheEnabled(true);
    text.naturalHeight = layOut(text, 0);
    qreal widest = 0;
    for (int line = 0; line < text.layout.lineCount(); ++line)
        widest = std::max(widest, text.layout.lineAt(line).naturalTextWidth());
    text.naturalWidth = int(std::ceil(widest));
    // The longest word: the widest stretch between two places where a line
    // may break, without the spaces it ends with, read off the shaped line.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
    qreal longest = 0;
    // toNextBoundary returns -1 after the last boundary, which ends the loop. "Sent to all" has
    // boundaries at 5, 8 and 11; without trailing spaces the stretches measured are 0-4, 5-7 and
    // 8-11.
    for (int from = 0, to = breaks.toNextBoundary(); to > from; from = to, to = breaks.toNextBoundary()) {
        int end = to;
        while (end > from && shown.at(end - 1).isSpace())
            --end;
        if (end == from)
            continue;
        const QTextLine line = text.layout.lineForTextPosition(from);
        // In right-to-left text the x position falls as the text position grows, hence the
        // absolute value.
        longest = std::max(longest, std::abs(line.cursorToX(end) - line.cursorToX(from)));
    }
    text.longestWord = int(std::ceil(longest));
    return text;
}

int ItemGroupCell::layOut(Lines& text, int width) const
{
    // Whole pixels from line to line, as painted text is placed.
    const qreal lineWidth = width > 0 ? qreal(width) : unboundedWidth;
    qreal y = 0;
    text.layout.beginLayout();
    for (QTextLine line = text.layout.createLine(); line.isValid(); line = text.layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y = std::ceil(y + line.height());
    }
    text.layout.endLayout();
    text.width = width;
    text.height = int(y);
    return text.height;
}

// Breaks the text again only if its lines were made for another width. For a natural width of 120,
// widths 120 and 300 both map to 0, while 80 stays 80. The lower bound of 1 keeps a tiny width
// from being taken for the unbounded 0.
int ItemGroupCell::heightAt(int column, int width) const
{
    Lines& text = shaped(column);
    // A column that holds the text on one line keeps the lines it was shaped in.
    const int lineWidth = width >= text.naturalWidth ? 0 : std::max(1, width);
    return text.width == lineWidth ? text.height : layOut(text, lineWidth);
}

int ItemGroupCell::naturalWidthOf(int column) const
{
    if (column == 3)
        return minimumWidthOf(column);
    return texts[column].isEmpty() ? 0 : shaped(column).naturalWidth;
}

// The longest word is the limit, so that a column wraps between words and not inside one. The
// button cannot wrap, so its size hint is both its minimum and its natural width.
int ItemGroupCell::minimumWidthOf(int column) const
{
    if (column == 3)
        return ActionButton ? ActionButton->sizeHint().width() : 0;
    return texts[column].isEmpty() ? 0 : shaped(column).longestWord;
}

int ItemGroupCell::oneRowHeight() const
{
    int height = std::max(secondTextHeight, ActionButton ? buttonHeight : 0);
    for (int column = 0; column < 3; ++column) {
        if (!texts[column].isEmpty())
            height = std::max(height, shaped(column).naturalHeight);
    }
    return textTop + height + marginBottom;
}

// Only the last width is remembered, and the returned reference shows the new values once another
// width is asked for.
const ItemGroupCell::Geometry& ItemGroupCell::geometryFor(int width) const
{
    if (measured.width == width)
        return measured;
    Geometry geometry;
    geometry.width = width;
    // A column whose share is below its minimum keeps the minimum; the
    // others share what is left by their stretches.
    std::array<bool, columnCount> fixed{};
    int rest = width - marginLeft - marginRight - spacing * (columnCount - 1);
    for (bool again = true; again;) {
        again = false;
        int stretches = 0;
        for (int column = 0; column < columnCount; ++column)
            stretches += fixed[column] ? 0 : stretchOf(column);
        // Compares rest * stretch / stretches with the needed width, multiplied out so that no
        // rounding enters; 64 bits keep the products from overflowing.
        const auto holds = [&](int column, int needed) {
            return qint64(rest) * stretchOf(column) >= qint64(needed) * stretches;
        };
        for (int column = 0; column < columnCount && stretches > 0; ++column) {
            if (fixed[column] || holds(column, minimumWidthOf(column)))
                continue;
            // Fixing a column shrinks the share of the others, so the check starts over. With two
            // equal columns, 100 pixels and minimums of 70 and 20, the first keeps 70 and the
            // second gets 30. If the width is below the sum of the minimums, all columns end up
            // fixed and the row runs past the right edge.
            fixed[column] = true;
            geometry.span[column] = minimumWidthOf(column);
            rest -= geometry.span[column];
            again = true;
            break;
        }
    }
    rest = std::max(0, rest);
    int stretches = 0;
    for (int column = 0; column < columnCount; ++column)
        stretches += fixed[column] ? 0 : stretchOf(column);
    // Shares rounded at their running sums, so that they add up to the rest.
    int passed = 0;
    int given = 0;
    for (int column = 0; column < columnCount; ++column) {
        if (fixed[column])
            continue;
        passed += stretchOf(column);
        // Rounds to the nearest pixel. A rest of 100 over three equal stretches ends at 33, 67 and
        // 100, giving spans of 33, 34 and 33.
        const int end = int((qint64(rest) * passed * 2 + stretches) / (qint64(stretches) * 2));
        geometry.span[column] = end - given;
        given = end;
    }
    int x = marginLeft;
    for (int column = 0; column < columnCount; ++column) {
        geometry.left[column] = x;
        x += geometry.span[column] + spacing;
    }
    geometry.rowHeight = std::max(secondTextHeight, ActionButton ? buttonHeight : 0);
    for (int column = 0; column < 3; ++column) {
        if (!texts[column].isEmpty())
            geometry.rowHeight = std::max(geometry.rowHeight, heightAt(column, std::max(1, geometry.span[column])));
    }
    measured = geometry;
    return measured;
}

bool ItemGroupCell::hasHeightForWidth() const
{
    return true;
}

int ItemGroupCell::heightForWidth(int width) const
{
    return textTop + geometryFor(width).rowHeight + marginBottom;
}

// The height is that of unwrapped texts even at this least width; the height with wrapping comes
// from heightForWidth.
QSize ItemGroupCell::minimumSizeHint() const
{
    int width = marginLeft + marginRight + spacing * (columnCount - 1);
    for (int column = 0; column < columnCount; ++column)
        width += minimumWidthOf(column);
    return {width, oneRowHeight()};
}

QSize ItemGroupCell::sizeHint() const
{
    int width = marginLeft + marginRight + spacing * (columnCount - 1);
    for (int column = 0; column < columnCount; ++column)
        width += naturalWidthOf(column);
    return {width, oneRowHeight()};
}

void ItemGroupCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!ActionButton)
        return;
    const Geometry& geometry = geometryFor(width());
    // Centred in the row: in a row 40 high the button starts at 5 + (40 - 30) / 2 = 10.
    ActionButton->setGeometry(geometry.left[3], textTop + (geometry.rowHeight - buttonHeight) / 2, geometry.span[3],
                              buttonHeight);
}

void ItemGroupCell::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both caches must go: the geometry rests on the text measures, and these on the font.
        // updateGeometry then makes the parent layout ask for the hints again.
        measured = Geometry();
        for (Lines& text : lines)
            text.naturalWidth = -1;
        updateGeometry();
    }
}

void ItemGroupCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(marginLeft, 0, width() - marginLeft - marginRight, separatorHeight), Palette::NormalColor);
    const Geometry& geometry = geometryFor(width());
    for (int column = 0; column < 3; ++column) {
        if (texts[column].isEmpty())
            continue;
        // The status in the caption colour, the others in the page's ink.
        painter.setPen(column == 1 ? QColor(Palette::CaptionColor) : palette().color(QPalette::WindowText));
        const QRect place(geometry.left[column], textTop, geometry.span[column], geometry.rowHeight);
        // The lines at the column's width, centred in the row.
        const int height = heightAt(column, std::max(1, geometry.span[column]));
        // heightAt must run before the drawing even where the height is known: it also restores
        // the line breaks for this width, which a heightForWidth call for another width may have
        // changed. The clip keeps a text inside its own column.
        painter.setClipRect(place);
        lines[column].layout.draw(&painter, QPointF(place.left(), place.top() + (place.height() - height) / 2));
    }
}

} // namespace penmark
