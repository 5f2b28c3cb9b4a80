#include "app/pages/account/ItemGroupCell.h"

#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"
#include "app/viewmodels/ItemRecord.h"
#include "platform/ui/Command.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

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
constexpr int textTop = separatorHeight + rowSpacing;
// The status column is at least this high, the action button this high.
constexpr int secondTextHeight = 40;
constexpr int buttonHeight = 30;
constexpr int columnCount = 4;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
// Measured from the top: a centred measure rounds its half line up.
constexpr int measureFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

int stretchOf(int column)
{
    return column == 0 ? ItemGroupCell::FirstColumnStretch : ItemGroupCell::OtherColumnStretch;
}

} // namespace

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

int ItemGroupCell::minimumWidthOf(int column) const
{
    int& known = minimumWidths[column];
    if (known >= 0)
        return known;
    if (column == 3)
        known = ActionButton ? ActionButton->sizeHint().width() : 0;
    else if (texts[column].isEmpty())
        known = 0;
    else // The longest word.
        known = QFontMetrics(textFont(column)).boundingRect(QRect(0, 0, 0, 2000), measureFlags, texts[column]).width();
    return known;
}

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
        for (int column = 0; column < columnCount && stretches > 0; ++column) {
            if (fixed[column] || qint64(rest) * stretchOf(column) >= qint64(minimumWidthOf(column)) * stretches)
                continue;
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
        if (texts[column].isEmpty())
            continue;
        const QRect bounds = QFontMetrics(textFont(column))
                                 .boundingRect(QRect(0, 0, std::max(1, geometry.span[column]), 2000), measureFlags,
                                               texts[column]);
        geometry.rowHeight = std::max(geometry.rowHeight, bounds.height());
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

QSize ItemGroupCell::minimumSizeHint() const
{
    int width = marginLeft + marginRight + spacing * (columnCount - 1);
    for (int column = 0; column < columnCount; ++column)
        width += minimumWidthOf(column);
    return {width, heightForWidth(width)};
}

QSize ItemGroupCell::sizeHint() const
{
    return minimumSizeHint();
}

void ItemGroupCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!ActionButton)
        return;
    const Geometry& geometry = geometryFor(width());
    ActionButton->setGeometry(geometry.left[3], textTop + (geometry.rowHeight - buttonHeight) / 2, geometry.span[3],
                              buttonHeight);
}

void ItemGroupCell::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measured = Geometry();
        minimumWidths.fill(-1);
        updateGeometry();
    }
}

void ItemGroupCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(marginLeft, 0, width() - marginLeft - marginRight, separatorHeight), Palette::NormalColor);
    const Geometry& geometry = geometryFor(width());
    QPalette colours = palette();
    for (int column = 0; column < 3; ++column) {
        if (texts[column].isEmpty())
            continue;
        // The status in the caption colour, the others in the page's ink.
        if (column == 1)
            colours.setColor(QPalette::WindowText, Palette::CaptionColor);
        else
            colours.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
        const QRect place(geometry.left[column], textTop, geometry.span[column], geometry.rowHeight);
        painter.setFont(textFont(column));
        painter.setClipRect(place);
        style()->drawItemText(&painter, place, textFlags, colours, isEnabled(), texts[column], QPalette::WindowText);
    }
}

} // namespace penmark
