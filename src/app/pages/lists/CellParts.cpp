#include "app/pages/lists/CellParts.h"

#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace penmark::cells {

namespace {

QString rule(const char* selector, const QString& declarations)
{
    return QStringLiteral("%1 { %2 }\n").arg(QLatin1String(selector), declarations);
}

// The margin around each kind of button (left, top, right, bottom).
QMargins marginOf(const QString& role)
{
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
    const QString action = PageStyle::Background(Palette::HighlightColor) + filledText +
                           QStringLiteral("border: none; border-radius: 3px; padding: 0px 10px;");
    sheet += rule("QPushButton[role=\"rowAction\"]", action + PageStyle::Margin(marginOf("rowAction")));
    sheet += rule("QPushButton[role=\"tileAction\"]", action + PageStyle::Margin(marginOf("tileAction")));
    sheet += rule("QPushButton:disabled", PageStyle::Background(Palette::NormalColor) + PageStyle::TextColor(Palette::InkColor));
    return sheet;
}

QWidget* Part(const char* role, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setProperty("role", QString::fromLatin1(role));
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

QLabel* Text(QWidget* parent, const QString& text, double fontSize, const char* role, bool plain)
{
    auto* label = new QLabel(parent);
    label->setProperty("role", QString::fromLatin1(role));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(qRound(fontSize));
    font.setBold(!plain);
    label->setFont(font);
    return label;
}

QPushButton* Button(QWidget* parent, const char* role, const QString& caption, double fontSize, int height)
{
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
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(padding);
    grid->setSpacing(0);
    return grid;
}

} // namespace penmark::cells
