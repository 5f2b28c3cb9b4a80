/*
 * Supplies the widgets of list cells and the one style sheet that colours them. The functions that
 * make parts set a "role" property, and the rules of CellSheet select by it, so a role name must
 * be spelled the same in both places. Fonts are set on the widgets themselves and not in the
 * sheet. ColumnLabel replaces QLabel's sizing and painting with its own line layout, used for both
 * measuring and drawing.
 */
#include "app/pages/lists/CellParts.h"

#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QTextLayout>
#include <QPushButton>
#include <QtMath>

#include <algorithm>

namespace penmark::cells {

namespace {

// Both markers are filled in a single call, so a percent sign inside the declarations is not taken
// for another marker.
QString rule(const char* selector, const QString& declarations)
{
    return QStringLiteral("%1 { %2 }\n").arg(QLatin1String(selector), declarations);
}

// The margin around each kind of button (left, top, right, bottom).
QMargins marginOf(const QString& role)
{
    // CellSheet draws these margins and Button adds them to its height, so both must read them
    // from here. Any role other than rowAction gets 10 on each side.
    if (role == QLatin1String("rowAction"))
        return QMargins(0, 0, 5, 10);
    return QMargins(10, 10, 10, 10);
}

} // namespace

QString CellSheet()
{
    const QString surface = PageStyle::Background(Palette::SurfaceColor);
    const QString filledText = PageStyle::TextColor(Palette::SurfaceColor);
    const QString rgb = QStringLiteral("rgb(%1, %2, %3)");
    auto color = [&](const QColor& c) { return rgb.arg(c.red()).arg(c.green()).arg(c.blue()); };
    QString sheet;
    sheet += rule("QWidget[role=\"surface\"]", surface);
    // A card: rounded, with a soft edge below in place of a shadow.
    sheet += rule("QWidget[role=\"card\"]",
                  surface + QStringLiteral("border-radius: 5px; border-bottom: 2px solid rgba(0, 0, 0, 40);"));
    sheet += rule("QWidget[role=\"bordered\"]",
                  surface + QStringLiteral("border: 1px solid %1; border-radius: 2px;").arg(color(Palette::HeaderColor)));
    sheet += rule("QWidget[role=\"strip\"]", PageStyle::Background(Palette::HeaderColor));
    sheet += rule("QLabel[role=\"ink\"]", PageStyle::TextColor(Palette::InkColor) + QStringLiteral("background: transparent;"));
    sheet += rule("QLabel[role=\"accent\"]", PageStyle::TextColor(Palette::AccentColor) + QStringLiteral("background: transparent;"));
    sheet += rule("QLabel[role=\"caption\"]", PageStyle::TextColor(Palette::CaptionColor) + QStringLiteral("background: transparent;"));
    sheet += rule("QPushButton[role=\"entryAction\"]",
                  PageStyle::Background(Palette::EntryActionColor) + filledText + PageStyle::Margin(marginOf("entryAction")) +
                      QStringLiteral("border: none; border-radius: 5px; padding: 0px 10px;"));
    // Row and tile buttons share this look and differ only in their margins.
    const QString action = PageStyle::Background(Palette::HighlightColor) + filledText +
                           QStringLiteral("border: none; border-radius: 3px; padding: 0px 10px;");
    sheet += rule("QPushButton[role=\"rowAction\"]", action + PageStyle::Margin(marginOf("rowAction")));
    sheet += rule("QPushButton[role=\"tileAction\"]", action + PageStyle::Margin(marginOf("tileAction")));
    // Qt ranks a pseudo-state and a property selector equally, so the later rule wins. This one
    // has to stay after the button roles, or their colours would override the disabled ones; their
    // borders and margins still apply.
    sheet += rule("QPushButton:disabled", PageStyle::Background(Palette::NormalColor) + PageStyle::TextColor(Palette::InkColor));
    return sheet;
}

QWidget* Part(const char* role, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    // Set while the part is being built, because Qt does not match the style sheet again by itself
    // when a property changes after styling.
    widget->setProperty("role", QString::fromLatin1(role));
    // Has Qt paint the style sheet's background on this plain QWidget.
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

namespace {
// The look of a cell text: plain text in the role's colour, at the font size
// (pixels), bold unless `plain`.
template<class Label>
Label* dressed(Label* label, const QString& text, double fontSize, const char* role, bool plain)
{
    label->setProperty("role", QString::fromLatin1(role));
    // Characters such as < show as they are; QLabel's default format could take the text for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    // Pixel sizes are whole numbers, so a size of 12.5 becomes 13.
    font.setPixelSize(qRound(fontSize));
    font.setBold(!plain);
    label->setFont(font);
    return label;
}
} // namespace

QLabel* Text(QWidget* parent, const QString& text, double fontSize, const char* role, bool plain)
{
    return dressed(new QLabel(parent), text, fontSize, role, plain);
}

QPushButton* Button(QWidget* parent, const char* role, const QString& caption, double fontSize, int height)
{
    // The margin is added to the asked height below so that the visible button keeps it: with
    // height 30, a rowAction is fixed at 30 + 0 + 10 = 40 and a tileAction at 50.
    const QMargins margin = marginOf(QString::fromLatin1(role));
    auto* button = new QPushButton(caption, parent);
    button->setProperty("role", QString::fromLatin1(role));
    QFont font = button->font();
    font.setPixelSize(qRound(fontSize));
    font.setBold(true);
    button->setFont(font);
    // The style sheet draws the margin inside the button's own rectangle.
    button->setFixedHeight(height + margin.top() + margin.bottom());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QGridLayout* Grid(QWidget* widget, const QMargins& padding)
{
    // The widget must not have a layout yet: Qt keeps the first one, and this grid would then
    // arrange nothing.
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(padding);
    grid->setSpacing(0);
    return grid;
}

// ---- ColumnLabel ----------------------------------------------------------------------------

namespace {
// The room kept between a column's text and the next column.
constexpr int columnGap = 6;
} // namespace

ColumnLabel::ColumnLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored makes the layout disregard the hinted width, so the column's share decides it. The
    // height-for-width flag makes layouts ask heightForWidth for the row's height.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// heightForWidth and paintEvent both break lines here, so the measured height matches what is
// drawn as long as both pass the same width. The caller owns the layout object and can draw it
// afterwards.
qreal ColumnLabel::layOut(QTextLayout& layout, qreal width) const
{
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A very narrow column can leave no room after the gap: a width of 4 less 6 is -2, which
        // is raised to 1 here.
        line.setLineWidth(std::max<qreal>(1, width));
        // Each line starts where the previous ones end, so the running height is also the next
        // line's top.
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

bool ColumnLabel::hasHeightForWidth() const
{
    return true;
}

int ColumnLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // Takes off the same gap as paintEvent: without margins, a width of 100 leaves 94 for the
    // text.
    const qreal lines = layOut(layout, width - margins.left() - margins.right() - columnGap);
    // Rounded up so that the last line is not cut: lines of 46.5 in total ask for 47.
    return qCeil(lines) + margins.top() + margins.bottom();
}

QSize ColumnLabel::sizeHint() const
{
    // The width is the column's: only the height of one line counts here.
    return minimumSizeHint();
}

QSize ColumnLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // A width of 0 lets the column shrink freely, and the height of one line keeps the row from
    // collapsing.
    return {0, QFontMetrics(font()).height() + margins.top() + margins.bottom()};
}

// QLabel's own painting is not called, so the text is drawn here in full. Horizontal alignment
// comes from layOut's text option; the vertical one is worked out below.
void ColumnLabel::paintEvent(QPaintEvent*)
{
    const QRect room = contentsRect().adjusted(0, 0, -columnGap, 0);
    QTextLayout layout;
    const qreal height = layOut(layout, room.width());
    qreal top = room.top();
    // With 40 of room and 30 of text, centred text starts 5 lower and bottom-aligned text 10
    // lower; otherwise it starts at the top.
    if (alignment() & Qt::AlignVCenter)
        top += (room.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += room.height() - height;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The clip includes the gap that the lines leave free, so a glyph reaching slightly past its
    // line is still drawn whole.
    painter.setClipRect(contentsRect());
    layout.draw(&painter, QPointF(room.left(), top));
}

ColumnLabel* ColumnText(QWidget* parent, const QString& text, double fontSize, const char* role, bool plain)
{
    return dressed(new ColumnLabel(parent), text, fontSize, role, plain);
}

} // namespace penmark::cells
